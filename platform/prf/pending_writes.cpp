#include "pending_writes.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "profile_file.h"
#include "profile_text.h"

namespace prf {
namespace {

struct Kept {
  PendingWrite write;
  bool taken = false;  // being stored now, under the file's lock
};

struct Queue {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Kept> writes;
  std::vector<PendingWrite> failed;  // stored nowhere yet: tried with the next write, told at close
  bool storing = false;              // the thread is running
  bool held = false;                 // testing::HoldStoring
};

Queue* queue = nullptr;

// A forked child has no storing thread and may have copied the lock taken:
// it starts with a queue of its own; the parent's writes are the parent's.
void LockForFork() { queue->lock.lock(); }
void UnlockAfterFork() { queue->lock.unlock(); }
void RenewInChild() { queue = new Queue; }

// Never destroyed: the thread may still wait for a lock while the process
// ends, and must not find the queue gone.
Queue& TheQueue() {
  static std::once_flag made;
  std::call_once(made, [] {
    queue = new Queue;
    pthread_atfork(LockForFork, UnlockAfterFork, RenewInChild);
  });
  return *queue;
}

bool IsOf(const Kept& kept, const std::string& path) { return kept.write.path == path; }

bool SameKey(const PendingWrite& a, const PendingWrite& b) {
  return a.handle == b.handle && a.path == b.path && a.app == b.app && a.key == b.key;
}

void AddFailed(Queue& q, PendingWrite write) {
  std::erase_if(q.failed, [&](const PendingWrite& w) { return SameKey(w, write); });
  q.failed.push_back(std::move(write));
}

void EraseFailed(Queue& q, const std::string& path) {
  std::erase_if(q.failed, [&](const PendingWrite& w) { return w.path == path; });
}

// Runs under the file's lock: every write kept for the file, in order, on
// the text as it is now.
std::optional<std::string> TakeAll(Queue& q, const std::string& path, const FileSnapshot& now) {
  std::lock_guard<std::mutex> guard(q.lock);
  ProfileText profile = ParseProfileOrNew(now.text);
  for (const PendingWrite& w : q.failed)
    if (w.path == path) SetValue(profile, w.app, w.key, w.value);
  bool any = false;
  for (Kept& kept : q.writes) {
    if (!IsOf(kept, path)) continue;
    kept.taken = any = true;
    SetValue(profile, kept.write.app, kept.write.key, kept.write.value);
  }
  if (!any) return std::nullopt;
  return FormatProfile(profile);
}

// A file that could not be read or replaced turns the writes kept for it
// into failed ones, all of them when it failed before any was taken; one
// stored has stored the failed ones too.
void Settle(Queue& q, const std::string& path, bool stored) {
  if (stored) EraseFailed(q, path);
  bool anyTaken = std::any_of(q.writes.begin(), q.writes.end(), [](const Kept& k) { return k.taken; });
  for (auto it = q.writes.begin(); it != q.writes.end();) {
    bool done = IsOf(*it, path) && (it->taken || (!stored && !anyTaken));
    if (!done) {
      ++it;
      continue;
    }
    if (!stored) AddFailed(q, std::move(it->write));
    it = q.writes.erase(it);
  }
  q.changed.notify_all();
}

void StoreKept(Queue* q) {
  for (;;) {
    std::string path;
    {
      std::unique_lock<std::mutex> guard(q->lock);
      q->changed.wait(guard, [&] { return !q->writes.empty() && !q->held; });
      path = q->writes.front().write.path;
    }
    auto change = [&](const FileSnapshot& now) { return TakeAll(*q, path, now); };
    UpdateResult result = UpdateProfileFile(path, change, LockWait::Block);
    std::lock_guard<std::mutex> guard(q->lock);
    Settle(*q, path, result == UpdateResult::Done);
  }
}

// Without a thread the writes stay kept, and close tells them as not stored.
void StartStoring(Queue& q) {
  if (q.storing) return;
  try {
    std::thread(StoreKept, &q).detach();
    q.storing = true;
  } catch (const std::system_error&) {
  }
}

void AddOnce(std::vector<std::string>& keys, const std::string& key) {
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

}  // namespace

bool HasPendingWrites(const std::string& path) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return std::any_of(q.writes.begin(), q.writes.end(), [&](const Kept& k) { return IsOf(k, path); });
}

void KeepFailed(PendingWrite write) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  AddFailed(q, std::move(write));
}

std::vector<PendingWrite> FailedWrites(const std::string& path) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  std::vector<PendingWrite> writes;
  for (const PendingWrite& w : q.failed)
    if (w.path == path) writes.push_back(w);
  return writes;
}

void DropFailed(const std::string& path) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  EraseFailed(q, path);
}

void KeepWrite(PendingWrite write) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.writes.push_back(Kept{std::move(write)});
  StartStoring(q);
  q.changed.notify_all();
}

std::optional<std::string> PendingValue(const std::string& path, const std::string& app, const std::string& key) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  for (auto it = q.writes.rbegin(); it != q.writes.rend(); ++it)
    if (IsOf(*it, path) && it->write.app == app && it->write.key == key) return it->write.value;
  return std::nullopt;
}

Unstored FinishWrites(HINI handle, std::chrono::milliseconds limit) {
  Queue& q = TheQueue();
  std::unique_lock<std::mutex> guard(q.lock);
  auto deadline = std::chrono::steady_clock::now() + limit;
  auto mine = [&](const Kept& k) { return k.write.handle == handle; };
  auto noneWaiting = [&] { return std::none_of(q.writes.begin(), q.writes.end(), mine); };
  q.changed.wait_until(guard, deadline, noneWaiting);

  Unstored unstored;
  for (auto it = q.writes.begin(); it != q.writes.end();) {
    if (!mine(*it) || it->taken) {
      ++it;
      continue;
    }
    AddOnce(unstored.locked, it->write.key);
    it = q.writes.erase(it);
  }
  // A store under way holds the lock already and ends soon.
  q.changed.wait_until(guard, deadline + limit, noneWaiting);
  for (const Kept& kept : q.writes)
    if (mine(kept)) AddOnce(unstored.failed, kept.write.key);
  for (auto it = q.failed.begin(); it != q.failed.end();) {
    if (it->handle != handle) {
      ++it;
      continue;
    }
    AddOnce(unstored.failed, it->key);
    it = q.failed.erase(it);
  }
  return unstored;
}

namespace testing {
void HoldStoring(bool hold) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.held = hold;
  q.changed.notify_all();
}
}  // namespace testing

}  // namespace prf
