// Priorities and affinity, each tried on a thread of its own so the test
// runner keeps its scheduling.
#include <os2.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <functional>

#include "dos/testing.h"

namespace {

// Scheduling calls are run on a short-lived thread, and their results are checked on the runner's
// thread. OnOwnThread puts the body into job, starts RunJob and waits for jobDone, so variables
// captured by reference outlive their use. There is one job slot, so only one body can run at a
// time. The tests compare the DOS class, level and masks with what Linux reports for the same
// thread.
std::function<void()> job;
std::atomic<bool> jobDone{false};

void RunJob(ULONG) {
  job();
  // Set last, so that everything the job wrote can be read once the flag is seen.
  jobDone = true;
}

void OnOwnThread(std::function<void()> body) {
  job = std::move(body);
  jobDone = false;
  TID tid;
  ASSERT_EQ(NO_ERROR, DosCreateThread(&tid, RunJob, 0, 0, 4096));
  while (!jobDone) DosSleep(1);
}

TEST(Priority, IdleSequenceLeavesIdleClassLevelOne) {
  ULONG cls = 0;
  // -1 is neither a level nor a policy expected below, so a job that did not run cannot pass.
  LONG level = -1;
  int policy = -1;
  OnOwnThread([&] {
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 20, 0);
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRTYD_MINIMUM, 0);
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 1, 0);
    dos::testing::CurrentPriority(&cls, &level);
    policy = sched_getscheduler(0);
  });
  EXPECT_EQ(PRTYC_IDLETIME, cls);
  // The level is 1, not 21: the 20 from the regular class does not carry over.
  EXPECT_EQ(1, level);
  EXPECT_EQ(SCHED_IDLE, policy);
}

TEST(Priority, TimeCriticalTopLevelIsTheBestAllowed) {
  APIRET rc = 0;
  int policy = -1;
  sched_param param{};
  ULONG cls = 0;
  LONG level = 0;
  int regularPolicy = -1;
  OnOwnThread([&] {
    rc = DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, PRTYD_MAXIMUM, 0);
    policy = sched_getscheduler(0);
    sched_getparam(0, &param);
    dos::testing::CurrentPriority(&cls, &level);
    // Must follow the readings above, since it takes the thread out of the time-critical class.
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, PRTYD_MINIMUM, 0);
    regularPolicy = sched_getscheduler(0);
  });
  EXPECT_EQ(NO_ERROR, rc);
  EXPECT_EQ(PRTYC_TIMECRITICAL, cls);
  EXPECT_EQ(PRTYD_MAXIMUM, level);
  // Linux grants SCHED_FIFO only to threads with the right to it. Without it the call still
  // succeeds and the class and level are still reported, but the policy stays SCHED_OTHER.
  if (policy == SCHED_FIFO) {
    EXPECT_EQ(sched_get_priority_max(SCHED_FIFO), param.sched_priority);
  } else {
    EXPECT_EQ(SCHED_OTHER, policy) << "without the right to SCHED_FIFO";
  }
  EXPECT_EQ(SCHED_OTHER, regularPolicy);
}

TEST(Priority, RejectsWhatItCannotDo) {
  // Each row has one wrong value. Deltas of 32 and -32 lie just outside the range, whose upper end
  // is PRTYD_MAXIMUM, 31.
  struct Case {
    ULONG scope, cls;
    LONG delta;
    ULONG tid;
    APIRET expected;
  } cases[] = {
      {PRTYS_PROCESS, PRTYC_REGULAR, 0, 0, ERROR_INVALID_PARAMETER},
      {PRTYS_THREAD, 9, 0, 0, ERROR_INVALID_PARAMETER},
      {PRTYS_THREAD, PRTYC_REGULAR, 32, 0, ERROR_INVALID_PARAMETER},
      {PRTYS_THREAD, PRTYC_REGULAR, -32, 0, ERROR_INVALID_PARAMETER},
      {PRTYS_THREAD, PRTYC_REGULAR, 0, 99999, ERROR_INVALID_THREADID},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, DosSetPriority(c.scope, c.cls, c.delta, c.tid)) << c.scope << " " << c.cls << " " << c.delta;
}

TEST(Affinity, CountMasksAndPinning) {
  MPAFFINITY process{}, system{};
  ASSERT_EQ(NO_ERROR, DosQueryThreadAffinity(AFNTY_THREAD, &process));
  ASSERT_EQ(NO_ERROR, DosQueryThreadAffinity(AFNTY_SYSTEM, &system));
  // Any bit left over would be a processor this thread may use but the system does not have.
  EXPECT_EQ(0u, process.mask[0] & ~system.mask[0]) << "allowed processors that are not online";
  ULONG count = 0;
  ASSERT_EQ(NO_ERROR, DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, &count, sizeof count));
  cpu_set_t set;
  sched_getaffinity(getpid(), sizeof set, &set);
  EXPECT_EQ(static_cast<ULONG>(CPU_COUNT(&set)), count);
  // The two 32-bit masks hold 64 processors, so the counts can only agree up to that number.
  if (CPU_COUNT(&set) <= 64) {
    EXPECT_EQ(count, static_cast<ULONG>(std::popcount(process.mask[0]) + std::popcount(process.mask[1])));
  }

  MPAFFINITY pinned{}, after{};
  // Adding 1 to the inverted mask leaves just the lowest set bit in common: 1100 gives 0100.
  pinned.mask[0] = process.mask[0] & (~process.mask[0] + 1);  // lowest allowed processor
  APIRET rc = 1;
  OnOwnThread([&] {
    rc = DosSetThreadAffinity(&pinned);
    DosQueryThreadAffinity(AFNTY_THREAD, &after);
  });
  EXPECT_EQ(NO_ERROR, rc);
  EXPECT_EQ(pinned.mask[0], after.mask[0]);
  MPAFFINITY none{};
  EXPECT_EQ(ERROR_INVALID_PARAMETER, DosSetThreadAffinity(&none));
}

}  // namespace
