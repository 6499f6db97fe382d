// The window core: the one internal header of platform/win.
//
// How it works: every window is a Window record in one table keyed by its
// handle. The desktop (HWND_DESKTOP) and the object window (HWND_OBJECT) are
// records too, so the tree has one root for shown windows and one for
// parked ones. Each child of the desktop is a native window of the driver and
// owns one gpi::Surface; its descendants paint into that surface through
// presentation spaces with their own origin and clip. Positions are relative
// to the parent's lower-left corner, y up; top-level positions are screen
// positions, y up, and the driver's y-down rectangle is derived here.
//
// The message queue (queue.cpp) returns, in this order: posted and input
// messages, due timers, then WM_PAINT for invalid windows; otherwise it sleeps
// in the driver. Input from the driver is translated in input.cpp.
//
// Start reading at window.cpp (tree), then queue.cpp, paint.cpp, frame.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "gpi/surface.h"
#include "os2.h"

namespace win {

// Class-private state of a window (frame layout, menu items, box buttons).
struct WindowData {
  virtual ~WindowData() = default;
  // Typed text waits to be taken when the user leaves the window (kMsgLeaveEntry).
  virtual bool HoldsTypedText() const { return false; }
};

struct Class {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG cbWords = 0;
};

struct Window {
  HWND hwnd = 0;
  const Class* cls = nullptr;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG id = 0;
  std::string text;
  HWND parent = 0;
  HWND owner = 0;
  std::vector<HWND> children;  // top of the z-order first
  LONG x = 0, y = 0, cx = 0, cy = 0;
  std::vector<uint8_t> words;
  bool invalid = false;
  RECTL update{};  // window coordinates, valid while invalid
  bool destroying = false;
  // Top-level windows only.
  std::unique_ptr<gpi::Surface> surface;
  bool native = false;   // the driver's window exists; made at the first show
  bool exposed = false;  // the native window lost its pels: present it when its paints are done
  std::vector<uint32_t> icon;
  int32_t iconW = 0, iconH = 0;
  bool minimized = false;
  bool maximized = false;
  LONG restoreX = 0, restoreY = 0, restoreCx = 0, restoreCy = 0;
  std::unique_ptr<WindowData> data;
};

// ---- session (anchor.cpp)
bool Initialized();
driver::Driver& D();
// The display went away: the loop ends as on WM_QUIT, and WinTerminate fails.
void LoseDisplay();
// Private messages of the platform's own windows, below WM_USER.
inline constexpr ULONG kMsgTextChanged = 0x0fe0;  // the window text changed
// Posted to the focus window before a press elsewhere: an entry field takes
// what was typed as if the user had left it.
inline constexpr ULONG kMsgLeaveEntry = 0x0fe1;

// ---- window tree (window.cpp)
void ResetTree();
void DestroyAllWindows();
void RaiseInZOrder(Window* w, HWND behind);
Window* Find(HWND hwnd);
Window* FindOrFail(HWND hwnd);  // sets PMERR_INVALID_HWND when missing
Window* Desktop();
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);                 // null for the desktop, object and parked windows
bool IsVisible(const Window* w);               // the window and every ancestor up to the desktop
bool IsEnabledForInput(const Window* w);       // neither it nor an ancestor disabled
bool IsDescendant(HWND child, HWND ancestor);  // child == ancestor counts
Window* ChildWithId(Window* parent, ULONG id);
const Class* FindClass(PCSZ name);
void RegisterBuiltinClasses();
void RegisterButtonClass();  // button.cpp
void RegisterStaticClass();  // static.cpp
std::string ClassKey(PCSZ name);
// Data of a class, created on first use.
template <typename T>
T* DataOf(Window* w) {
  if (!w) return nullptr;
  if (!w->data) w->data = std::make_unique<T>();
  return static_cast<T*>(w->data.get());
}

// ---- geometry (position.cpp)
RECTL RectOf(const Window* w);             // in parent coordinates, right/top exclusive
POINTL OriginInTopLevel(const Window* w);  // the window's (0, 0) on its top-level surface
RECTL VisibleRectInTopLevel(const Window* w);
POINTL ScreenOrigin(const Window* w);  // screen coordinates, y up
void SyncNativeRect(Window* top);
// The driver's window, made where the window is now when it is first shown.
void EnsureNative(Window* top);
HWND NativeOwnerOf(const Window* top);
void SetNativeIcon(Window* top, const uint32_t* argb, int32_t w, int32_t h);
void AdoptNativeRect(Window* top, LONG x, LONG y, LONG cx, LONG cy);
// The desktop maximised a top-level window (x, y, cx, cy: the place it is
// restored to, y up) or took that state away; the desktop places it.
void AdoptDesktopMaximize(Window* top, LONG x, LONG y, LONG cx, LONG cy);
void AdoptDesktopRestore(Window* top);
Window* WindowAt(Window* w, LONG x, LONG y, bool deepest);  // the child under (x, y), or w
RECTL Intersect(RECTL a, RECTL b);
RECTL Union(RECTL a, RECTL b);
bool IsEmpty(const RECTL& r);
bool Contains(const RECTL& r, LONG x, LONG y);
int32_t ScreenHeight();
int32_t ScreenWidth();
LONG BoundedByScreen(LONG size, int32_t screen);

// ---- painting (paint.cpp)
void InvalidateWindow(Window* w, const RECTL* r, bool children);
void ValidateWindow(Window* w);
Window* NextWindowToPaint(HWND filter);
void PresentTopLevel(Window* top, RECTL rectInTop);
// Presents the exposed top-level windows that have nothing left to paint.
void PresentExposed();
void ResizeSurface(Window* top);
void ForgetPaints(Window* top);

// ---- messages and queue (queue.cpp)
MRESULT Send(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2);
void PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void QueueAddLive(HWND hwnd);
void QueueRemoveLive(HWND hwnd);
void QueueReset();
void InstallSignalHandlers();
void RestoreSignalHandlers();
bool TakeSignal();  // true once after SIGTERM, SIGINT or SIGHUP
// Runs one message loop turn for a nested loop (track, menus, boxes):
// false when WM_QUIT came, which is posted again for the outer loop.
bool PumpOne();
uint32_t NowMs();

// ---- timers (timer.cpp)
bool NextDueTimer(HWND filter, QMSG* msg, bool remove);
int32_t MsUntilNextTimer();  // -1: none
void StopTimersOf(HWND hwnd);
void ResetTimers();

// ---- input (input.cpp)
void HandleDriverEvent(const driver::Event& e);
void ResetInput();
void ForgetInputWindow(HWND hwnd);
// While set, mouse events go to this hook instead of windows (frame tracking).
using MouseHook = void (*)(const driver::Event& e);
void SetMouseHook(MouseHook hook);
// True for the WM_CHAR of an Alt release with no other key since its press.
bool LoneAltReleased();
// Where the last mouse event happened (screen, y up) and the buttons it held.
POINTL LastMouseScreen(uint32_t* buttons);

// ---- focus and activation (focus.cpp)
void SetFocusTo(HWND hwnd);
// Activating a disabled window activates the modal window over it instead.
void Activate(HWND top);
// The window the user works in over a disabled top-level window (the
// dialog or message box it owns, the last of a chain); top itself when none.
HWND ModalTopOf(HWND top);
// The native focus came to top: the same, but without asking the driver to
// raise and focus it again. Focus events arrive late; answering a stale one
// with a request makes two windows trade the focus with the window manager
// for ever.
void FollowNativeFocus(HWND top);
void ForgetFocusWindow(HWND hwnd);
void ResetFocus();
HWND FocusWindow();
HWND ActiveWindow();
HWND CaptureWindow();
void SetCaptureWindow(HWND hwnd);

// ---- errors (error.cpp)
void SetError(ERRORID id, const char* text);
void SetErrorFor(ERRORID id);  // with the standard text of the id

// ---- the desktop's scale (scale.cpp)
// Sets the resolution every size follows (96 when 0) and the font's size.
void SetDesktopDpi(uint32_t dpi);
uint32_t DesktopDpi();
// A size in pels at 96 dpi as device pels at the desktop's resolution,
// rounded; a size of one pel or more stays at least one.
LONG Scaled(LONG pelsAt96);
// The width of n lines of the drawn line work (bevels, outlines, focus
// rectangles): each line is one 96-dpi pel, scaled. Insets that must meet
// a bevel's inner edge use this, not Scaled(n), which rounds differently.
LONG LinesWidth(LONG lines);
// The largest whole factor within the scale, at least 1, for pictures that
// must stay sharp and never outgrow the room made for them (the product bitmap).
LONG WholeScale();
// The desktop's resolution changed while running (rescale.cpp): every size
// follows, and every window is laid out again and repainted.
void FollowDesktopDpi(uint32_t dpi);

// ---- pointers (pointer.cpp)
void ResetPointer();
LONG PointerSize();

// ---- frame (frame.cpp) and its controls
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SysMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MinMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool IsFrame(const Window* w);
HWND FirstFrame();
void NoteFrameCreated(HWND hwnd);
// The frame's client, or the frame itself when it has none.
HWND CommandTarget(HWND frame);
// Moves or sizes the frame with the pointer until button 1 is released.
BOOL TrackFrame(HWND frame, ULONG flags);
LONG TitleBarHeight();
LONG MenuBarHeight();

// ---- menus (menu.cpp)
MRESULT MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT PullDownProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool MenuActive();
// The open pull-down, its menu bar or system menu button.
bool MenuOwnsWindow(HWND hwnd);
// Keys while a menu is active go here first; true when used.
bool MenuKey(const driver::Event& e);
void CloseMenus();
// Alt+letter, F10 or a lone Alt from a frame: true when a menu took it.
bool FrameMenuKey(HWND frame, USHORT flags, USHORT ch, USHORT vk);
// The system menu's pull-down, opened below the button.
void OpenSystemMenu(HWND sysMenuButton);

// ---- message box (msgbox.cpp)
MRESULT MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- controls (spinbutton.cpp, listbox.cpp, valueset.cpp)
void RegisterSpinButtonClass();
void RegisterListBoxClass();
void RegisterValueSetClass();

// ---- modal helpers
// Disables the owner's top-level window for a modal box; answers what to re-enable.
HWND DisableOwnerTopLevel(HWND owner);

// Internal class names (registered with the built-in classes).
inline constexpr const char* kPullDownClass = "#pulldown";
inline constexpr const char* kMessageBoxClass = "#messagebox";

}  // namespace win
