// xoffer TEXT: owns the CLIPBOARD and the PRIMARY selection of $DISPLAY
// with TEXT and hands it out, as UTF8_STRING or STRING, to whoever asks,
// until killed or until another client takes a selection over. Prints
// "ready" once it owns both, so that a test starts pasting only then.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

namespace {

void Answer(Display* dpy, const XSelectionRequestEvent& req, const char* text, Atom utf8, Atom targets) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  reply.property = req.property != None ? req.property : req.target;
  if (req.target == targets) {
    Atom offered[] = {targets, utf8, XA_STRING};
    XChangeProperty(dpy, req.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), 3);
  } else if (req.target == utf8 || req.target == XA_STRING) {
    XChangeProperty(dpy, req.requestor, reply.property, req.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
  } else {
    reply.property = None;
  }
  XSendEvent(dpy, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xoffer TEXT\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return 2;
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom targets = XInternAtom(dpy, "TARGETS", False);
  XSetSelectionOwner(dpy, clipboard, w, CurrentTime);
  XSetSelectionOwner(dpy, XA_PRIMARY, w, CurrentTime);
  if (XGetSelectionOwner(dpy, clipboard) != w || XGetSelectionOwner(dpy, XA_PRIMARY) != w) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == SelectionRequest) Answer(dpy, e.xselectionrequest, argv[1], utf8, targets);
    if (e.type == SelectionClear) return 0;
  }
}
