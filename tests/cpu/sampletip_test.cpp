// The CPU graph tooltip: which sample a column shows, its load in whole
// percent, and the time the tick stamped it with, or that it came from an
// earlier run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "client.h"
#include "cputick.h"
#include "sampler.h"
#include "sampletip.h"
#include "settings.h"

namespace {

class SampleTip : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    for (ULONG i = 0; i < HISTORY_SIZE; i++) {
      LoadHistory.samples[i].store(i);
      sampleTakenAt[i] = 0;
    }
    LoadHistory.historyIndex.store(5);
  }
  static std::string Line(ULONG position, int line) {
    CHAR lines[2][SAMPLE_TIP_SIZE];
    BuildSampleTip(position, lines[0], lines[1]);
    return lines[line];
  }
};

// A pane from x 10 to 110: the rightmost column shows the newest sample
// (historyIndex - 1), the leftmost the one 100 back, over the ring's start.
TEST_F(SampleTip, TheColumnsSampleAsTheGraphLaysThem) {
  EXPECT_EQ(SampleUnderColumn(10, 110, 109), 4u);
  EXPECT_EQ(SampleUnderColumn(10, 110, 105), 0u);
  EXPECT_EQ(SampleUnderColumn(10, 110, 104), 1279u);
  EXPECT_EQ(SampleUnderColumn(10, 110, 10), 1185u);
  EXPECT_EQ(SampleUnderColumn(10, 110, 500), 4u);  // beyond the pane: the newest
}

TEST_F(SampleTip, LoadInWholePercentRounded) {
  struct Case {
    ULONG sample;
    const char* text;
  } cases[] = {{0, "0 %"}, {24248, "37 %"}, {24575, "37 %"}, {24576, "38 %"}, {65536, "100 %"}, {90000, "100 %"}};
  for (const Case& c : cases) {
    LoadHistory.samples[7].store(c.sample);
    EXPECT_EQ(Line(7, 0), c.text) << c.sample;
  }
}

TEST_F(SampleTip, TheTickStampsItsSample) {
  EXPECT_EQ(Line(3, 1), "before the last start");
  sampleTakenAt[3] = 1798812192;  // 2027-01-01 14:03:12 UTC
  EXPECT_EQ(Line(3, 1), "14:03:12");

  CpuDisplayOptions.cpuUpdateSeconds = 1;
  calibration.store(65536);
  calibrationCopy.store(65536.0);
  idleSum.store(65536);
  cpuTickCount = 1;
  ULONGLONG before = (ULONGLONG)std::time(nullptr);
  CpuTick(NULLHANDLE);
  EXPECT_GE(sampleTakenAt[5], before);
  EXPECT_LE(sampleTakenAt[5], (ULONGLONG)std::time(nullptr));
}

}  // namespace
