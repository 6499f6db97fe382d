// The CPU tick: the interval, the load formula and its range, the ring
// index, and the peak, checked against a brute-force maximum over long
// random runs with resizes and resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "client.h"
#include "cputick.h"
#include "sampler.h"
#include "settings.h"

namespace {

class Tick : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& s : LoadHistory.samples) s.store(0);
    LoadHistory.historyIndex.store(0);
    peakLoad = 0;
    graphWidth = 1;
    CpuDisplayOptions.cpuUpdateSeconds = 1;
    // 65536 makes the idle sum the complement of the sample, exactly.
    calibration.store(65536);
    calibrationCopy.store(65536.0);
  }
  // One tick that samples, with the idle sum that gives `sample`.
  static void Sample(ULONG sample) {
    idleSum.store(65536 - sample);
    cpuTickCount = 1;
    CpuTick(NULLHANDLE);
  }
  static ULONG Newest() {
    ULONG index = LoadHistory.historyIndex.load();
    return LoadHistory.samples[(index + HISTORY_SIZE - 1) % HISTORY_SIZE].load();
  }
};

TEST_F(Tick, SamplesOnlyWhenTheIntervalIsReached) {
  CpuDisplayOptions.cpuUpdateSeconds = 5;
  idleSum.store(1000);
  for (LONG count : {0, 1, 4}) {
    cpuTickCount = count;
    cpuSampleReady = 0;
    CpuTick(NULLHANDLE);
    EXPECT_EQ(LoadHistory.historyIndex.load(), 0u);
    EXPECT_EQ(cpuSampleReady, 0u);
    EXPECT_EQ(cpuTickCount, count);
  }
  cpuTickCount = 5;
  CpuTick(NULLHANDLE);
  EXPECT_EQ(LoadHistory.historyIndex.load(), 1u);
  EXPECT_EQ(cpuSampleReady, 1u);
  EXPECT_EQ(cpuTickCount, 0);
  cpuTickCount = 3601;  // the tick at creation samples whatever the interval
  CpuTick(NULLHANDLE);
  EXPECT_EQ(LoadHistory.historyIndex.load(), 2u);
}

// Samples are LoadUnit values: an idle sum above the calibration is no load.
TEST_F(Tick, LoadFormulaStaysInRange) {
  struct {
    ULONG calibration, idleSum, sample;
  } cases[] = {
      {80000, 0, 65536}, {80000, 80000, 0},       {80000, 40000, 32768}, {80000, 60000, 16384},
      {80000, 80001, 0}, {80000, 0xFFFFFFFFu, 0}, {1, 0, 65536},         {0xFFFFFFFFu, 1, 65535},
  };
  for (const auto& c : cases) {
    calibration.store(c.calibration);
    calibrationCopy.store((double)c.calibration);
    idleSum.store(c.idleSum);
    cpuTickCount = 1;
    CpuTick(NULLHANDLE);
    EXPECT_EQ(Newest(), c.sample) << c.calibration << " " << c.idleSum;
  }
}

// An unchanged idle sum writes the same load again, even under a new
// calibration; the index wraps from 1279 to 0.
TEST_F(Tick, UnchangedIdleSumRepeatsTheLoad) {
  LoadHistory.historyIndex.store(1279);
  calibration.store(80000);
  calibrationCopy.store(80000.0);
  idleSum.store(20000);
  cpuTickCount = 1;
  CpuTick(NULLHANDLE);
  EXPECT_EQ(LoadHistory.samples[1279].load(), 49152u);
  EXPECT_EQ(LoadHistory.historyIndex.load(), 0u);
  calibration.store(40000);
  calibrationCopy.store(40000.0);
  cpuTickCount = 1;
  CpuTick(NULLHANDLE);
  EXPECT_EQ(LoadHistory.samples[0].load(), 49152u);
}

TEST_F(Tick, PeakFollowsTheLeavingSample) {
  Sample(50);
  EXPECT_EQ(peakLoad, 50u);
  Sample(30);  // with width 1 the 50 leaves: a scan that reads nothing older
  EXPECT_EQ(peakLoad, 30u);
}

// A peak still inside the window stays without a scan: a larger sample
// slipped into the history behind the tick's back is not seen.
TEST_F(Tick, PeakStaysWithoutScanUntilWidthChanges) {
  graphWidth = 10;
  Sample(100);
  Sample(500);
  Sample(200);  // first below the peak: scans (new width), peak 500
  EXPECT_EQ(peakLoad, 500u);
  LoadHistory.samples[0].store(900);
  Sample(300);
  EXPECT_EQ(peakLoad, 500u);
  graphWidth = 11;
  Sample(300);  // the width changed: scans and finds the 900
  EXPECT_EQ(peakLoad, 900u);
  peakLoad = 0;  // a reset of the averages: the next sample is the peak
  Sample(250);
  EXPECT_EQ(peakLoad, 250u);
}

// The peak is always a sample of the window. It is the window's maximum
// unless a reset or a wider window happened less than a window ago (the
// older samples come in at the next scan); a pane wider than the ring
// counts as the ring.
TEST_F(Tick, PeakAgainstBruteForce) {
  std::mt19937 random(1234);
  std::vector<ULONG> all;  // every sample, oldest first
  ULONG width = 1, settle = 0;
  const ULONG widths[] = {1, 2, 3, 17, 200, 640, 1279, 1280, 1281, 2000};
  for (int step = 0; step < 60000; step++) {
    ULONG roll = random() % 1000;
    if (roll < 3) {
      ULONG next = widths[random() % std::size(widths)];
      if (std::min(next, 1280u) > std::min(width, 1280u)) settle = std::max(settle, std::min(next, 1280u));
      width = next;
      graphWidth = width;
    } else if (roll < 4) {
      peakLoad = 0;
      settle = std::max(settle, std::min(width, 1280u));
    }
    // Runs of equal values and of falling loads exercise the ties and scans.
    ULONG sample = roll < 500 ? (ULONG)(random() % 65537) : (all.empty() ? 0 : all.back() * (roll % 2));
    Sample(sample);
    all.push_back(sample);
    ULONG shown = std::min({width, 1280u, (ULONG)all.size()});
    auto first = all.end() - shown;
    ULONG maximum = *std::max_element(first, all.end());
    ASSERT_LE(peakLoad, maximum) << step;
    ASSERT_NE(std::find(first, all.end(), peakLoad), all.end()) << step;
    if (settle == 0) {
      ASSERT_EQ(peakLoad, maximum) << "step " << step << " width " << width;
    }
    if (settle > 0) settle--;
  }
}

}  // namespace
