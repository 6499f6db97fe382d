// The load from the system's counters: the idle share of a second from two
// readings (a subset of processors, processors going offline and coming
// back, counters stepping back, unreadable lines), its idle count, the
// reader on fixture files for the processors of the affinity mask, the
// rescaling that keeps the slots continuous when a measured calibration
// replaces the nominal one, and the sampler thread on the counters.
#include "systemcounters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "counters.h"
#include "cputick.h"
#include "dos/testing.h"
#include "sampler.h"
#include "samplersteps.h"

namespace {

using namespace std::chrono_literals;

constexpr PROCESSORTIMES On(ULONGLONG total, ULONGLONG idle) { return {total, idle, PROCESSOR_ONLINE}; }
constexpr PROCESSORTIMES kOffline = {0, 0, PROCESSOR_OFFLINE};
constexpr PROCESSORTIMES kUnreadable = {0, 0, PROCESSOR_UNREADABLE};

TEST(IdleShare, BetweenTwoReadings) {
  const ULONG both[] = {1, 3};
  struct {
    const char* name;
    PROCESSORTIMES before[4], after[4];
    BOOL kept;
    double share;
  } cases[] = {
      {"only the listed processors count",
       {On(0, 0), On(1000, 500), On(0, 0), On(2000, 100)},
       {On(100, 0), On(1100, 575), On(100, 0), On(2100, 125)},
       TRUE,
       0.5},
      {"a processor goes offline",
       {kOffline, On(10, 5), kOffline, On(10, 5)},
       {kOffline, On(20, 6), kOffline, kOffline},
       FALSE,
       0},
      {"a processor comes back online",
       {kOffline, On(10, 5), kOffline, kOffline},
       {kOffline, On(20, 6), kOffline, On(5, 5)},
       FALSE,
       0},
      {"total steps back",
       {kOffline, On(10, 5), kOffline, On(100, 50)},
       {kOffline, On(20, 6), kOffline, On(40, 30)},
       FALSE,
       0},
      // another processor's idle time must not make up for it
      {"idle steps back",
       {kOffline, On(10, 5), kOffline, On(100, 50)},
       {kOffline, On(210, 105), kOffline, On(200, 40)},
       FALSE,
       0},
      {"an unreadable line",
       {kOffline, On(10, 5), kOffline, On(100, 50)},
       {kOffline, On(20, 6), kOffline, kUnreadable},
       FALSE,
       0},
      {"no time passed",
       {kOffline, On(10, 5), kOffline, On(100, 50)},
       {kOffline, On(10, 5), kOffline, On(100, 50)},
       FALSE,
       0},
      {"all busy",
       {kOffline, On(10, 5), kOffline, On(100, 50)},
       {kOffline, On(110, 5), kOffline, On(200, 50)},
       TRUE,
       0.0},
  };
  for (const auto& c : cases) {
    double share = -1;
    EXPECT_EQ(IdleShareBetween(c.before, c.after, both, 2, &share), c.kept) << c.name;
    if (c.kept) EXPECT_DOUBLE_EQ(share, c.share) << c.name;
  }
}

// Eight seconds at a quarter idle make an idle sum of a quarter of the
// calibration: the tick reads 75 %.
TEST(IdleShare, CountsMakeTheExpectedIdleSum) {
  calibration.store(80000);
  calibrationCopy.store(80000.0);
  EXPECT_EQ(IdleCountOfShare(0.25, 80000.0), 2500u);
  EXPECT_EQ(IdleCountOfShare(1.0, 80000.0), 10000u);
  EXPECT_EQ(IdleCountOfShare(1.5, 80000.0), 10000u);
  EXPECT_EQ(IdleCountOfShare(-0.1, 80000.0), 0u);
  for (ULONG i = 0; i < 8; i++) TakeSecond(IdleCountOfShare(0.25, 80000.0));
  EXPECT_EQ(idleSum.load(), 20000u);
  EXPECT_EQ(calibration.load(), 80000u);
}

// A measured calibration in place of the nominal: the slots and the average
// keep the load they stood for.
TEST(IdleShare, SlotsStayContinuousAcrossANewCalibration) {
  calibration.store(NOMINAL_CALIBRATION);
  calibrationCopy.store((double)NOMINAL_CALIBRATION);
  ResetAverages();
  for (ULONG i = 0; i < 8; i++) {
    ULONG count = IdleCountOfShare(i < 4 ? 0.5 : 1.0, NOMINAL_CALIBRATION);
    TakeSecond(count);
    AddToAverage(count);
  }
  const double loadBefore = 1.0 - idleSum.load() / (double)NOMINAL_CALIBRATION;
  const double averageBefore = 1.0 - 8.0 * averageIdle.load() / NOMINAL_CALIBRATION;
  const ULONG measured = 123456;
  calibration.store(measured);
  calibrationCopy.store((double)measured);
  RescaleToCalibration(NOMINAL_CALIBRATION, measured);
  EXPECT_NEAR(1.0 - idleSum.load() / (double)measured, loadBefore, 1e-4);
  EXPECT_NEAR(1.0 - 8.0 * averageIdle.load() / measured, averageBefore, 1e-4);
  ULONG sum = 0;
  for (ULONG slot : idleSlots) sum += slot;
  EXPECT_EQ(idleSum.load(), sum);
}

// A fixture line for each of four processors, cumulative: per second each
// gets 100 ticks, processors 0 and 2 all busy, 1 and 3 a quarter idle.
std::string Stat(ULONG second, bool withThree = true) {
  std::string text = "cpu  0 0 0 0 0 0 0 0 0 0\n";
  for (ULONG cpu = 0; cpu < 4; cpu++) {
    if (cpu == 3 && !withThree) continue;
    ULONGLONG idle = cpu % 2 ? 25 * second : 0;
    text += "cpu" + std::to_string(cpu) + " " + std::to_string(100 * second - idle) + " 0 0 " + std::to_string(idle) +
            " 0 0 0 0 0 0\n";
  }
  return text;
}

class CounterReader : public ::testing::Test {
 protected:
  MPAFFINITY saved = {};
  std::string path = "/tmp/systemcounters_test." + std::to_string(getpid());
  void SetUp() override {
    DosQueryThreadAffinity(AFNTY_THREAD, &saved);
    calibration.store(80000);
    calibrationCopy.store(80000.0);
  }
  void TearDown() override {
    dos::testing::UseProcessorTimesFile("");
    DosSetThreadAffinity(&saved);
    std::remove(path.c_str());
  }
  void Write(const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    dos::testing::UseProcessorTimesFile(path);
  }
  // Processors 1 and 3 only, when the machine has them.
  bool PinToOddProcessors() {
    MPAFFINITY odd = {};
    odd.mask[0] = saved.mask[0] & 0xA;
    return odd.mask[0] == 0xA && DosSetThreadAffinity(&odd) == NO_ERROR;
  }
};

TEST_F(CounterReader, ReadsTheProcessorsOfTheAffinityMask) {
  if (!PinToOddProcessors()) GTEST_SKIP() << "needs processors 1 and 3";
  Write(Stat(1));
  StartSystemCounters();
  ULONG count = 0;
  Write(Stat(2));
  ASSERT_TRUE(ReadSystemIdleCount(&count));
  EXPECT_EQ(count, 2500u);  // a quarter of an idle second; 0 and 2 are not ours
  // Processor 3 goes offline, then comes back: both seconds are dropped,
  // the one after counts again.
  Write(Stat(3, false));
  EXPECT_FALSE(ReadSystemIdleCount(&count));
  Write(Stat(4));
  EXPECT_FALSE(ReadSystemIdleCount(&count));
  Write(Stat(5));
  ASSERT_TRUE(ReadSystemIdleCount(&count));
  EXPECT_EQ(count, 2500u);
  // Counters that step back (a processor plugged in anew), a file cut off.
  Write(Stat(1));
  EXPECT_FALSE(ReadSystemIdleCount(&count));
  Write(Stat(2).substr(0, Stat(2).size() - 4));
  EXPECT_FALSE(ReadSystemIdleCount(&count));
  Write(Stat(3));
  EXPECT_FALSE(ReadSystemIdleCount(&count)) << "measured against a cut-off reading";
  Write(Stat(4));
  EXPECT_TRUE(ReadSystemIdleCount(&count));
}

// On the counters the sampler starts without a stored calibration and
// without a stand-still: the nominal calibration serves, no counting loop
// runs, each second sleeps, and a recalibration request is dropped.
TEST_F(CounterReader, SamplerThreadOnTheCounters) {
  if (!PinToOddProcessors()) GTEST_SKIP() << "needs processors 1 and 3";
  calibration.store(0);
  calibrationCopy.store(0.0);
  for (auto& s : LoadHistory.samples) s.store(0);
  LoadHistory.historyIndex.store(0);
  ResetAverages();
  loadSource.store(LOAD_SOURCE_SYSTEM_COUNTERS);
  dos::testing::UseVirtualClock(5000);
  dos::testing::SetSleepMode(dos::testing::SleepMode::WaitForClock);
  ULONG second = 1;
  Write(Stat(second));
  TID tid;
  ASSERT_EQ(DosCreateThread(&tid, SamplerThread, 0, CREATE_READY, 4096), (APIRET)NO_ERROR);
  for (int i = 0; i < 10000 && !SamplerRunning(); i++) std::this_thread::sleep_for(1ms);
  AwaitSeeding();
  EXPECT_EQ(calibration.load(), NOMINAL_CALIBRATION);
  EXPECT_EQ(calibrationMeasured.load(), 0u);
  EXPECT_EQ(idleSum.load(), NOMINAL_CALIBRATION) << "an empty history seeds idle seconds";
  recalibrateRequest.store(1);
  for (ULONG n = 1; n <= 3; n++) {
    Write(Stat(++second));
    dos::testing::AdvanceClock(1000);
    for (int i = 0; i < 5000 && sampleCount.load() < n; i++) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(sampleCount.load(), n);
    EXPECT_EQ(CountingLoops(), 0u);
  }
  dos::testing::AdvanceClock(1000);  // lets the sampler see its stop
  std::thread advance([] {
    while (SamplerRunning()) {
      dos::testing::AdvanceClock(1000);
      std::this_thread::sleep_for(1ms);
    }
  });
  StopSampler();
  advance.join();
  dos::testing::UseRealClock();
  loadSource.store(LOAD_SOURCE_IDLE_COUNTING);
  // Three seconds a quarter idle replaced three seeded idle seconds.
  const ULONG idleSecond = NOMINAL_CALIBRATION / 8;
  EXPECT_EQ(idleSum.load(), 5 * idleSecond + 3 * (idleSecond / 4));
  EXPECT_EQ(calibration.load(), NOMINAL_CALIBRATION);
  EXPECT_EQ(recalibrateRequest.load(), 0u);
}

}  // namespace
