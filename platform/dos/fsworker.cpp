#include "dos/fsworker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "dos/testing.h"

namespace dos {
namespace {

std::atomic<uint32_t> timeoutMs{2000};

// Where a probe leaves its answer; shared, so a late answer has somewhere to go.
struct Slot {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  Probe answer;
};

struct Worker {
  std::mutex mutex;
  std::condition_variable changed;
  bool busy = false;
  std::function<Probe()> probe;
  std::shared_ptr<Slot> slot;  // set while a query waits for the worker to start
  std::atomic<uint32_t> probes{0};
};

void Publish(Slot& slot, Probe answer) {
  std::lock_guard lock(slot.mutex);
  slot.answer = std::move(answer);
  slot.finished = true;
  slot.done.notify_all();
}

// The drive is free again before the answer is out, so the caller's next
// query never finds it busy with the one just answered.
void Serve(Worker* worker) {
  std::unique_lock lock(worker->mutex);
  for (;;) {
    worker->changed.wait(lock, [worker] { return worker->slot != nullptr; });
    std::function<Probe()> probe = std::move(worker->probe);
    std::shared_ptr<Slot> slot = std::move(worker->slot);
    worker->slot = nullptr;
    lock.unlock();
    Probe answer = probe();
    lock.lock();
    worker->busy = false;
    worker->changed.notify_all();
    lock.unlock();
    Publish(*slot, std::move(answer));
    lock.lock();
  }
}

// Workers live as long as the process, reachable from here; their threads
// are detached and never told to stop.
Worker* WorkerOf(ULONG drive) {
  static std::mutex mutex;
  static Worker* workers[27] = {};
  std::lock_guard lock(mutex);
  if (workers[drive] == nullptr) {
    workers[drive] = new Worker;
    std::thread(Serve, workers[drive]).detach();
  }
  return workers[drive];
}

}  // namespace

APIRET RunOnDriveWorker(ULONG drive, const std::function<Probe()>& probe, Probe* out) {
  Worker* worker = WorkerOf(drive);
  auto slot = std::make_shared<Slot>();
  {
    std::lock_guard lock(worker->mutex);
    if (worker->busy) return ERROR_NOT_READY;
    worker->busy = true;
    worker->probe = probe;
    worker->slot = slot;
    ++worker->probes;
    worker->changed.notify_all();
  }
  std::unique_lock lock(slot->mutex);
  auto limit = std::chrono::milliseconds(timeoutMs.load());
  if (!slot->done.wait_for(lock, limit, [&] { return slot->finished; })) return ERROR_NOT_READY;
  *out = slot->answer;
  return NO_ERROR;
}

namespace testing {

void SetQueryTimeout(uint32_t ms) { timeoutMs.store(ms); }

uint32_t ProbeCount(ULONG drive) { return drive <= 26 ? WorkerOf(drive)->probes.load() : 0; }

bool WaitDriveIdle(ULONG drive, uint32_t ms) {
  if (drive > 26) return true;
  Worker* worker = WorkerOf(drive);
  std::unique_lock lock(worker->mutex);
  return worker->changed.wait_for(lock, std::chrono::milliseconds(ms), [worker] { return !worker->busy; });
}

}  // namespace testing
}  // namespace dos
