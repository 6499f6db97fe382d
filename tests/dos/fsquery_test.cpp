// Allocation, volume and attachment answers, errors and the query timeout.
#include <os2.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/testing.h"

namespace {

using dos::testing::FsAnswer;

// The free count is what an ordinary user may still take. The count free to root stays unset here,
// and a test that needs reserved space sets it afterwards.
FsAnswer Figures(uint64_t unitBytes, uint64_t units, uint64_t free, std::string label = "", std::string uuid = "") {
  FsAnswer answer;
  answer.unitBytes = unitBytes;
  answer.units = units;
  answer.unitsFree = free;
  answer.label = label;
  answer.uuid = uuid;
  return answer;
}

// The error is an errno value, which the query has to turn into an OS/2 return code.
FsAnswer Failing(int error) {
  FsAnswer answer;
  answer.error = error;
  return answer;
}

// Takes the answer by value and marks the copy: the query hangs until ReleaseHangs and then gives
// these figures.
FsAnswer Hanging(FsAnswer answer) {
  answer.hang = true;
  return answer;
}

const char* const kMounts =
    "28 1 254:1 / / rw,relatime - ext4 /dev/vda1 rw\n"
    "30 28 8:2 / /boot rw - ext4 /dev/sda2 rw\n"
    "33 28 0:40 / /mnt/nfs rw - nfs4 server:/export rw,vers=4.2\n"
    "34 28 0:41 / /mnt/smb rw - cifs //host/share\\040one rw\n"
    "70 28 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n";
// Drive numbers start at 1 and follow from the table above: / is C, and /boot, /mnt/nfs and
// /mnt/smb get D, E and F in that order. Adding a mount point that sorts between them shifts these
// numbers. Of the two floppies only A has a medium, the mounted /dev/fd0.
constexpr ULONG kFloppyA = 1, kFloppyB = 2, kRoot = 3, kBoot = 4, kNfs = 5, kSmb = 6;

struct FsQuery : ::testing::Test {
  void SetUp() override { dos::testing::SetMounts({kMounts, {0, 1}, {}}); }
  // The timeout is put back as well, since one test shortens it to 100 ms and the setting would
  // outlive that test.
  void TearDown() override {
    dos::testing::UseSystemMounts();
    dos::testing::SetQueryTimeout(2000);
  }
};

// The structure is zeroed first, so a failing query returns defined contents. The return code is
// checked here, so a caller that expects a failure can ignore the result.
FSALLOCATE Alloc(ULONG drive, APIRET expected = NO_ERROR) {
  FSALLOCATE alloc{};
  EXPECT_EQ(expected, DosQueryFSInfo(drive, FSIL_ALLOC, &alloc, sizeof alloc)) << "drive " << drive;
  return alloc;
}

// Counted as df counts: units = f_blocks - f_bfree + f_bavail, available =
// f_bavail, the unit doubling until the count fits 32 bits.
TEST_F(FsQuery, AllocationCountedAsDf) {
  // Marks a case that gives no separate root figure; unitsFreeToRoot is then left unset in the
  // answer.
  constexpr uint64_t kSame = ~0ull;  // f_bfree as f_bavail
  struct Case {
    const char* what;
    uint64_t unitBytes, blocks, bavail, bfree;
    USHORT cbSector;
    ULONG sectorsPerUnit, cUnit, cUnitAvail;
  } cases[] = {
      {"plain", 4096, 100000, 25000, kSame, 512, 8, 100000, 25000},
      {"5 % reserved", 4096, 1000, 250, 300, 512, 8, 950, 250},
      {"all reserved", 1024, 1000, 0, 500, 512, 2, 500, 0},
      {"available > free", 4096, 1000, 400, 100, 512, 8, 1000, 100},
      {"free > total", 4096, 100, 150, 200, 512, 8, 100, 100},
      {"0 blocks", 4096, 0, 0, kSame, 512, 8, 0, 0},
      {"0 blocks, some free", 4096, 0, 7, 9, 512, 8, 0, 0},
      {"512-byte sectors", 512, 7, 7, kSame, 512, 1, 7, 7},
      {"not whole sectors", 1000, 10, 0, kSame, 1000, 1, 10, 0},
      {"16 TiB", 4096, 1ull << 32, 1ull << 30, kSame, 512, 16, 1u << 31, 1u << 29},
      {"16 TiB, 1 TiB reserved: fits undoubled", 4096, 1ull << 32, 1ull << 30, (1ull << 30) + (1ull << 28), 512, 8,
       0xF0000000u, 1u << 30},
      {"1 PiB", 4096, 1ull << 38, 1ull << 36, kSame, 512, 1024, 1u << 31, 1u << 29},
      {"4 PiB, odd units dropped", 4096, (1ull << 40) + 2, 3, kSame, 512, 4096, 1u << 31, 0},
      {"2^64 - 1 blocks", 4096, ~0ull, ~0ull, kSame, 32768, 1u << 29, UINT32_MAX, UINT32_MAX},
  };
  // With 5 % reserved, 1,000 - 300 + 250 gives 950 units. Figures that contradict each other are
  // capped: 400 available of 100 free counts as 100. For 1 PiB, 2^38 units are halved seven times
  // to 2^31 while the sectors per unit grow from 8 to 1,024. At 2^64 - 1 blocks a unit reaches
  // 2^44 bytes, too many 512-byte sectors for 32 bits, so the sector grows to 32,768 bytes and
  // 2^29 of them make a unit.
  for (const Case& c : cases) {
    FsAnswer answer = Figures(c.unitBytes, c.blocks, c.bavail);
    if (c.bfree != kSame) answer.unitsFreeToRoot = c.bfree;
    dos::testing::SetFsAnswer(kBoot, answer);
    FSALLOCATE alloc = Alloc(kBoot);
    EXPECT_EQ(c.cbSector, alloc.cbSector) << c.what;
    EXPECT_EQ(c.sectorsPerUnit, alloc.cSectorUnit) << c.what;
    EXPECT_EQ(c.cUnit, alloc.cUnit) << c.what;
    EXPECT_EQ(c.cUnitAvail, alloc.cUnitAvail) << c.what;
    // Holds for inconsistent input too; used space computed as total minus available would
    // otherwise wrap around.
    EXPECT_LE(alloc.cUnitAvail, alloc.cUnit) << c.what;
  }
  dos::testing::SetFsAnswer(kBoot, Figures(4096, 1ull << 32, 0));
  FSALLOCATE big = Alloc(kBoot);
  // Doubling the unit must not change the size in bytes: 512 x 16 x 2^31 is 2^44, the same as
  // 4,096 x 2^32.
  EXPECT_EQ(16ull << 40, uint64_t(big.cbSector) * big.cSectorUnit * big.cUnit);
  dos::testing::SetFsAnswer(kBoot, Figures(4096, 1ull << 38, 0));
  FSALLOCATE peta = Alloc(kBoot);
  EXPECT_EQ(1ull << 50, uint64_t(peta.cbSector) * peta.cSectorUnit * peta.cUnit);
}

// The serial is made from the first eight hex digits, with the dash of the short form left out,
// and is 0 for a text that is no UUID. Labels are cut to 11 bytes, not characters: the two-byte é
// would take bytes 11 and 12, so it is dropped whole and 10 bytes remain.
TEST_F(FsQuery, VolumeSerialFromUuidAndLabel) {
  struct Case {
    std::string label, uuid;
    ULONG serial;
    std::string shownLabel;
  } cases[] = {
      {"BOOT", "1234abcd-5678-9abc-def0-123456789abc", 0x1234abcd, "BOOT"},
      {"USB", "12AB-CDEF", 0x12abcdef, "USB"},  // FAT's serial
      {"", "", 0, ""},
      {"not-a-uuid", "xyz", 0, "not-a-uuid"},
      {"ABCDEFGHIJKLMN", "", 0, "ABCDEFGHIJK"},
      {"0123456789\xc3\xa9", "", 0, "0123456789"},  // an é is not cut in half
  };
  for (const Case& c : cases) {
    dos::testing::SetFsAnswer(kBoot, Figures(4096, 10, 1, c.label, c.uuid));
    FSINFO info{};
    ASSERT_EQ(NO_ERROR, DosQueryFSInfo(kBoot, FSIL_VOLSER, &info, sizeof info));
    EXPECT_EQ(c.serial, info.ulVSN) << c.uuid;
    EXPECT_EQ(c.shownLabel.size(), info.vol.cch) << c.label;
    EXPECT_EQ(c.shownLabel, std::string(info.vol.szVolLabel)) << c.label;
  }
}

struct Attach {
  APIRET rc;
  USHORT type;
  std::string name, fsd, data;
};

// cb goes in as the buffer size and comes back as the length used, which is why it is a by-value
// parameter the call may overwrite. On failure the buffer is not looked at.
Attach QueryAttach(ULONG drive, ULONG cb = 508) {
  // The alignment allows the byte array to be read as an FSQBUFFER2.
  alignas(4) BYTE buffer[508] = {};
  auto* fsq = reinterpret_cast<PFSQBUFFER2>(buffer);
  Attach a{DosQueryFSAttach("", drive, FSAIL_DRVNUMBER, fsq, &cb), 0, "", "", ""};
  if (a.rc != NO_ERROR) return a;
  const char* name = reinterpret_cast<const char*>(fsq->szName);
  // The three strings lie one behind the other from szName on, each with a terminator its length
  // does not count. The second and third must be found by adding up lengths; the structure's own
  // later members give the wrong place once a name is not empty.
  const char* fsd = name + fsq->cbName + 1;
  const char* data = fsd + fsq->cbFSDName + 1;
  EXPECT_EQ(fsq->cbName, std::strlen(name));
  EXPECT_EQ(fsq->cbFSDName, std::strlen(fsd));
  EXPECT_EQ(fsq->cbFSAData, std::strlen(data));
  // For E: this is 8 + 2 + 4 + 14 + 3 = 31 bytes: header, "E:", "NFS4", "server:/export" and the
  // three terminators.
  EXPECT_EQ(8u + fsq->cbName + fsq->cbFSDName + fsq->cbFSAData + 3, cb) << "the length used";
  return {a.rc, fsq->iType, name, fsd, data};
}

// The file system name comes back in capitals whatever the table says. The source is given for
// remote drives, with \040 turned into a blank, and is empty for local ones. An empty floppy drive
// is not ready, while a number without a letter in the map is an invalid drive.
TEST_F(FsQuery, AttachmentTellsLocalOrRemoteAndTheSource) {
  struct Case {
    ULONG drive;
    Attach expected;
  } cases[] = {
      {kRoot, {NO_ERROR, FSAT_LOCALDRV, "C:", "EXT4", ""}},
      {kNfs, {NO_ERROR, FSAT_REMOTEDRV, "E:", "NFS4", "server:/export"}},
      {kSmb, {NO_ERROR, FSAT_REMOTEDRV, "F:", "CIFS", "//host/share one"}},
      {kFloppyA, {NO_ERROR, FSAT_LOCALDRV, "A:", "VFAT", ""}},
      {kFloppyB, {ERROR_NOT_READY, 0, "", "", ""}},  // no medium
      {20, {ERROR_INVALID_DRIVE, 0, "", "", ""}},
  };
  for (const Case& c : cases) {
    Attach got = QueryAttach(c.drive);
    EXPECT_EQ(c.expected.rc, got.rc) << c.drive;
    EXPECT_EQ(c.expected.type, got.type) << c.drive;
    EXPECT_EQ(c.expected.name, got.name) << c.drive;
    EXPECT_EQ(c.expected.fsd, got.fsd) << c.drive;
    EXPECT_EQ(c.expected.data, got.data) << c.drive;
  }
  // The same 31 bytes with the terminators counted into the strings, less one. The array itself is
  // larger, so the refusal must come from the length passed in.
  ULONG cb = 8 + 3 + 5 + 15 - 1;  // one byte short for E:
  alignas(4) BYTE small[64];
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW,
            DosQueryFSAttach("", kNfs, FSAIL_DRVNUMBER, reinterpret_cast<PFSQBUFFER2>(small), &cb));
  EXPECT_EQ(ERROR_INVALID_LEVEL, DosQueryFSAttach("", kNfs, 9, reinterpret_cast<PFSQBUFFER2>(small), &cb));
}

TEST_F(FsQuery, Errors) {
  dos::testing::SetFsAnswer(kBoot, Failing(ENOMEDIUM));
  dos::testing::SetFsAnswer(kNfs, Failing(EACCES));
  dos::testing::SetFsAnswer(kRoot, Figures(4096, 100, 50));
  Alloc(kBoot, ERROR_NOT_READY);
  Alloc(kNfs, ERROR_ACCESS_DENIED);
  Alloc(20, ERROR_INVALID_DRIVE);
  // 27 lies past Z, while 20 above is a proper letter that no mount has taken; both are told the
  // same way.
  Alloc(27, ERROR_INVALID_DRIVE);
  Alloc(kFloppyB, ERROR_NOT_READY);
  FSALLOCATE alloc;
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW, DosQueryFSInfo(kRoot, FSIL_ALLOC, &alloc, 10));
  FSINFO info;
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW, DosQueryFSInfo(kRoot, FSIL_VOLSER, &info, sizeof info - 1));
  EXPECT_EQ(ERROR_INVALID_LEVEL, DosQueryFSInfo(kRoot, 3, &info, sizeof info));

  // The flags in force are recorded when a query runs. Switching hard errors back on makes no
  // query, so the record still shows the value 2 that was set for the allocation query before it.
  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  EXPECT_EQ(100u, Alloc(kRoot).cUnit);
  DosError(FERR_ENABLEHARDERR);
  EXPECT_EQ(2u, dos::testing::HardErrorFlagsAtLastQuery());

  // The share is unmounted after the start: its mount point now shows the root's figures.
  dos::testing::SetFsAnswer(kNfs, Figures(4096, 100, 50));
  dos::testing::SetLiveMounts("28 1 254:1 / / rw,relatime - ext4 /dev/vda1 rw\n");
  Alloc(kNfs, ERROR_NOT_READY);
  EXPECT_EQ(100u, Alloc(kRoot).cUnit);
}

// Signal 0 sends nothing and just tests that the process exists. An ended child exists until it is
// reaped, so a false result also proves the reaping. The check for a positive number matters
// because kill treats 0 and -1 as groups of processes.
bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

// The stuck helper is set aside and left alone, a new one serves the other
// drives, and the stuck drive fails at once until its helper has answered.
TEST_F(FsQuery, HangingQueryTimesOutThenFailsFastUntilItEnds) {
  // Short enough to keep the test quick; it is also the bound for the fail-at-once check further
  // down.
  dos::testing::SetQueryTimeout(100);
  dos::testing::SetFsAnswer(kRoot, Figures(4096, 100, 50));
  // A first query makes sure a helper is running, so its process number can be compared later.
  Alloc(kRoot);
  const pid_t first = dos::testing::ServingHelper();
  dos::testing::SetFsAnswer(kBoot, Hanging(Figures(4096, 100, 25)));
  // The count goes up by one for the query that times out. The later queries of the same drive
  // must leave it there, which shows that they fail without reaching a helper.
  uint32_t probes = dos::testing::ProbeCount(kBoot);
  Alloc(kBoot, ERROR_NOT_READY);
  EXPECT_EQ(probes + 1, dos::testing::ProbeCount(kBoot));
  EXPECT_EQ(first, dos::testing::StuckHelper(kBoot));
  EXPECT_TRUE(Alive(first)) << "the stuck helper is left to finish";

  // Both queries together have to end within one limit; a single one that waited would already
  // break the bound.
  auto started = std::chrono::steady_clock::now();
  Alloc(kBoot, ERROR_NOT_READY);
  FSINFO info;
  EXPECT_EQ(ERROR_NOT_READY, DosQueryFSInfo(kBoot, FSIL_VOLSER, &info, sizeof info));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100))
      << "fails at once, not after the limit";
  EXPECT_EQ(probes + 1, dos::testing::ProbeCount(kBoot)) << "queries of a stuck drive must not wait again";
  EXPECT_EQ(50u, Alloc(kRoot).cUnitAvail) << "other drives answer meanwhile";
  const pid_t second = dos::testing::ServingHelper();
  EXPECT_NE(first, second);
  EXPECT_TRUE(Alive(second));

  dos::testing::ReleaseHangs();
  // The released helper still has to deliver its late answer, and until then the drive counts as
  // stuck. After that the drive is queried afresh, by the second helper.
  ASSERT_TRUE(dos::testing::WaitDriveIdle(kBoot, 10000));
  EXPECT_EQ(-1, dos::testing::StuckHelper(kBoot));
  EXPECT_EQ(25u, Alloc(kBoot).cUnitAvail);
  EXPECT_EQ(second, dos::testing::ServingHelper()) << "one helper serves every drive";
  // Waits up to about a second, in steps of 10 ms, for the first helper to end. A query is made at
  // each step, so reaping that happens as part of a query gets its chance too.
  for (int i = 0; i < 100 && Alive(first); i++) usleep(10000), Alloc(kRoot);
  EXPECT_FALSE(Alive(first)) << "the late helper ends and is reaped";
}

// A helper that dies, idle or in a query, is replaced at the next query.
TEST_F(FsQuery, ADeadHelperIsReplaced) {
  dos::testing::SetFsAnswer(kRoot, Figures(4096, 100, 50));
  Alloc(kRoot);
  pid_t idle = dos::testing::ServingHelper();
  ASSERT_TRUE(Alive(idle));
  kill(idle, SIGKILL);
  // Gives the signal time to take effect, so the next query meets a helper that is already dead.
  // That query must succeed straight away, with no error shown to the caller.
  usleep(20000);
  EXPECT_EQ(50u, Alloc(kRoot).cUnitAvail);
  pid_t busy = dos::testing::ServingHelper();
  EXPECT_NE(idle, busy);

  dos::testing::SetFsAnswer(kBoot, Hanging(Figures(4096, 100, 25)));
  // Kills the helper about 100 ms into the hanging query, while this thread is blocked in it and
  // well before the 2,000 ms limit. The process number is captured by value, and the thread is
  // joined before anything else is checked.
  std::thread killer([busy] { usleep(100000), kill(busy, SIGKILL); });
  Alloc(kBoot, ERROR_NOT_READY);
  killer.join();
  EXPECT_EQ(-1, dos::testing::StuckHelper(kBoot)) << "a dead helper holds no drive";
  // Replaces the hanging answer, so the query that follows shows the new helper at work on the
  // very drive that failed.
  dos::testing::SetFsAnswer(kBoot, Figures(4096, 100, 25));
  EXPECT_EQ(25u, Alloc(kBoot).cUnitAvail);
}

// Stands outside the FsQuery fixture because it needs the real mount table, which it selects
// itself. It compares the query with what statvfs tells about the same root.
TEST(FsQuerySystem, RootAnswersWithStatvfsFigures) {
  dos::testing::UseSystemMounts();
  struct statvfs st;
  ASSERT_EQ(0, statvfs("/", &st));
  FSALLOCATE alloc = Alloc(kRoot);
  ASSERT_GT(alloc.cUnit, 0u);
  uint64_t bytes = uint64_t(alloc.cbSector) * alloc.cSectorUnit * alloc.cUnit;
  uint64_t unitBytes = uint64_t(alloc.cbSector) * alloc.cSectorUnit;
  // Used and available as df counts them; the root file system is busy, so within 1 %.
  uint64_t dfBytes = uint64_t(st.f_frsize) * (st.f_blocks - st.f_bfree + st.f_bavail);
  EXPECT_NEAR(double(dfBytes), double(bytes), dfBytes / 100.0);
  // The tolerance is 1 % of the whole size and not of the free space, which may be small and
  // changes while other processes write.
  EXPECT_NEAR(double(st.f_frsize) * st.f_bavail, double(unitBytes) * alloc.cUnitAvail, dfBytes / 100.0);
  FSINFO info;
  EXPECT_EQ(NO_ERROR, DosQueryFSInfo(kRoot, FSIL_VOLSER, &info, sizeof info));
  EXPECT_LE(info.vol.cch, 11);
  Attach root = QueryAttach(kRoot);
  EXPECT_EQ(NO_ERROR, root.rc);
  EXPECT_EQ("C:", root.name);
  // Which file system holds the root depends on the machine, so its name just has to be there.
  EXPECT_FALSE(root.fsd.empty());
}

}  // namespace
