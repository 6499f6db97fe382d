// Native windows: one undecorated top-level X window per top-level window of
// the core, with the properties a desktop reads (class, names, pid, icon,
// the close protocol), transient for its owner, or override-redirect for a
// pull-down. The core places every window itself: the size hints say the
// position is the user's, so a window manager keeps it.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "driver/x11/x11_internal.h"

namespace driver::x11 {
namespace {

constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status. The
// decorations flag with no decorations: the frame draws its own.
constexpr long kMotifDecorationsFlag = 2;

void SetUtf8Property(::Window xid, Atom property, const char* text) {
  XChangeProperty(X().display, xid, property, X().atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
}

// WM_NAME is Latin-1 by convention; characters beyond it become '?'.
std::string Latin1Of(const char* utf8) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    unsigned lead = *p++;
    if (lead < 0x80) {
      out += char(lead);
      continue;
    }
    unsigned code = lead >= 0xC2 && lead <= 0xC3 && (*p & 0xC0) == 0x80 ? ((lead & 0x1F) << 6) | (*p & 0x3F) : '?';
    while ((*p & 0xC0) == 0x80) ++p;
    out += char(code);
  }
  return out;
}

void StoreTitle(::Window xid, const char* title) {
  std::string latin = Latin1Of(title);
  XChangeProperty(X().display, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin.c_str()), int(latin.size()));
  SetUtf8Property(xid, X().atoms.netWmName, title);
}

void StorePlacement(const Native& w) {
  XSizeHints hints{};
  hints.flags = USPosition | USSize | PPosition | PSize | PWinGravity;
  hints.x = w.rect.x, hints.y = w.rect.y;
  hints.width = w.rect.w, hints.height = w.rect.h;
  hints.win_gravity = StaticGravity;
  XSetWMNormalHints(X().display, w.xid, &hints);
}

void StoreDesktopProperties(::Window xid) {
  Display* d = X().display;
  XClassHint cls{const_cast<char*>("lodestat"), const_cast<char*>("Lodestat")};
  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = True;
  wm.initial_state = NormalState;
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  char* hostList[] = {host};
  XTextProperty machine{};
  if (XStringListToTextProperty(hostList, 1, &machine)) {
    XSetWMClientMachine(d, xid, &machine);
    XFree(machine.value);
  }
  XSetClassHint(d, xid, &cls);
  XSetWMHints(d, xid, &wm);
  long pid = long(getpid());
  XChangeProperty(d, xid, X().atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid),
                  1);
  XSetWMProtocols(d, xid, &X().atoms.wmDelete, 1);
  long motif[5] = {kMotifDecorationsFlag, 0, 0, 0, 0};
  XChangeProperty(d, xid, X().atoms.motifHints, X().atoms.motifHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
}

// X windows are never empty: the core's size-0 windows show one pel.
Rect Clamped(int32_t x, int32_t y, int32_t w, int32_t h) { return Rect{x, y, std::max(w, 1), std::max(h, 1)}; }

void Remember(Native& w, Rect r) {
  w.requested[w.nextRequest] = r;
  w.nextRequest = (w.nextRequest + 1) % kRequestsKept;
  w.rect = r;
}

void ForgetRequests(Native& w) {
  for (Rect& r : w.requested) r = Rect{INT_MIN, INT_MIN, 0, 0};
}

// The owner's native window, once both exist.
void ApplyOwner(Native& w) {
  Native* owner = w.owner ? Find(w.owner) : nullptr;
  if (owner && !w.popup && !w.overlay)
    XSetTransientForHint(X().display, w.xid, owner->xid);
  else
    XDeleteProperty(X().display, w.xid, XA_WM_TRANSIENT_FOR);
}

void AskToActivate(const Native& w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w.xid;
  e.xclient.message_type = X().atoms.netActiveWindow;
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // from an application
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(X().display, X().root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

bool CreateWindow(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const char* title) {
  if (!Live() || Find(id)) return false;
  XSetWindowAttributes attrs{};
  attrs.background_pixmap = 0;  // no background: the old pels stay until the next present
  attrs.border_pixel = 0;
  attrs.bit_gravity = NorthWestGravity;
  attrs.event_mask = kEventMask;
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask;
  ::Window xid = XCreateWindow(X().display, X().root, x, y, unsigned(std::max(w, 1)), unsigned(std::max(h, 1)), 0,
                               CopyFromParent, InputOutput, CopyFromParent, mask, &attrs);
  if (!xid) return false;
  Native& n = X().windows[id];
  n.xid = xid;
  ForgetRequests(n);
  n.rect = Clamped(x, y, w, h);
  X().idOfXid[xid] = id;
  StoreDesktopProperties(xid);
  StoreTitle(xid, title ? title : "");
  StorePlacement(n);
  DefineCursorOn(xid);
  return true;
}

void DestroyWindow(uint32_t id) {
  Native* w = Find(id);
  if (!w) return;
  // The image is the client's own memory, freed also after a loss.
  DropImage(*w);
  DestroyInputContext(*w);
  if (Live()) {
    ReleasePopup(id);
    XDestroyWindow(X().display, w->xid);
  }
  if (X().pointerWindow == id) X().pointerWindow = 0;
  X().idOfXid.erase(w->xid);
  X().windows.erase(id);
}

void DestroyAllWindows() {
  std::vector<uint32_t> ids;
  for (auto& [id, w] : X().windows) ids.push_back(id);
  for (uint32_t id : ids) DestroyWindow(id);
}

void SetWindowRect(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
  Native* n = Find(id);
  if (!n || !Live()) return;
  Remember(*n, Clamped(x, y, w, h));
  XMoveResizeWindow(X().display, n->xid, x, y, unsigned(n->rect.w), unsigned(n->rect.h));
}

void ShowWindow(uint32_t id, bool show) {
  Native* w = Find(id);
  if (!w || !Live() || w->mapped == show) return;
  w->mapped = show;
  if (!show) {
    ReleasePopup(id);
    XWithdrawWindow(X().display, w->xid, X().screen);
    return;
  }
  // A window manager reads the place and the owner when the window maps.
  StorePlacement(*w);
  StateBeforeMap(*w);
  ApplyOwner(*w);
  XMapRaised(X().display, w->xid);
  if (w->popup) GrabForPopup(id);
  // The server maps it now, while the core paints, not at the first present.
  XFlush(X().display);
}

void RaiseWindow(uint32_t id) {
  Native* w = Find(id);
  if (!w || !Live()) return;
  XRaiseWindow(X().display, w->xid);
  if (!w->mapped || w->overlay) return;
  if (!w->popup) AskToActivate(*w);
  // Without a window manager nobody else gives the keyboard.
  XSetInputFocus(X().display, w->xid, RevertToParent, CurrentTime);
}

void SetTitle(uint32_t id, const char* title) {
  if (Native* w = Find(id); w && Live()) StoreTitle(w->xid, title ? title : "");
}

void SetIcon(uint32_t id, const uint32_t* argb, int32_t w, int32_t h) {
  Native* n = Find(id);
  if (!n || !Live() || !argb || w <= 0 || h <= 0) return;
  // Format 32 properties travel as longs, whatever their size.
  std::vector<long> icon(2 + size_t(w) * size_t(h));
  icon[0] = w;
  icon[1] = h;
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) icon[2 + i] = long(argb[i]);
  XChangeProperty(X().display, n->xid, X().atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(icon.data()), int(icon.size()));
}

void SetOwner(uint32_t id, uint32_t ownerId) {
  Native* w = Find(id);
  if (!w || !Live()) return;
  w->owner = ownerId == id ? 0 : ownerId;
  if (w->mapped) ApplyOwner(*w);
}

namespace {

void BypassDesktop(const Native& w) {
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.save_under = True;
  XChangeWindowAttributes(X().display, w.xid, CWOverrideRedirect | CWSaveUnder, &attrs);
}

}  // namespace

void SetPopup(uint32_t id) {
  Native* w = Find(id);
  if (!w || !Live() || w->mapped) return;
  w->popup = true;
  BypassDesktop(*w);
}

void SetOverlay(uint32_t id) {
  Native* w = Find(id);
  if (!w || !Live() || w->mapped) return;
  w->overlay = true;
  BypassDesktop(*w);
}

void MinimizeWindow(uint32_t id) {
  if (Native* w = Find(id); w && Live() && w->mapped) XIconifyWindow(X().display, w->xid, X().screen);
}

void RestoreWindow(uint32_t id) {
  if (Native* w = Find(id); w && Live() && w->mapped) XMapRaised(X().display, w->xid);
}

namespace {

// Inside a window manager's frame a real event counts from the frame, and
// the manager may move the frame and size the window with no synthetic
// event after it: the place on the screen is asked for.
void PlaceOnScreen(const Native& w, Rect* r) {
  ::Window child = 0;
  int x = 0, y = 0;
  if (!XTranslateCoordinates(X().display, w.xid, X().root, 0, 0, &x, &y, &child)) {
    r->x = w.rect.x, r->y = w.rect.y;
    return;
  }
  r->x = x, r->y = y;
}

}  // namespace

bool AdoptConfigure(Native& w, const XConfigureEvent& e, Rect* now) {
  Rect r{e.x, e.y, e.width, e.height};
  if (w.reparented && !e.send_event) PlaceOnScreen(w, &r);
  for (int i = 0; i < kRequestsKept; ++i) {
    if (!(w.requested[i] == r)) continue;
    // The echo of the latest request makes the older ones stale.
    if ((i + 1) % kRequestsKept == w.nextRequest) ForgetRequests(w);
    return false;
  }
  if (r == w.rect) return false;
  w.prior = w.rect;
  w.rect = r;
  *now = r;
  return true;
}

}  // namespace driver::x11
