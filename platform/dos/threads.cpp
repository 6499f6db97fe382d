// Thread creation, the registry and DosExit. Threads are detached pthreads;
// the program never joins them and they end with the process.
#include "dos/threads.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "dos/critsec.h"
#include "dos/testing.h"

namespace dos {
namespace {

thread_local ThreadRecord* tlsRecord = nullptr;

sigset_t StopSignalOnly() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SuspendSignal());
  return stop;
}

void HoldOffStops(int how) {
  sigset_t stop = StopSignalOnly();
  pthread_sigmask(how, &stop, nullptr);
}

// Takes the record out of the registry when its thread ends, however it ends.
// An ending thread takes no more stops; one it was asked for counts as given.
// A thread-specific value's destructor, not a thread_local object's: that
// one costs the thread a malloc at its start, and with it an arena of its own.
void Unregister(void* value) {
  auto* record = static_cast<ThreadRecord*>(value);
  HoldOffStops(SIG_BLOCK);
  Registry& registry = TheRegistry();
  RegistryLock lock;
  tlsRecord = nullptr;
  CritSecThreadEnding(*record);
  registry.threads.remove_if([record](const ThreadRecord& r) { return &r == record; });
}

pthread_key_t RegistrationKey() {
  static const pthread_key_t key = [] {
    pthread_key_t made;
    pthread_key_create(&made, Unregister);
    return made;
  }();
  return key;
}

pid_t LinuxTid() { return static_cast<pid_t>(gettid()); }

void Adopt(ThreadRecord& record) {
  record.linuxTid = LinuxTid();
  record.handle = pthread_self();
  tlsRecord = &record;
  pthread_setspecific(RegistrationKey(), &record);
}

// The thread starts with stops held off: until it is in the registry it
// could not answer one. A section that began before it got there is waited
// out here, before any of its own code runs. What it is to run is in its
// record, so that starting it frees nothing: a thread's first free, as its
// first malloc, gives it a malloc arena of its own.
void* Trampoline(void* arg) {
  auto* record = static_cast<ThreadRecord*>(arg);
  uint32_t sectionToWait;
  {
    RegistryLock lock;
    Adopt(*record);
    sectionToWait = CritSecThreadStarting(*record);
  }
  HoldOffStops(SIG_UNBLOCK);
  CritSecWaitOut(sectionToWait);
  record->entry(record->param);
  return nullptr;
}

APIRET CreateError(int err) { return err == EAGAIN ? ERROR_MAX_THRDS_REACHED : ERROR_NOT_ENOUGH_MEMORY; }

// Registers the main thread before main() runs, so that it is id 1 and a
// critical section entered by the first helper finds it.
const bool mainRegistered = (Self(), true);

}  // namespace

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

RegistryLock::RegistryLock() {
  sigset_t stop = StopSignalOnly();
  pthread_sigmask(SIG_BLOCK, &stop, &saved_);
  TheRegistry().mutex.lock();
}

RegistryLock::~RegistryLock() {
  TheRegistry().mutex.unlock();
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

ThreadRecord& Self() {
  if (tlsRecord != nullptr) return *tlsRecord;
  Registry& registry = TheRegistry();
  RegistryLock lock;
  ThreadRecord& record = registry.threads.emplace_back();
  record.tid = LinuxTid() == getpid() ? 1 : registry.nextTid++;
  Adopt(record);
  return record;
}

ThreadRecord* SelfIfRegistered() { return tlsRecord; }

bool DescendsFrom(const ThreadRecord& candidate, TID tid) {
  return std::find(candidate.ancestors.begin(), candidate.ancestors.end(), tid) != candidate.ancestors.end();
}

}  // namespace dos

using namespace dos;

extern "C" APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
  if (ptid == nullptr || pfn == nullptr) return ERROR_INVALID_PARAMETER;
  // There is no call to resume a suspended thread, so one could never run.
  if (flag & CREATE_SUSPENDED) return ERROR_INVALID_PARAMETER;
  ThreadRecord& creator = Self();
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // The program's stack sizes were made for another system; only a request
  // larger than the default is honoured.
  size_t defaultStack = 0;
  pthread_attr_getstacksize(&attr, &defaultStack);
  if (cbStack > defaultStack) pthread_attr_setstacksize(&attr, cbStack);
  sigset_t startMask;
  pthread_sigmask(SIG_SETMASK, nullptr, &startMask);
  sigaddset(&startMask, SuspendSignal());
  pthread_attr_setsigmask_np(&attr, &startMask);

  // The record goes in first; the thread itself joins it, so that a stop is
  // never sent to a thread that cannot take it yet. pthread_create runs
  // outside the lock, since it may wait for a lock a stopped thread holds.
  Registry& registry = TheRegistry();
  ThreadRecord* record;
  TID tid;
  {
    RegistryLock lock;
    record = &registry.threads.emplace_back();
    record->tid = tid = registry.nextTid++;
    record->ancestors.push_back(creator.tid);
    record->ancestors.insert(record->ancestors.end(), creator.ancestors.begin(), creator.ancestors.end());
    record->priorityClass = creator.priorityClass;
    record->priorityLevel = creator.priorityLevel;
    record->entry = pfn;
    record->param = param;
  }
  pthread_t handle;
  int err = pthread_create(&handle, &attr, Trampoline, record);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    RegistryLock lock;
    registry.threads.remove_if([record](const ThreadRecord& r) { return &r == record; });
    return CreateError(err);
  }
  *ptid = tid;
  return NO_ERROR;
}

namespace dos {
namespace {

// Even ending takes a thread some processor time, which one of the idle
// class hardly gets on a busy machine: the process would linger for seconds
// after _exit. In the regular class the others end at once.
void LiftOthersForTheEnd() {
  HoldOffStops(SIG_BLOCK);
  Registry& registry = TheRegistry();
  if (!registry.mutex.try_lock()) return;
  const sched_param regular{};
  for (const ThreadRecord& record : registry.threads)
    if (record.linuxTid != 0 && record.linuxTid != LinuxTid())
      sched_setscheduler(record.linuxTid, SCHED_OTHER, &regular);
  registry.mutex.unlock();
}

}  // namespace
}  // namespace dos

extern "C" void DosExit(ULONG action, ULONG result) {
  if (action == EXIT_THREAD && LinuxTid() != getpid()) {
    CritSecReleaseOnExit();
    pthread_exit(nullptr);
  }
  // The main thread's end is the process's end, as is EXIT_PROCESS. Static
  // destructors must not run while other threads still use the statics.
  std::fflush(nullptr);
  LiftOthersForTheEnd();
  _exit(static_cast<int>(result));
}

TID dos::testing::CurrentTid() { return Self().tid; }

void dos::testing::CurrentPriority(ULONG* priorityClass, LONG* level) {
  ThreadRecord& me = Self();
  *priorityClass = me.priorityClass;
  *level = me.priorityLevel;
}
