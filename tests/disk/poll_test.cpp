// Drive detection from the logical drive map and the disk poll: figures,
// failures, totals, change detection and the hard-error switch around each
// query. File-system answers are given raw (see rawanswers.h).
#include <gtest/gtest.h>

#include <cstring>

#include "drivetable.h"
#include "rawanswers.h"

using namespace disktest;

namespace {

constexpr HWND kClient = 77;

class Poll : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisks();
    ClearRaw();
  }
  void TearDown() override { ClearRaw(); }
  // Detects drives from `map` and polls once, forgetting the calls so far.
  // Every drive of the map is answered here, by default 75 % full.
  void Start(ULONG map) {
    for (ULONG i = 0; i < DRIVE_COUNT; i++)
      if (map & (1u << i)) Raw((char)('A' + i));
    RawDriveMap(map);
    DetectDrives();
    PollDisks(kClient);
    Calls().clear();
    redrawAll = redrawDisks = 0;
  }
  bool Redrawn() {
    bool asked = false;
    for (const std::string& call : Calls()) asked |= call == "invalidate 77 0 0";
    return redrawAll == 1 && redrawDisks == 1 && asked;
  }
  bool NotRedrawn() {
    for (const std::string& call : Calls())
      if (call.rfind("invalidate", 0) == 0) return false;
    return redrawAll == 0 && redrawDisks == 0;
  }
};

constexpr ULONG Bit(char letter) { return 1u << (letter - 'A'); }

TEST_F(Poll, DetectionByTheDriveMap) {
  struct Case {
    ULONG map;
    const char* floppies;
    const char* others;
  } cases[] = {
      {Bit('A') | Bit('C') | Bit('D'), "A", "CD"},
      {Bit('C') | Bit('Z'), "", "CZ"},
      {Bit('A') | Bit('B'), "AB", ""},
      {0, "", ""},
      {0xffffffffu, "AB", "CDEFGHIJKLMNOPQRSTUVWXYZ"},  // bits past Z: mean nothing
  };
  for (const Case& c : cases) {
    ResetDisks();
    RawDriveMap(c.map);
    DetectDrives();
    for (ULONG i = 0; i < DRIVE_COUNT; i++) {
      char letter = (char)('A' + i);
      SCOPED_TRACE(testing::Message() << "map " << std::hex << c.map << " drive " << letter);
      bool floppy = std::strchr(c.floppies, letter) != nullptr;
      bool other = std::strchr(c.others, letter) != nullptr;
      EXPECT_EQ(driveKind[i], floppy ? DRIVE_FLOPPY : other ? DRIVE_FIXED : DRIVE_NONE);
      EXPECT_EQ(DiskOptions.selectedDrives[i], floppy || other ? 1u : 0u);
      // A floppy waits for a medium; another drive counts as readable and empty.
      EXPECT_EQ(driveOk[i], other ? 1u : 0u);
      EXPECT_EQ(sizeKiB[i], other ? 1u : 0u);
      EXPECT_EQ(usedFraction[i], 0u);
    }
  }
}

// 512-byte sectors, 4 per unit, 100,000 units of which 25,000 free.
TEST_F(Poll, WorkedFigures) {
  Raw('C').alloc = {0, 4, 100000, 25000, 512};
  Start(Bit('C'));
  EXPECT_EQ(sizeKiB[2], 200000u);
  EXPECT_EQ(usedFraction[2], 49152u);
  EXPECT_EQ(driveOk[2], 1u);
  EXPECT_EQ(shownCount, 1u);
  EXPECT_EQ(totalSizeKiB, 200000u);
  EXPECT_EQ(maxSizeKiB, 200000u);
  EXPECT_EQ(diskTickCount, 0);
}

TEST_F(Poll, FillAndSizeFromTheAllocation) {
  struct Case {
    FSALLOCATE alloc;
    ULONG fraction;
    ULONGLONG kib;
  } cases[] = {
      {{0, 8, 1000, 1000, 512}, 0, 4000},                        // all free
      {{0, 8, 1000, 0, 512}, 65536, 4000},                       // none free
      {{0, 1, 1000, 1, 512}, 65470, 500},                        // 65536 - 65.536, truncated
      {{0, 1, 1000, 500, 64}, 32768, 125},                       // 64-byte units count as 128
      {{0, 1, 1000, 1500, 512}, 0, 500},                         // more free than there is: empty
      {{0, 1, 0xffffffffu, 0, 4096}, 65536, 0xffffffffull * 4},  // 16 TiB
      {{0, 64, 0xffffffffu, 0x7fffffffu, 4096}, 32768, 0xffffffffull * 256},
  };
  for (const Case& c : cases) {
    ResetDisks();
    Raw('D').alloc = c.alloc;
    Start(Bit('D'));
    SCOPED_TRACE(testing::Message() << c.alloc.cbSector << " x " << c.alloc.cSectorUnit << " x " << c.alloc.cUnit);
    EXPECT_EQ(usedFraction[3], c.fraction);
    EXPECT_EQ(sizeKiB[3], c.kib);
    EXPECT_EQ(totalSizeKiB, c.kib);
  }
}

// Totals count only the drives read at this poll; sizes far beyond 32 bits add up.
TEST_F(Poll, TotalsAndLargestOfTheReadableDrives) {
  Raw('C').alloc = {0, 1, 0xffffffffu, 0, 4096};
  Raw('D').alloc = {0, 64, 0xffffffffu, 0, 4096};
  Raw('E').alloc = {0, 8, 1000, 0, 512};
  Raw('F').alloc = {0, 8, 1000, 0, 512};
  Start(Bit('C') | Bit('D') | Bit('E') | Bit('F'));
  Raw('E').allocRc = ERROR_NOT_READY;
  Raw('F').alloc.cUnit = 0;
  PollDisks(kClient);
  EXPECT_EQ(shownCount, 4u);
  EXPECT_EQ(totalSizeKiB, 0xffffffffull * 4 + 0xffffffffull * 256);
  EXPECT_EQ(maxSizeKiB, 0xffffffffull * 256);
  EXPECT_EQ(sizeKiB[4], 4000u);  // E keeps its last size
}

TEST_F(Poll, AFailingDriveKeepsItsFiguresAndIsRedrawnOnce) {
  Raw('C').alloc = {0, 4, 100000, 25000, 512};
  Start(Bit('C'));
  Raw('C').allocRc = ERROR_NOT_READY;
  PollDisks(kClient);
  EXPECT_EQ(driveOk[2], 0u);
  EXPECT_EQ(usedFraction[2], 49152u);
  EXPECT_EQ(sizeKiB[2], 200000u);
  EXPECT_EQ(totalSizeKiB, 0u);
  EXPECT_TRUE(Redrawn());

  Calls().clear();
  redrawAll = redrawDisks = 0;
  PollDisks(kClient);
  EXPECT_TRUE(NotRedrawn());

  Raw('C').allocRc = NO_ERROR;
  PollDisks(kClient);
  EXPECT_EQ(driveOk[2], 1u);
  EXPECT_TRUE(Redrawn());
}

TEST_F(Poll, ADriveOfNoUnitsIsNotReadable) {
  Raw('C').alloc = {0, 4, 100000, 25000, 512};
  Start(Bit('C'));
  Raw('C').alloc = {0, 4, 0, 0, 512};
  PollDisks(kClient);
  EXPECT_EQ(driveOk[2], 0u);
  EXPECT_EQ(usedFraction[2], 49152u);
  EXPECT_TRUE(Redrawn());
}

TEST_F(Poll, OnlyAChangedFillOrStateOrCountIsRedrawn) {
  Raw('C').alloc = {0, 4, 100000, 25000, 512};
  Raw('D').alloc = {0, 4, 100000, 50000, 512};
  Start(Bit('C') | Bit('D'));

  PollDisks(kClient);  // nothing changed
  EXPECT_TRUE(NotRedrawn());
  EXPECT_EQ(diskTickCount, 0);

  Raw('D').alloc = {0, 8, 100000, 50000, 512};  // another medium, same fill
  PollDisks(kClient);
  EXPECT_EQ(sizeKiB[3], 400000u);
  EXPECT_TRUE(NotRedrawn());

  Raw('D').alloc.cUnitAvail = 49000;
  PollDisks(kClient);
  EXPECT_TRUE(Redrawn());

  Calls().clear();
  redrawAll = redrawDisks = 0;
  DiskOptions.allButFloppies = 0;
  DiskOptions.selectedDrives[3] = 0;
  PollDisks(kClient);
  EXPECT_EQ(shownCount, 1u);
  EXPECT_TRUE(Redrawn());
}

TEST_F(Poll, NoShownDriveLeavesZeroTotalsAndRedrawsOnce) {
  Start(Bit('C') | Bit('D'));
  DiskOptions.allButFloppies = 0;
  std::memset(DiskOptions.selectedDrives, 0, sizeof DiskOptions.selectedDrives);
  PollDisks(kClient);
  EXPECT_EQ(shownCount, 0u);
  EXPECT_EQ(totalSizeKiB, 0u);
  EXPECT_EQ(maxSizeKiB, 0u);
  EXPECT_TRUE(Redrawn());
  for (const std::string& call : Calls()) EXPECT_EQ(call.rfind("alloc", 0), std::string::npos) << call;
}

// Pop-ups are off around each single query and on again right after it, the
// floppies are not read under the default selection, and drives go in order.
TEST_F(Poll, EachQueryRunsWithPopUpsOff) {
  Raw('D').allocRc = ERROR_NOT_READY;
  Start(Bit('A') | Bit('C') | Bit('D'));
  PollDisks(kClient);
  const std::vector<std::string> expected = {"error 2", "alloc C", "error 1", "error 2", "alloc D", "error 1"};
  EXPECT_EQ(Calls(), expected);
}

TEST_F(Poll, FloppiesArePolledWhenAllDisksAreShown) {
  Raw('A').allocRc = ERROR_NOT_READY;
  DiskOptions.allDisks = 1;
  Start(Bit('A') | Bit('C'));
  EXPECT_EQ(shownCount, 2u);
  EXPECT_EQ(driveOk[0], 0u);
  EXPECT_EQ(driveOk[2], 1u);
}

}  // namespace
