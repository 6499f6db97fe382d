// The message queue: sent messages are direct calls; posted ones wait in
// one queue that any thread may add to. WinGetMsg hands out, in order,
// posted and input messages, due timers and paints, and otherwise sleeps
// in the driver until input, a post, a signal or the next timer.
#include <malloc.h>

#include <deque>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "core.h"
#include "testing.h"

namespace win {
namespace {

struct Queue {
  std::mutex lock;
  std::deque<QMSG> posted;
  std::unordered_set<HWND> live;  // handles a post may name, for other threads
};
Queue& Q() {
  static Queue q;
  return q;
}

std::function<void(const testing::Delivery&)> spy;
bool nextIsPosted = false;

bool InRange(ULONG msg, ULONG first, ULONG last) { return (first == 0 && last == 0) || (msg >= first && msg <= last); }

bool Matches(const QMSG& m, HWND filter, ULONG first, ULONG last) {
  if (m.msg == WM_QUIT) return true;
  return InRange(m.msg, first, last) && (!filter || IsDescendant(m.hwnd, filter));
}

bool TakePosted(QMSG* out, HWND filter, ULONG first, ULONG last, bool remove) {
  std::lock_guard<std::mutex> g(Q().lock);
  auto& p = Q().posted;
  for (auto it = p.begin(); it != p.end(); ++it) {
    if (!Matches(*it, filter, first, last)) continue;
    *out = *it;
    if (remove) p.erase(it);
    return true;
  }
  return false;
}

bool QueueEmpty() {
  std::lock_guard<std::mutex> g(Q().lock);
  return Q().posted.empty();
}

// The pointer where the last mouse event put it: asking the display for it
// costs a round trip to the server for every message, a dozen before the
// first paint.
void Stamp(QMSG* m) {
  m->time = NowMs();
  m->ptl = LastMouseScreen(nullptr);
}

// Everything the desktop says that is not input for a window proc.
void TakeCloseRequests() {
  if (!TakeSignal()) return;
  HWND target = CommandTarget(FirstFrame());
  if (target) {
    WinPostMsg(target, WM_CLOSE, MPVOID, MPVOID);
  } else {
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  }
}

// The start reads the profile once per key and builds much of what it shows
// in memory it frees again; the first time the program waits, the pages of
// that memory go back to the system, which would otherwise keep them counted
// against the program as long as it runs.
void ReturnMemoryFreedByTheStart() {
  static bool returned = false;
  if (returned) return;
  returned = true;
  malloc_trim(0);
}

bool NextMessage(QMSG* out, HWND filter, ULONG first, ULONG last, bool remove, bool wait) {
  for (;;) {
    TakeCloseRequests();
    if (TakePosted(out, filter, first, last, remove)) return true;
    driver::Event e;
    bool input = false;
    while (QueueEmpty() && D().wait_event(&e, 0)) {
      HandleDriverEvent(e);
      input = true;
    }
    if (input || !QueueEmpty()) continue;
    if (InRange(WM_TIMER, first, last) && NextDueTimer(filter, out, remove)) {
      Stamp(out);
      return true;
    }
    if (InRange(WM_PAINT, first, last)) {
      if (Window* w = NextWindowToPaint(filter)) {
        *out = QMSG{w->hwnd, WM_PAINT, MPVOID, MPVOID, 0, {}, 0};
        Stamp(out);
        return true;
      }
    }
    PresentExposed();
    if (!wait) return false;
    ReturnMemoryFreedByTheStart();
    if (D().wait_event(&e, MsUntilNextTimer())) HandleDriverEvent(e);
  }
}

}  // namespace

uint32_t NowMs() { return Initialized() ? D().now_ms() : 0; }

MRESULT Send(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  bool posted = nextIsPosted;
  nextIsPosted = false;
  if (!w || !w->proc) return 0;
  if (spy) spy(testing::Delivery{w->hwnd, msg, posted, mp1, mp2});
  return w->proc(w->hwnd, msg, mp1, mp2);
}

void PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  QMSG m{hwnd, msg, mp1, mp2, 0, {}, 0};
  Stamp(&m);
  std::lock_guard<std::mutex> g(Q().lock);
  Q().posted.push_back(m);
}

void QueueAddLive(HWND hwnd) {
  std::lock_guard<std::mutex> g(Q().lock);
  Q().live.insert(hwnd);
}

void QueueRemoveLive(HWND hwnd) {
  std::lock_guard<std::mutex> g(Q().lock);
  Q().live.erase(hwnd);
  std::erase_if(Q().posted, [hwnd](const QMSG& m) { return m.hwnd == hwnd; });
}

void QueueReset() {
  std::lock_guard<std::mutex> g(Q().lock);
  Q().posted.clear();
  Q().live.clear();
  Q().live.insert(HWND_DESKTOP);
}

bool PumpOne() {
  QMSG m;
  if (!WinGetMsg(1, &m, NULLHANDLE, 0, 0)) {
    WinPostMsg(NULLHANDLE, WM_QUIT, m.mp1, m.mp2);
    return false;
  }
  WinDispatchMsg(1, &m);
  return true;
}

namespace testing {
void SetSpy(std::function<void(const Delivery&)> s) { spy = std::move(s); }
}  // namespace testing

}  // namespace win

using namespace win;

extern "C" {

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = FindOrFail(hwnd);
  return w ? Send(w, msg, mp1, mp2) : MRESULT(0);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  QMSG m{hwnd, msg, mp1, mp2, 0, {}, 0};
  {
    std::lock_guard<std::mutex> g(Q().lock);
    if (hwnd && !Q().live.count(hwnd)) {
      SetErrorFor(PMERR_INVALID_HWND);
      return FALSE;
    }
    m.time = NowMs();
    Q().posted.push_back(m);
  }
  if (Initialized()) D().wake();
  return TRUE;
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  if (!Initialized() || !pqmsg) return SetErrorFor(PMERR_INVALID_HAB), FALSE;
  NextMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true);
  return pqmsg->msg == WM_QUIT ? FALSE : TRUE;
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
  if (!Initialized() || !pqmsg) return SetErrorFor(PMERR_INVALID_HAB), FALSE;
  return NextMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg) {
  if (!pqmsg) return 0;
  Window* w = Find(pqmsg->hwnd);
  if (!w) return 0;
  nextIsPosted = true;
  return Send(w, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

ULONG WinQueryMsgTime(HAB hab) { return NowMs(); }

}  // extern "C"
