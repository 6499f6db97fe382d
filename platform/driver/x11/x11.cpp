// The X11 driver's table.
#include "driver/x11/x11_internal.h"

namespace driver {

// The initialisers are designated, so they must follow the order in which Driver declares its
// members; an entry left out still compiles and takes the member's default. A const at namespace
// scope is private to its file unless an earlier declaration makes it extern, so other files can
// link to this table only through such a declaration.
const Driver x11Driver = {
    .name = "x11",
    .open = x11::Open,
    .close = x11::Close,
    .screen_size = x11::ScreenSize,
    .double_click_ms = x11::DoubleClickMs,
    .dpi = x11::DesktopDpi,
    .cursor_size = x11::CursorSize,
    .create_window = x11::CreateWindow,
    .destroy_window = x11::DestroyWindow,
    .set_window_rect = x11::SetWindowRect,
    .show_window = x11::ShowWindow,
    .raise_window = x11::RaiseWindow,
    .set_title = x11::SetTitle,
    .set_icon = x11::SetIcon,
    .present = x11::Present,
    .set_cursor = x11::SetCursor,
    .global_pointer = x11::GlobalPointer,
    .capture_pointer = x11::CapturePointer,
    .wait_event = x11::WaitEvent,
    .wake = x11::Wake,
    .beep = x11::Beep,
    .now_ms = x11::MsSinceOpen,
    .minimize_window = x11::MinimizeWindow,
    .restore_window = x11::RestoreWindow,
    .set_maximized = x11::SetMaximized,
    .set_owner = x11::SetOwner,
    .set_popup = x11::SetPopup,
    .set_overlay = x11::SetOverlay,
    .read_selection = x11::ReadSelection,
    .write_selection = x11::WriteSelection,
};

}  // namespace driver
