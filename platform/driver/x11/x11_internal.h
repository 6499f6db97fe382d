// Shared parts of the X11 driver, on Xlib with MIT-SHM. One connection and
// one record per native window, used on the thread that opened the driver;
// only wake() and beep() may come from other threads, and they touch the
// wake-up alone (wakeup.h). Once the connection breaks, every entry turns
// into its neutral form and no Xlib call is made again.
//
// The files: display.cpp (connection, errors, loss), colors.cpp (pel
// values), windows.cpp (native windows and their desktop properties),
// wmstate.cpp (the maximised state a window manager keeps),
// present.cpp (pels to the screen), events.cpp (the wait and event
// translation), keys.cpp (keysyms and typed characters), im.cpp (the input
// method), pointer.cpp (cursors, grabs) and pointerpicture.cpp (their
// pictures), bell.cpp, settings.cpp, settingswatch.cpp and xsettings.cpp
// (the desktop's double-click time and resolution, followed while
// running), x11.cpp (the table).
//
// driver.h comes first: Xlib's macros (None, Bool, Status) would break it.
#pragma once
#include "driver/driver.h"

namespace driver::x11 {
// Xlib defines Expose and None as macros.
constexpr EventType kExposeEvent = EventType::Expose;
constexpr EventType kNoEvent = EventType::None;
}  // namespace driver::x11

// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// clang-format on

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace driver::x11 {

struct Rect {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Rectangles we asked for and the server has not confirmed yet: a
// ConfigureNotify that matches one of them is our own echo, not a move by
// the desktop.
constexpr int kRequestsKept = 8;

struct Native {
  ::Window xid = 0;
  Rect rect;   // screen, as the core last placed it or the desktop moved it
  Rect prior;  // the rect before the desktop's latest move or size
  Rect requested[kRequestsKept];
  int nextRequest = 0;
  bool mapped = false;
  bool reparented = false;  // inside a window manager's frame
  bool maximized = false;   // as the core and the window manager last agreed (wmstate.cpp)
  bool popup = false;
  bool overlay = false;  // a tooltip: override-redirect, never focused, no grab
  uint32_t owner = 0;
  // The image the window presents from: in shared memory when shm is set.
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shmBusy = false;           // the server still reads the segment
  bool shmHeld = false;           // the server has read it; its pages are still ours
  int32_t dueW = 0, dueH = 0;     // the segment to make when the program next waits; 0: none
  unsigned long wholeSerial = 0;  // the request that last presented the whole window
  XIC ic = nullptr;               // its input context; null without an input method
};

struct Atoms {
  Atom wmProtocols, wmDelete, netWmName, netWmPid, netWmIcon, utf8String, motifHints, netActiveWindow,
      netSupportingCheck, xsettings, xsettingsSettings, netWmState, netWmStateAbove, clipboard, targets,
      selectionProperty, netWmStateMaxVert, netWmStateMaxHorz, netSupported, netWorkarea, netCurrentDesktop;
};

struct Connection {
  Display* display = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  int32_t screenW = 0, screenH = 0;  // kept for the shutdown after a loss
  bool shm = false;                  // MIT-SHM usable (false on a remote display)
  bool takesWords = false;           // the server's pels are the core's 0x00RRGGBB words
  bool looksUp = false;              // pels are colormap cells (an 8-bit server)
  Colormap colormap = 0;
  std::unordered_map<uint32_t, unsigned long> pelOfRgb;  // cells allocated so far
  std::vector<XColor> cells;                             // the colormap as read, once it was full
  bool lost = false;                                     // the connection broke
  bool lostTold = false;                                 // DisplayLost was delivered
  Atoms atoms{};
  std::unordered_map<uint32_t, Native> windows;
  std::unordered_map<::Window, uint32_t> idOfXid;
  uint32_t pointerWindow = 0;  // our window the pointer was last reported on
  uint32_t popupGrab = 0;      // the pop-up holding the pointer grab
  bool captured = false;
  XIM im = nullptr;              // the input method; null before the first key press and when none opens
  bool imTried = false;          // the first key press tried to open it
  ::Window selectionWindow = 0;  // owns our selections and receives others'
  std::string owned[2];          // the text of each selection we hold, by Selection
};

Connection& X();
// True while the connection is up; every entry asks before it calls Xlib.
bool Live();
Native* Find(uint32_t id);
uint32_t IdOf(::Window xid);
uint32_t MsSinceOpen();
void SetWhy(char* why, size_t cbWhy, const char* text, const char* detail);

// display.cpp
bool Open(char* why, size_t cbWhy);
void Close();
void ScreenSize(int32_t* w, int32_t* h);
// X errors between the two are counted instead of told: EndTrap syncs and
// answers whether none came.
void BeginTrap();
bool EndTrap();

// windows.cpp
bool CreateWindow(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const char* title);
void DestroyWindow(uint32_t id);
void SetWindowRect(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
void ShowWindow(uint32_t id, bool show);
void RaiseWindow(uint32_t id);
void SetTitle(uint32_t id, const char* title);
void SetIcon(uint32_t id, const uint32_t* argb, int32_t w, int32_t h);
void SetOwner(uint32_t id, uint32_t ownerId);
void SetPopup(uint32_t id);
void SetOverlay(uint32_t id);
void MinimizeWindow(uint32_t id);
void RestoreWindow(uint32_t id);
void DestroyAllWindows();
// A ConfigureNotify for our window: the new rectangle when the desktop moved
// or sized it, false when it is the echo of our own request.
bool AdoptConfigure(Native& w, const XConfigureEvent& e, Rect* now);

// wmstate.cpp
void SetMaximized(uint32_t id, bool on);
// Puts the maximised state the window carries into its _NET_WM_STATE, for
// the window manager to read when the window maps.
void StateBeforeMap(const Native& w);
// After the window's _NET_WM_STATE changed: Maximized (restore: the place
// to restore it to) or Unmaximized when the window manager changed the
// maximised state, else kNoEvent.
EventType FollowMaximizedState(Native& w, Rect* restore);

// colors.cpp
// Picks how pels are made for the default visual; false, with why, for a
// visual the driver cannot draw on.
bool ChoosePels(char* why, size_t cbWhy);
// The server's pel value for 0x00RRGGBB.
unsigned long PelOf(uint32_t rgb);

// present.cpp
// True when the server's images of this depth hold 0x00RRGGBB words in the
// program's byte order, so pels go as they are.
bool TakesOurWords(Display* d, const Visual* v, int depth);
void Present(uint32_t id, Pels pixels, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy, int32_t dw,
             int32_t dh);
void DropImage(Native& w);
int ShmCompletionType();  // the event type of MIT-SHM completions; 0 without MIT-SHM
void ShmCompleted(const XEvent& e);
// Gives back the pages of segments the server has read: before a wait, so a
// run of presents reuses the pages it faulted in.
void ReleaseReadSegments();
// Makes the segments that presents since the last wait asked for.
void MakeDueSegments();

// events.cpp
bool WaitEvent(Event* event, int32_t timeout_ms);
void Wake();
void RouseWaiter();  // wakes the wait without a Wake event (work for the UI thread)
void ForgetPendingEvents();

// keys.cpp
// One driver key of a key event: a named key, or a typed character's code
// point with its UTF-8.
struct KeyPart {
  uint32_t key;
  char text[8];
};
// The keys of a press or release: the keysym the lookup chose and the text
// it typed (UTF-8; empty where the keysym alone says it), in the event's
// modifier state.
std::vector<KeyPart> KeysOf(KeySym sym, const std::string& typed, unsigned state, bool down);
uint32_t ModsOf(unsigned state);

// im.cpp
// The character type of the locale, made UTF-8; the method itself opens at
// the first key press.
void UseUtf8Characters();
void CloseInputMethod();
void CreateInputContext(Native& w);
void DestroyInputContext(Native& w);
void FocusInputContext(uint32_t id, bool in);
// True when the input method took the event (a key of a sequence not yet complete).
bool FilteredByInputMethod(XEvent& e);
// The keysym and the UTF-8 text of a key event, through the window's input
// context for a press where it has one.
std::string LookUpTyped(XKeyEvent& k, KeySym* sym);

// selections.cpp
std::string ReadSelection(Selection which);
void WriteSelection(Selection which, const char* utf8);
// A SelectionRequest, SelectionClear or SelectionNotify event: handled here.
bool SelectionEvent(const XEvent& e);

// pointer.cpp
void SetCursor(Cursor cursor);
void DefineCursorOn(::Window xid);
void GlobalPointer(int32_t* x, int32_t* y, uint32_t* buttons);
void CapturePointer(bool on);
void GrabForPopup(uint32_t id);
void ReleasePopup(uint32_t id);
void FreeCursors();
void RemakeCursors();
void ForgetCursors();
uint32_t ButtonsOf(unsigned state);

// bell.cpp
void BellOnThisThread(bool on);  // the UI thread, at open and close
void Beep(uint32_t hz, uint32_t ms);
void RingPendingBell();  // on the UI thread: a beep another thread asked for

// settings.cpp
uint32_t DoubleClickMs();
uint32_t DesktopDpi();
uint32_t CursorSize();
// Reads the settings again after a change; true when the resolution is new.
bool RereadSettings();
void ForgetSettings();

// settingswatch.cpp
// Starts following the places the settings come from (before the first read).
void WatchSettings();
// The settings manager's window; 0 when there is none or nothing is watched.
::Window SettingsOwner();
// True when the event was one of the watch's; dpiChanged when the
// resolution it led to differs from the one read before.
bool SettingsEvent(const XEvent& e, bool* dpiChanged);
void ForgetSettingsWatch();

}  // namespace driver::x11
