// The maximised state a window manager keeps (_NET_WM_STATE with both
// _NET_WM_STATE_MAXIMIZED_VERT and _HORZ): told when the core maximises or
// restores a window, followed when the manager changes it. Native::maximized
// is the state both sides last agreed on, so our own request coming back as
// a property change is no news; only a change the manager made is reported.
#include <climits>
#include <vector>

#include "driver/x11/x11_internal.h"

namespace driver::x11 {
namespace {

// _NET_WM_STATE client message actions.
constexpr long kRemove = 0, kAdd = 1;
constexpr long kFromApplication = 1;
// A maximised window may keep a border of the manager's inside the work area.
constexpr int32_t kBorderSlack = 16;

// A format-32 property (atoms, windows, cardinals); empty when it is missing,
// of another type, or its window is gone.
std::vector<long> Longs(::Window xid, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  BeginTrap();
  int status =
      XGetWindowProperty(X().display, xid, property, 0, 4096, False, type, &actual, &format, &count, &after, &data);
  bool clean = EndTrap();
  std::vector<long> values;
  if (clean && status == Success && format == 32 && actual == type && data) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

bool Holds(const std::vector<long>& atoms, Atom atom) {
  for (long a : atoms)
    if (Atom(a) == atom) return true;
  return false;
}

bool HoldsMaximized(const std::vector<long>& atoms) {
  return Holds(atoms, X().atoms.netWmStateMaxVert) && Holds(atoms, X().atoms.netWmStateMaxHorz);
}

// A window manager that keeps the state runs: the root's check window names
// itself (a stale property of one that has quit does not), and the root's
// _NET_SUPPORTED lists the state and both maximised atoms.
bool ManagerKeepsMaximized() {
  std::vector<long> check = Longs(X().root, X().atoms.netSupportingCheck, XA_WINDOW);
  if (check.empty()) return false;
  std::vector<long> self = Longs(::Window(check[0]), X().atoms.netSupportingCheck, XA_WINDOW);
  if (self.empty() || self[0] != check[0]) return false;
  std::vector<long> supported = Longs(X().root, X().atoms.netSupported, XA_ATOM);
  return Holds(supported, X().atoms.netWmState) && HoldsMaximized(supported);
}

void AskManager(const Native& w, bool on) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w.xid;
  e.xclient.message_type = X().atoms.netWmState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? kAdd : kRemove;
  e.xclient.data.l[1] = long(X().atoms.netWmStateMaxVert);
  e.xclient.data.l[2] = long(X().atoms.netWmStateMaxHorz);
  e.xclient.data.l[3] = kFromApplication;
  XSendEvent(X().display, X().root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Where the manager puts maximised windows on the current desktop; the
// screen where it says nothing.
Rect WorkArea() {
  Rect screen{0, 0, X().screenW, X().screenH};
  std::vector<long> area = Longs(X().root, X().atoms.netWorkarea, XA_CARDINAL);
  std::vector<long> desktop = Longs(X().root, X().atoms.netCurrentDesktop, XA_CARDINAL);
  size_t at = desktop.empty() || desktop[0] < 0 ? 0 : size_t(desktop[0]) * 4;
  if (at + 4 > area.size()) at = 0;
  if (area.size() < 4 || area[at + 2] <= 0 || area[at + 3] <= 0) return screen;
  return Rect{int32_t(area[at]), int32_t(area[at + 1]), int32_t(area[at + 2]), int32_t(area[at + 3])};
}

bool FillsWorkArea(const Rect& r) {
  Rect area = WorkArea();
  return r.w >= area.w - kBorderSlack && r.h >= area.h - kBorderSlack;
}

}  // namespace

void SetMaximized(uint32_t id, bool on) {
  Native* w = Find(id);
  if (!w || !Live() || w->maximized == on) return;
  w->maximized = on;
  // A window not shown carries its state into the map (StateBeforeMap).
  if (w->mapped && ManagerKeepsMaximized()) AskManager(*w, on);
}

void StateBeforeMap(const Native& w) {
  if (!w.maximized || w.popup || w.overlay) return;
  long atoms[2] = {long(X().atoms.netWmStateMaxVert), long(X().atoms.netWmStateMaxHorz)};
  XChangeProperty(X().display, w.xid, X().atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(atoms), 2);
}

EventType FollowMaximizedState(Native& w, Rect* restore) {
  // A manager drops the state of a window that is withdrawn: that is no restore.
  if (!Live() || !w.mapped) return kNoEvent;
  bool now = HoldsMaximized(Longs(w.xid, X().atoms.netWmState, XA_ATOM));
  if (now == w.maximized) return kNoEvent;
  w.maximized = now;
  if (!now) return EventType::Unmaximized;
  // The manager may have placed the window before it set the state: then
  // the place before that move is the one to restore.
  *restore = FillsWorkArea(w.rect) && w.prior.w > 0 ? w.prior : w.rect;
  return EventType::Maximized;
}

}  // namespace driver::x11
