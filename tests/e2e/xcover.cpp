// Puts a window of one colour over a part of the screen, as another program's
// window would lie over ours, and keeps it there until killed. Prints "ready"
// once it is on the screen.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: xcover X Y WIDTH HEIGHT 0xRRGGBB\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fprintf(stderr, "xcover: no display\n");
    return 1;
  }
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = strtoul(argv[5], nullptr, 0);
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  Window window = XCreateWindow(display, DefaultRootWindow(display), atoi(argv[1]), atoi(argv[2]),
                                (unsigned)atoi(argv[3]), (unsigned)atoi(argv[4]), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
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
