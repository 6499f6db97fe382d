// The disk monitor over the platform's own drive map and file-system
// queries. Fed an injected mount table and per-drive answers: detection from
// the mounts, poll figures of large volumes, a remote drive's report, and a
// drive whose query never answers. On real ext4 images on loop devices (as
// root): the bar's fill in pels and the report's figures against df.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dos/testing.h"
#include "drivestatus.h"
#include "drivetable.h"
#include "support/memoryps.h"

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

// --- Real file systems ---------------------------------------------------------

struct Df {
  uint64_t used = 0, avail = 0;
  int pcent = -1;
};

// df --output=used,avail,pcent in bytes, for one mount point.
Df DfOf(const std::string& point) {
  Df df;
  std::string command = "df -B1 --output=used,avail,pcent '" + point + "' 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char header[128];
    unsigned long long used, avail;
    if (fgets(header, sizeof header, pipe) && fscanf(pipe, "%llu %llu %d%%", &used, &avail, &df.pcent) == 3)
      df.used = used, df.avail = avail;
    pclose(pipe);
  }
  return df;
}

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Non-sparse, on the disk before df or the monitor look.
bool Fill(const std::string& path, size_t mib) {
  std::vector<char> block(1 << 20, 'x');
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  for (size_t i = 0; i < mib; i++) std::fwrite(block.data(), 1, block.size(), out);
  bool ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0;
  return std::fclose(out) == 0 && ok;
}

uint64_t NumberAfter(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  if (at == std::string::npos) return ~0ull;
  std::string digits;
  for (size_t i = at + label.size(); i < text.size() && (isdigit((unsigned char)text[i]) || text[i] == ','); i++)
    if (text[i] != ',') digits += text[i];
  return digits.empty() ? ~0ull : std::stoull(digits);
}

double PercentFree(const std::string& text) {
  size_t at = text.find("Percentage free: ");
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 17);
}

// The loop mounts stay in a mount namespace of this test's own, out of the
// sight of every other program on the machine. Taken before any test starts
// a file-system helper, which must live in it too.
bool privateMounts = false;
struct PrivateMounts : ::testing::Environment {
  void SetUp() override {
    privateMounts =
        geteuid() == 0 && unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
};
const ::testing::Environment* const privateMountsEnvironment = ::testing::AddGlobalTestEnvironment(new PrivateMounts);

class LoopMounted : public ::testing::Test {
 protected:
  std::string work;
  std::vector<std::string> points;
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "loop mounts need root";
    if (!privateMounts) GTEST_SKIP() << "no mount namespace of our own";
    char pattern[] = "/tmp/lodestat-loop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work = pattern;
    dt::UseSystemMounts();
  }
  void TearDown() override {
    for (const std::string& point : points) umount2(point.c_str(), MNT_DETACH);
    if (!work.empty()) Shell("rm -rf '" + work + "'");
    dt::UseSystemMounts();
  }
  // An ext4 image with `reserve` % kept for root, labelled with its name in
  // capitals, with a UUID whose first word is `serial`, mounted; "" when refused.
  std::string Mount(const std::string& name, int reserve, unsigned serial = 1) {
    std::string image = work + "/" + name + ".img";
    std::string point = work + "/" + name;
    if (!Shell("truncate -s 64M '" + image + "'") || !Shell("mkdir -p '" + point + "'")) return "";
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "%08x-1111-2222-3333-444444444444", serial);
    if (!Shell("mkfs.ext4 -q -F -L " + Label(name) + " -U " + uuid + " -m " + std::to_string(reserve) + " '" + image +
               "'"))
      return "";
    if (!Shell("mount -o loop '" + image + "' '" + point + "'")) return "";
    points.push_back(point);
    return point;
  }
  static std::string Label(std::string name) {
    for (char& c : name) c = char(toupper((unsigned char)c));
    return name;
  }
  // The letter index of a mount point in a freshly detected table; -1 if none.
  static int DriveAt(const std::string& point) {
    for (ULONG drive = 1; drive <= DRIVE_COUNT; drive++)
      if (dt::DriveMountPoint(drive) == point) return int(drive - 1);
    return -1;
  }
};

// The top of the fill in the middle of the only bar, -1 when nothing is filled.
LONG FillTop(const MemoryPS& ps, LONG x, LONG height) {
  LONG top = -1;
  for (LONG y = 0; y < height; y++) {
    LONG pel = ps.Pel(x, y);
    if (pel == kUsage || pel == kWarning || pel == kFull) top = y;
  }
  return top;
}

// mkfs.ext4 -m 0, 5 and 50: the blocks kept for root are neither used nor
// free, so the bar reads df's Use% and the report df's Avail. Root (this
// test) may write into the reserve: the last image is full, as df says.
std::string ImageName(size_t index) { return "m" + std::to_string(index); }

TEST_F(LoopMounted, BarAndReportAgreeWithDf) {
  struct Case {
    int reserve;
    size_t fillMiB;
  } cases[] = {{0, 40}, {5, 20}, {50, 10}, {50, 30}};
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    std::string point = Mount(ImageName(i), c.reserve, unsigned(40 + i));
    if (point.empty()) GTEST_SKIP() << "no mkfs.ext4 or loop devices here";
    ASSERT_TRUE(Fill(point + "/fill", c.fillMiB)) << c.reserve;
  }
  ResetDisks();
  DetectDrives();
  DiskOptions.allButFloppies = 0;
  DiskDisplayOptions.vertical = 1;
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "-m " << c.reserve << ", " << c.fillMiB << " MiB");
    std::string point = work + "/" + ImageName(i);
    int drive = DriveAt(point);
    ASSERT_GE(drive, 2) << "no letter for " << point;
    std::memset(DiskOptions.selectedDrives, 0, sizeof DiskOptions.selectedDrives);
    DiskOptions.selectedDrives[drive] = 1;
    PollDisks(NULLHANDLE);
    ASSERT_EQ(driveOk[drive], 1u);
    Df df = DfOf(point);
    ASSERT_GE(df.pcent, 0) << "df gave nothing for " << point;

    // A pane 1001 pels high: bars 1000 long, so a pel is a tenth of a percent.
    MemoryPS ps{201, 1002};
    ps.Fill(CLR_WHITE);
    DrawDiskBars(ps.hps, 0, 0, 200, 1001);
    double expected = 1000.0 * df.used / double(df.used + df.avail);
    LONG top = FillTop(ps, 100, 1002);
    EXPECT_NEAR(top, expected, 1.0) << "df: " << df.used << " used, " << df.avail << " avail";

    static CHAR text[REPORT_TEXT_SIZE];
    BuildDriveReport(ULONG(drive), text, sizeof text);
    std::string report = text;
    // The label is read from the file system itself (no udev links here).
    EXPECT_NE(report.find("Drive label: " + Label(ImageName(i)) + "\n"), std::string::npos) << report;
    // The serial number is the first word of the file system's UUID.
    EXPECT_NE(report.find("\nSerial Number: " + std::to_string(40 + i) + "\n"), std::string::npos) << report;
    EXPECT_EQ(NumberAfter(report, "Disk size (bytes): "), df.used + df.avail) << report;
    EXPECT_EQ(NumberAfter(report, "Free space (bytes): "), df.avail) << report;
    double free = PercentFree(report);
    EXPECT_NEAR(free, 100.0 * df.avail / double(df.used + df.avail), 0.0051) << report;
    EXPECT_GE(free, 100 - df.pcent - 0.005) << report;  // df rounds Use% up
    EXPECT_LT(free, 100 - df.pcent + 1.005) << report;
    std::printf(
        "-m %2d, %2zu MiB: df used %llu avail %llu Use%% %d; bar filled to %ld of 1000 pels (df: %.1f); report size "
        "%llu, free %llu, %.2f%% free\n",
        c.reserve, c.fillMiB, (unsigned long long)df.used, (unsigned long long)df.avail, df.pcent, long(top), expected,
        (unsigned long long)NumberAfter(report, "Disk size (bytes): "),
        (unsigned long long)NumberAfter(report, "Free space (bytes): "), free);
  }
}

}  // namespace
