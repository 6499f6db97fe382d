// The headless driver: windows are records in memory, presenting copies pels
// into a framebuffer per window, input comes from the test hooks. It keeps no
// connection to anything, so it opens anywhere (unless a test says not to).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/headless/png.h"
#include "driver/headless/state.h"

namespace driver::headless {

// Keeps the part of the picture that old and new size share, anchored at the top-left, and fills
// the rest with 0. A negative size counts as 0, so pels holds exactly w * h entries afterwards.
// Going from 4 x 3 to 2 x 5 copies three rows of two pels and leaves rows 3 and 4 black.
void NativeWindow::Resize(int32_t newW, int32_t newH) {
  newW = std::max(newW, 0);
  newH = std::max(newH, 0);
  std::vector<uint32_t> resized(size_t(newW) * size_t(newH), 0);
  for (int32_t row = 0; row < std::min(h, newH); ++row)
    std::copy_n(pels.begin() + size_t(row) * w, std::min(w, newW), resized.begin() + size_t(row) * newW);
  pels.swap(resized);
  // w and h change only after the copy, because the loop needs the old w as the stride of the old
  // rows.
  w = newW;
  h = newH;
}

void State::ResetSettings() {
  failOpen = false;
  failWhy.clear();
  screenW = 1280;
  screenH = 1024;
  doubleClickMs = 500;
  manualClock = false;
  clockMs = 0;
}

// Takes no lock itself: callers already hold mu, and locking a std::mutex twice on one thread is
// undefined. The 32-bit result wraps after about 49.7 days.
uint32_t State::Now() const {
  if (manualClock) return clockMs;
  auto since = std::chrono::steady_clock::now() - openedAt;
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Built at the first call, so hooks can set it up before the driver is opened.
State& TheState() {
  static State state;
  return state;
}

// At namespace scope, so it exists before any signal handler can ring it.
Wakeup theWakeup;

Wakeup& TheWakeup() { return theWakeup; }

namespace {

using Lock = std::lock_guard<std::mutex>;

// The caller must hold s.mu for as long as it uses the pointer, since another thread could
// otherwise erase the window under it.
NativeWindow* Find(State& s, uint32_t id) {
  auto it = s.windows.find(id);
  return it == s.windows.end() ? nullptr : &it->second;
}

void CopyWhy(char* why, size_t cbWhy, const std::string& text) {
  if (!why || cbWhy == 0) return;
  // One byte is kept for the terminator: with cbWhy 8, "cannot open display" becomes "cannot ".
  size_t n = std::min(text.size(), cbWhy - 1);
  std::memcpy(why, text.data(), n);
  why[n] = '\0';
}

// A scripted failure returns before anything changes. On success the real clock starts again from
// 0, while a manual clock keeps its value.
bool Open(char* why, size_t cbWhy) {
  State& s = TheState();
  Lock lock(s.mu);
  if (s.failOpen) {
    CopyWhy(why, cbWhy, s.failWhy.empty() ? "cannot open display" : s.failWhy);
    return false;
  }
  s.open = true;
  s.openedAt = std::chrono::steady_clock::now();
  const char* dir = std::getenv("LODESTAT_PNG_DIR");
  // An empty pngDir is what turns the dumps off in Present.
  s.pngDir = dir ? dir : "";
  return true;
}

// Presents, tones and selections are kept, so a test can still read them after the driver has
// closed.
void Close() {
  State& s = TheState();
  Lock lock(s.mu);
  s.open = false;
  s.windows.clear();
  s.events.clear();
  s.buttons = 0;
  s.captured = false;
  s.cursor = Cursor::Arrow;
}

void ScreenSize(int32_t* w, int32_t* h) {
  State& s = TheState();
  Lock lock(s.mu);
  if (w) *w = s.screenW;
  if (h) *h = s.screenH;
}

uint32_t DoubleClickMs() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.doubleClickMs;
}

uint32_t Dpi() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.dpi;
}

// No pointer picture is drawn here, so none is sized.
uint32_t CursorSize() { return 0; }

bool CreateWindow(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const char* title) {
  State& s = TheState();
  Lock lock(s.mu);
  // An id already in use is refused and its window left as it was.
  if (!s.open || Find(s, id)) return false;
  NativeWindow& win = s.windows[id];
  win.x = x;
  win.y = y;
  win.Resize(w, h);
  win.title = title ? title : "";
  return true;
}

void DestroyWindow(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  s.windows.erase(id);
  // Keeps RaisedWindow from naming a window that is gone. Events already queued for the window
  // stay in the queue.
  if (s.raised == id) s.raised = 0;
}

// Changes the record without queuing Moved or Resized; a test that wants those events pushes them.
void SetWindowRect(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) {
    win->x = x;
    win->y = y;
    win->Resize(w, h);
  }
}

void ShowWindow(uint32_t id, bool show) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) win->visible = show;
}

// The count belongs to the window, while s.raised remembers just the latest one. An unknown id
// changes neither.
void RaiseWindow(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) {
    ++win->raises;
    s.raised = id;
  }
}

void SetOwner(uint32_t id, uint32_t ownerId) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) win->owner = ownerId;
}

void SetPopup(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) win->popup = true;
}

void SetOverlay(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) win->overlay = true;
}

void SetTitle(uint32_t id, const char* title) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) win->title = title ? title : "";
}

void SetIcon(uint32_t id, const uint32_t* argb, int32_t w, int32_t h) {
  State& s = TheState();
  Lock lock(s.mu);
  NativeWindow* win = Find(s, id);
  if (!win) return;
  // A missing or empty image clears the icon, so the size and the stored pels always agree.
  bool valid = argb && w > 0 && h > 0;
  win->iconW = valid ? w : 0;
  win->iconH = valid ? h : 0;
  // When the image is not valid both ends of the range are argb, so nothing is read, even from a
  // null pointer.
  win->icon.assign(argb, valid ? argb + size_t(w) * size_t(h) : argb);
}

// Clips (dx, dy, dw, dh) to both the source image and the window.
bool ClipPresent(const NativeWindow& win, int32_t w, int32_t h, int32_t& dx, int32_t& dy, int32_t& dw, int32_t& dh) {
  // The far edges are taken before dx and dy are clamped, because they depend on the original
  // values. With dx -5, dw 20, an image 100 wide and a window 10 wide, right is min(15, 100, 10) =
  // 10, dx becomes 0 and dw 10.
  int32_t right = std::min({dx + dw, w, win.w});
  int32_t bottom = std::min({dy + dh, h, win.h});
  dx = std::max(dx, 0);
  dy = std::max(dy, 0);
  dw = right - dx;
  dh = bottom - dy;
  // On false dw or dh may be zero or negative, so the caller must not use the rectangle.
  return dw > 0 && dh > 0;
}

void DumpPng(State& s, uint32_t id, const NativeWindow& win) {
  std::string path = s.pngDir + "/win" + std::to_string(id) + "-";
  // One counter serves all windows, so the files sort in the order of the presents. The first dump
  // of window 3 ends in "/win3-000001.png".
  std::string seq = std::to_string(++s.pngSeq);
  // The size test keeps the unsigned subtraction from wrapping once the number has more than six
  // digits.
  path += std::string(seq.size() < 6 ? 6 - seq.size() : 0, '0') + seq + ".png";
  WritePng(path.c_str(), win.pels.data(), win.w, win.h, win.w);
}

void Present(uint32_t id, Pels pixels, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy, int32_t dw,
             int32_t dh) {
  State& s = TheState();
  Lock lock(s.mu);
  NativeWindow* win = Find(s, id);
  // A pitch below w is refused, so a clipped row never runs past its own source row.
  if (!win || pixels.Empty() || pitch < w) return;
  if (!ClipPresent(*win, w, h, dx, dy, dw, dh)) return;
  for (int32_t row = dy; row < dy + dh; ++row) {
    // Source and window share coordinates but not strides. With pitch 8, a window 10 wide, row 3
    // and dx 2, pels go from offset 26 to offset 32.
    uint32_t* to = win->pels.data() + size_t(row) * size_t(win->w) + dx;
    pixels.Read(size_t(row) * size_t(pitch) + size_t(dx), size_t(dw), to);
    // With the top byte cleared, no presented pel can equal kNoPixel.
    for (int32_t col = 0; col < dw; ++col) to[col] &= 0x00FFFFFF;
  }
  // Only presents that copied something are recorded; the early returns above leave no trace.
  s.presents.push_back({id, dx, dy, dw, dh});
  s.presentedArea += uint64_t(dw) * uint64_t(dh);
  if (!s.pngDir.empty()) DumpPng(s, id, *win);
}

void SetCursor(Cursor cursor) {
  State& s = TheState();
  Lock lock(s.mu);
  s.cursor = cursor;
}

void GlobalPointer(int32_t* x, int32_t* y, uint32_t* buttons) {
  State& s = TheState();
  Lock lock(s.mu);
  if (x) *x = s.pointerX;
  if (y) *y = s.pointerY;
  if (buttons) *buttons = s.buttons;
}

void CapturePointer(bool on) {
  State& s = TheState();
  Lock lock(s.mu);
  // Just a record for PointerCaptured; pushed mouse events reach their window whether or not it is
  // set.
  s.captured = on;
}

// Takes the next event, or a Wake; false when there is neither.
bool TakeEvent(Event* event) {
  State& s = TheState();
  Lock lock(s.mu);
  // Queued input goes first, so a Wake is reported only once the queue is empty.
  if (!s.events.empty()) {
    *event = s.events.front();
    s.events.pop_front();
    return true;
  }
  if (TheWakeup().Take()) {
    *event = Event{};
    event->type = EventType::Wake;
    // The stamp is the time the Wake is taken, not the time it was rung.
    event->time = s.Now();
    return true;
  }
  return false;
}

// With the manual clock a wait for nothing is instant: time just passes.
bool PassManualTime(int32_t timeout_ms) {
  State& s = TheState();
  Lock lock(s.mu);
  // An endless wait has no amount to add, so it falls through to a real sleep, even under the
  // manual clock.
  if (!s.manualClock || timeout_ms < 0) return false;
  s.clockMs += uint32_t(timeout_ms);
  return true;
}

// Loops over drain, take and sleep until there is an event or the time is up. No lock is held
// across the sleep, so other threads can push meanwhile.
bool WaitEvent(Event* event, int32_t timeout_ms) {
  using Clock = std::chrono::steady_clock;
  Event scratch;
  // With no place to put it, the event is still taken from the queue and dropped.
  if (!event) event = &scratch;
  auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    // Drain first: a push or ring after this point leaves the fd readable.
    TheWakeup().Drain();
    if (TakeEvent(event)) return true;
    if (PassManualTime(timeout_ms)) return false;
    int wait = -1;
    if (timeout_ms >= 0) {
      // Rounded up: a wait must not end before its timeout.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      wait = int(left);
    }
    // Waking early does no harm: the loop looks for events again and works out the remaining time
    // anew.
    TheWakeup().Wait(wait);
  }
}

// Stays off the state's mutex, which a signal handler could find held by the very thread it
// interrupted.
void Wake() { TheWakeup().Ring(); }

void Beep(uint32_t hz, uint32_t ms) {
  State& s = TheState();
  Lock lock(s.mu);
  s.tones.push_back({hz, ms});
}

uint32_t NowMs() {
  State& s = TheState();
  Lock lock(s.mu);
  return s.Now();
}

void MinimizeWindow(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) win->minimized = true;
}

void RestoreWindow(uint32_t id) {
  State& s = TheState();
  Lock lock(s.mu);
  if (NativeWindow* win = Find(s, id)) win->minimized = false;
}

void SetMaximized(uint32_t id, bool on) {
  State& s = TheState();
  Lock lock(s.mu);
  // Only recorded for Window() to report; no event follows from it.
  if (NativeWindow* win = Find(s, id)) win->maximized = on;
}

}  // namespace

bool SavePng(uint32_t id, const char* path) {
  State& s = TheState();
  Lock lock(s.mu);
  NativeWindow* win = Find(s, id);
  // The lock is held while writing, so no present can change the pels halfway. Rows lie back to
  // back, hence the pitch equal to the width.
  return win && path && WritePng(path, win->pels.data(), win->w, win->h, win->w);
}

}  // namespace driver::headless

namespace driver {

// Designated initialisers must follow the order of Driver's members, so a new entry goes at its
// matching place. The selection entries share the tests' own hooks; the lambda turns null into "",
// since a std::string cannot be built from null.
const Driver headlessDriver = {
    .name = "headless",
    .open = headless::Open,
    .close = headless::Close,
    .screen_size = headless::ScreenSize,
    .double_click_ms = headless::DoubleClickMs,
    .dpi = headless::Dpi,
    .cursor_size = headless::CursorSize,
    .create_window = headless::CreateWindow,
    .destroy_window = headless::DestroyWindow,
    .set_window_rect = headless::SetWindowRect,
    .show_window = headless::ShowWindow,
    .raise_window = headless::RaiseWindow,
    .set_title = headless::SetTitle,
    .set_icon = headless::SetIcon,
    .present = headless::Present,
    .set_cursor = headless::SetCursor,
    .global_pointer = headless::GlobalPointer,
    .capture_pointer = headless::CapturePointer,
    .wait_event = headless::WaitEvent,
    .wake = headless::Wake,
    .beep = headless::Beep,
    .now_ms = headless::NowMs,
    .minimize_window = headless::MinimizeWindow,
    .restore_window = headless::RestoreWindow,
    .set_maximized = headless::SetMaximized,
    .set_owner = headless::SetOwner,
    .set_popup = headless::SetPopup,
    .set_overlay = headless::SetOverlay,
    .read_selection = headless::SelectionText,
    .write_selection = [](Selection which, const char* utf8) { headless::SetSelection(which, utf8 ? utf8 : ""); },
};

}  // namespace driver
