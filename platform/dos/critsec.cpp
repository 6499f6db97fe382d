// The critical section really stops the program's other threads: each gets a
// real-time signal whose handler acknowledges and then waits on a futex until
// the section ends. Threads started by the caller, and theirs, are spared, so
// a thread can measure with helpers of its own while everything else stands
// still. A thread blocked in a system call takes the signal too; SA_RESTART
// and our own sleep loops carry on afterwards.
#include <linux/futex.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>

#include "dos/critsec.h"

namespace dos {
namespace {

std::atomic<uint32_t> suspendEpoch{0};  // the current round of stopping
std::atomic<uint32_t> releaseEpoch{0};  // the last round that has ended
std::atomic<uint32_t> acks{0};          // answers to the current round

std::mutex gate;  // held from the outermost enter to the matching exit
std::atomic<TID> owner{0};
int depth = 0;  // touched by the owner only

void FutexWait(std::atomic<uint32_t>& word, uint32_t expected) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void FutexWaitFor(std::atomic<uint32_t>& word, uint32_t expected, const timespec& timeout) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// Counts one answer per thread and round, whoever gives it.
void Acknowledge(ThreadRecord& record, uint32_t epoch) {
  if (record.ackedEpoch.exchange(epoch, std::memory_order_acq_rel) == epoch) return;
  acks.fetch_add(1, std::memory_order_release);
  FutexWake(acks);
}

bool Released(uint32_t epoch) {
  return static_cast<int32_t>(releaseEpoch.load(std::memory_order_acquire) - epoch) >= 0;
}

void WaitForRelease(uint32_t epoch) {
  for (uint32_t released; static_cast<int32_t>((released = releaseEpoch.load(std::memory_order_acquire)) - epoch) < 0;)
    FutexWait(releaseEpoch, released);
}

// Only registered threads are asked (the stop is held off while a thread
// joins or leaves the registry), so the record is there.
void OnSuspendSignal(int) {
  int savedErrno = errno;
  uint32_t epoch = suspendEpoch.load(std::memory_order_acquire);
  if (ThreadRecord* me = SelfIfRegistered()) {
    Acknowledge(*me, epoch);
    WaitForRelease(epoch);
  }
  errno = savedErrno;
}

void InstallHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = OnSuspendSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SuspendSignal(), &action, nullptr);
  });
}

// Signals every thread outside the caller's line; answers the number asked.
uint32_t StopOthers(const ThreadRecord& me, uint32_t epoch) {
  Registry& registry = TheRegistry();
  RegistryLock lock;
  suspendEpoch.store(epoch, std::memory_order_release);
  uint32_t asked = 0;
  for (ThreadRecord& record : registry.threads) {
    if (&record == &me || DescendsFrom(record, me.tid) || record.linuxTid == 0) continue;
    record.signalledEpoch.store(epoch, std::memory_order_relaxed);
    if (pthread_kill(record.handle, SuspendSignal()) == 0) ++asked;
  }
  return asked;
}

// A thread that has not answered within the limit is blocked in the kernel
// (on a lock a stopped thread holds, say) and takes the stop as it comes
// back; or a sanitizer holds the signal back until its next call. Waiting
// for it longer could wait for ever, the whole program standing still.
void AwaitAnswers(uint32_t asked) {
  constexpr int64_t limitNs = 250'000'000;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (uint32_t answered; (answered = acks.load(std::memory_order_acquire)) < asked;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t left = limitNs - ((now.tv_sec - start.tv_sec) * 1'000'000'000 + (now.tv_nsec - start.tv_nsec));
    if (left <= 0) return;
    FutexWaitFor(acks, answered, timespec{0, static_cast<long>(left)});
  }
}

void ReleaseOthers() {
  releaseEpoch.store(suspendEpoch.load(std::memory_order_relaxed), std::memory_order_release);
  FutexWake(releaseEpoch);
}

}  // namespace

int SuspendSignal() { return SIGRTMIN + 4; }

uint32_t CritSecThreadStarting(const ThreadRecord& record) {
  uint32_t epoch = suspendEpoch.load(std::memory_order_acquire);
  if (Released(epoch)) return 0;
  TID holder = owner.load(std::memory_order_relaxed);
  if (holder == record.tid || DescendsFrom(record, holder)) return 0;
  return epoch;
}

void CritSecWaitOut(uint32_t epoch) {
  if (epoch != 0) WaitForRelease(epoch);
}

void CritSecThreadEnding(ThreadRecord& record) {
  uint32_t epoch = suspendEpoch.load(std::memory_order_acquire);
  if (record.signalledEpoch.load(std::memory_order_relaxed) == epoch && !Released(epoch)) Acknowledge(record, epoch);
}

void CritSecReleaseOnExit() {
  ThreadRecord* me = SelfIfRegistered();
  if (me == nullptr || owner.load(std::memory_order_relaxed) != me->tid) return;
  depth = 0;
  owner.store(0, std::memory_order_relaxed);
  ReleaseOthers();
  gate.unlock();
}

}  // namespace dos

using namespace dos;

extern "C" APIRET DosEnterCritSec(void) {
  ThreadRecord& me = Self();
  if (owner.load(std::memory_order_relaxed) == me.tid) {
    ++depth;
    return NO_ERROR;
  }
  InstallHandler();
  gate.lock();
  owner.store(me.tid, std::memory_order_relaxed);
  depth = 1;
  acks.store(0, std::memory_order_relaxed);
  uint32_t asked = StopOthers(me, suspendEpoch.load(std::memory_order_relaxed) + 1);
  AwaitAnswers(asked);
  return NO_ERROR;
}

extern "C" APIRET DosExitCritSec(void) {
  ThreadRecord& me = Self();
  if (owner.load(std::memory_order_relaxed) != me.tid) return ERROR_CRITSEC_UNDERFLOW;
  if (--depth > 0) return NO_ERROR;
  owner.store(0, std::memory_order_relaxed);
  ReleaseOthers();
  gate.unlock();
  return NO_ERROR;
}
