// The drive map built from mount tables.
#include <os2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/testing.h"

namespace {

using dos::testing::MountFixture;

// Lines in the form of /proc/self/mountinfo: the third field is the device number, the fifth the
// mount point, and the file system type and source follow the lone dash.
const char* const kRootOnly =
    "22 28 0:21 / /proc rw - proc proc rw\n"
    "28 1 254:1 / / rw,relatime - ext4 /dev/vda1 rw\n";

// Root, /boot and its EFI part, /home, a share, a medium whose mount point
// has a blank, and what must not get a letter: tmpfs, a snap image, a bind
// mount of a file, /home mounted a second time, and /data hidden by a later
// mount on the same point.
const char* const kDesktop =
    "22 28 0:21 / /proc rw,nosuid - proc proc rw\n"
    "28 1 254:1 / / rw,relatime - ext4 /dev/vda1 rw\n"
    "30 28 8:2 / /boot rw,relatime shared:2 - ext4 /dev/sda2 rw\n"
    "31 30 8:1 / /boot/efi rw shared:3 master:1 - vfat /dev/sda1 rw,fmask=0077\n"
    "32 28 8:3 / /home rw - ext4 /dev/sda3 rw\n"
    "33 28 0:40 / /mnt/nfs rw - nfs4 server:/export rw,vers=4.2\n"
    "34 28 0:41 / /tmp rw - tmpfs tmpfs rw\n"
    "35 28 7:0 / /snap/core/123 ro - squashfs /dev/loop0 ro\n"
    "36 28 8:4 /file.txt /srv/file.txt rw - ext4 /dev/sda4 rw\n"
    "37 28 8:3 /user /srv/home-again rw - ext4 /dev/sda3 rw\n"
    "38 28 8:17 / /media/My\\040Disk rw - exfat /dev/sdb1 rw\n"
    "39 28 8:33 / /data rw - ext4 /dev/sdc1 rw\n"
    "40 39 0:42 / /data rw - tmpfs tmpfs rw\n"
    "41 22 0:43 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n";

// Lists the map as "letter=mount point". Bit 0 of the map is A, while drive numbers start at 1, so
// drive 3 is bit 2, C, which is also the expected current drive.
std::vector<std::string> Letters() {
  ULONG current = 0, map = 0;
  EXPECT_EQ(NO_ERROR, DosQueryCurrentDisk(&current, &map));
  EXPECT_EQ(3u, current);
  std::vector<std::string> letters;
  for (ULONG drive = 1; drive <= 26; ++drive)
    if (map & (1u << (drive - 1)))
      letters.push_back(std::string(1, char('A' + drive - 1)) + "=" + dos::testing::DriveMountPoint(drive));
  return letters;
}

struct DriveMap : ::testing::Test {
  // Puts the system's own table back, so a fixture does not leak into later tests.
  void TearDown() override { dos::testing::UseSystemMounts(); }
};

TEST_F(DriveMap, FromMountTables) {
  std::string many = kRootOnly;
  // Thirty mounts compete for the 23 letters D to Z, so d00 to d22 get one and the last seven go
  // without. Differing device numbers keep them from counting as repeated mounts.
  for (int i = 0; i < 30; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "%d 28 8:%d / /mnt/d%02d rw - xfs /dev/sd%d rw\n", 50 + i, 100 + i, i, i);
    many += line;
  }
  std::vector<std::string> manyLetters = {"C=/"};
  for (int i = 0; i < 23; ++i)
    manyLetters.push_back(std::string(1, char('D' + i)) + "=/mnt/d" + (i < 10 ? "0" : "") + std::to_string(i));

  struct Case {
    const char* what;
    // The fixture holds the mount table, the floppy units and the mount points that are files.
    // Letters follow the order of mount points and not of table lines: /media/My Disk gets G
    // before /mnt/nfs, which stands earlier in the table. Floppies take A and B with an empty
    // mount point, medium or not, and root is C even with an empty table.
    MountFixture fixture;
    std::vector<std::string> letters;
  } cases[] = {
      {"root only", {kRootOnly, {}, {}}, {"C=/"}},
      {"desktop",
       {kDesktop, {}, {"/srv/file.txt"}},
       {"C=/", "D=/boot", "E=/boot/efi", "F=/home", "G=/media/My Disk", "H=/mnt/nfs"}},
      {"container root on overlay",
       {"60 50 0:55 / / rw - overlay overlay rw,lowerdir=/l\n"
        "61 60 0:56 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n",
        {},
        {}},
       {"C=/"}},
      {"more mounts than letters", {many, {}, {}}, manyLetters},
      {"floppies, one with a medium",
       {std::string(kRootOnly) + "70 28 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n", {0, 1}, {}},
       {"A=", "B=", "C=/"}},
      {"no table at all", {"", {}, {}}, {"C=/"}},
  };
  for (const Case& c : cases) {
    dos::testing::SetMounts(c.fixture);
    EXPECT_EQ(c.letters, Letters()) << c.what;
  }
}

TEST_F(DriveMap, IsKeptUntilATestReplacesIt) {
  dos::testing::SetMounts({kDesktop, {}, {}});
  ASSERT_EQ("/boot", dos::testing::DriveMountPoint(4));
  // SetLiveMounts changes what counts as mounted now without building the letters anew, which
  // SetMounts does. Drive 4 is D.
  dos::testing::SetLiveMounts(kRootOnly);  // everything but "/" unmounted
  EXPECT_EQ("/boot", dos::testing::DriveMountPoint(4)) << "the letters stay for the life of the process";
}

// Runs on the machine's real mounts, so beyond C for the root nothing can be expected.
TEST_F(DriveMap, SystemTableHasTheRootAsC) {
  std::vector<std::string> letters = Letters();
  ASSERT_FALSE(letters.empty());
  EXPECT_NE(letters.end(), std::find(letters.begin(), letters.end(), "C=/"));
}

}  // namespace
