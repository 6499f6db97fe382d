// Focus, activation and capture. Activating a top-level window raises it
// and, when the focus is elsewhere, gives the focus to it; a frame passes
// the focus on to its client, so keys and F1 reach the client.
#include "core.h"

namespace win {
namespace {

struct FocusState {
  HWND focus = 0;
  HWND active = 0;
  HWND capture = 0;
};
FocusState fs;

// Redirects a frame to its client if it has one. Other handles, including 0 and unknown ones, come
// back unchanged.
HWND FocusTargetOf(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w && IsFrame(w)) {
    if (Window* client = ChildWithId(w, FID_CLIENT)) return client->hwnd;
  }
  return hwnd;
}

}  // namespace

// The top of the visible, enabled windows a disabled window owns, followed
// along a chain of them (a message box over a dialog over the frame).
HWND ModalTopOf(HWND top) {
  for (int depth = 0; depth < 16; ++depth) {
    Window* t = Find(top);
    if (!t || !(t->style & WS_DISABLED)) return top;
    HWND over = 0;
    for (HWND h : Desktop()->children) {
      Window* c = Find(h);
      if (c && h != top && IsVisible(c) && TopLevelOf(Find(c->owner)) == t) {
        over = h;
        if (!(c->style & WS_DISABLED)) break;
      }
    }
    if (!over) return top;
    top = over;
  }
  return top;
}

HWND FocusWindow() { return fs.focus; }
HWND ActiveWindow() { return fs.active; }
HWND CaptureWindow() { return fs.capture; }

void SetCaptureWindow(HWND hwnd) {
  bool was = fs.capture != 0;
  fs.capture = hwnd;
  // The driver is told only when capture begins or ends; passing it from one window to another
  // leaves the pointer grabbed.
  if (was != (hwnd != 0) && Initialized()) D().capture_pointer(hwnd != 0);
}

namespace {

void ActivateAndAsk(HWND top, bool askDriver) {
  // A disabled owner is never activated: a request for it brings forward
  // the dialog that disabled it.
  top = ModalTopOf(top);
  if (top == fs.active) return;
  HWND old = fs.active;
  fs.active = top;
  if (Window* o = Find(old)) Send(o, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(top));
  Window* t = Find(top);
  if (!t) return;
  RaiseInZOrder(t, HWND_TOP);
  if (t->native && askDriver) D().raise_window(top);
  Send(t, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(old));
  if (!IsDescendant(fs.focus, top)) SetFocusTo(top);
}

}  // namespace

void Activate(HWND top) { ActivateAndAsk(top, true); }

void FollowNativeFocus(HWND top) { ActivateAndAsk(top, false); }

void SetFocusTo(HWND hwnd) {
  hwnd = FocusTargetOf(hwnd);
  if (hwnd == fs.focus) return;
  Window* w = Find(hwnd);
  Window* top = TopLevelOf(w);
  HWND old = fs.focus;
  // Stored before activation, so that ActivateAndAsk finds the focus already inside the window and
  // does not pass it to the frame's client instead.
  fs.focus = w ? hwnd : 0;
  if (top && top->hwnd != fs.active) Activate(top->hwnd);
  if (fs.focus != hwnd) return;  // activation moved it already
  // Each side gets the other's handle in mp1; the loser hears first. Both are looked up afresh,
  // since handlers can destroy windows.
  if (Window* o = Find(old)) Send(o, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMLONG(FALSE));
  if ((w = Find(hwnd))) Send(w, WM_SETFOCUS, MPFROMHWND(old), MPFROMLONG(TRUE));
}

void ForgetFocusWindow(HWND hwnd) {
  if (fs.focus && IsDescendant(fs.focus, hwnd)) fs.focus = 0;
  if (fs.focus == hwnd) fs.focus = 0;
  if (fs.active == hwnd) fs.active = 0;
  // Goes through SetCaptureWindow so the driver releases the pointer as well. No focus or
  // activation messages are sent from here.
  if (fs.capture == hwnd) SetCaptureWindow(0);
}

void ResetFocus() { fs = FocusState{}; }

}  // namespace win

using namespace win;

extern "C" {

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus) {
  if (hwndNewFocus && !FindOrFail(hwndNewFocus)) return FALSE;
  SetFocusTo(hwndNewFocus);
  return TRUE;
}

HWND WinQueryFocus(HWND hwndDesktop) { return fs.focus; }

HWND WinQueryActiveWindow(HWND hwndDesktop) { return fs.active; }

BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd) {
  Window* w = FindOrFail(hwnd);
  Window* top = TopLevelOf(w);
  if (!top) return FALSE;
  Activate(top->hwnd);
  return TRUE;
}

BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd) {
  if (hwnd && !FindOrFail(hwnd)) return FALSE;
  SetCaptureWindow(hwnd);
  return TRUE;
}

HWND WinQueryCapture(HWND hwndDesktop) { return fs.capture; }

}  // extern "C"
