#include "wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace driver {

Wakeup::Wakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Wakeup::~Wakeup() {
  if (fd_ >= 0) close(fd_);
}

void Wakeup::Ring() {
  rung_.store(true, std::memory_order_release);
  Notify();
}

void Wakeup::Notify() {
  // errno belongs to whatever code the signal interrupted.
  int saved = errno;
  uint64_t one = 1;
  if (fd_ >= 0) (void)!write(fd_, &one, sizeof one);
  errno = saved;
}

bool Wakeup::Take() { return rung_.exchange(false, std::memory_order_acq_rel); }

void Wakeup::Wait(int timeout_ms) {
  if (fd_ < 0) return;
  pollfd p{fd_, POLLIN, 0};
  // An interrupted poll returns early; the caller re-checks and waits again.
  poll(&p, 1, timeout_ms);
}

void Wakeup::Drain() {
  uint64_t count;
  if (fd_ >= 0) (void)!read(fd_, &count, sizeof count);
}

}  // namespace driver
