// The registry of the program's threads. Every thread that calls into the
// control program gets a record: the main thread is id 1, the others count up
// from 2 and ids are never reused. A record knows the ids of its creator's
// line so the critical section can spare the caller's own helpers.
#pragma once
#include <os2.h>
#include <pthread.h>
#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <list>
#include <mutex>
#include <vector>

namespace dos {

struct ThreadRecord {
  TID tid = 0;
  pthread_t handle{};
  pid_t linuxTid = 0;                   // 0 until the thread has joined its record
  std::vector<TID> ancestors;           // creator first, then its creator, ...
  ULONG priorityClass = PRTYC_REGULAR;  // touched only by the thread itself
  LONG priorityLevel = 0;
  PFNTHREAD entry = nullptr;  // what a thread made by DosCreateThread runs
  ULONG param = 0;
  // Critical-section bookkeeping: the round this thread was asked to stop
  // for, and the last round it acknowledged.
  std::atomic<uint32_t> signalledEpoch{0};
  std::atomic<uint32_t> ackedEpoch{0};
};

struct Registry {
  std::mutex mutex;
  std::list<ThreadRecord> threads;  // a list: records keep their address
  TID nextTid = 2;
};

// Never destroyed: detached threads may still run while statics go away.
Registry& TheRegistry();

// Holds the registry's mutex with the critical section's stop held off, so
// that no thread is stopped while it holds the mutex. A stop asked for
// meanwhile arrives as soon as the mutex is released.
class RegistryLock {
 public:
  RegistryLock();
  ~RegistryLock();
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;

 private:
  sigset_t saved_;
};

// The caller's record, registering it at its first call.
ThreadRecord& Self();

// The caller's record or null, without registering; safe in a signal handler.
ThreadRecord* SelfIfRegistered();

// True when `candidate` was started, directly or not, by thread `tid`.
bool DescendsFrom(const ThreadRecord& candidate, TID tid);

}  // namespace dos
