// SDL events to driver events, and the wake-up. wake() may run in a signal
// handler, where SDL_PushEvent is not allowed; so it only rings a Wakeup
// (atomic flag + eventfd) and a small watcher thread, blocked on the eventfd,
// pushes the SDL user event that ends SDL_WaitEventTimeout.
#include <pthread.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <thread>

#include "driver/sdl/sdl_internal.h"
#include "driver/wakeup.h"

namespace driver::sdl {
namespace {

// At namespace scope, so it exists before any signal handler can ring it.
Wakeup wakeup;
// Never destroyed: a process that ends without closing the driver must not
// meet a joinable thread in a static destructor.
std::thread& watcher = *new std::thread;
std::atomic<bool> stopping{false};
uint32_t wakeEventType = 0;

// Text events split into one typed character each wait here.
std::deque<Event> pending;

struct KeyRow {
  SDL_Keycode sdl;
  uint32_t key;
};
const KeyRow keyTable[] = {
    {SDLK_RETURN, KeyEnter},    {SDLK_KP_ENTER, KeyEnter},   {SDLK_ESCAPE, KeyEscape},  {SDLK_TAB, KeyTab},
    {SDLK_BACKSPACE, KeyBackspace}, {SDLK_LEFT, KeyLeft},    {SDLK_RIGHT, KeyRight},    {SDLK_UP, KeyUp},
    {SDLK_DOWN, KeyDown},       {SDLK_HOME, KeyHome},        {SDLK_END, KeyEnd},        {SDLK_PAGEUP, KeyPageUp},
    {SDLK_PAGEDOWN, KeyPageDown}, {SDLK_SPACE, KeySpace},    {SDLK_DELETE, KeyDelete},  {SDLK_F1, KeyF1},
    {SDLK_F10, KeyF10},         {SDLK_LALT, KeyAlt},         {SDLK_RALT, KeyAlt},       {SDLK_LSHIFT, KeyShift},
    {SDLK_RSHIFT, KeyShift},    {SDLK_LCTRL, KeyCtrl},       {SDLK_RCTRL, KeyCtrl},
};

// Our key for an SDL key: a named key, a printable ASCII character, or none.
uint32_t KeyOf(SDL_Keycode sym) {
  for (const KeyRow& row : keyTable)
    if (row.sdl == sym) return row.key;
  return sym > 0x20 && sym < 0x7F ? uint32_t(sym) : KeyNone;
}

uint32_t ModsOf(uint16_t mod) {
  return ((mod & KMOD_SHIFT) ? ModShift : 0u) | ((mod & KMOD_CTRL) ? ModCtrl : 0u) |
         ((mod & KMOD_ALT) ? ModAlt : 0u);
}

// SDL numbers left 1, middle 2, right 3; ours left 1, right 2, middle 3.
uint32_t ButtonOf(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

uint32_t ButtonsOf(uint32_t state) {
  return ((state & SDL_BUTTON_LMASK) ? 1u : 0u) | ((state & SDL_BUTTON_RMASK) ? 2u : 0u) |
         ((state & SDL_BUTTON_MMASK) ? 4u : 0u);
}

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

void QueueText(const SDL_TextInputEvent& text, uint32_t window) {
  size_t total = SDL_strlen(text.text);
  for (size_t at = 0; at < total;) {
    size_t n = SDL_min(Utf8Length((unsigned char)text.text[at]), total - at);
    Event e;
    e.type = EventType::Text;
    e.window = window;
    e.time = text.timestamp;
    std::memcpy(e.text, text.text + at, n);
    pending.push_back(e);
    at += n;
  }
}

bool TranslateWindowEvent(const SDL_WindowEvent& w, Event* out) {
  out->window = IdOfSdlWindow(w.windowID);
  if (!out->window) return false;
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: out->type = EventType::CloseRequest; return true;
    case SDL_WINDOWEVENT_EXPOSED: out->type = EventType::Expose; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out->type = EventType::FocusGained; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: out->type = EventType::FocusLost; return true;
    case SDL_WINDOWEVENT_MOVED:
      out->type = EventType::Moved;
      out->x = w.data1;
      out->y = w.data2;
      return true;
    case SDL_WINDOWEVENT_RESIZED:
      out->type = EventType::Resized;
      out->w = w.data1;
      out->h = w.data2;
      return true;
    default: return false;
  }
}

// False for events that have no driver counterpart or belong to no window of ours.
bool Translate(const SDL_Event& e, Event* out) {
  *out = Event{};
  out->time = e.common.timestamp;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      out->type = EventType::MouseMove;
      out->window = IdOfSdlWindow(e.motion.windowID);
      out->x = e.motion.x;
      out->y = e.motion.y;
      out->buttons = ButtonsOf(e.motion.state);
      return out->window != 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out->type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
      out->window = IdOfSdlWindow(e.button.windowID);
      out->x = e.button.x;
      out->y = e.button.y;
      out->button = ButtonOf(e.button.button);
      out->buttons = ButtonsOf(SDL_GetMouseState(nullptr, nullptr));
      return out->window != 0 && out->button != 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out->type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      out->window = IdOfSdlWindow(e.key.windowID);
      out->key = KeyOf(e.key.keysym.sym);
      out->mods = ModsOf(e.key.keysym.mod);
      return out->window != 0 && out->key != KeyNone;
    case SDL_TEXTINPUT:
      if (uint32_t window = IdOfSdlWindow(e.text.windowID)) QueueText(e.text, window);
      return false;
    case SDL_WINDOWEVENT: return TranslateWindowEvent(e.window, out);
    case SDL_QUIT: out->type = EventType::Quit; return true;
    default:
      if (e.type != wakeEventType) return false;
      out->type = EventType::Wake;
      return true;
  }
}

bool TakePending(Event* event) {
  if (pending.empty()) return false;
  *event = pending.front();
  pending.pop_front();
  return true;
}

void Watch() {
  // Signals go to the program's own threads, whose waits they should end.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  for (;;) {
    wakeup.Wait(-1);
    wakeup.Drain();
    if (stopping.load()) return;
    if (wakeup.Take()) {
      SDL_Event e{};
      e.type = wakeEventType;
      SDL_PushEvent(&e);
    }
  }
}

}  // namespace

bool StartWakeups(char* why, size_t cbWhy) {
  wakeEventType = SDL_RegisterEvents(1);
  if (wakeEventType == uint32_t(-1)) {
    SetWhy(why, cbWhy, "cannot register the wake-up event: ", SDL_GetError());
    return false;
  }
  stopping = false;
  watcher = std::thread(Watch);
  return true;
}

void StopWakeups() {
  stopping = true;
  wakeup.Notify();
  if (watcher.joinable()) watcher.join();
  pending.clear();
}

bool WaitEvent(Event* event, int32_t timeout_ms) {
  Event scratch;
  if (!event) event = &scratch;
  if (TakePending(event)) return true;
  uint32_t start = SDL_GetTicks();
  for (;;) {
    int32_t left = -1;
    if (timeout_ms >= 0) {
      left = timeout_ms - int32_t(SDL_GetTicks() - start);
      if (left < 0) left = 0;
    }
    SDL_Event e;
    int got = left < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, left);
    if (!got) return false;
    if (Translate(e, event)) return true;
    if (TakePending(event)) return true;
    if (left == 0) return false;
  }
}

void Wake() { wakeup.Ring(); }

}  // namespace driver::sdl
