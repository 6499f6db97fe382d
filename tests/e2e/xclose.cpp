// Sends WM_DELETE_WINDOW to a window, as a desktop's close button does.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: xclose WINDOW-ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fprintf(stderr, "xclose: no display\n");
    return 1;
  }
  // Base 0 takes the id in decimal or, with 0x, in hexadecimal.
  Window window = strtoul(argv[1], nullptr, 0);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the server hands the message to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  // Also sends what Xlib still buffers, so the message leaves before the program ends.
  XCloseDisplay(display);
  return 0;
}
