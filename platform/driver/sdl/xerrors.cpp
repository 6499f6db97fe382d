// X errors. A request can race a window's destruction (SDL wakes its event
// wait by sending an event to one of our windows from the watcher thread;
// focus moves to a window that is just being unmapped); Xlib's default
// handler would end the process for it. Errors about windows already gone
// are dropped; any other is told on stderr and the gauge goes on. A lost
// connection to the display still ends the process, through Xlib's own
// I/O error handler.
//
// Xlib's macros (None, Cursor, ...) clash with the driver's names, so this
// file sees Xlib alone.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

namespace driver::sdl {
namespace {

bool IsStaleWindowError(const XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return true;
  return error->error_code == BadMatch && error->request_code == X_SetInputFocus;
}

int OnXError(Display* display, XErrorEvent* error) {
  if (IsStaleWindowError(error)) return 0;
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  fprintf(stderr, "lodestat: X error %s (request %u)\n", text, error->request_code);
  return 0;
}

}  // namespace

void IgnoreStaleWindowErrors() { XSetErrorHandler(OnXError); }

}  // namespace driver::sdl
