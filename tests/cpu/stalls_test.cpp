// Where the sampler's measurement meets a standstill: the first tick of a
// start with a stored calibration, which must not read the idle sum before
// the slots are seeded, and a window in which the process or the machine
// stood still, which must not count. On the virtual clock, pinned to one
// processor so that one counting loop runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "client.h"
#include "counters.h"
#include "cputick.h"
#include "dos/testing.h"
#include "sampler.h"
#include "samplersteps.h"
#include "settings.h"

namespace {

using namespace std::chrono_literals;

// 20 reads of the counter move it on by 1 ms: an idle second counts 20000.
constexpr ULONG kIdleSecond = 20000;

class Stalls : public ::testing::Test {
 protected:
  MPAFFINITY saved = {};
  void SetUp() override {
    DosQueryThreadAffinity(AFNTY_THREAD, &saved);
    MPAFFINITY one = {};
    for (ULONG cpu = 0; cpu < 64 && one.mask[0] == 0 && one.mask[1] == 0; cpu++)
      if (saved.mask[cpu / 32] & (1u << (cpu % 32))) one.mask[cpu / 32] = 1u << (cpu % 32);
    DosSetThreadAffinity(&one);
    dos::testing::UseVirtualClock(5000);
    dos::testing::SetSleepMode(dos::testing::SleepMode::WaitForClock);
    dos::testing::AutoAdvance(1, 20);
    for (auto& s : LoadHistory.samples) s.store(0);
    LoadHistory.historyIndex.store(0);
    recalibrateRequest.store(0);
    ResetAverages();
  }
  void TearDown() override {
    dos::testing::UseRealClock();
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, PRTYD_MINIMUM, 0);
    DosSetThreadAffinity(&saved);
  }
};

// A calibration of twice the idle count: every idle second reads 50 %, and
// so do the eight stored samples; only an unseeded idle sum gives 100 %.
TEST_F(Stalls, FirstTickWaitsForTheSeededSlots) {
  const ULONG stored = 8 * 2 * kIdleSecond;
  calibration.store(stored);
  calibrationCopy.store((double)stored);
  for (ULONG back = 1; back <= 8; back++) LoadHistory.samples[HISTORY_SIZE - back].store(32768);
  CpuDisplayOptions.cpuUpdateSeconds = 1;
  graphWidth = 1;
  peakLoad = 0;
  TID tid;
  ASSERT_EQ(StartSamplerThread(&tid), (APIRET)NO_ERROR);
  cpuTickCount = 3601;  // the tick of the client's creation
  CpuTick(NULLHANDLE);
  const ULONG first = LoadHistory.samples[0].load();
  for (int i = 0; i < 10000 && !SamplerRunning(); i++) std::this_thread::sleep_for(1ms);
  StopSampler();
  EXPECT_NEAR((double)first, 32768.0, 3000.0);
}

// The same without the race: a sampler that has not reached its seeding
// after a long moment still holds the tick back, and the tick then takes
// the seeded sum.
TEST_F(Stalls, TickWaitsForASlowSeeding) {
  const ULONG stored = 8 * 2 * kIdleSecond;
  calibration.store(stored);
  calibrationCopy.store((double)stored);
  for (ULONG back = 1; back <= 8; back++) LoadHistory.samples[HISTORY_SIZE - back].store(32768);
  CpuDisplayOptions.cpuUpdateSeconds = 1;
  graphWidth = 1;
  peakLoad = 0;
  dos::testing::SetSleepMode(dos::testing::SleepMode::Advance);
  idleSum.store(0);
  seedPending.store(1);  // as from the sampler's creation
  cpuTickCount = 3601;
  std::atomic<bool> ticked{false};
  std::thread tick([&] {
    CpuTick(NULLHANDLE);
    ticked.store(true);
  });
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(ticked.load()) << "the tick did not wait for the seeding";
  EXPECT_EQ(LoadHistory.historyIndex.load(), 0u);
  SeedIdleSlots();
  FinishSeeding();
  tick.join();
  EXPECT_EQ(LoadHistory.historyIndex.load(), 1u);
  EXPECT_NEAR((double)LoadHistory.samples[0].load(), 32768.0, 3000.0);
}

std::atomic<ULONG> readsBeforeStop;
std::atomic<ULONG> stopLength;
// At the chosen read, half way through a window, the counter jumps on, as it
// does for a process that was stopped there and then continued. The window
// then ends at once: a stop of 1200 ms makes it last 1700 ms.
void StopOnce() {
  if (readsBeforeStop.load() == 0) return;
  if (readsBeforeStop.fetch_sub(1) == 1) dos::testing::AdvanceClock(stopLength.load());
}

// A second whose window stood still leaves the slots and the average as
// they were; shorter stops count, as a busy machine would.
TEST_F(Stalls, AWindowThatStoodStillIsDropped) {
  struct {
    ULONG stopMs;
    BOOL kept;
  } cases[] = {{0, TRUE}, {300, TRUE}, {1200, FALSE}, {10000, FALSE}};
  calibration.store(0xFFFFFFFF);  // no growth in the way
  calibrationCopy.store(4294967295.0);
  dos::testing::OnVirtualRead(StopOnce);
  for (BOOL withLoops : {TRUE, FALSE}) {
    if (withLoops) {
      ASSERT_GE(StartCounters(), 1u);
    }
    for (const auto& c : cases) {
      for (ULONG& slot : idleSlots) slot = 0;
      slotIndex = 0;
      idleSum.store(0);
      ResetAverages();
      stopLength.store(c.stopMs);
      readsBeforeStop.store(c.stopMs == 0 ? 0 : kIdleSecond / 2);
      MeasureSecond();
      const char* what = withLoops ? "on the loops" : "on the sampler's own processor";
      EXPECT_EQ(idleSum.load() != 0, c.kept) << "stop " << c.stopMs << " ms, " << what;
      EXPECT_EQ(sampleCount.load(), c.kept ? 1u : 0u) << "stop " << c.stopMs << " ms, " << what;
      EXPECT_EQ(slotIndex, c.kept ? 1u : 0u) << "stop " << c.stopMs << " ms, " << what;
    }
    if (withLoops) StopCounters();
  }
  dos::testing::OnVirtualRead(nullptr);
}

}  // namespace
