// Asks the window manager to change a window's _NET_WM_STATE, as a pager or
// the manager's own menu does: xwmstate WINDOW-ID add|remove STATE [STATE],
// STATE a name after _NET_WM_STATE_ (MAXIMIZED_VERT, MAXIMIZED_HORZ, ...).
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  bool add = argc >= 4 && std::strcmp(argv[2], "add") == 0;
  if (argc < 4 || argc > 5 || (!add && std::strcmp(argv[2], "remove") != 0)) {
    fprintf(stderr, "usage: xwmstate WINDOW-ID add|remove STATE [STATE]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fprintf(stderr, "xwmstate: no display\n");
    return 1;
  }
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = strtoul(argv[1], nullptr, 0);
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = add ? 1 : 0;
  for (int i = 3; i < argc; ++i)
    event.xclient.data.l[i - 2] = long(XInternAtom(display, ("_NET_WM_STATE_" + std::string(argv[i])).c_str(), False));
  event.xclient.data.l[3] = 2;  // a pager: the user's own request
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XCloseDisplay(display);
  return 0;
}
