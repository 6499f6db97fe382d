// Threads, DosExit and the critical section.
#include <os2.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "dos/testing.h"

namespace {

std::atomic<bool> stopHelpers{false};
std::atomic<int> helpersRunning{0};
std::atomic<uint64_t> siblingCount{0}, childCount{0}, mainCount{0};

void WaitForHelpersToEnd() {
  stopHelpers = true;
  while (helpersRunning.load() > 0) DosSleep(1);
  stopHelpers = false;
}

// Spends most of its time blocked in a sleep, so it is stopped inside a call.
void SleepingCounter(ULONG) {
  while (!stopHelpers) {
    ++siblingCount;
    DosSleep(1);
  }
  --helpersRunning;
}

// Never blocks: only a thread spared by the section keeps counting.
void SpinningCounter(ULONG) {
  while (!stopHelpers) ++childCount;
  --helpersRunning;
}

struct Observed {
  uint64_t sibling[3], child[3], main[3];
  APIRET nestedEnter, nestedExit, lastExit, underflow;
};
Observed seen;
std::atomic<bool> measured{false};

void Snapshot(int i) {
  seen.sibling[i] = siblingCount;
  seen.child[i] = childCount;
  seen.main[i] = mainCount;
}

void WaitUntilMoving(std::atomic<uint64_t>& counter) {
  uint64_t start = counter;
  while (counter == start && !stopHelpers) DosSleep(1);
}

// Started by the main thread: a sibling of the sleeping counter, the parent
// of the spinning one.
void Measurer(ULONG) {
  TID child;
  ++helpersRunning;
  DosCreateThread(&child, SpinningCounter, 0, 0, 4096);
  WaitUntilMoving(siblingCount);
  WaitUntilMoving(childCount);
  WaitUntilMoving(mainCount);
  DosEnterCritSec();
  seen.nestedEnter = DosEnterCritSec();
  Snapshot(0);
  DosSleep(150);
  Snapshot(1);
  seen.nestedExit = DosExitCritSec();
  seen.lastExit = DosExitCritSec();
  seen.underflow = DosExitCritSec();
  WaitUntilMoving(siblingCount);
  WaitUntilMoving(mainCount);
  Snapshot(2);
  measured = true;
  --helpersRunning;
}

TEST(CritSec, StopsOtherThreadsButSparesTheCallersOwn) {
  TID sibling, measurer;
  measured = false;
  helpersRunning = 2;
  ASSERT_EQ(NO_ERROR, DosCreateThread(&sibling, SleepingCounter, 0, 0, 4096));
  ASSERT_EQ(NO_ERROR, DosCreateThread(&measurer, Measurer, 0, 0, 4096));
  while (!measured) {
    ++mainCount;
    DosSleep(1);
  }
  WaitForHelpersToEnd();

  EXPECT_EQ(seen.sibling[0], seen.sibling[1]) << "a sleeping sibling ran inside the section";
  EXPECT_EQ(seen.main[0], seen.main[1]) << "the main thread ran inside the section";
  EXPECT_LT(seen.child[0], seen.child[1]) << "the caller's own thread was stopped";
  EXPECT_LT(seen.sibling[1], seen.sibling[2]);
  EXPECT_LT(seen.main[1], seen.main[2]);
  EXPECT_EQ(NO_ERROR, seen.nestedEnter);
  EXPECT_EQ(NO_ERROR, seen.nestedExit);
  EXPECT_EQ(NO_ERROR, seen.lastExit);
  EXPECT_EQ(ERROR_CRITSEC_UNDERFLOW, seen.underflow);
}

std::atomic<TID> reportedTid{0};
std::atomic<ULONG> reportedParam{0};
std::atomic<bool> ranPastExit{false};

void ReportAndExit(ULONG param) {
  reportedParam = param;
  reportedTid = dos::testing::CurrentTid();
  --helpersRunning;
  DosExit(EXIT_THREAD, 0);
  ranPastExit = true;
}

TEST(Threads, SmallDistinctIdsParamAndThreadExit) {
  EXPECT_EQ(1u, dos::testing::CurrentTid()) << "the main thread is thread 1";
  TID first = 0, second = 0;
  helpersRunning = 2;
  ASSERT_EQ(NO_ERROR, DosCreateThread(&first, ReportAndExit, 77, CREATE_READY, 4096));
  ASSERT_EQ(NO_ERROR, DosCreateThread(&second, ReportAndExit, 78, CREATE_READY, 4096));
  while (helpersRunning > 0) DosSleep(1);
  EXPECT_GT(first, 1u);
  EXPECT_EQ(second, first + 1) << "ids count up";
  EXPECT_TRUE(reportedTid == first || reportedTid == second);
  EXPECT_TRUE(reportedParam == 77u || reportedParam == 78u);
  DosSleep(20);
  EXPECT_FALSE(ranPastExit);
}

TEST(Threads, RejectsBadArguments) {
  TID tid;
  EXPECT_EQ(ERROR_INVALID_PARAMETER, DosCreateThread(&tid, nullptr, 0, 0, 4096));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, DosCreateThread(nullptr, ReportAndExit, 0, 0, 4096));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, DosCreateThread(&tid, ReportAndExit, 0, CREATE_SUSPENDED, 4096));
}

// Threads that start, end and change priority all the time, while another
// thread enters the section again and again and changes its own priority
// inside it, as the calibration does. A thread stopped while it held the
// registry, or one asked to stop as it ended, would hang the section.
void ShortLived(ULONG) { DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, 0, 0); }

void Churner(ULONG) {
  while (!stopHelpers) {
    TID tid;
    DosCreateThread(&tid, ShortLived, 0, 0, 4096);
    DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, 0, 0);
  }
  --helpersRunning;
}

std::atomic<int> sectionsDone{0};
void SectionRounds(ULONG rounds) {
  for (ULONG i = 0; i < rounds; i++) {
    DosEnterCritSec();
    DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, 0, 0);
    DosExitCritSec();
    ++sectionsDone;
  }
  --helpersRunning;
}

TEST(CritSec, NeverHangsOnThreadsStartingEndingOrChangingPriority) {
  const int rounds = 2000;
  sectionsDone = 0;
  helpersRunning = 3;
  TID tid;
  ASSERT_EQ(NO_ERROR, DosCreateThread(&tid, Churner, 0, 0, 4096));
  ASSERT_EQ(NO_ERROR, DosCreateThread(&tid, Churner, 0, 0, 4096));
  ASSERT_EQ(NO_ERROR, DosCreateThread(&tid, SectionRounds, rounds, 0, 4096));
  // A hang shows as no progress for a long while, not as slowness. The
  // watchdog is no thread of ours, so a hung section does not stop it.
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    int last = -1;
    auto lastProgress = std::chrono::steady_clock::now();
    while (!finished) {
      if (sectionsDone != last) {
        last = sectionsDone;
        lastProgress = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - lastProgress > std::chrono::seconds(20)) {
        std::fprintf(stderr, "the section hung after %d of %d rounds\n", last, rounds);
        std::_Exit(1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  // The watchdog is the check: it ends the test with a failure on a hang.
  while (sectionsDone < rounds) DosSleep(1);
  finished = true;
  watchdog.join();
  WaitForHelpersToEnd();
}

TEST(ThreadsDeathTest, ProcessExitFlushesStdioAndUsesTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static char buffer[256];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        std::fputs("buffered goodbye", stderr);
        DosExit(EXIT_PROCESS, 3);
      },
      ::testing::ExitedWithCode(3), "buffered goodbye");
}

}  // namespace
