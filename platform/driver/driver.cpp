// The driver table's neutral defaults and the choice of driver. A default
// does nothing and answers as a screen with no input would, so the window
// core calls every entry without checking it.
#include "driver/driver.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace driver {
namespace {

// Success is the neutral answer here, as for creating a window, so a driver with nothing to set up
// can leave the entry null.
bool OpenDefault(char*, size_t) { return true; }
void CloseDefault() {}
// Either pointer may be null; that dimension is then skipped.
void ScreenSizeDefault(int32_t* w, int32_t* h) {
  if (w) *w = 1280;
  if (h) *h = 1024;
}
uint32_t DoubleClickDefault() { return 500; }
uint32_t DpiDefault() { return 96; }
uint32_t CursorSizeDefault() { return 0; }
bool CreateWindowDefault(uint32_t, int32_t, int32_t, int32_t, int32_t, const char*) { return true; }
void WindowDefault(uint32_t) {}
std::string ReadSelectionDefault(Selection) { return ""; }
void WriteSelectionDefault(Selection, const char*) {}
void SetWindowRectDefault(uint32_t, int32_t, int32_t, int32_t, int32_t) {}
void ShowWindowDefault(uint32_t, bool) {}
void SetOwnerDefault(uint32_t, uint32_t) {}
void SetMaximizedDefault(uint32_t, bool) {}
void SetTitleDefault(uint32_t, const char*) {}
void SetIconDefault(uint32_t, const uint32_t*, int32_t, int32_t) {}
void PresentDefault(uint32_t, Pels, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void SetCursorDefault(Cursor) {}
void GlobalPointerDefault(int32_t* x, int32_t* y, uint32_t* buttons) {
  if (x) *x = 0;
  if (y) *y = 0;
  if (buttons) *buttons = 0;
}
void CapturePointerDefault(bool) {}
// Returns at once without waiting and leaves the event untouched.
bool WaitEventDefault(Event*, int32_t) { return false; }
void WakeDefault() {}
void BeepDefault(uint32_t, uint32_t) {}
// Counts from its own first call, not from process start, on a clock that setting the system time
// does not move. The cast wraps at 2^32 ms, after about 49.7 days.
uint32_t NowDefault() {
  static const auto start = std::chrono::steady_clock::now();
  auto since = std::chrono::steady_clock::now() - start;
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Writes through the reference, so only a null entry changes. F is deduced from both arguments, so
// a fallback with another signature does not compile.
template <typename F>
void Fill(F*& entry, F* fallback) {
  if (!entry) entry = fallback;
}

struct Named {
  const char* name;
  const Driver* driver;
};
// The first row is the default.
const Named drivers[] = {
    {"x11", &x11Driver},
    {"headless", &headlessDriver},
};

// The match is exact and case-sensitive. Null or an unknown name falls through to the first row
// without an error: "Headless" gives x11.
Driver ByName(const char* name) {
  for (const Named& row : drivers)
    if (name && std::strcmp(name, row.name) == 0) return DriverWithDefaults(*row.driver);
  return DriverWithDefaults(*drivers[0].driver);
}

Driver current;
// Spent by whichever comes first, Current() or Select(); after that the environment is not
// consulted again.
std::once_flag chosen;

}  // namespace

// Works on a copy, so the driver's own table keeps its null entries. An entry added to Driver
// needs a Fill here, or it may stay null for callers that do not check.
Driver DriverWithDefaults(Driver d) {
  if (!d.name) d.name = "none";
  Fill(d.open, OpenDefault);
  Fill(d.close, CloseDefault);
  Fill(d.screen_size, ScreenSizeDefault);
  Fill(d.double_click_ms, DoubleClickDefault);
  Fill(d.dpi, DpiDefault);
  Fill(d.cursor_size, CursorSizeDefault);
  Fill(d.create_window, CreateWindowDefault);
  Fill(d.destroy_window, WindowDefault);
  Fill(d.set_window_rect, SetWindowRectDefault);
  Fill(d.show_window, ShowWindowDefault);
  Fill(d.raise_window, WindowDefault);
  Fill(d.set_title, SetTitleDefault);
  Fill(d.set_icon, SetIconDefault);
  Fill(d.present, PresentDefault);
  Fill(d.set_cursor, SetCursorDefault);
  Fill(d.global_pointer, GlobalPointerDefault);
  Fill(d.capture_pointer, CapturePointerDefault);
  Fill(d.wait_event, WaitEventDefault);
  Fill(d.wake, WakeDefault);
  Fill(d.beep, BeepDefault);
  Fill(d.now_ms, NowDefault);
  Fill(d.minimize_window, WindowDefault);
  Fill(d.restore_window, WindowDefault);
  Fill(d.set_maximized, SetMaximizedDefault);
  Fill(d.set_owner, SetOwnerDefault);
  Fill(d.set_popup, WindowDefault);
  Fill(d.set_overlay, WindowDefault);
  Fill(d.read_selection, ReadSelectionDefault);
  Fill(d.write_selection, WriteSelectionDefault);
  return d;
}

// The reference is to the one shared table, so a later Select() changes what its holders see.
Driver& Current() {
  std::call_once(chosen, [] { current = ByName(std::getenv("LODESTAT_DRIVER")); });
  return current;
}

void Select(const char* name) {
  // An explicit choice wins over the environment, before or after it.
  std::call_once(chosen, [] {});
  // The empty call above has used up the flag. Without it, Select("headless") before the first
  // Current() would be overwritten by the environment's choice.
  current = ByName(name);
}

}  // namespace driver
