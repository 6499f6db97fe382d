// Allocation, volume and attachment answers, errors and the query timeout.
#include <os2.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/testing.h"

namespace {

using dos::testing::FsAnswer;

FsAnswer Figures(uint64_t unitBytes, uint64_t units, uint64_t free, std::string label = "", std::string uuid = "") {
  FsAnswer answer;
  answer.unitBytes = unitBytes;
  answer.units = units;
  answer.unitsFree = free;
  answer.label = label;
  answer.uuid = uuid;
  return answer;
}

FsAnswer Failing(int error) {
  FsAnswer answer;
  answer.error = error;
  return answer;
}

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
constexpr ULONG kFloppyA = 1, kFloppyB = 2, kRoot = 3, kBoot = 4, kNfs = 5, kSmb = 6;

struct FsQuery : ::testing::Test {
  void SetUp() override { dos::testing::SetMounts({kMounts, {0, 1}, {}}); }
  void TearDown() override {
    dos::testing::UseSystemMounts();
    dos::testing::SetQueryTimeout(2000);
  }
};

FSALLOCATE Alloc(ULONG drive, APIRET expected = NO_ERROR) {
  FSALLOCATE alloc{};
  EXPECT_EQ(expected, DosQueryFSInfo(drive, FSIL_ALLOC, &alloc, sizeof alloc)) << "drive " << drive;
  return alloc;
}

TEST_F(FsQuery, AllocationFieldsHoldTheTruth) {
  struct Case {
    uint64_t unitBytes, units, free;
    USHORT cbSector;
    ULONG sectorsPerUnit, cUnit, cUnitAvail;
  } cases[] = {
      {4096, 100000, 25000, 512, 8, 100000, 25000},
      {512, 7, 7, 512, 1, 7, 7},
      {1000, 10, 0, 1000, 1, 10, 0},                                      // not whole sectors
      {4096, 1ull << 32, 1ull << 30, 512, 16, 1u << 31, 1u << 29},        // 16 TiB
      {4096, (1ull << 40) + 2, 3, 512, 4096, 1u << 31, 0},  // 4 PiB: 2-MiB units, the odd ones dropped
  };
  for (const Case& c : cases) {
    dos::testing::SetFsAnswer(kBoot, Figures(c.unitBytes, c.units, c.free));
    FSALLOCATE alloc = Alloc(kBoot);
    EXPECT_EQ(c.cbSector, alloc.cbSector) << c.units;
    EXPECT_EQ(c.sectorsPerUnit, alloc.cSectorUnit) << c.units;
    EXPECT_EQ(c.cUnit, alloc.cUnit) << c.units;
    EXPECT_EQ(c.cUnitAvail, alloc.cUnitAvail) << c.units;
  }
  dos::testing::SetFsAnswer(kBoot, Figures(4096, 1ull << 32, 0));
  FSALLOCATE big = Alloc(kBoot);
  EXPECT_EQ(16ull << 40, uint64_t(big.cbSector) * big.cSectorUnit * big.cUnit);
}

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

Attach QueryAttach(ULONG drive, ULONG cb = 508) {
  alignas(4) BYTE buffer[508] = {};
  auto* fsq = reinterpret_cast<PFSQBUFFER2>(buffer);
  Attach a{DosQueryFSAttach("", drive, FSAIL_DRVNUMBER, fsq, &cb), 0, "", "", ""};
  if (a.rc != NO_ERROR) return a;
  const char* name = reinterpret_cast<const char*>(fsq->szName);
  const char* fsd = name + fsq->cbName + 1;
  const char* data = fsd + fsq->cbFSDName + 1;
  EXPECT_EQ(fsq->cbName, std::strlen(name));
  EXPECT_EQ(fsq->cbFSDName, std::strlen(fsd));
  EXPECT_EQ(fsq->cbFSAData, std::strlen(data));
  EXPECT_EQ(8u + fsq->cbName + fsq->cbFSDName + fsq->cbFSAData + 3, cb) << "the length used";
  return {a.rc, fsq->iType, name, fsd, data};
}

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
  ULONG cb = 8 + 3 + 5 + 15 - 1;  // one byte short for E:
  alignas(4) BYTE small[64];
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW, DosQueryFSAttach("", kNfs, FSAIL_DRVNUMBER, reinterpret_cast<PFSQBUFFER2>(small), &cb));
  EXPECT_EQ(ERROR_INVALID_LEVEL, DosQueryFSAttach("", kNfs, 9, reinterpret_cast<PFSQBUFFER2>(small), &cb));
}

TEST_F(FsQuery, Errors) {
  dos::testing::SetFsAnswer(kBoot, Failing(ENOMEDIUM));
  dos::testing::SetFsAnswer(kNfs, Failing(EACCES));
  dos::testing::SetFsAnswer(kRoot, Figures(4096, 100, 50));
  Alloc(kBoot, ERROR_NOT_READY);
  Alloc(kNfs, ERROR_ACCESS_DENIED);
  Alloc(20, ERROR_INVALID_DRIVE);
  Alloc(27, ERROR_INVALID_DRIVE);
  Alloc(kFloppyB, ERROR_NOT_READY);
  FSALLOCATE alloc;
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW, DosQueryFSInfo(kRoot, FSIL_ALLOC, &alloc, 10));
  FSINFO info;
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW, DosQueryFSInfo(kRoot, FSIL_VOLSER, &info, sizeof info - 1));
  EXPECT_EQ(ERROR_INVALID_LEVEL, DosQueryFSInfo(kRoot, 3, &info, sizeof info));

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

TEST_F(FsQuery, HangingQueryTimesOutThenFailsFastUntilItEnds) {
  dos::testing::SetQueryTimeout(100);
  dos::testing::SetFsAnswer(kBoot, Hanging(Figures(4096, 100, 25)));
  dos::testing::SetFsAnswer(kRoot, Figures(4096, 100, 50));
  uint32_t probes = dos::testing::ProbeCount(kBoot);
  Alloc(kBoot, ERROR_NOT_READY);
  EXPECT_EQ(probes + 1, dos::testing::ProbeCount(kBoot));
  Alloc(kBoot, ERROR_NOT_READY);
  FSINFO info;
  EXPECT_EQ(ERROR_NOT_READY, DosQueryFSInfo(kBoot, FSIL_VOLSER, &info, sizeof info));
  EXPECT_EQ(probes + 1, dos::testing::ProbeCount(kBoot)) << "queries of a stuck drive must not wait again";
  EXPECT_EQ(50u, Alloc(kRoot).cUnitAvail) << "other drives answer meanwhile";

  dos::testing::ReleaseHangs();
  ASSERT_TRUE(dos::testing::WaitDriveIdle(kBoot, 10000));
  EXPECT_EQ(25u, Alloc(kBoot).cUnitAvail);
}

TEST(FsQuerySystem, RootAnswersWithStatvfsFigures) {
  dos::testing::UseSystemMounts();
  struct statvfs st;
  ASSERT_EQ(0, statvfs("/", &st));
  FSALLOCATE alloc = Alloc(kRoot);
  ASSERT_GT(alloc.cUnit, 0u);
  uint64_t bytes = uint64_t(alloc.cbSector) * alloc.cSectorUnit * alloc.cUnit;
  EXPECT_EQ(uint64_t(st.f_frsize) * st.f_blocks, bytes);
  FSINFO info;
  EXPECT_EQ(NO_ERROR, DosQueryFSInfo(kRoot, FSIL_VOLSER, &info, sizeof info));
  EXPECT_LE(info.vol.cch, 11);
  Attach root = QueryAttach(kRoot);
  EXPECT_EQ(NO_ERROR, root.rc);
  EXPECT_EQ("C:", root.name);
  EXPECT_FALSE(root.fsd.empty());
}

}  // namespace
