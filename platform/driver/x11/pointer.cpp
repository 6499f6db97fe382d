// Pointers and the pointer grab. Cursors come from the core cursor font
// (Xlib themes them where the desktop has a cursor theme), made at their
// first use. A pull-down grabs the pointer while it shows, so a press
// anywhere else reaches us and closes the menu; capture_pointer grabs for the
// window the pointer was last on.
#include "driver/x11/x11_internal.h"

#include <X11/cursorfont.h>

namespace driver::x11 {
namespace {

constexpr long kPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// One cursor font shape for each driver cursor, in the order of driver::Cursor.
constexpr unsigned cursorShapes[] = {
    XC_left_ptr,
    XC_sb_v_double_arrow,
    XC_sb_h_double_arrow,
    XC_bottom_right_corner,
    XC_bottom_left_corner,
    XC_fleur,
    XC_xterm,
    XC_watch,
};
constexpr size_t cursorCount = sizeof cursorShapes / sizeof cursorShapes[0];
::Cursor cursors[cursorCount] = {};
size_t current = 0;

::Cursor CursorAt(size_t index) {
  if (!cursors[index]) cursors[index] = XCreateFontCursor(X().display, cursorShapes[index]);
  return cursors[index];
}

bool Grab(::Window xid) {
  return XGrabPointer(X().display, xid, True, unsigned(kPointerMask), GrabModeAsync, GrabModeAsync, 0, 0,
                      CurrentTime) == GrabSuccess;
}

}  // namespace

void SetCursor(Cursor cursor) {
  size_t index = size_t(cursor);
  if (index >= cursorCount || !Live()) return;
  if (index == current && cursors[index]) return;
  current = index;
  ::Cursor shape = CursorAt(index);
  for (auto& [id, w] : X().windows) XDefineCursor(X().display, w.xid, shape);
  XFlush(X().display);
}

// New windows show the arrow until the core asks for another: no cursor
// font is opened for a window nobody points at.
void DefineCursorOn(::Window xid) {
  if (cursors[current]) XDefineCursor(X().display, xid, cursors[current]);
}

void GlobalPointer(int32_t* x, int32_t* y, uint32_t* buttons) {
  int rx = 0, ry = 0, wx, wy;
  unsigned state = 0;
  ::Window rootReturn, child;
  if (Live()) XQueryPointer(X().display, X().root, &rootReturn, &child, &rx, &ry, &wx, &wy, &state);
  if (x) *x = rx;
  if (y) *y = ry;
  if (buttons) *buttons = ButtonsOf(state);
}

uint32_t ButtonsOf(unsigned state) {
  return ((state & Button1Mask) ? 1u : 0u) | ((state & Button3Mask) ? 2u : 0u) | ((state & Button2Mask) ? 4u : 0u);
}

void CapturePointer(bool on) {
  if (!Live() || X().popupGrab) return;
  X().captured = false;
  Native* w = Find(X().pointerWindow);
  if (on && w && w->mapped) X().captured = Grab(w->xid);
  if (!X().captured) XUngrabPointer(X().display, CurrentTime);
  XFlush(X().display);
}

void GrabForPopup(uint32_t id) {
  Native* w = Find(id);
  if (!w || !Grab(w->xid)) return;
  X().popupGrab = id;
}

void ReleasePopup(uint32_t id) {
  if (X().popupGrab != id || !id) return;
  X().popupGrab = 0;
  XUngrabPointer(X().display, CurrentTime);
  XFlush(X().display);
}

void FreeCursors() {
  for (::Cursor& c : cursors) {
    if (c) XFreeCursor(X().display, c);
    c = 0;
  }
  current = 0;
}

}  // namespace driver::x11
