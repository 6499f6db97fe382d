// A lock held by someone else: writes are kept in order and stored once it is
// free, queries see them at once, and close gives up after a few seconds,
// naming what it could not store. The test holds the lock itself through a
// descriptor of its own, which conflicts with the profile's as another
// process's would; a write that waited for it would hang the test.
#include <sys/file.h>

#include <chrono>
#include <thread>

#include "fixture.h"
#include "prf/pending_writes.h"

namespace {

using prftest::Query;
using prftest::ReadText;
using prftest::ScratchDir;
using prftest::Write;
using prftest::WriteText;

class HeldLock {
 public:
  explicit HeldLock(const std::string& profile) : fd_(open((profile + ".lock").c_str(), O_RDWR | O_CREAT, 0666)) {
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The background store held for as long as this lives, or until Release.
class HeldStoring {
 public:
  HeldStoring() { prf::testing::HoldStoring(true); }
  ~HeldStoring() { Release(); }
  void Release() { prf::testing::HoldStoring(false); }
};

// Polls, as a person would look again, until the file holds `text`.
bool FileBecomes(const std::string& path, const std::string& text) {
  for (int i = 0; i < 500; ++i) {
    if (ReadText(path) == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ProfileLock, WritesBehindAHeldLockAreKeptInOrderAndStoredWhenItIsFree) {
  ScratchDir dir;
  std::string path = dir / "p.ini";
  WriteText(path, "[a]\nk=01\n");
  HINI ini = PrfOpenProfile(0, path.c_str());
  HeldLock lock(path);
  HeldStoring held;

  ASSERT_TRUE(Write(ini, "a", "k", "\x02"));
  ASSERT_TRUE(Write(ini, "a", "j", "\x03"));
  ASSERT_TRUE(Write(ini, "a", "k", "\x04"));
  EXPECT_EQ(ReadText(path), "[a]\nk=01\n");
  EXPECT_EQ(Query(ini, "a", "k"), "\x04");
  EXPECT_EQ(Query(ini, "a", "j"), "\x03");
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(ini, "a", "j", &size));
  EXPECT_EQ(size, 1u);

  lock.Release();
  // The lock is free, the kept writes not yet stored: this one goes behind
  // them, not to the file before them.
  ASSERT_TRUE(Write(ini, "a", "k", "\x05"));
  EXPECT_EQ(ReadText(path), "[a]\nk=01\n");
  held.Release();
  EXPECT_TRUE(FileBecomes(path, "[a]\nk=05\nj=03\n")) << ReadText(path);
  EXPECT_TRUE(PrfCloseProfile(ini));
}

TEST(ProfileLock, CloseGivesUpAfterAFewSecondsAndNamesTheKeys) {
  ScratchDir dir;
  std::string path = dir / "p.ini";
  WriteText(path, "[a]\nk=01\n");
  HINI ini = PrfOpenProfile(0, path.c_str());
  HeldLock lock(path);
  Write(ini, "a", "frame position", "\x02");
  Write(ini, "a", "k", "\x03");
  Write(ini, "a", "frame position", "\x04");

  testing::internal::CaptureStderr();
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(PrfCloseProfile(ini));
  auto waited = std::chrono::steady_clock::now() - start;
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_GE(waited, std::chrono::seconds(2));
  EXPECT_NE(told.find(path + " stayed locked by another process; not stored: \"frame position\", \"k\"\n"),
            std::string::npos)
      << told;

  lock.Release();  // what was given up does not land later
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(ReadText(path), "[a]\nk=01\n");
}

TEST(ProfileLock, AMissingProfileIsCreatedWhileTheLockIsHeld) {
  ScratchDir dir;
  std::string path = dir / "new.ini";
  HeldLock lock(path);
  HINI ini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(ini, NULLHANDLE);
  EXPECT_EQ(ReadText(path), "; lodestat private profile\n");
  Write(ini, "a", "k", "\x01");
  lock.Release();
  EXPECT_TRUE(FileBecomes(path, "; lodestat private profile\n[a]\nk=01\n"));
  EXPECT_TRUE(PrfCloseProfile(ini));
}

// A write kept for one handle is seen through another on the same file, and
// the other's writes queue behind it.
TEST(ProfileLock, HandlesOnOneFileShareTheOrder) {
  ScratchDir dir;
  std::string path = dir / "p.ini";
  HINI first = PrfOpenProfile(0, path.c_str());
  HINI second = PrfOpenProfile(0, path.c_str());
  HeldLock lock(path);
  Write(first, "a", "k", "\x01");
  EXPECT_EQ(Query(second, "a", "k"), "\x01");
  Write(second, "a", "k", "\x02");
  lock.Release();
  EXPECT_TRUE(PrfCloseProfile(first));
  EXPECT_TRUE(PrfCloseProfile(second));
  EXPECT_EQ(ReadText(path), "; lodestat private profile\n[a]\nk=02\n");
}

}  // namespace
