// The sampler's steps between windows: seeding from the history, the slot
// ring and the calibration's growth, the counter's wrap, and the running
// average (plain mean, its move at 65535 counts, exactness for large counts,
// storing and loading at any moment, reset).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "cputick.h"
#include "dos/testing.h"
#include "sampler.h"
#include "samplersteps.h"

namespace {

void SetHistory(ULONG index, std::initializer_list<ULONG> newestFirst) {
  for (auto& s : LoadHistory.samples) s.store(0);
  LoadHistory.historyIndex.store(index);
  ULONG back = 1;
  for (ULONG s : newestFirst) LoadHistory.samples[(index + HISTORY_SIZE - back++) % HISTORY_SIZE].store(s);
}

void Calibrated(ULONG value) {
  calibration.store(value);
  calibrationCopy.store((double)value);
}

ULONG SlotSum() {
  ULONG sum = 0;
  for (ULONG s : idleSlots) sum += s;
  return sum;
}

// Newest sample into slot 7, the eighth newest into slot 0; each seeds the
// eighth of the idle count its load implies, so a sample of 0 (no load, or no
// sample yet) seeds a full idle second.
TEST(SamplerSeed, EightNewestSamplesFillTheSlots) {
  Calibrated(80000);
  struct {
    ULONG index;
    std::initializer_list<ULONG> samples;
    ULONG slots[8];
  } cases[] = {
      // Newest first: 100 %, 50 %, none, 25 %, 75 %, none, 99.998 %, 12.5 %;
      // 10000 is one idle second.
      {100, {65536, 32768, 0, 16384, 49152, 0, 65535, 8192}, {8750, 0, 10000, 2500, 7500, 10000, 5000, 0}},
      // Index 0: the seed reads positions 1279 downward.
      {0, {32768, 16384}, {10000, 10000, 10000, 10000, 10000, 10000, 7500, 5000}},
      // An all-zero history (a new profile, an idle machine) seeds eight idle
      // seconds: the first loads read 0 %, not a false 100 %.
      {5, {}, {10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000}},
  };
  for (const auto& c : cases) {
    SetHistory(c.index, c.samples);
    slotIndex = 5;
    SeedIdleSlots();
    for (int i = 0; i < 8; i++) EXPECT_EQ(idleSlots[i], c.slots[i]) << "index " << c.index << " slot " << i;
    EXPECT_EQ(idleSum.load(), SlotSum());
    EXPECT_EQ(slotIndex, 0u);
  }
}

TEST(SamplerSeed, SampleAboveFullLoadSeedsNoIdleTime) {
  Calibrated(80000);
  SetHistory(10, {70000});
  SeedIdleSlots();
  EXPECT_EQ(idleSlots[7], 0u);
}

// Each second replaces the oldest slot, also with an equal count, and the
// calibration follows an idle sum above it at once.
TEST(SamplerSecond, RingAndGrowth) {
  Calibrated(80000);
  SetHistory(0, {});
  SeedIdleSlots();
  for (ULONG i = 0; i < 8; i++) TakeSecond(9000);
  EXPECT_EQ(idleSum.load(), 72000u);
  EXPECT_EQ(slotIndex, 0u);
  TakeSecond(9000);  // equal to the slot it replaces
  EXPECT_EQ(idleSum.load(), 72000u);
  EXPECT_EQ(slotIndex, 1u);
  TakeSecond(17000);
  EXPECT_EQ(idleSum.load(), 80000u);
  EXPECT_EQ(calibration.load(), 80000u);  // equal is not above
  TakeSecond(9001);
  EXPECT_EQ(idleSum.load(), 80001u);
  EXPECT_EQ(calibration.load(), 80001u);
  EXPECT_EQ(calibrationCopy.load(), 80001.0);
  EXPECT_EQ(idleSum.load(), SlotSum());
}

// A window across the counter's wrap lasts its full length.
TEST(CountClockReads, WindowAcrossTheWrapLastsItsLength) {
  for (uint32_t start : {1000u, 0xFFFFFF00u, 0xFFFFFFFFu}) {
    dos::testing::UseVirtualClock(start);
    dos::testing::AutoAdvance(1, 1);
    EXPECT_EQ(CountClockReads(1000), 1000u) << start;
    dos::testing::AutoAdvance(1, 3);
    EXPECT_EQ(CountClockReads(10), 30u) << start;
  }
  dos::testing::UseRealClock();
}

// The average as the profile holds it, rebuilt as the sampler does at start.
struct Stored {
  ULONG idle, sum, count;
};
Stored Save() {
  Stored s;
  QueryAverages(&s.idle, &s.sum, &s.count);
  return s;
}
void Load(const Stored& s) {
  averageIdle.store(s.idle);
  averageSum.store(s.sum);
  sampleCount.store(s.count);
  LoadAverages();
}

TEST(RunningAverage, PlainMeanExactForLargeCounts) {
  ResetAverages();
  const ULONG big = 1u << 29;
  uint64_t sum = 0;
  std::mt19937 random(7);
  for (ULONG n = 1; n <= 5000; n++) {
    ULONG count = big - (random() % 1000);
    sum += count;
    AddToAverage(count);
    ASSERT_EQ(averageIdle.load(), (ULONG)(sum / n)) << n;
    ASSERT_EQ(sampleCount.load(), n);
  }
}

// At 65535 counts the mean stops; from then on each second weighs 1/65536.
TEST(RunningAverage, MovesToExponentialAt65535) {
  ResetAverages();
  for (ULONG n = 0; n < 65535; n++) AddToAverage(1000);
  EXPECT_EQ(sampleCount.load(), 65535u);
  EXPECT_EQ(averageIdle.load(), 1000u);
  // 65535000 + 1000 - 1000, shifted by 16 bits, not divided by 65535.
  AddToAverage(1000);
  EXPECT_EQ(sampleCount.load(), 65535u);
  EXPECT_EQ(averageIdle.load(), 999u);
  uint64_t accumulator = 65535000u;
  for (int i = 0; i < 1000; i++) {
    accumulator = accumulator + 200000 - (accumulator >> 16);
    AddToAverage(200000);
    ASSERT_EQ(averageIdle.load(), (ULONG)(accumulator >> 16)) << i;
  }
}

// Counts of today's processors: the exponential average stays exact where a
// 32-bit accumulator of 65536 counts would have overflowed.
TEST(RunningAverage, ExponentialExactForLargeCounts) {
  ResetAverages();
  const ULONG big = (1u << 29) + 12345;
  for (ULONG n = 0; n < 65535; n++) AddToAverage(big);
  EXPECT_EQ(averageIdle.load(), big);
  uint64_t accumulator = 65535ull * big;
  ULONG average = big;
  for (int i = 0; i < 2000; i++) {
    ULONG count = big + (i % 2 ? 4000000 : 0);
    accumulator = accumulator + count - average;
    average = (ULONG)(accumulator >> 16);
    AddToAverage(count);
    ASSERT_EQ(averageIdle.load(), average) << i;
  }
  EXPECT_EQ(sampleCount.load(), 65535u);
}

// Stored at any moment (around the move in particular) and loaded again,
// the average goes on exactly as if nothing had happened.
TEST(RunningAverage, SaveAndLoadAtAnyMomentKeepsTheAverage) {
  std::mt19937 random(11);
  for (ULONG stop : {1u, 2u, 777u, 65533u, 65534u, 65535u, 65536u, 65537u, 70000u}) {
    ResetAverages();
    std::vector<ULONG> counts(stop + 50);
    for (auto& c : counts) c = (1u << 29) - (random() % 5000000);
    for (ULONG i = 0; i < stop; i++) AddToAverage(counts[i]);
    Stored saved = Save();
    EXPECT_EQ(saved.idle, averageIdle.load());
    EXPECT_EQ(saved.sum, averageSum.load());
    EXPECT_EQ(saved.count, sampleCount.load());
    std::vector<ULONG> straight;
    for (ULONG i = stop; i < counts.size(); i++) AddToAverage(counts[i]), straight.push_back(averageIdle.load());
    ResetAverages();
    Load(saved);
    EXPECT_EQ(averageIdle.load(), saved.idle) << stop;
    for (ULONG i = stop; i < counts.size(); i++) {
      AddToAverage(counts[i]);
      ASSERT_EQ(averageIdle.load(), straight[i - stop]) << "stopped at " << stop << ", second " << i;
    }
  }
}

// A full accumulator in "avg cpu mult" (not below the divisor) is read as one.
TEST(RunningAverage, LoadsFullAccumulator) {
  Load({100, 1000, 10});  // ten counts summing to 1000
  AddToAverage(1100);
  EXPECT_EQ(averageIdle.load(), 2100u / 11);
  EXPECT_EQ(sampleCount.load(), 11u);
  Load({1000, 65536000, 65535});  // exponential, full accumulator
  AddToAverage(66536);
  EXPECT_EQ(averageIdle.load(), (65536000u + 66536u - 1000u) >> 16);
}

// After a reset the next second is the average; a count of 0 stored with
// a stale sum divides by nothing.
TEST(RunningAverage, ResetThenNextSecondIsTheAverage) {
  for (int i = 0; i < 10; i++) AddToAverage(5000);
  ResetAverages();
  EXPECT_EQ(averageIdle.load(), 0u);
  EXPECT_EQ(averageSum.load(), 0u);
  EXPECT_EQ(sampleCount.load(), 0u);
  AddToAverage(1234);
  EXPECT_EQ(averageIdle.load(), 1234u);
  EXPECT_EQ(sampleCount.load(), 1u);
  Load({777, 999, 0});
  AddToAverage(42);
  EXPECT_EQ(averageIdle.load(), 42u);
}

}  // namespace
