// A drive whose server never answers: a FUSE file system of our own (deadfs)
// whose statfs and getattr block for ever. The whole monitor runs in a child
// process on the headless display, as main() runs it: it starts, keeps
// painting, reports the drive as not available within 3 seconds of the
// double-click, and ends within a second of SIGTERM with exit code 0 and its
// profile written. Needs root and /dev/fuse (exit code 77 otherwise). The
// test runs in a mount namespace of its own, so no other process on the
// machine ever meets the dead mount.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dos/testing.h"
#include "driver/headless/headless.h"
#include "profilekeys.h"
#include "settings.h"
#include "shell.h"
#include "startup.h"
#include "win/testing.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

[[noreturn]] void Skip(const char* why) {
  std::printf("not run: %s\n", why);
  std::fflush(stdout);
  std::_Exit(77);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Mounted(const std::string& point) {
  std::istringstream table(ReadText("/proc/self/mountinfo"));
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 5 && fields >> field; i++) {
    }
    if (field == point) return true;
  }
  return false;
}

// --- The monitor, in the child ----------------------------------------------------
// It tells the parent what it saw, one line each, on `report`.

struct Monitor {
  int report = -1;
  ULONG drive = 0;  // index of the dead drive
  Clock::time_point start;
  Clock::time_point clicked;
  bool clickSent = false, boxSeen = false, repaintSeen = false;
  size_t presentsAtBox = 0;
} monitor;

void Say(const std::string& line) {
  std::string text = line + "\n";
  if (write(monitor.report, text.data(), text.size()) < 0) std::_Exit(3);
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = '|';
  return text;
}

void WriteProfile() {
  HINI ini = PrfOpenProfile(0, "lodestat.ini");
  ULONG calibrated = 1000000;
  PrfWriteProfileData(ini, PROFILE_APP, ProfileKeyName(KEY_CALIBRATION), &calibrated, sizeof calibrated);
  DISKDISPLAYOPTIONS display = {1, 43008, 61952, 0, 0, 1, {}};  // a poll every second, vertical bars
  PrfWriteProfileData(ini, PROFILE_APP, ProfileKeyName(KEY_DISK_DISPLAY_OPTIONS), &display, sizeof display);
  DISKOPTIONS shown = {0, 0, {}};  // C: and the dead drive
  shown.selectedDrives[2] = shown.selectedDrives[monitor.drive] = 1;
  PrfWriteProfileData(ini, PROFILE_APP, ProfileKeyName(KEY_DISK_OPTIONS), &shown, sizeof shown);
  PrfCloseProfile(ini);
}

// Client coordinates (bottom-left origin) in the frame's (top-left origin).
void FramePoint(LONG x, LONG y, int32_t* fx, int32_t* fy) {
  SWP client, frame;
  WinQueryWindowPos(clientWindow, &client);
  WinQueryWindowPos(frameWindow, &frame);
  *fx = client.x + x;
  *fy = frame.cy - 1 - (client.y + y);
}

// Two bars across the client: the dead drive's is the right one.
void DoubleClickDeadBar() {
  SWP client;
  WinQueryWindowPos(clientWindow, &client);
  int32_t x, y;
  FramePoint(client.cx * 3 / 4, 5, &x, &y);
  for (int i = 0; i < 2; i++) {
    driver::headless::PushButtonDown(frameWindow, x, y, 2);
    driver::headless::PushButtonUp(frameWindow, x, y, 2);
  }
  monitor.clicked = Clock::now();
  monitor.clickSent = true;
  Say("click " + std::to_string(MsSince(monitor.start)));
}

// The pel in the middle of C:'s bar, near its base.
void SayRootBarPel() {
  SWP client;
  WinQueryWindowPos(clientWindow, &client);
  int32_t x, y;
  FramePoint(client.cx * 5 / 16, 2, &x, &y);
  char line[32];
  std::snprintf(line, sizeof line, "rootbar %06x", driver::headless::Pixel(frameWindow, x, y));
  Say(line);
}

// The monitor's child processes: its file-system helpers.
size_t HelperCount() {
  size_t count = 0;
  std::istringstream children(ReadText("/proc/self/task/" + std::to_string(getpid()) + "/children"));
  for (std::string pid; children >> pid;) count++;
  return count;
}

// Runs on the monitor's own thread before each message is handled.
void OnDelivery(const win::testing::Delivery& d) {
  if (d.msg != WM_TIMER || d.hwnd != clientWindow) return;
  if (!monitor.clickSent) return DoubleClickDeadBar();
  if (monitor.boxSeen && !monitor.repaintSeen && driver::headless::PresentCount() > monitor.presentsAtBox + 1) {
    monitor.repaintSeen = true;
    SayRootBarPel();
    Say("helpers " + std::to_string(HelperCount()));
    Say("repainted " + std::to_string(MsSince(monitor.start)));
  }
}

ULONG OnMessageBox(const win::testing::MessageBoxCall& call) {
  Say("box " + std::to_string(MsSince(monitor.clicked)) + " " + OneLine(call.caption) + "|" + OneLine(call.text));
  Say("stuck " + std::to_string(dos::testing::StuckHelper(monitor.drive + 1)));
  monitor.boxSeen = true;
  monitor.presentsAtBox = driver::headless::PresentCount();
  return MBID_CANCEL;
}

[[noreturn]] void RunMonitor(ULONG drive, int report) {
  monitor.report = report;
  monitor.drive = drive;
  monitor.start = Clock::now();
  unsetenv("DPATH");
  // A scope of its own: a Lodestat already running on the machine is not ours.
  setenv("LODESTAT_PIPE_SCOPE", ("deadshare-" + std::to_string(getpid())).c_str(), 1);
  driver::Select("headless");
  WriteProfile();
  win::testing::SetMessageBoxHandler(OnMessageBox);
  win::testing::SetSpy(OnDelivery);
  StartUp();
  QMSG message;
  while (WinGetMsg(anchorBlock, &message, NULLHANDLE, 0, 0)) WinDispatchMsg(anchorBlock, &message);
  ShutDown();
  std::_Exit(4);
}

// --- The test, in the parent --------------------------------------------------------

struct Lines {
  int fd;
  std::string pending;
  // The next line, or "" when none came within `ms`.
  std::string Next(int ms) {
    Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      size_t end = pending.find('\n');
      if (end != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        return line;
      }
      pollfd watch = {fd, POLLIN, 0};
      long left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0 || poll(&watch, 1, int(left)) <= 0) return "";
      char buffer[512];
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) return "";
      pending.append(buffer, size_t(got));
    }
  }
  std::string Expect(const std::string& word, int ms) {
    for (std::string line = Next(ms); !line.empty(); line = Next(ms))
      if (line.rfind(word + " ", 0) == 0) return line.substr(word.size() + 1);
    return "";
  }
};

bool Gone(pid_t pid) {
  std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close == std::string::npos || stat[close + 2] == 'Z';
}

// A call stuck in the share can be ended only by the share's end; a test that
// gets stuck itself fails when it comes.
constexpr const char* kShareLifeSeconds = "60";

class DeadShare : public ::testing::Test {
 protected:
  std::string work, share;
  pid_t deadfs = -1, child = -1;
  bool workMounted = false;

  void SetUp() override {
    if (geteuid() != 0) Skip("a FUSE mount of our own needs root");
    if (access("/dev/fuse", R_OK | W_OK) != 0) Skip("no /dev/fuse");
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      Skip("no mount namespace of our own");
    char pattern[] = "/tmp/lodestat-dead-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work = pattern;
    // The profile's durable writes on a busy disk would time the disk, not the drives.
    ASSERT_EQ(mount("tmpfs", work.c_str(), "tmpfs", 0, "size=16m"), 0);
    workMounted = true;
    share = work + "/share";
    ASSERT_EQ(mkdir(share.c_str(), 0755), 0);
    char* argv[] = {const_cast<char*>("deadfs"), share.data(), const_cast<char*>(kShareLifeSeconds), nullptr};
    ASSERT_EQ(posix_spawn(&deadfs, DEADFS_PATH, nullptr, nullptr, argv, environ), 0);
    for (int i = 0; i < 500 && !Mounted(share); i++) usleep(10000);
    if (!Mounted(share)) Skip("deadfs could not mount");
  }
  void TearDown() override {
    if (child > 0) kill(child, SIGKILL), waitpid(child, nullptr, 0);
    if (deadfs > 0) kill(deadfs, SIGKILL), waitpid(deadfs, nullptr, 0);  // fails every waiting call
    if (!share.empty()) umount2(share.c_str(), MNT_DETACH);
    if (workMounted) umount2(work.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!work.empty()) std::filesystem::remove_all(work, ignored);
  }
  int DeadDrive() {
    dos::testing::UseSystemMounts();
    for (ULONG drive = 1; drive <= 26; drive++)
      if (dos::testing::DriveMountPoint(drive) == share) return int(drive - 1);
    return -1;
  }
};

TEST_F(DeadShare, MonitorStaysLiveAndEndsAtOnce) {
  alarm(90);  // after the share's end, whatever still waits
  int drive = DeadDrive();
  ASSERT_GE(drive, 3) << "the dead share has no letter";
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    if (chdir(work.c_str()) != 0) std::_Exit(5);
    RunMonitor(ULONG(drive), pipeEnds[1]);
  }
  close(pipeEnds[1]);
  Lines lines{pipeEnds[0], ""};

  ASSERT_NE(lines.Expect("click", 10000), "") << "the monitor did not start";
  std::string box = lines.Expect("box", 5000);
  ASSERT_NE(box, "") << "no report after the double-click";
  long boxMs = std::stol(box);
  EXPECT_LT(boxMs, 3000) << "the report came " << boxMs << " ms after the double-click";
  std::string letter(1, char('A' + drive));
  EXPECT_NE(box.find(" Drive Status for " + letter + ":|Drive letter: " + letter + ":||Disk not available||"),
            std::string::npos)
      << box;
  pid_t stuck = std::stoi(lines.Expect("stuck", 1000));
  EXPECT_GT(stuck, 0) << "a helper is stuck on the dead drive";
  // Two presents after the box: about two seconds, more on a busy machine.
  std::string pel = lines.Expect("rootbar", 10000);
  EXPECT_TRUE(pel == "00ff00" || pel == "ffff00" || pel == "ff0000") << "C:'s bar: " << pel;
  // Polled every second, the dead drive keeps one helper stuck, the others one serving.
  std::string helpers = lines.Expect("helpers", 3000);
  EXPECT_TRUE(helpers == "1" || helpers == "2") << helpers << " helpers: the dead drive piles them up";
  ASSERT_NE(lines.Expect("repainted", 3000), "") << "the monitor stopped painting";

  Clock::time_point signalled = Clock::now();
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0 && MsSince(signalled) < 5000) usleep(2000);
  long endMs = MsSince(signalled);
  child = -1;
  EXPECT_LT(endMs, 1000) << "the monitor took " << endMs << " ms to end";
  std::printf("report %ld ms after the double-click; ended %ld ms after SIGTERM\n", boxMs, endMs);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(ReadText(work + "/lodestat.ini").find("\nwindow position="), std::string::npos)
      << "the exit's keys are not in the profile";
  // The kernel keeps a call that reached the server until the server
  // answers or goes: the stuck helper may outlive us, holding nothing of ours.
  for (int fd : {0, 1, 2}) {
    char target[64] = "";
    std::string link = "/proc/" + std::to_string(stuck) + "/fd/" + std::to_string(fd);
    if (readlink(link.c_str(), target, sizeof target - 1) > 0) {
      EXPECT_STREQ(target, "/dev/null") << link;
    }
  }
  kill(deadfs, SIGKILL);
  waitpid(deadfs, nullptr, 0);
  deadfs = -1;
  for (int i = 0; i < 100 && !Gone(stuck); i++) usleep(10000);
  EXPECT_TRUE(Gone(stuck)) << "the stuck helper did not end with the share";
  alarm(0);
}

}  // namespace
