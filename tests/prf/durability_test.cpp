// Writes under stress: a writer killed at any moment, two processes writing at
// once, and a directory that refuses the new file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <random>
#include <string>

#include "errinfo/errinfo.h"
#include "fixture.h"
#include "prf/profile_text.h"

namespace {

using prftest::Query;
using prftest::ReadText;
using prftest::RunUnprivileged;
using prftest::ScratchDir;
using prftest::Write;
using prftest::WriteText;

// The value of write number n: its length and every byte follow from n, so a
// torn or mixed value cannot pass as a whole one.
std::string ValueOf(uint32_t n) {
  std::string value(4 + n % 6000, static_cast<char>(n));
  std::memcpy(value.data(), &n, 4);
  return value;
}

bool IsWholeValue(const std::string& value) {
  if (value.size() < 4) return false;
  uint32_t n;
  std::memcpy(&n, value.data(), 4);
  return value == ValueOf(n);
}

// A loadable file: every line parses, "key 0" is there and every value whole.
::testing::AssertionResult Loadable(const std::string& path) {
  prf::ProfileText profile = prf::ParseProfile(ReadText(path));
  if (size_t bad = prf::UnparsedLineCount(profile)) return ::testing::AssertionFailure() << bad << " bad lines";
  if (!prf::FindValue(profile, "app", "key 0")) return ::testing::AssertionFailure() << "key 0 is gone";
  for (const std::string& key : prf::KeyNames(profile, "app"))
    if (!IsWholeValue(*prf::FindValue(profile, "app", key))) return ::testing::AssertionFailure() << key << " torn";
  return ::testing::AssertionSuccess();
}

// The child rewrites keys without end; we read along as another instance
// would, then kill it at a random moment.
TEST(ProfileDurability, WriterKilledAtAnyMomentLeavesALoadableFile) {
  ScratchDir dir;
  std::string path = dir / "p.ini";
  std::mt19937 random(20240601);
  HINI ini = PrfOpenProfile(0, path.c_str());
  ASSERT_TRUE(Write(ini, "app", "key 0", ValueOf(0)));

  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    pid_t child = fork();
    if (child == 0) {
      HINI mine = PrfOpenProfile(0, path.c_str());
      for (uint32_t n = 1;; ++n) {
        std::string key = "key " + std::to_string(n % 12);
        Write(mine, "app", key.c_str(), ValueOf(n));
      }
    }
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random));
    bool whole = true;
    while (whole && std::chrono::steady_clock::now() < deadline) whole = Loadable(path);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(whole) << "a reader saw a partial file";

    ASSERT_TRUE(Loadable(path));
    ASSERT_TRUE(Write(ini, "app", "key 0", ValueOf(round)));  // the lock died with the writer
    ASSERT_EQ(Query(ini, "app", "key 0"), ValueOf(round));
  }
  WriteText(path + ".tmp", "half a file from a writer that died");
  EXPECT_TRUE(Write(ini, "app", "key 1", ValueOf(99999)));  // a value no round wrote
  EXPECT_TRUE(Loadable(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  PrfCloseProfile(ini);
}

TEST(ProfileDurability, TwoProcessesWritingAtOnceLoseNoWrite) {
  ScratchDir dir;
  std::string path = dir / "p.ini";
  const int kWrites = 60;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    if (children[c] == 0) {
      char start;
      if (read(go[0], &start, 1) != 1) _exit(3);
      HINI mine = PrfOpenProfile(0, path.c_str());
      for (int i = 0; i < kWrites; ++i) {
        std::string key = std::to_string(c) + "-" + std::to_string(i);
        if (!Write(mine, "app", key.c_str(), ValueOf(i))) _exit(1);
      }
      _exit(PrfCloseProfile(mine) ? 0 : 2);  // stores what the other's lock held back
    }
  }
  ASSERT_EQ(write(go[1], "gg", 2), 2);
  for (pid_t child : children) {
    int status;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  close(go[0]);
  close(go[1]);

  HINI ini = PrfOpenProfile(0, path.c_str());
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kWrites; ++i) {
      std::string key = std::to_string(c) + "-" + std::to_string(i);
      EXPECT_EQ(Query(ini, "app", key.c_str()), ValueOf(i)) << key;
    }
  PrfCloseProfile(ini);
}

TEST(ProfileDurability, ReadOnlyDirectoryRefusesWritesWithoutDamage) {
  const std::string before = "; hand made\n[app]\nkey=01\n";
  for (bool lockFileExists : {false, true}) {
    SCOPED_TRACE(lockFileExists ? "lock file present" : "no lock file");
    ScratchDir dir;
    std::string path = dir / "p.ini";
    WriteText(path, before);
    chmod(path.c_str(), 0666);
    if (lockFileExists) {
      WriteText(path + ".lock", "");
      chmod((path + ".lock").c_str(), 0666);
    }
    chmod(dir.path().c_str(), 0555);

    std::string missing = dir / "new.ini";
    int result = RunUnprivileged([&] {
      HINI ini = PrfOpenProfile(0, path.c_str());
      if (ini == NULLHANDLE) return 1;
      if (Write(ini, "app", "key", "\x02")) return 2;
      if (Write(ini, "app", "other", "\x03")) return 3;
      if (Query(ini, "app", "key") != "\x01") return 4;
      if (PrfOpenProfile(0, missing.c_str()) != NULLHANDLE) return 5;
      return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
}

// A profile its user may not write (mode 0444 in a writable directory) is
// not replaced by a rename; the refusal names the file and the reason.
TEST(ProfileDurability, AReadOnlyProfileIsNotReplaced) {
  const std::string before = "; hand made\n[app]\nkey=01\n";
  ScratchDir dir;
  std::string path = dir / "p.ini";
  WriteText(path, before);
  chmod(path.c_str(), 0444);
  chmod(dir.path().c_str(), 0777);
  int result = RunUnprivileged([&] {
    HINI ini = PrfOpenProfile(0, path.c_str());
    if (ini == NULLHANDLE) return 1;
    errinfo::Clear();
    if (Write(ini, "app", "key", "\x02")) return 2;
    const errinfo::LastError& e = errinfo::Last();
    if (e.id != PMERR_PROFILE_NOT_STORED || e.text != path + ": " + std::strerror(EACCES)) return 3;
    if (Query(ini, "app", "key") != "\x01") return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadText(path), before);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A write that could not be stored is kept and goes in with the next write
// once the file may be written again; one never stored is named at close on
// one line of stderr, and close answers FALSE.
TEST(ProfileDurability, AnUnstoredWriteIsTriedAgainAndToldAtClose) {
  ScratchDir dir;
  std::string path = dir / "p.ini";
  chmod(dir.path().c_str(), 0777);
  std::string err = dir / "stderr";
  int result = RunUnprivileged([&] {
    WriteText(path, "[app]\nkey=01\n");
    HINI ini = PrfOpenProfile(0, path.c_str());
    if (ini == NULLHANDLE) return 1;
    chmod(path.c_str(), 0444);
    if (Write(ini, "app", "key", "\x02") || Write(ini, "app", "two", "\x03")) return 2;
    chmod(path.c_str(), 0644);
    if (!Write(ini, "app", "three", "\x04")) return 3;
    if (Query(ini, "app", "key") != "\x02" || Query(ini, "app", "two") != "\x03") return 4;
    chmod(path.c_str(), 0444);
    if (Write(ini, "app", "four", "\x05") || Write(ini, "app", "five", "\x06")) return 5;
    if (!freopen(err.c_str(), "w", stderr)) return 6;
    bool closed = PrfCloseProfile(ini);
    std::fflush(stderr);
    return closed ? 7 : 0;
  });
  EXPECT_EQ(result, 0);
  std::string told = ReadText(err);
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_NE(told.find(path), std::string::npos) << told;
  EXPECT_NE(told.find("\"four\", \"five\""), std::string::npos) << told;
  EXPECT_EQ(told.find("three"), std::string::npos) << told;
}

}  // namespace
