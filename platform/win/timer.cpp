// Timers on the driver's clock. A timer that fell behind fires once and is
// then due a whole period later: WM_TIMER messages never pile up.
#include <vector>

#include "core.h"

namespace win {
namespace {

// Keeps one list of running timers, each known by its window and id, which starting, stopping and
// polling all share. Nothing fires by itself: NextDueTimer builds a WM_TIMER message when asked,
// and MsUntilNextTimer tells how long until one is due.
struct Timer {
  HWND hwnd;
  ULONG id;
  uint32_t period;
  uint32_t due;
};
std::vector<Timer> timers;

// The signed difference survives the wrap of the 32-bit clock: due 5 at now 0xFFFFFFFB gives 10.
// It holds for times less than 2^31 ms apart.
int32_t Until(uint32_t due, uint32_t now) { return static_cast<int32_t>(due - now); }

}  // namespace

bool NextDueTimer(HWND filter, QMSG* msg, bool remove) {
  uint32_t now = NowMs();
  Timer* best = nullptr;
  for (auto& t : timers) {
    if (Until(t.due, now) > 0 || (filter && !IsDescendant(t.hwnd, filter))) continue;
    if (!best || Until(t.due, best->due) < 0) best = &t;
  }
  if (!best) return false;
  *msg = QMSG{best->hwnd, WM_TIMER, MPFROMLONG(best->id), MPVOID, now, {}, 0};
  // Without remove the timer stays due, so the next call can find it again.
  if (remove) {
    best->due += best->period;
    // With period 100 and due 1000, a call at 1030 sets 1100 and keeps the rhythm; one at 1250
    // sets 1350.
    if (Until(best->due, now) <= 0) best->due = now + best->period;
  }
  return true;
}

int32_t MsUntilNextTimer() {
  if (timers.empty()) return -1;
  uint32_t now = NowMs();
  int32_t soonest = INT32_MAX;
  // Overdue timers count as 0, which keeps -1 for an empty list.
  for (auto& t : timers) soonest = std::min(soonest, std::max(Until(t.due, now), 0));
  return soonest;
}

void StopTimersOf(HWND hwnd) {
  std::erase_if(timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void ResetTimers() { timers.clear(); }

}  // namespace win

using namespace win;

extern "C" {

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  if (!FindOrFail(hwnd) || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return 0;
  if (idTimer == 0) return SetErrorFor(PMERR_INVALID_PARAMETER), 0;
  // A period of 0 would leave the timer due forever.
  uint32_t period = std::max<ULONG>(dtTimeout, 1);
  uint32_t due = NowMs() + period;
  for (auto& t : timers) {
    if (t.hwnd == hwnd && t.id == idTimer) {
      // Restarting changes the entry in place, so window and id stay unique; the spin button goes
      // from its first delay to its repeat rate this way.
      t.period = period, t.due = due;
      return idTimer;
    }
  }
  timers.push_back(Timer{hwnd, idTimer, period, due});
  return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
  auto before = timers.size();
  std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
  // An unchanged size means nothing matched, so a second stop fails.
  if (timers.size() == before) return SetError(PMERR_INVALID_PARAMETER, "No such timer."), FALSE;
  return TRUE;
}

}  // extern "C"
