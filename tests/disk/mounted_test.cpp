// The disk monitor over the platform's own drive map and file-system
// queries, fed an injected mount table and per-drive answers: detection from
// the mounts, poll figures of large volumes, a remote drive's report, and a
// drive whose query never answers.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "dos/testing.h"
#include "drivestatus.h"
#include "drivetable.h"

using namespace disktest;
namespace dt = dos::testing;

namespace {

// A: a floppy device; C: the root; D: /home; E: an NFS share. Left out: the
// kernel file systems and a second mount of /home's device.
const char* kMounts =
    "21 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "22 21 0:20 / /proc rw,nosuid - proc proc rw\n"
    "23 21 0:21 / /dev/shm rw - tmpfs tmpfs rw\n"
    "24 21 8:2 / /home rw,relatime - ext4 /dev/sda2 rw\n"
    "25 21 0:45 / /mnt/share rw,relatime - nfs4 server:/export rw,vers=4.2\n"
    "26 21 8:2 /sub /srv/again rw,relatime - ext4 /dev/sda2 rw\n";

constexpr ULONG A = 1, C = 3, D = 4, E = 5;  // drive numbers

class Mounted : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisks();
    dt::SetMounts({kMounts, {0}, {}});
    dt::SetFsAnswer(C, Answer(2048, 100000, 25000));
    dt::SetFsAnswer(D, Answer(4096, 1000, 1000));
    dt::SetFsAnswer(E, Answer(4096, 1000, 0));
    DetectDrives();
  }
  void TearDown() override {
    dt::ReleaseHangs();
    for (ULONG drive = 1; drive <= DRIVE_COUNT; drive++) dt::WaitDriveIdle(drive, 5000);
    dt::SetQueryTimeout(2000);
    dt::UseSystemMounts();
  }
  static dt::FsAnswer Answer(uint64_t unitBytes, uint64_t units, uint64_t unitsFree) {
    dt::FsAnswer answer;
    answer.unitBytes = unitBytes;
    answer.units = units;
    answer.unitsFree = unitsFree;
    return answer;
  }
  std::string Report(ULONG drive) {
    static CHAR text[REPORT_TEXT_SIZE];
    BuildDriveReport(drive - 1, text, sizeof text);
    return text;
  }
};

TEST_F(Mounted, DrivesFromTheMountTable) {
  const ULONG expected[DRIVE_COUNT] = {DRIVE_FLOPPY, DRIVE_NONE, DRIVE_FIXED, DRIVE_FIXED, DRIVE_FIXED};
  for (ULONG i = 0; i < DRIVE_COUNT; i++) EXPECT_EQ(driveKind[i], expected[i]) << (char)('A' + i);
  EXPECT_EQ(dt::DriveMountPoint(C), "/");
  EXPECT_EQ(dt::DriveMountPoint(D), "/home");
  EXPECT_EQ(dt::DriveMountPoint(E), "/mnt/share");
}

// 2048-byte units: 100,000 of them with a quarter free are 200,000 KiB, three
// quarters used, however the platform splits a unit into sectors.
TEST_F(Mounted, PollFiguresFromTheFileSystems) {
  PollDisks(NULLHANDLE);
  EXPECT_EQ(shownCount, 3u);
  EXPECT_EQ(sizeKiB[C - 1], 200000u);
  EXPECT_EQ(usedFraction[C - 1], 49152u);
  EXPECT_EQ(usedFraction[D - 1], 0u);
  EXPECT_EQ(usedFraction[E - 1], 65536u);
  EXPECT_EQ(totalSizeKiB, 200000u + 4000u + 4000u);
  EXPECT_EQ(driveOk[A - 1], 0u);  // the floppy is not shown, so not read
}

// 8 TiB and 40 TiB volumes keep their sizes and proportions.
TEST_F(Mounted, VolumesOfManyTebibytes) {
  dt::SetFsAnswer(D, Answer(4096, 2ull << 30, 1ull << 29));
  dt::SetFsAnswer(E, Answer(65536, 40ull << 24, 10ull << 24));
  PollDisks(NULLHANDLE);
  EXPECT_EQ(sizeKiB[D - 1], 8ull << 30);
  EXPECT_EQ(sizeKiB[E - 1], 40ull << 30);
  EXPECT_EQ(usedFraction[D - 1], 49152u);
  EXPECT_EQ(usedFraction[E - 1], 49152u);
  EXPECT_EQ(maxSizeKiB, 40ull << 30);
}

TEST_F(Mounted, AMediumTakenOutIsNotReadable) {
  PollDisks(NULLHANDLE);
  dt::FsAnswer gone;
  gone.error = ENOMEDIUM;
  dt::SetFsAnswer(D, gone);
  PollDisks(NULLHANDLE);
  EXPECT_EQ(driveOk[D - 1], 0u);
  EXPECT_EQ(sizeKiB[D - 1], 4000u);
  EXPECT_EQ(Report(D), "Drive letter: D:\n\nDisk not available\n\n");
}

TEST_F(Mounted, ARemoteDriveReportsItsShare) {
  dt::FsAnswer share = Answer(4096, 1000, 250);
  share.label = "SHARE";
  dt::SetFsAnswer(E, share);
  std::string text = Report(E);
  EXPECT_EQ(text.rfind("Drive letter: E:\nDrive label: SHARE\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n\nThis is a remote drive using the "), std::string::npos) << text;
  EXPECT_NE(text.find(" file system (server:/export)\n\nDisk size (bytes): 4,096,000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPercentage free:   25.00%\n"), std::string::npos) << text;
}

TEST_F(Mounted, ALocalDriveReportsItsSerialNumber) {
  dt::FsAnswer home = Answer(4096, 1000, 500);
  home.uuid = "0000002a-1111-2222-3333-444444444444";
  dt::SetFsAnswer(D, home);
  std::string text = Report(D);
  EXPECT_NE(text.find("\nNo drive label found\nSerial Number: 42\n\nThis is a local drive using the "),
            std::string::npos)
      << text;
}

// A query that never answers fails as not ready after the timeout; until it
// has finished, that drive's queries fail at once and the others go on.
TEST_F(Mounted, AQueryThatNeverAnswers) {
  dt::SetQueryTimeout(200);
  dt::SetFsAnswer(D, Answer(4096, 1000, 500));
  PollDisks(NULLHANDLE);
  ASSERT_EQ(driveOk[D - 1], 1u);
  redrawDisks = 0;
  dt::FsAnswer stuck = Answer(4096, 1000, 500);
  stuck.hang = true;
  dt::SetFsAnswer(D, stuck);
  dt::SetFsAnswer(C, Answer(2048, 100000, 50000));

  PollDisks(NULLHANDLE);
  EXPECT_EQ(driveOk[D - 1], 0u);
  EXPECT_EQ(usedFraction[D - 1], 32768u);  // the last fill stays
  EXPECT_EQ(usedFraction[C - 1], 32768u);
  EXPECT_EQ(redrawDisks, 1u);
  uint32_t probes = dt::ProbeCount(D);

  PollDisks(NULLHANDLE);
  EXPECT_EQ(driveOk[D - 1], 0u);
  EXPECT_EQ(dt::ProbeCount(D), probes);  // failed fast, the stuck call still runs
  EXPECT_EQ(Report(D), "Drive letter: D:\n\nDisk not available\n\n");

  dt::ReleaseHangs();
  ASSERT_TRUE(dt::WaitDriveIdle(D, 5000));
  dt::SetFsAnswer(D, Answer(4096, 1000, 250));
  PollDisks(NULLHANDLE);
  EXPECT_EQ(driveOk[D - 1], 1u);
  EXPECT_EQ(usedFraction[D - 1], 49152u);
}

}  // namespace
