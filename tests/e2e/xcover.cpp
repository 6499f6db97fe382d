// Puts a window of one colour over a part of the screen, as another program's
// window would lie over ours, and keeps it there until killed. Prints "ready"
// once it is on the screen. With "managed" it is an ordinary window that a
// window manager stacks among the others (one that bypasses the manager
// stays above every managed window, so it could never be covered in turn);
// without, it bypasses any manager.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 6 && !(argc == 7 && strcmp(argv[6], "managed") == 0)) {
    fprintf(stderr, "usage: xcover X Y WIDTH HEIGHT 0xRRGGBB [managed]\n");
    return 2;
  }
  const bool managed = argc == 7;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fprintf(stderr, "xcover: no display\n");
    return 1;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  const unsigned width = (unsigned)atoi(argv[3]), height = (unsigned)atoi(argv[4]);
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = strtoul(argv[5], nullptr, 0);
  attributes.override_redirect = managed ? False : True;
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  Window window =
      XCreateWindow(display, DefaultRootWindow(display), x, y, width, height, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  if (managed) {
    // Where the user put it: a manager keeps the place and the size.
    XSizeHints hints = {};
    hints.flags = USPosition | USSize;
    hints.x = x, hints.y = y, hints.width = (int)width, hints.height = (int)height;
    XSetWMNormalHints(display, window, &hints);
    XStoreName(display, window, "xcover");
  }
  XMapRaised(display, window);
  for (bool said = false;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && !said) {
      printf("ready\n");
      fflush(stdout);
      said = true;
    }
  }
}
