// DosBeep and WinAlarm through the X bell: pitch and duration are set for
// the one ring and put back, so no sound library is loaded. The sampler
// thread may beep too; Xlib is used from the UI thread only, so a beep from
// another thread is handed to the next wait of the UI thread.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "driver/x11/x11_internal.h"

namespace driver::x11 {
namespace {

// The X server takes pitch and duration as 16-bit values.
constexpr uint32_t kHighest = 32767;

std::atomic<pid_t> bellThread{0};
std::atomic<uint64_t> asked{0};  // hz << 32 | ms of a beep from another thread

pid_t ThisThread() { return pid_t(syscall(SYS_gettid)); }

void Ring(uint32_t hz, uint32_t ms) {
  if (!Live()) return;
  Display* d = X().display;
  XKeyboardState saved{};
  XGetKeyboardControl(d, &saved);
  XKeyboardControl ring{};
  ring.bell_pitch = int(std::min(hz, kHighest));
  ring.bell_duration = int(std::min(ms, kHighest));
  XChangeKeyboardControl(d, KBBellPitch | KBBellDuration, &ring);
  XBell(d, 0);
  XKeyboardControl back{};
  back.bell_pitch = int(saved.bell_pitch);
  back.bell_duration = int(saved.bell_duration);
  XChangeKeyboardControl(d, KBBellPitch | KBBellDuration, &back);
  XFlush(d);
}

}  // namespace

void BellOnThisThread(bool on) { bellThread.store(on ? ThisThread() : 0); }

void Beep(uint32_t hz, uint32_t ms) {
  if (hz == 0 || ms == 0) return;
  pid_t ui = bellThread.load();
  if (ui == 0) return;
  if (ui == ThisThread()) return Ring(hz, ms);
  asked.store(uint64_t(hz) << 32 | ms);
  RouseWaiter();
}

void RingPendingBell() {
  uint64_t tone = asked.exchange(0);
  if (tone) Ring(uint32_t(tone >> 32), uint32_t(tone));
}

}  // namespace driver::x11
