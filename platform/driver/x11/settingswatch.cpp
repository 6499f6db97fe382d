// Following the desktop's settings while the program runs. They live in two
// places: the root window's RESOURCE_MANAGER property (xrdb writes it) and
// the _XSETTINGS_SETTINGS property of the window that owns the screen's
// _XSETTINGS_S<n> selection (the settings manager). The root's property
// changes and the owner's are watched; a new owner announces itself with a
// MANAGER message to the root, and the old one's end is its DestroyNotify.
// Each of these reads the settings again; only a new resolution is told.
#include <cstdio>

#include "driver/x11/x11_internal.h"

namespace driver::x11 {
namespace {

struct Watch {
  bool on = false;
  Atom selection = 0;  // _XSETTINGS_S<screen>
  Atom manager = 0;    // MANAGER
  ::Window owner = 0;  // the settings manager's window, 0 when none
};
Watch watch;

// The owner, watched from the moment it is known: taken under a server grab
// so it cannot go between the question and the watch. A window that ends in
// between only costs a BadWindow, which the error handler forgives.
void FindOwner() {
  Display* d = X().display;
  XGrabServer(d);
  watch.owner = XGetSelectionOwner(d, watch.selection);
  if (watch.owner) XSelectInput(d, watch.owner, PropertyChangeMask | StructureNotifyMask);
  XUngrabServer(d);
  XFlush(d);
}

bool IsNewOwner(const XClientMessageEvent& c) {
  return c.window == X().root && c.message_type == watch.manager && c.format == 32 &&
         Atom(c.data.l[1]) == watch.selection;
}

}  // namespace

void WatchSettings() {
  if (watch.on || !Live()) return;
  Display* d = X().display;
  char name[32];
  std::snprintf(name, sizeof name, "_XSETTINGS_S%d", X().screen);
  watch.selection = XInternAtom(d, name, False);
  watch.manager = XInternAtom(d, "MANAGER", False);
  // The MANAGER message comes to the root with the structure mask.
  XSelectInput(d, X().root, PropertyChangeMask | StructureNotifyMask);
  FindOwner();
  watch.on = true;
}

::Window SettingsOwner() { return watch.owner; }

bool SettingsEvent(const XEvent& e, bool* dpiChanged) {
  *dpiChanged = false;
  if (!watch.on) return false;
  switch (e.type) {
    case PropertyNotify: {
      const XPropertyEvent& p = e.xproperty;
      bool ours = (p.window == X().root && p.atom == XA_RESOURCE_MANAGER) ||
                  (watch.owner && p.window == watch.owner && p.atom == X().atoms.xsettingsSettings);
      if (ours) *dpiChanged = RereadSettings();
      return p.window == X().root || p.window == watch.owner;
    }
    case ClientMessage:
      if (!IsNewOwner(e.xclient)) return false;
      FindOwner();
      *dpiChanged = RereadSettings();
      return true;
    case DestroyNotify:
      if (!watch.owner || e.xdestroywindow.window != watch.owner) return false;
      FindOwner();  // a new manager may have taken the selection already
      *dpiChanged = RereadSettings();
      return true;
    default:
      return false;
  }
}

void ForgetSettingsWatch() { watch = Watch{}; }

}  // namespace driver::x11
