// The sampler thread on the virtual clock, pinned to one processor so that
// one counting loop runs: the start-up calibration only without a stored
// calibration, seeding then measured seconds, a requested recalibration,
// and resets of the average racing its update.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "counters.h"
#include "cputick.h"
#include "dos/testing.h"
#include "driver/headless/headless.h"
#include "sampler.h"
#include "samplersteps.h"

namespace {

using namespace std::chrono_literals;

class SamplerThreadTest : public ::testing::Test {
 protected:
  MPAFFINITY saved = {};
  void SetUp() override {
    static HAB hab = WinInitialize(0);  // the alarm sounds through the driver
    (void)hab;
    DosQueryThreadAffinity(AFNTY_THREAD, &saved);
    MPAFFINITY one = {};
    for (ULONG cpu = 0; cpu < 64 && one.mask[0] == 0 && one.mask[1] == 0; cpu++)
      if (saved.mask[cpu / 32] & (1u << (cpu % 32))) one.mask[cpu / 32] = 1u << (cpu % 32);
    DosSetThreadAffinity(&one);
    // Time moves only as the loop reads the counter: 20 reads a millisecond.
    dos::testing::UseVirtualClock(5000);
    dos::testing::SetSleepMode(dos::testing::SleepMode::WaitForClock);
    dos::testing::AutoAdvance(1, 20);
    for (auto& s : LoadHistory.samples) s.store(0);
    LoadHistory.historyIndex.store(0);
    recalibrateRequest.store(0);
    ResetAverages();
    driver::headless::ClearTones();
  }
  void TearDown() override {
    dos::testing::UseRealClock();
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, PRTYD_MINIMUM, 0);
    DosSetThreadAffinity(&saved);
  }
  static void StartSampler() {
    TID tid;
    ASSERT_EQ(DosCreateThread(&tid, SamplerThread, 0, CREATE_READY, 4096), (APIRET)NO_ERROR);
    for (int i = 0; i < 10000 && !SamplerRunning(); i++) std::this_thread::sleep_for(1ms);
  }
  // Real time: DosSleep would wait on the virtual clock. A minute at most:
  // the clock moves only as the idle-class loop reads it, and on a busy
  // processor under ThreadSanitizer (six of these tests on one processor:
  // 9 to 13 s for three seconds) that loop gets little of it.
  static bool WaitForSeconds(ULONG seconds) {
    for (int i = 0; i < 60000; i++) {
      if (sampleCount.load() >= seconds) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
};

TEST_F(SamplerThreadTest, CalibratesAtStartWithoutStoredCalibration) {
  calibration.store(0);
  calibrationCopy.store(0.0);
  recalibrateRequest.store(1);  // cleared by the start-up calibration
  StartSampler();
  ASSERT_TRUE(WaitForSeconds(3));
  StopSampler();
  // One 2000-ms window of 20 reads a millisecond, times 4; less by the few
  // reads the sampler makes while the window is open.
  ULONG value = calibration.load();
  EXPECT_EQ(value % 4, 0u);
  EXPECT_GT(value, 4u * 2000 * 20 / 2);
  EXPECT_LE(value, 4u * 2000 * 20);
  EXPECT_EQ(calibrationCopy.load(), (double)value);
  EXPECT_EQ(recalibrateRequest.load(), 0u);
  EXPECT_TRUE(driver::headless::Tones().empty());
}

// A stored calibration is used as it is; the slots start from the history
// and each measured second replaces the oldest.
TEST_F(SamplerThreadTest, StoredCalibrationSeedsAndCounts) {
  const ULONG stored = 8u << 24;
  calibration.store(stored);
  calibrationCopy.store((double)stored);
  for (ULONG back = 1; back <= 8; back++) LoadHistory.samples[HISTORY_SIZE - back].store(32768);
  const ULONG seed = (stored / 2) >> 3;
  StartSampler();
  ASSERT_TRUE(WaitForSeconds(3));
  StopSampler();
  EXPECT_EQ(calibration.load(), stored);
  EXPECT_TRUE(driver::headless::Tones().empty());
  ULONG seconds = sampleCount.load();
  ASSERT_LE(seconds, 8u);
  ULONG sum = 0;
  for (ULONG i = 0; i < 8; i++) {
    sum += idleSlots[i];
    if (i < seconds) {
      EXPECT_GT(idleSlots[i], 1000u * 20 / 2) << i;
      EXPECT_LE(idleSlots[i], 1000u * 20) << i;
    } else {
      EXPECT_EQ(idleSlots[i], seed) << i;
    }
  }
  EXPECT_EQ(idleSum.load(), sum);
  EXPECT_EQ(slotIndex, seconds % 8);
}

// Looks at the calibration at each read of the counter, the counting loop's
// during the window included, so that no thread has to be scheduled in time.
std::atomic<ULONG> sawZero;
void WatchCalibration() {
  if (calibration.load() == 0) sawZero.store(1);
}

TEST_F(SamplerThreadTest, RequestedRecalibration) {
  ASSERT_EQ(StartCounters(), 1u);
  SetCalibration(123456);
  const ULONG slots[8] = {11, 22, 33, 44, 55, 66, 77, 88};
  std::copy(std::begin(slots), std::end(slots), idleSlots);
  slotIndex = 3;
  idleSum.store(396);
  RecalibrateIfAsked();  // no request: nothing
  EXPECT_EQ(calibration.load(), 123456u);
  sawZero.store(0);
  dos::testing::OnVirtualRead(WatchCalibration);
  recalibrateRequest.store(1);
  RecalibrateIfAsked();
  dos::testing::OnVirtualRead(nullptr);
  StopCounters();
  ULONG value = calibration.load();
  EXPECT_EQ(value % 4, 0u);
  EXPECT_GT(value, 4u * 2000 * 20 / 2);
  EXPECT_EQ(recalibrateRequest.load(), 0u);
  EXPECT_EQ(sawZero.load(), 1u);
  ASSERT_EQ(driver::headless::Tones().size(), 1u);
  EXPECT_TRUE(std::equal(std::begin(slots), std::end(slots), idleSlots));
  EXPECT_EQ(slotIndex, 3u);
  EXPECT_EQ(idleSum.load(), 396u);
}

// Resets from the interface thread while the sampler adds seconds: each is
// applied whole, and the stored form always rebuilds to the same average.
std::atomic<ULONG> adding;
void AddSeconds(ULONG) {
  for (ULONG i = 0; i < 200000; i++) AddToAverage(1000 + (i % 7));
  adding.store(0);
}

TEST_F(SamplerThreadTest, ResetsRacingTheAverage) {
  adding.store(1);
  TID tid;
  ASSERT_EQ(DosCreateThread(&tid, AddSeconds, 0, CREATE_READY, 4096), (APIRET)NO_ERROR);
  while (adding.load()) {
    ResetAverages();
    ULONG idle, sum, count;
    QueryAverages(&idle, &sum, &count);
    ASSERT_LE(count, 65535u);
    if (count > 0) {
      ASSERT_GE(idle, 1000u);
      ASSERT_LE(idle, 1006u);
      ASSERT_LT(sum, count);
    }
    std::this_thread::sleep_for(50us);
  }
  ULONG idle, sum, count;
  QueryAverages(&idle, &sum, &count);
  EXPECT_EQ(averageIdle.load(), idle);
  EXPECT_EQ(averageSum.load(), sum);
  EXPECT_EQ(sampleCount.load(), count);
  ResetAverages();
  AddToAverage(77);
  EXPECT_EQ(averageIdle.load(), 77u);
}

}  // namespace
