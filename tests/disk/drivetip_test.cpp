// The drive tooltip's text over the platform's drive map and injected
// file-system answers: df's figures (the blocks kept for root count as
// neither used nor free in Use%), the mount point and type, a drive whose
// last poll failed, a floppy without a medium, and the size format.
#include <gtest/gtest.h>

#include <string>

#include "dos/testing.h"
#include "drivetable.h"
#include "drivetip.h"

using namespace disktest;
namespace dt = dos::testing;

namespace {

std::string Size(ULONGLONG bytes) {
  CHAR text[24];
  FormatSize(bytes, text, sizeof text);
  return text;
}

TEST(FormatSize, ThreeFiguresRoundedUpInBinaryUnits) {
  constexpr ULONGLONG KiB = 1024, MiB = KiB << 10, GiB = MiB << 10, TiB = GiB << 10;
  struct Case {
    ULONGLONG bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {1025, "1.1 KiB"},
      {10 * KiB, "10.0 KiB"},
      {99 * KiB + 1000, "100 KiB"},  // 99.98 rounds up past the tenths
      {252 * GiB, "252 GiB"},
      {252 * GiB + 1, "253 GiB"},
      {21 * GiB + 8 * GiB / 10, "21.8 GiB"},
      {1023 * MiB + 1, "1.0 GiB"},  // 1023.000... rounds up to 1024 MiB
      {1023 * MiB, "1023 MiB"},
      {5 * TiB, "5.0 TiB"},
      {18446744073709551615ull, "16.0 EiB"},
  };
  for (const Case& c : cases) EXPECT_EQ(Size(c.bytes), c.text) << c.bytes;
}

TEST(FormatSize, StaysInsideASmallBuffer) {
  CHAR text[6] = "xxxxx";
  FormatSize(252ull << 30, text, 5);
  EXPECT_EQ(std::string(text), "252 ");
}

const char* kMounts =
    "21 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "24 21 8:2 / /home rw,relatime - xfs /dev/sda2 rw\n";

class DriveTip : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisks();
    dt::SetMounts({kMounts, {0}, {}});
    DetectDrives();
  }
  void TearDown() override {
    for (ULONG drive = 1; drive <= DRIVE_COUNT; drive++) dt::WaitDriveIdle(drive, 5000);
    dt::UseSystemMounts();
  }
  static void Answer(ULONG drive, uint64_t units, uint64_t freeToRoot, uint64_t freeToUsers) {
    dt::FsAnswer answer;
    answer.unitBytes = 4096;
    answer.units = units;
    answer.unitsFree = freeToUsers;
    answer.unitsFreeToRoot = freeToRoot;
    dt::SetFsAnswer(drive, answer);
  }
  static std::string Line(char letter, int line) {
    static CHAR lines[2][TIP_LINE_SIZE];
    BuildDriveTip((ULONG)(letter - 'A'), lines[0], lines[1]);
    return lines[line];
  }
};

// 252 GiB of 4-KiB blocks, 21.8 GiB used, 5 % kept for root: df -h says
// 252G size, 21.8G used, 218G available, Use% 10 (21.8 / 239.xx, up).
TEST_F(DriveTip, FiguresAsDfCountsThem) {
  const uint64_t units = 252ull << 18, used = (218ull << 18) / 10, kept = units / 20;
  Answer(3, units, units - used, units - used - kept);
  PollDisks(NULLHANDLE);
  EXPECT_EQ(Line('C', 0), "C: / (ext4)");
  EXPECT_EQ(Line('C', 1), "21.8 GiB of 252 GiB used (10 %), 218 GiB free");
  Answer(4, 1000, 1000, 1000);
  PollDisks(NULLHANDLE);
  EXPECT_EQ(Line('D', 0), "D: /home (xfs)");
  EXPECT_EQ(Line('D', 1), "0 B of 4.0 MiB used (0 %), 4.0 MiB free");
}

TEST_F(DriveTip, AFailedPollSaysNotReady) {
  Answer(3, 1000, 500, 500);
  PollDisks(NULLHANDLE);
  dt::FsAnswer gone;
  gone.error = EIO;
  dt::SetFsAnswer(3, gone);
  PollDisks(NULLHANDLE);
  EXPECT_EQ(Line('C', 0), "C: / (ext4)");
  EXPECT_EQ(Line('C', 1), "not ready");
}

TEST_F(DriveTip, AFloppyWithoutAMedium) {
  EXPECT_EQ(Line('A', 0), "A:");
  EXPECT_EQ(Line('A', 1), "no medium");
}

TEST(DriveSpace, UnknownUntilAQueryAnswers) {
  dt::SetMounts({kMounts, {}, {}});
  DRIVESPACE space{};
  EXPECT_EQ(DosQueryDriveSpace(4, &space), ERROR_NOT_READY);
  EXPECT_EQ(DosQueryDriveSpace(27, &space), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosQueryDriveSpace(4, nullptr), ERROR_INVALID_PARAMETER);
  CHAR mount[4], type[3];
  EXPECT_EQ(DosQueryDriveMount(4, mount, sizeof mount, type, sizeof type), NO_ERROR);
  EXPECT_STREQ(mount, "/ho");  // cut to the buffer, with its zero
  EXPECT_STREQ(type, "xf");
  EXPECT_EQ(DosQueryDriveMount(9, mount, sizeof mount, type, sizeof type), ERROR_INVALID_DRIVE);
  dt::UseSystemMounts();
}

}  // namespace
