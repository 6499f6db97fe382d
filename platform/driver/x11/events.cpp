// The event wait and the translation of X events. The wait polls the X
// connection's descriptor and the wake-up's (wakeup.h), so wake() may ring
// from a signal handler or another thread. A broken connection is told once
// as DisplayLost; after it the wait only sleeps and wakes.
#include <poll.h>

#include <cstring>
#include <deque>

#include "driver/wakeup.h"
#include "driver/x11/x11_internal.h"

namespace driver::x11 {
namespace {

// At namespace scope, so it exists before any signal handler can ring it.
Wakeup wakeup;
// One X event may give several: a composed text is one KeyDown per character.
std::deque<Event> pending;

// X numbers left 1, middle 2, right 3; ours left 1, right 2, middle 3.
uint32_t ButtonOf(unsigned button) {
  switch (button) {
    case Button1:
      return 1;
    case Button3:
      return 2;
    case Button2:
      return 3;
    default:
      return 0;
  }
}

uint32_t BitOf(uint32_t button) { return button ? 1u << (button - 1) : 0; }

Event Stamped(EventType type, uint32_t window) {
  Event e;
  e.type = type;
  e.window = window;
  e.time = MsSinceOpen();
  return e;
}

// While a pull-down holds the grab, pointer events outside all our windows
// come to it; they belong to its owner, whose own area they miss, so the
// core closes the menu on a press there.
uint32_t RetargetGrabbed(uint32_t id, int x_root, int y_root, int* x, int* y) {
  Native* w = Find(id);
  if (!w || id != X().popupGrab || (*x >= 0 && *y >= 0 && *x < w->rect.w && *y < w->rect.h)) return id;
  Native* owner = w->owner ? Find(w->owner) : nullptr;
  if (!owner) return id;
  *x = x_root - owner->rect.x;
  *y = y_root - owner->rect.y;
  return w->owner;
}

void PointerEvent(EventType type, ::Window xid, int x, int y, int x_root, int y_root, unsigned state) {
  uint32_t id = IdOf(xid);
  if (!id) return;
  id = RetargetGrabbed(id, x_root, y_root, &x, &y);
  X().pointerWindow = id;
  Event e = Stamped(type, id);
  e.x = x, e.y = y;
  e.buttons = ButtonsOf(state);
  pending.push_back(e);
}

void ButtonEvent(const XButtonEvent& b) {
  uint32_t button = ButtonOf(b.button);
  if (!button) return;  // wheel steps: nothing the core reads
  bool down = b.type == ButtonPress;
  PointerEvent(down ? EventType::ButtonDown : EventType::ButtonUp, b.window, b.x, b.y, b.x_root, b.y_root, b.state);
  if (pending.empty()) return;
  Event& e = pending.back();
  e.button = button;
  // The state is from before the event; the core expects the buttons after it.
  e.buttons = down ? e.buttons | BitOf(button) : e.buttons & ~BitOf(button);
}

void KeyEvent(XKeyEvent& k) {
  uint32_t id = IdOf(k.window);
  if (!id) return;
  bool down = k.type == KeyPress;
  KeySym sym = 0;
  std::string typed = LookUpTyped(k, &sym);
  for (const KeyPart& part : KeysOf(sym, typed, k.state, down)) {
    Event e = Stamped(down ? EventType::KeyDown : EventType::KeyUp, id);
    e.key = part.key;
    e.mods = ModsOf(k.state);
    std::memcpy(e.text, part.text, sizeof e.text);
    pending.push_back(e);
  }
}

void ConfigureEvent(const XConfigureEvent& c) {
  Native* w = Find(IdOf(c.window));
  Rect was = w ? w->rect : Rect{};
  Rect now;
  if (!w || !AdoptConfigure(*w, c, &now)) return;
  // Sized first: the core keeps the top edge while sizing, then moves.
  if (now.w != was.w || now.h != was.h) {
    Event e = Stamped(EventType::Resized, IdOf(c.window));
    e.w = now.w, e.h = now.h;
    pending.push_back(e);
  }
  if (now.x != was.x || now.y != was.y) {
    Event e = Stamped(EventType::Moved, IdOf(c.window));
    e.x = now.x, e.y = now.y;
    pending.push_back(e);
  }
}

void FocusEvent(const XFocusChangeEvent& f) {
  // Grabs and focus moving inside the window are not the window's focus changing.
  if (f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyInferior || f.detail == NotifyPointer) return;
  uint32_t id = IdOf(f.window);
  if (!id) return;
  FocusInputContext(id, f.type == FocusIn);
  pending.push_back(Stamped(f.type == FocusIn ? EventType::FocusGained : EventType::FocusLost, id));
}

void ClientEvent(const XClientMessageEvent& c) {
  uint32_t id = IdOf(c.window);
  if (id && c.message_type == X().atoms.wmProtocols && Atom(c.data.l[0]) == X().atoms.wmDelete)
    pending.push_back(Stamped(EventType::CloseRequest, id));
}

// Our own destroys forget the window first, so a window still known was
// destroyed by someone else (a desktop tool, another client).
void DestroyedEvent(const XDestroyWindowEvent& d) {
  if (uint32_t id = IdOf(d.window)) pending.push_back(Stamped(EventType::Destroyed, id));
}

void PropertyEvent(const XPropertyEvent& p) {
  uint32_t id = IdOf(p.window);
  Native* w = Find(id);
  if (!w || p.atom != X().atoms.netWmState) return;
  Rect restore;
  EventType type = FollowMaximizedState(*w, &restore);
  if (type == kNoEvent) return;
  Event e = Stamped(type, id);
  e.x = restore.x, e.y = restore.y, e.w = restore.w, e.h = restore.h;
  pending.push_back(e);
}

void Reparented(const XReparentEvent& r) {
  if (Native* w = Find(IdOf(r.window))) w->reparented = r.parent != X().root;
}

// An exposure the server made before it took a present of the whole window
// (the event carries the last request it had taken then) asks for pels that
// are on their way already: the window's first map is one.
bool PresentedSince(const XExposeEvent& e) {
  const Native* n = Find(IdOf(e.window));
  return n && n->wholeSerial != 0 && e.serial < n->wholeSerial;
}

void Translate(XEvent& e) {
  bool dpiChanged = false;
  if (SettingsEvent(e, &dpiChanged)) {
    if (dpiChanged) {
      RemakeCursors();
      pending.push_back(Stamped(EventType::ScaleChanged, 0));
    }
    return;
  }
  switch (e.type) {
    case MotionNotify:
      PointerEvent(EventType::MouseMove, e.xmotion.window, e.xmotion.x, e.xmotion.y, e.xmotion.x_root, e.xmotion.y_root,
                   e.xmotion.state);
      break;
    case ButtonPress:
    case ButtonRelease:
      ButtonEvent(e.xbutton);
      break;
    case KeyPress:
    case KeyRelease:
      KeyEvent(e.xkey);
      break;
    case Expose:
      if (e.xexpose.count == 0 && IdOf(e.xexpose.window) && !PresentedSince(e.xexpose))
        pending.push_back(Stamped(kExposeEvent, IdOf(e.xexpose.window)));
      break;
    case FocusIn:
    case FocusOut:
      FocusEvent(e.xfocus);
      break;
    case ConfigureNotify:
      ConfigureEvent(e.xconfigure);
      break;
    case ReparentNotify:
      Reparented(e.xreparent);
      break;
    case PropertyNotify:
      PropertyEvent(e.xproperty);
      break;
    case DestroyNotify:
      DestroyedEvent(e.xdestroywindow);
      break;
    case ClientMessage:
      ClientEvent(e.xclient);
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&e.xmapping);
      break;  // a new layout
    default:
      if (e.type == ShmCompletionType()) ShmCompleted(e);
      SelectionEvent(e);
      break;
  }
}

bool TakePending(Event* event) {
  if (pending.empty()) return false;
  *event = pending.front();
  pending.pop_front();
  return true;
}

// Everything that is ready without waiting: queued events, X events already
// read or readable, the loss, a wake.
bool TakeReady(Event* event) {
  RingPendingBell();
  while (pending.empty() && Live() && XPending(X().display)) {
    XEvent e;
    XNextEvent(X().display, &e);
    if (!FilteredByInputMethod(e)) Translate(e);
  }
  if (TakePending(event)) return true;
  if (X().lost && !X().lostTold) {
    X().lostTold = true;
    *event = Stamped(EventType::DisplayLost, 0);
    return true;
  }
  if (!wakeup.Take()) return false;
  *event = Stamped(EventType::Wake, 0);
  return true;
}

void Sleep(int32_t timeout_ms) {
  pollfd fds[2] = {{-1, POLLIN, 0}, {wakeup.Descriptor(), POLLIN, 0}};
  if (Live()) fds[0].fd = ConnectionNumber(X().display);
  poll(fds, 2, timeout_ms);
  // An error on the connection shows when Xlib next reads it: TakeReady.
  if (fds[1].revents) wakeup.Drain();
}

}  // namespace

bool WaitEvent(Event* event, int32_t timeout_ms) {
  Event scratch;
  if (!event) event = &scratch;
  if (!X().display) return false;
  uint32_t start = MsSinceOpen();
  for (;;) {
    if (TakeReady(event)) return true;
    int32_t left = -1;
    if (timeout_ms >= 0) {
      left = timeout_ms - int32_t(MsSinceOpen() - start);
      if (left <= 0) return false;
    }
    MakeDueSegments();
    ReleaseReadSegments();
    Sleep(left);
  }
}

void Wake() { wakeup.Ring(); }

void RouseWaiter() { wakeup.Notify(); }

void ForgetPendingEvents() {
  pending.clear();
  wakeup.Drain();
}

}  // namespace driver::x11
