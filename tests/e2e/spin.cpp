// spin SECONDS PID: keeps one processor busy until PID ends, its own parent
// ends or SECONDS have passed, whichever comes first. The load tests start
// it beside their monitor; it ends with the test however the test ends,
// also when it is killed outright and no trap of it runs.
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// watch: a descriptor that becomes readable when the process ends (-1 where
// the kernel has none; the process is then asked directly).
int watch(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool ended(pid_t pid, int pidfd) {
  if (pidfd < 0) return kill(pid, 0) != 0 && errno == ESRCH;
  pollfd p{pidfd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// burn: about a millisecond of work the compiler may not leave out.
void burn() {
  const auto until = Clock::now() + std::chrono::milliseconds(1);
  volatile unsigned sink = 0;
  while (Clock::now() < until) {
    for (unsigned i = 0; i < 1000; ++i) sink = sink + i;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: spin SECONDS PID\n");
    return 2;
  }
  const long seconds = std::strtol(argv[1], nullptr, 10);
  const auto test = static_cast<pid_t>(std::strtol(argv[2], nullptr, 10));
  if (seconds <= 0 || test <= 0) {
    std::fprintf(stderr, "spin: SECONDS and PID must be positive\n");
    return 2;
  }
  // The death of the shell that started it ends it too.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int pidfd = watch(test);
  if (pidfd < 0 && errno != ENOSYS) return 0;  // the test has ended already
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    for (int i = 0; i < 10; ++i) burn();
    if (ended(test, pidfd)) return 0;
  }
  return 0;
}
