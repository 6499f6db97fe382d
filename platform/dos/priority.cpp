// Priority classes on Linux scheduling policies. The class and level asked
// for are remembered per thread (the program relies on the level arithmetic,
// e.g. "-31 then +1" leaving level 1); the policy is the nearest Linux grants:
//   idle-time      SCHED_IDLE
//   regular        SCHED_OTHER, nice 0 at level 0 down to -19 at level 31
//   time-critical  SCHED_FIFO scaled so level 31 is the top priority; without
//                  the right to it, SCHED_OTHER at the lowest nice allowed
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "dos/threads.h"

namespace dos {
namespace {

bool SetPolicy(int policy, int priority) {
  sched_param param{};
  param.sched_priority = priority;
  return sched_setscheduler(0, policy, &param) == 0;
}

// Tries nice values from `wanted` towards 0; false when none is allowed.
bool SetBestNice(int wanted) {
  for (int nice = wanted; nice <= 0; ++nice)
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0) return true;
  return false;
}

bool ApplyRegular(LONG level) { return SetPolicy(SCHED_OTHER, 0) && SetBestNice(-(level * 19) / 31); }

bool ApplyTimeCritical(LONG level) {
  int low = sched_get_priority_min(SCHED_FIFO), high = sched_get_priority_max(SCHED_FIFO);
  int wanted = low + (high - low) * level / PRTYD_MAXIMUM;
  if (SetPolicy(SCHED_FIFO, wanted)) return true;
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 &&
      SetPolicy(SCHED_FIFO, std::min<int>(wanted, static_cast<int>(limit.rlim_cur))))
    return true;
  return SetPolicy(SCHED_OTHER, 0) && SetBestNice(-20);
}

bool Apply(ULONG priorityClass, LONG level) {
  switch (priorityClass) {
    case PRTYC_IDLETIME:
      return SetPolicy(SCHED_IDLE, 0);
    case PRTYC_TIMECRITICAL:
      return ApplyTimeCritical(level);
    default:  // regular and foreground server
      return ApplyRegular(level);
  }
}

// The process's signals (a close from outside) go to a thread that will
// run: one of the idle class may wait seconds for a processor on a busy
// machine before its handler runs, and the close would wait with it.
void TakeProcessSignals(bool take) {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal);
  pthread_sigmask(take ? SIG_UNBLOCK : SIG_BLOCK, &signals, nullptr);
}

}  // namespace
}  // namespace dos

using namespace dos;

extern "C" APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG PorTid) {
  if (scope != PRTYS_THREAD) return ERROR_INVALID_PARAMETER;
  if (ulClass > PRTYC_FOREGROUNDSERVER || delta < PRTYD_MINIMUM || delta > PRTYD_MAXIMUM)
    return ERROR_INVALID_PARAMETER;
  ThreadRecord& me = Self();
  if (PorTid != 0 && PorTid != me.tid) return ERROR_INVALID_THREADID;
  // Only the thread itself touches its priority, so no lock: a thread inside
  // the critical section changes its priority while others stand stopped,
  // perhaps holding the registry's lock.
  if (ulClass != PRTYC_NOCHANGE) me.priorityClass = ulClass;
  me.priorityLevel = std::clamp<LONG>(me.priorityLevel + delta, 0, PRTYD_MAXIMUM);
  TakeProcessSignals(me.priorityClass != PRTYC_IDLETIME);
  return Apply(me.priorityClass, me.priorityLevel) ? NO_ERROR : ERROR_ACCESS_DENIED;
}
