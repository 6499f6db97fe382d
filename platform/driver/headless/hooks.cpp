// The headless driver's test hooks: scripted input and read-back.
#include <algorithm>
#include <cstring>

#include "driver/headless/state.h"

namespace driver::headless {
namespace {

using Lock = std::lock_guard<std::mutex>;

// Buttons 1, 2 and 3 give 1, 2 and 4. Any other number gives 0, which leaves the held mask
// unchanged.
uint32_t ButtonBit(uint32_t button) { return button >= 1 && button <= 3 ? 1u << (button - 1) : 0; }

// Queues the event stamped with the clock and rouses a waiting wait_event.
void Queue(State& s, Event event) {
  // The caller holds s.mu, which Now() relies on too. A time the test put in the event is
  // overwritten.
  event.time = s.Now();
  s.events.push_back(event);
  // Comes after the push: WaitEvent drains before it looks at the queue, so a notice sent now is
  // either matched by an event it finds or ends its sleep.
  TheWakeup().Notify();
}

// Mouse events move the global pointer to their screen position.
void QueueMouse(EventType type, uint32_t window, int32_t x, int32_t y, uint32_t button) {
  State& s = TheState();
  Lock lock(s.mu);
  auto it = s.windows.find(window);
  // A window at (100, 50) and a point (7, 9) put the pointer at (107, 59). An unknown window
  // counts as lying at the screen's origin.
  s.pointerX = x + (it == s.windows.end() ? 0 : it->second.x);
  s.pointerY = y + (it == s.windows.end() ? 0 : it->second.y);
  // The mask changes before the event is filled, so a ButtonDown already includes its own button
  // and a ButtonUp no longer does. Pressing button 2 while 1 is held reports 3.
  if (type == EventType::ButtonDown) s.buttons |= ButtonBit(button);
  if (type == EventType::ButtonUp) s.buttons &= ~ButtonBit(button);
  Event e;
  e.type = type;
  e.window = window;
  e.x = x;
  e.y = y;
  e.button = button;
  e.buttons = s.buttons;
  Queue(s, e);
}

// Push takes the lock, so this must be called without it.
void QueueKey(EventType type, uint32_t window, uint32_t key, uint32_t mods) {
  Event e;
  e.type = type;
  e.window = window;
  e.key = key;
  e.mods = mods;
  Push(e);
}

// Judges by the lead byte alone: 0xC3 gives 2, while ASCII and stray continuation bytes give 1, so
// PushText always moves on.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

NativeWindow* Find(State& s, uint32_t id) {
  auto it = s.windows.find(id);
  return it == s.windows.end() ? nullptr : &it->second;
}

}  // namespace

// Leaves the open flag alone: a driver that was open stays open, now without windows.
void Reset() {
  State& s = TheState();
  Lock lock(s.mu);
  s.ResetSettings();
  s.windows.clear();
  s.events.clear();
  s.pointerX = s.pointerY = 0;
  s.buttons = 0;
  s.cursor = Cursor::Arrow;
  s.captured = false;
  s.raised = 0;
  s.presents.clear();
  s.selections[0].clear(), s.selections[1].clear();
  s.presentedArea = 0;
  s.tones.clear();
  s.pngSeq = 0;
  // Discards a Wake still pending from before, which the next wait would otherwise report.
  TheWakeup().Take();
  TheWakeup().Drain();
}

void FailOpen(const char* why) {
  State& s = TheState();
  Lock lock(s.mu);
  // Only null switches the failure off; an empty reason still fails, and Open then supplies its
  // default text.
  s.failOpen = why != nullptr;
  s.failWhy = why ? why : "";
}

bool IsOpen() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.open;
}

void SetScreenSize(int32_t w, int32_t h) {
  State& s = TheState();
  Lock lock(s.mu);
  s.screenW = w;
  s.screenH = h;
}

void SetDoubleClickMs(uint32_t ms) {
  State& s = TheState();
  Lock lock(s.mu);
  s.doubleClickMs = ms;
}

void SetDpi(uint32_t dpi) {
  State& s = TheState();
  Lock lock(s.mu);
  s.dpi = dpi;
}

void ChangeDpi(uint32_t dpi) {
  State& s = TheState();
  Lock lock(s.mu);
  // Setting the same value again queues nothing. The event names no window, as the change concerns
  // the whole desktop.
  if (s.dpi == dpi) return;
  s.dpi = dpi;
  Event e;
  e.type = EventType::ScaleChanged;
  Queue(s, e);
}

void SetClock(uint32_t ms) {
  State& s = TheState();
  Lock lock(s.mu);
  s.manualClock = true;
  s.clockMs = ms;
}

void AdvanceClock(uint32_t ms) {
  State& s = TheState();
  Lock lock(s.mu);
  // Now() must be read before the switch to manual. If the real clock stands at 1200, advancing by
  // 300 freezes it at 1500; with the flag set first, the old clockMs would be used instead.
  s.clockMs = s.Now() + ms;
  s.manualClock = true;
}

void UseRealClock() {
  State& s = TheState();
  Lock lock(s.mu);
  // Time is counted from openedAt again, whatever the manual clock had reached.
  s.manualClock = false;
}

// The window changes under the same lock that queues the event, so whoever receives a Moved or
// Resized already sees the new place or size. An event for an unknown window is queued all the
// same.
void Push(Event event) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, event.window)) {
    if (event.type == EventType::Moved) {
      win->x = event.x;
      win->y = event.y;
    }
    if (event.type == EventType::Resized) win->Resize(event.w, event.h);
  }
  Queue(s, event);
}

void PushMouseMove(uint32_t window, int32_t x, int32_t y) { QueueMouse(EventType::MouseMove, window, x, y, 0); }

void PushButtonDown(uint32_t window, int32_t x, int32_t y, uint32_t button) {
  QueueMouse(EventType::ButtonDown, window, x, y, button);
}

void PushButtonUp(uint32_t window, int32_t x, int32_t y, uint32_t button) {
  QueueMouse(EventType::ButtonUp, window, x, y, button);
}

void PushKeyDown(uint32_t window, uint32_t key, uint32_t mods) { QueueKey(EventType::KeyDown, window, key, mods); }

void PushKeyUp(uint32_t window, uint32_t key, uint32_t mods) { QueueKey(EventType::KeyUp, window, key, mods); }

void PushText(uint32_t window, const char* utf8) {
  for (size_t at = 0, total = utf8 ? std::strlen(utf8) : 0; at < total;) {
    // The limit keeps a character cut off at the end of the string from being read past it.
    size_t n = std::min(Utf8Length((unsigned char)utf8[at]), total - at);
    Event e;
    e.type = EventType::Text;
    e.window = window;
    // At most 4 of the 8 zeroed bytes are filled, so text stays terminated.
    std::memcpy(e.text, utf8 + at, n);
    Push(e);
    at += n;
  }
}

void PushCloseRequest(uint32_t window) {
  Event e;
  e.type = EventType::CloseRequest;
  e.window = window;
  Push(e);
}

void PushQuit() {
  Event e;
  e.type = EventType::Quit;
  Push(e);
}

size_t PendingEvents() {
  State& s = TheState();
  Lock lock(s.mu);
  // Counts queued events only; a pending Wake is not among them.
  return s.events.size();
}

void SetPointer(int32_t x, int32_t y, uint32_t buttons) {
  State& s = TheState();
  Lock lock(s.mu);
  s.pointerX = x;
  s.pointerY = y;
  // Replaces the whole mask, and later button events build on it.
  s.buttons = buttons;
}

WindowInfo Window(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  WindowInfo info;
  if (NativeWindow* win = Find(s, id)) {
    // Filled by position, so the values must keep the order of WindowInfo's members. An unknown id
    // returns the defaults, with exists false.
    info = {true,       win->x,     win->y,     win->w,      win->h,     win->visible, win->minimized, win->maximized,
            win->title, win->iconW, win->iconH, win->raises, win->owner, win->popup,   win->overlay};
  }
  return info;
}

std::vector<uint32_t> Icon(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  NativeWindow* win = Find(s, id);
  return win ? win->icon : std::vector<uint32_t>{};
}

uint32_t Pixel(uint32_t id, int32_t x, int32_t y) {
  State& s = TheState();
  Lock lock(s.mu);
  NativeWindow* win = Find(s, id);
  // Negative points are turned away before the casts below, which would make them huge offsets.
  if (!win || x < 0 || y < 0 || x >= win->w || y >= win->h) return kNoPixel;
  // Rows are stored one after another: in a window 10 wide, point (3, 2) is entry 23.
  return win->pels[size_t(y) * size_t(win->w) + size_t(x)];
}

std::vector<uint32_t> Framebuffer(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  NativeWindow* win = Find(s, id);
  return win ? win->pels : std::vector<uint32_t>{};
}

Cursor CurrentCursor() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.cursor;
}

bool PointerCaptured() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.captured;
}

uint32_t RaisedWindow() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.raised;
}

std::vector<PresentRecord> Presents() {
  State& s = TheState();
  Lock lock(s.mu);
  // Returned as a copy, so the test can walk it without the lock while presents go on.
  return s.presents;
}

size_t PresentCount() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.presents.size();
}

uint64_t PresentedArea() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.presentedArea;
}

void ClearPresents() {
  State& s = TheState();
  Lock lock(s.mu);
  s.presents.clear();
  // Cleared together with the list, so the area keeps matching the records.
  s.presentedArea = 0;
}

std::vector<Tone> Tones() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.tones;
}

void ClearTones() {
  State& s = TheState();
  Lock lock(s.mu);
  s.tones.clear();
}

void SetSelection(Selection which, const std::string& utf8) {
  State& s = TheState();
  Lock lock(s.mu);
  // The enum value is the index: Clipboard is slot 0 and Primary slot 1, so a new kind of
  // selection needs a slot of its own.
  s.selections[size_t(which)] = utf8;
}

std::string SelectionText(Selection which) {
  State& s = TheState();
  Lock lock(s.mu);
  return s.selections[size_t(which)];
}

}  // namespace driver::headless
