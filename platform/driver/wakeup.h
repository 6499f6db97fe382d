// A wake-up bell that a signal handler may ring. Ringing sets an atomic flag
// and writes an eventfd: both are async-signal-safe, where notifying a
// condition variable is not. Waiters poll the eventfd, so one fd serves both
// rings from signal handlers and notices from other threads.
#pragma once
#include <atomic>

namespace driver {

class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  // Async-signal-safe: marks a wake and rouses the waiter.
  void Ring();
  // Rouses the waiter without marking a wake (new input arrived).
  void Notify();
  // True once after one or more rings.
  bool Take();
  // Waits until rung or notified, or timeout_ms passed (-1: forever).
  // Returns at once when a ring or notice is already pending.
  void Wait(int timeout_ms);
  // Forgets pending notices (the ring flag stays).
  void Drain();
  // Readable while a ring or notice is pending, for a waiter that polls
  // other descriptors too.
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  std::atomic<bool> rung_{false};
};

}  // namespace driver
