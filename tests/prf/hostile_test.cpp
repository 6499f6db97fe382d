// Profiles that are not plain files, a read-only file system and a full disk:
// the start gives the documented outcome (message 44, or the defaults with
// the notice of message 43) and never hangs or crashes, and a failed write
// leaves the old profile whole. Each case runs in a child of its own, which
// may mount a small tmpfs in a mount namespace of its own (skipped where the
// machine does not allow it) or drop root's rights.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>
#include <string>
#include <vector>

#include "app/fixture.h"
#include "lodestat.h"
#include "prf/fixture.h"
#include "prf/profile_text.h"
#include "profilekeys.h"

namespace {

namespace fs = std::filesystem;
using prftest::ReadText;
using prftest::WriteText;

constexpr int kCannotMount = 77;

// A fresh tmpfs of `kib` KiB on `dir`, seen only by this process.
bool MountPrivateTmpfs(const std::string& dir, int kib) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
  return mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool RemountReadOnly(const std::string& dir) {
  return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Fills the file system that holds `dir` to the last block.
void FillUp(const std::string& dir) {
  int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
  char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  while (write(fd, block, 1) > 0) {
  }
  close(fd);
}

size_t KeyCount(const std::string& path) {
  return prf::KeyNames(prf::ParseProfile(ReadText(path)), PROFILE_APP).size();
}

std::string ValidProfile(ULONG sizePercentValue) {
  std::string hex;
  for (int i = 0; i < 4; ++i) {
    static const char digits[] = "0123456789abcdef";
    unsigned byte = (sizePercentValue >> (8 * i)) & 255;
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return "[lodestat]\nsize percent=" + hex + "\n";
}

struct HostileCase {
  const char* what;
  enum { Plain, Unprivileged, OwnTmpfs } how;
  std::function<void()> make;                                         // in the working directory
  ULONG result;                                                       // of LoadSettings
  bool notice;                                                        // message 43 shown: not found, it will be created
  std::function<std::string()> check = [] { return std::string(); };  // "" when all is well
};

std::vector<HostileCase> Cases() {
  return {
      {"a directory", HostileCase::Plain, [] { mkdir("lodestat.ini", 0755); }, MSG_INI_NOT_CREATED, true},
      {"a FIFO, which must not block the start", HostileCase::Plain, [] { mkfifo("lodestat.ini", 0644); },
       MSG_INI_NOT_CREATED, false},
      {"a dangling link: its target is created", HostileCase::Plain,
       [] {
         mkdir("dotfiles", 0755);
         ASSERT_EQ(symlink("dotfiles/lodestat.ini", "lodestat.ini"), 0);
       },
       0, true,
       [] {
         struct stat info;
         if (lstat("lodestat.ini", &info) != 0 || !S_ISLNK(info.st_mode)) return std::string("the link is gone");
         if (KeyCount("dotfiles/lodestat.ini") != KEY_COUNT) return std::string("the target lacks keys");
         return std::string();
       }},
      {"a link into a missing directory", HostileCase::Plain,
       [] { ASSERT_EQ(symlink("gone/lodestat.ini", "lodestat.ini"), 0); }, MSG_INI_NOT_CREATED, true},
      {"a link to itself", HostileCase::Plain, [] { ASSERT_EQ(symlink("lodestat.ini", "lodestat.ini"), 0); },
       MSG_INI_NOT_CREATED, true},
      {"unreadable", HostileCase::Unprivileged,
       [] {
         WriteText("lodestat.ini", ValidProfile(1234));
         chmod("lodestat.ini", 0);
       },
       MSG_INI_NOT_CREATED, false},
      {"100 MB", HostileCase::Plain,
       [] {
         WriteText("lodestat.ini", ValidProfile(1234));
         ASSERT_EQ(truncate("lodestat.ini", 100 << 20), 0);
       },
       MSG_INI_NOT_CREATED, false},
      {"on a read-only file system: read, never written", HostileCase::OwnTmpfs,
       [] {
         WriteText("lodestat.ini", ValidProfile(1234));
         RemountReadOnly(".");
       },
       0, false,
       [] {
         if (sizePercent != 1234) return std::string("size percent not read");
         if (PrfWriteProfileData(profileHandle, PROFILE_APP, "size percent", &sizePercent, 4))
           return std::string("a write answered TRUE");
         return ReadText("lodestat.ini") == ValidProfile(1234) ? std::string() : std::string("the file changed");
       }},
      {"missing on a read-only file system", HostileCase::OwnTmpfs, [] { RemountReadOnly("."); }, MSG_INI_NOT_CREATED,
       true},
      {"missing on a full disk", HostileCase::OwnTmpfs, [] { FillUp("."); }, MSG_INI_NOT_CREATED, true,
       [] { return fs::exists("lodestat.ini") ? std::string("a broken profile was left") : std::string(); }},
  };
}

class HostileProfileTest : public ProgramTest {
 protected:
  // Runs the case in a child; answers its report, or "skip" where the
  // machine cannot mount.
  std::string Run(const HostileCase& c) {
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    chmod(dir.c_str(), 0755);  // an unprivileged child must reach it
    pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      if (c.how == HostileCase::OwnTmpfs && !MountPrivateTmpfs(dir.string(), 64)) _exit(kCannotMount);
      if (chdir(dir.c_str()) != 0) _exit(1);
      c.make();
      if (c.how == HostileCase::Unprivileged && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
      ULONG result = LoadSettings(anchorBlock);
      std::string text = "result " + std::to_string(result) + " boxes";
      for (const Box& box : boxes) text += " [" + box.text + "]";
      text += " " + c.check();
      if (write(report[1], text.data(), text.size()) < 0) _exit(1);
      _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount) return "skip";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended with status " + std::to_string(status);
    return text;
  }

  void Clear() {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  }
};

TEST_F(HostileProfileTest, EachGivesTheDocumentedOutcome) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    std::string expected = "result " + std::to_string(c.result) + " boxes";
    if (c.notice) expected += " [lodestat.ini file was not found, it will be created]";
    std::string got = Run(c);
    if (got == "skip") {
      std::cout << "skipped, no mount here: " << c.what << "\n";
      continue;
    }
    EXPECT_EQ(got, expected + " ");
    Clear();
  }
}

// A write that meets a full disk fails and leaves the old profile as it was.
TEST(ProfileFullDisk, AFailedWriteLeavesTheOldProfileWhole) {
  prftest::ScratchDir dir;
  pid_t child = fork();
  if (child == 0) {
    if (!MountPrivateTmpfs(dir.path(), 64)) _exit(kCannotMount);
    std::string path = dir / "lodestat.ini";
    HINI ini = PrfOpenProfile(0, path.c_str());
    std::string history(5120, '\x11');
    if (!prftest::Write(ini, "lodestat", "cpu data", history)) _exit(1);
    std::string before = ReadText(path);
    FillUp(dir.path());
    history.assign(5120, '\x22');
    if (prftest::Write(ini, "lodestat", "cpu data", history)) _exit(2);
    if (prftest::Write(ini, "lodestat", "new key", std::string(3000, '\x33'))) _exit(3);
    if (ReadText(path) != before) _exit(4);
    if (prftest::Query(ini, "lodestat", "cpu data") != std::string(5120, '\x11')) _exit(5);
    if (fs::exists(path + ".tmp")) _exit(6);
    if (PrfCloseProfile(ini)) _exit(7);  // the keys not stored are told
    if (ReadText(path) != before) _exit(8);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed";
}

// A dotfiles manager's link: the write replaces the file it names, in that
// file's directory, so the link's own directory need not be writable.
TEST(ProfileLinks, AWriteGoesThroughAChainOfLinksToTheTarget) {
  prftest::ScratchDir dir;
  mkdir((dir / "dotfiles").c_str(), 0755);
  chmod((dir / "dotfiles").c_str(), 0777);
  mkdir((dir / "home").c_str(), 0755);
  WriteText(dir / "dotfiles/lodestat.ini", "[a]\nk=01\n");
  chmod((dir / "dotfiles/lodestat.ini").c_str(), 0666);
  ASSERT_EQ(symlink("../dotfiles/lodestat.ini", (dir / "home/middle.ini").c_str()), 0);
  ASSERT_EQ(symlink("middle.ini", (dir / "home/lodestat.ini").c_str()), 0);
  chmod((dir / "home").c_str(), 0555);
  std::string link = dir / "home/lodestat.ini";
  int result = prftest::RunUnprivileged([&] {
    HINI ini = PrfOpenProfile(0, link.c_str());
    if (ini == NULLHANDLE) return 1;
    if (!prftest::Write(ini, "a", "k", "\x02")) return 2;
    return PrfCloseProfile(ini) ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadText(dir / "dotfiles/lodestat.ini"), "[a]\nk=02\n");
  struct stat info;
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

}  // namespace
