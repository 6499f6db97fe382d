// X errors about windows that are already gone. A request can race a
// window's destruction (SDL wakes its event wait by sending an event to one
// of our windows from the watcher thread); Xlib's default handler would end
// the process for it. Those errors are dropped; any other goes on to the
// handler that was there before.
// Xlib's macros (None, Cursor, ...) clash with the driver's names, so this
// file sees Xlib alone.
#include <X11/Xlib.h>

namespace driver::sdl {
namespace {

XErrorHandler previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void IgnoreStaleWindowErrors() {
  XErrorHandler before = XSetErrorHandler(OnXError);
  if (before != OnXError) previousHandler = before;
}

}  // namespace driver::sdl
