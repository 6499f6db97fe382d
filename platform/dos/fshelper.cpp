// The helper's life on our side: finding and starting it, one exchange with
// a time limit, and the stuck helpers of drives that stopped answering.
//
// Started with posix_spawn: the process has other threads (the sampler, the
// counting loops) when a helper must be replaced, so the child of a plain
// fork could do only async-signal-safe calls, which statvfs and libblkid
// are not; posix_spawn goes straight to exec. The first helper, started with
// the window system, is forked, its child making only async-signal-safe
// calls before the exec (ForkWith). A small program of its own, rather than
// this one again, keeps the helper's memory small.
#include "dos/fshelper.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "dos/programdir.h"
#include "dos/testing.h"

extern char** environ;

namespace dos {
namespace {

using fsprotocol::Answer;
using fsprotocol::Request;

std::atomic<uint32_t> limitMs{2000};

struct Helper {
  pid_t pid = -1;
  int fd = -1;
};

struct Helpers {
  std::mutex mutex;
  Helper serving;
  Helper stuck[27];  // by drive number
  std::vector<pid_t> unreaped;
  uint32_t probes[27] = {};
};

// Never destroyed: exit must not wait for anything here.
Helpers& TheHelpers() {
  static Helpers* helpers = new Helpers;
  return *helpers;
}

// Beside the program (the build tree), in the libexec directory seen from
// the program's (a package, an install under another prefix), else the
// libexec directory of the configured install.
const std::string& HelperPath() {
  static const std::string path = [] {
    const std::string program = ProgramDirectory();
    const std::string fromProgram = program.empty() ? std::string() : program + "/" + LODESTAT_LIBEXEC_FROM_BINDIR;
    for (const std::string& dir : {program, fromProgram, std::string(LODESTAT_LIBEXEC_DIR)}) {
      std::string candidate = dir + "/" + fsprotocol::kHelperName;
      if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
  }();
  return path;
}

// The helper gets the socket as fd 3 and /dev/null as 0, 1 and 2: a helper
// stuck in the kernel must not hold the pipe or terminal we were started
// with. Every signal at its default, none blocked.
bool SpawnWith(int channel, Helper* out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel, fsprotocol::kChannelFd);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string parent = std::to_string(getpid());
  char* argv[] = {const_cast<char*>(fsprotocol::kHelperName), parent.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, HelperPath().c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  out->pid = pid;
  return true;
}

// The same start by fork: the caller goes on at once, where posix_spawn
// waits until the new process has run as far as its exec, which on a busy
// machine is a wait of milliseconds for a processor. Before the exec the
// child makes only async-signal-safe calls, and no handler of ours runs.
bool ForkWith(int channel, Helper* out) {
  const char* path = HelperPath().c_str();
  std::string parent = std::to_string(getpid());
  char* argv[] = {const_cast<char*>(fsprotocol::kHelperName), parent.data(), nullptr};
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  sigset_t was;
  pthread_sigmask(SIG_SETMASK, &all, &was);
  pid_t pid = fork();
  if (pid == 0) {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
    if (dup2(channel, fsprotocol::kChannelFd) < 0) _exit(127);
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    if (null > 2 && null != fsprotocol::kChannelFd) close(null);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, argv, environ);
    _exit(127);
  }
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  if (pid < 0) return false;
  out->pid = pid;
  return true;
}

bool Spawn(Helper* out, bool (*start)(int, Helper*) = SpawnWith) {
  if (HelperPath().empty()) return false;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
  // A dup2 onto itself would keep close-on-exec set.
  if (ends[1] == fsprotocol::kChannelFd) {
    int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, fsprotocol::kChannelFd + 1);
    close(ends[1]);
    ends[1] = moved;
  }
  bool started = ends[1] >= 0 && start(ends[1], out);
  if (ends[1] >= 0) close(ends[1]);
  if (!started) {
    close(ends[0]);
    return false;
  }
  out->fd = ends[0];
  return true;
}

void ReapFinished() {
  std::vector<pid_t>& unreaped = TheHelpers().unreaped;
  std::erase_if(unreaped, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Closing our end lets an idle helper end; it is reaped when it has.
void Retire(Helper* helper) {
  if (helper->pid < 0) return;
  close(helper->fd);
  if (waitpid(helper->pid, nullptr, WNOHANG) == 0) TheHelpers().unreaped.push_back(helper->pid);
  *helper = Helper{};
}

bool Answered(const Helper& helper, int waitMs) {
  pollfd watch = {helper.fd, POLLIN, 0};
  return poll(&watch, 1, waitMs) > 0;
}

// A stuck helper that has answered (late) or died no longer holds its drive.
bool DriveFree(ULONG drive) {
  Helper& stuck = TheHelpers().stuck[drive];
  if (stuck.pid < 0) return true;
  if (!Answered(stuck, 0)) return false;
  Retire(&stuck);
  return true;
}

// A helper that died while idle is found out by the send and replaced once.
bool Send(const Request& request) {
  Helper& serving = TheHelpers().serving;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (serving.pid < 0 && !Spawn(&serving)) return false;
    if (send(serving.fd, &request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request)) return true;
    Retire(&serving);
  }
  return false;
}

enum class Outcome { Answered, TimedOut, Broken };

Outcome AwaitAnswer(int fd, Answer* answer) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs.load());
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd watch = {fd, POLLIN, 0};
    int ready = poll(&watch, 1, int(std::max<decltype(left)>(left, 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return Outcome::TimedOut;
    if (ready < 0) return Outcome::Broken;
    return recv(fd, answer, sizeof *answer, 0) == ssize_t(sizeof *answer) ? Outcome::Answered : Outcome::Broken;
  }
}

// The stuck helper stays the drive's until it answers; with our sending side
// shut, it ends right after that answer.
void SetAside(ULONG drive) {
  Helpers& helpers = TheHelpers();
  shutdown(helpers.serving.fd, SHUT_WR);
  helpers.stuck[drive] = helpers.serving;
  helpers.serving = Helper{};
}

}  // namespace

APIRET AskFsHelper(ULONG drive, const Request& request, Answer* answer) {
  Helpers& helpers = TheHelpers();
  std::lock_guard lock(helpers.mutex);
  ReapFinished();
  if (drive > 26 || !DriveFree(drive) || !Send(request)) return ERROR_NOT_READY;
  ++helpers.probes[drive];
  switch (AwaitAnswer(helpers.serving.fd, answer)) {
    case Outcome::Answered:
      answer->label[sizeof answer->label - 1] = answer->uuid[sizeof answer->uuid - 1] = '\0';
      return NO_ERROR;
    case Outcome::TimedOut:
      SetAside(drive);
      return ERROR_NOT_READY;
    case Outcome::Broken:
      kill(helpers.serving.pid, SIGKILL);
      Retire(&helpers.serving);
      return ERROR_NOT_READY;
  }
  return ERROR_NOT_READY;
}

void StartFsHelper() {
  Helpers& helpers = TheHelpers();
  std::lock_guard lock(helpers.mutex);
  ReapFinished();
  if (helpers.serving.pid < 0) Spawn(&helpers.serving, ForkWith);
}

void ReleaseHelperHangs() {
  Helpers& helpers = TheHelpers();
  std::lock_guard lock(helpers.mutex);
  if (helpers.serving.pid >= 0) kill(helpers.serving.pid, SIGUSR1);
  for (const Helper& stuck : helpers.stuck)
    if (stuck.pid >= 0) kill(stuck.pid, SIGUSR1);
}

namespace testing {

void SetQueryTimeout(uint32_t ms) { limitMs.store(ms); }

uint32_t ProbeCount(ULONG drive) {
  Helpers& helpers = TheHelpers();
  std::lock_guard lock(helpers.mutex);
  return drive <= 26 ? helpers.probes[drive] : 0;
}

bool WaitDriveIdle(ULONG drive, uint32_t ms) {
  Helpers& helpers = TheHelpers();
  std::lock_guard lock(helpers.mutex);
  if (drive > 26 || helpers.stuck[drive].pid < 0) return true;
  Answered(helpers.stuck[drive], int(ms));
  return DriveFree(drive);
}

pid_t StuckHelper(ULONG drive) {
  Helpers& helpers = TheHelpers();
  std::lock_guard lock(helpers.mutex);
  return drive <= 26 ? helpers.stuck[drive].pid : -1;
}

pid_t ServingHelper() {
  Helpers& helpers = TheHelpers();
  std::lock_guard lock(helpers.mutex);
  return helpers.serving.pid;
}

}  // namespace testing
}  // namespace dos
