// The millisecond counter, the virtual clock, sleeps and system values.
#include <os2.h>
#include <gtest/gtest.h>

#include <atomic>

#include "dos/testing.h"

namespace {

using dos::testing::SleepMode;

// These tests drive the millisecond counter through DosQuerySysInfo, on a virtual clock that the
// test moves and on the real one. Now reads the counter, and CountReads spins on it to show how
// many reads a busy loop gets. The VirtualClock fixture starts each test at 1000 and puts the real
// clock back afterwards, because the clock is shared by the whole process. The last tests check
// system value ranges and the hard error switch.
ULONG Now() {
  ULONG ms = 0;
  DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
  return ms;
}

// The sampler's counting loop.
ULONG CountReads(ULONG length) {
  ULONG value = Now(), deadline = value + length, count = 0;
  while (value < deadline) value = Now(), ++count;
  return count;
}

struct VirtualClock : ::testing::Test {
  void SetUp() override { dos::testing::UseVirtualClock(1000); }
  void TearDown() override { dos::testing::UseRealClock(); }
};

TEST_F(VirtualClock, WrapsAtTwoToTheThirtyTwo) {
  dos::testing::SetClock(0xFFFFFFF0u);
  EXPECT_EQ(0xFFFFFFF0u, Now());
  // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the 32-bit counter keeps 0x10.
  dos::testing::AdvanceClock(0x20);
  EXPECT_EQ(0x10u, Now());
}

TEST_F(VirtualClock, AutoAdvanceEndsCountingLoopsAtAFixedCount) {
  // The clock moves 1 ms for every 10 reads, so 100 ms take 1000 reads. The first of them is made
  // before the loop and is not counted, which leaves 999.
  dos::testing::AutoAdvance(1, 10);
  // The first read sets the start; read 1000 reaches start + 100.
  EXPECT_EQ(999u, CountReads(100));
  EXPECT_EQ(1100u, dos::testing::PeekClock());
}

TEST_F(VirtualClock, SleepAdvancesTheClock) {
  DosSleep(500);
  EXPECT_EQ(1500u, Now());
  DosBeep(60, 100);
  EXPECT_EQ(1600u, Now()) << "a beep lasts its duration";
}

std::atomic<bool> sleeperWoke{false};
// Both times are stored before sleeperWoke, so a test that has seen the flag can read them.
std::atomic<uint32_t> sleepStart{0}, sleepEnd{0};
void Sleeper(ULONG ms) {
  sleepStart = dos::testing::PeekClock();
  DosSleep(ms);
  sleepEnd = dos::testing::PeekClock();
  sleeperWoke = true;
}

TEST_F(VirtualClock, WaitingSleepEndsOnlyWhenOthersMoveTheClockPastIt) {
  dos::testing::SetSleepMode(SleepMode::WaitForClock);
  TID tid;
  ASSERT_EQ(NO_ERROR, DosCreateThread(&tid, Sleeper, 300, 0, 4096));
  uint32_t advances = 0;
  while (!sleeperWoke) {
    dos::testing::AdvanceClock(7);
    ++advances;
    // The nap takes real time, to let the sleeper run. DosSleep would wait for the virtual clock
    // here, which only this loop moves.
    timespec nap{0, 1000000};
    nanosleep(&nap, nullptr);
  }
  EXPECT_GE(sleepEnd - sleepStart, 300u);
  // 300 / 7 is 42 in whole numbers, a little under the 43 steps that 300 ms really take.
  EXPECT_GE(advances, 300u / 7) << "the sleep did not wait for the clock";
}

TEST(RealClock, RunsWithSleeps) {
  ULONG before = Now();
  DosSleep(30);
  ULONG slept = Now() - before;
  // The difference is unsigned, so a clock that ran backwards would give a huge value and fail the
  // upper bound.
  EXPECT_GE(slept, 30u);
  EXPECT_LT(slept, 60000u);
}

TEST(SysInfo, RangesAndErrors) {
  // Both ends of the range are included: 13 values, the counter at index 0 and the processor count
  // at index 12.
  ULONG values[13] = {};
  ASSERT_EQ(NO_ERROR, DosQuerySysInfo(QSV_MS_COUNT, QSV_NUMPROCESSORS, values, sizeof values));
  EXPECT_NE(0u, values[0]);
  EXPECT_GE(values[12], 1u);
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW, DosQuerySysInfo(QSV_MS_COUNT, QSV_NUMPROCESSORS, values, sizeof values - 1));
  ULONG one = 0;
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW, DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &one, 3));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_MS_COUNT, values, sizeof values));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, DosQuerySysInfo(0, 1, values, sizeof values));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, DosQuerySysInfo(1, 99, values, sizeof values));
}

TEST(HardErrors, SwitchIsRemembered) {
  EXPECT_EQ(NO_ERROR, DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION));
  EXPECT_EQ(2u, dos::testing::HardErrorFlags());
  DosError(FERR_ENABLEHARDERR);
  // The second call replaces the flags; had they been added up, the result would be 3.
  EXPECT_EQ(1u, dos::testing::HardErrorFlags());
}

}  // namespace
