// Thread creation, the registry and DosExit. Threads are detached pthreads;
// the program never joins them and they end with the process.
#include "dos/threads.h"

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

// Takes the record out of the registry when its thread ends, however it ends.
struct Registration {
  ~Registration() {
    ThreadRecord* record = tlsRecord;
    if (record == nullptr) return;
    tlsRecord = nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    CritSecThreadEnding(*record);
    registry.threads.remove_if([record](const ThreadRecord& r) { return &r == record; });
  }
};
thread_local Registration registration;

pid_t LinuxTid() { return static_cast<pid_t>(gettid()); }

void Adopt(ThreadRecord& record) {
  record.linuxTid = LinuxTid();
  record.handle = pthread_self();
  tlsRecord = &record;
  (void)&registration;  // instantiates the thread's guard
}

struct StartBlock {
  PFNTHREAD entry;
  ULONG param;
  ThreadRecord* record;
};

void* Trampoline(void* arg) {
  StartBlock start = *static_cast<StartBlock*>(arg);
  delete static_cast<StartBlock*>(arg);
  {
    std::lock_guard lock(TheRegistry().mutex);
    Adopt(*start.record);
  }
  start.entry(start.param);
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

ThreadRecord& Self() {
  if (tlsRecord != nullptr) return *tlsRecord;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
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

  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  ThreadRecord& record = registry.threads.emplace_back();
  record.tid = registry.nextTid++;
  record.ancestors.push_back(creator.tid);
  record.ancestors.insert(record.ancestors.end(), creator.ancestors.begin(), creator.ancestors.end());
  record.priorityClass = creator.priorityClass;
  record.priorityLevel = creator.priorityLevel;
  auto* start = new StartBlock{pfn, param, &record};
  int err = pthread_create(&record.handle, &attr, Trampoline, start);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    delete start;
    registry.threads.pop_back();
    return CreateError(err);
  }
  *ptid = record.tid;
  return NO_ERROR;
}

extern "C" void DosExit(ULONG action, ULONG result) {
  if (action == EXIT_THREAD && LinuxTid() != getpid()) {
    CritSecReleaseOnExit();
    pthread_exit(nullptr);
  }
  // The main thread's end is the process's end, as is EXIT_PROCESS. Static
  // destructors must not run while other threads still use the statics.
  std::fflush(nullptr);
  _exit(static_cast<int>(result));
}

TID dos::testing::CurrentTid() { return Self().tid; }

void dos::testing::CurrentPriority(ULONG* priorityClass, LONG* level) {
  ThreadRecord& me = Self();
  std::lock_guard lock(TheRegistry().mutex);
  *priorityClass = me.priorityClass;
  *level = me.priorityLevel;
}
