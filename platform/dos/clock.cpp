// The millisecond counter (32 bits from CLOCK_MONOTONIC, wrapping at 2^32),
// DosSleep, and the virtual clock that tests put in their place.
#include "dos/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

#include "dos/testing.h"

namespace dos {

// Both MsCount and Sleep test this switch on each call, so readings and sleeps change clocks
// together.
std::atomic<bool> virtualClockOn{false};

namespace {

std::atomic<uint32_t> virtualNow{0};
std::atomic<uint32_t> autoStep{0};
std::atomic<uint32_t> autoEvery{0};
std::atomic<uint64_t> virtualReads{0};
std::atomic<void (*)()> readObserver{nullptr};
std::atomic<testing::SleepMode> sleepMode{testing::SleepMode::Advance};

uint64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

// nanosleep, not clock_nanosleep: it is interrupted by the critical
// section's signal like any blocking call, and we go on to the deadline.
void RealSleepNs(uint64_t ns) {
  // The deadline is fixed once, so an interrupted nanosleep resumes with only the time left; with
  // ns 0 the loop body never runs.
  const uint64_t deadline = MonotonicNs() + ns;
  for (uint64_t now = MonotonicNs(); now < deadline; now = MonotonicNs()) {
    uint64_t left = deadline - now;
    timespec request{static_cast<time_t>(left / 1000000000u), static_cast<long>(left % 1000000000u)};
    nanosleep(&request, nullptr);
  }
}

// In Advance mode the sleeper moves the clock itself, and even a 60000 ms sleep costs about 1 ms
// of real time. Otherwise it polls until another thread has moved the clock far enough.
void VirtualSleep(ULONG ms) {
  if (sleepMode.load(std::memory_order_relaxed) == testing::SleepMode::Advance) {
    virtualNow.fetch_add(ms, std::memory_order_relaxed);
    RealSleepNs(ms == 0 ? 0 : 1000000u);  // lets the other threads move on
    return;
  }
  // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const uint32_t start = virtualNow.load(std::memory_order_relaxed);
  while (virtualNow.load(std::memory_order_relaxed) - start < ms) RealSleepNs(100000u);
}

}  // namespace

ULONG RealClockMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONG>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

ULONG VirtualClockRead() {
  // Runs before the value is loaded, so an observer that moves the clock affects this very
  // reading.
  if (auto observer = readObserver.load(std::memory_order_relaxed)) observer();
  // Zero turns stepping off and keeps the modulo below from dividing by zero.
  if (uint32_t every = autoEvery.load(std::memory_order_relaxed)) {
    // fetch_add returns the old value, hence the additions: at 100, with step 10 every 3 reads,
    // fresh counting gives 100, 100, 110.
    if ((virtualReads.fetch_add(1, std::memory_order_relaxed) + 1) % every == 0)
      return virtualNow.fetch_add(autoStep.load(std::memory_order_relaxed), std::memory_order_relaxed) +
             autoStep.load(std::memory_order_relaxed);
  }
  return virtualNow.load(std::memory_order_relaxed);
}

void Sleep(ULONG ms) {
  if (virtualClockOn.load(std::memory_order_relaxed)) return VirtualSleep(ms);
  if (ms == 0) {
    sched_yield();
    return;
  }
  // Widened first, since 5000 ms is already 5000000000 ns, beyond 32 bits.
  RealSleepNs(static_cast<uint64_t>(ms) * 1000000u);
}

namespace testing {

// Clears earlier settings, so call AutoAdvance, OnVirtualRead and SetSleepMode after this.
void UseVirtualClock(uint32_t startMs) {
  virtualNow.store(startMs);
  autoEvery.store(0);
  autoStep.store(0);
  virtualReads.store(0);
  readObserver.store(nullptr);
  sleepMode.store(SleepMode::Advance);
  virtualClockOn.store(true);
}

void UseRealClock() { virtualClockOn.store(false); }
void SetClock(uint32_t ms) { virtualNow.store(ms); }
void AdvanceClock(uint32_t ms) { virtualNow.fetch_add(ms); }
uint32_t PeekClock() { return virtualNow.load(); }

// The read count carries on from earlier stepping; only UseVirtualClock restarts it.
void AutoAdvance(uint32_t stepMs, uint32_t everyReads) {
  autoStep.store(stepMs);
  autoEvery.store(everyReads);
}

void OnVirtualRead(void (*observer)()) { readObserver.store(observer); }

void SetSleepMode(SleepMode mode) { sleepMode.store(mode); }

}  // namespace testing
}  // namespace dos

extern "C" APIRET DosSleep(ULONG msec) {
  dos::Sleep(msec);
  return NO_ERROR;
}
