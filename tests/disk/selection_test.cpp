// Which drives are shown, polled and reported on.
#include <gtest/gtest.h>

#include "drivetable.h"

using namespace disktest;

namespace {

// Flags count only as exactly 1 or 0; while allButFloppies is 1 the per-drive
// flags are not looked at.
TEST(IsDriveShown, EveryFlagCombination) {
  struct Case {
    ULONG allDisks, allButFloppies, selected, kind;
    BOOL shown;
  } cases[] = {
      // no such drive: never, whatever the flags
      {1, 0, 1, DRIVE_NONE, FALSE},
      {1, 1, 1, DRIVE_NONE, FALSE},
      {0, 0, 1, DRIVE_NONE, FALSE},
      {0, 1, 1, DRIVE_NONE, FALSE},
      // all disks
      {1, 0, 0, DRIVE_FLOPPY, TRUE},
      {1, 1, 0, DRIVE_FLOPPY, TRUE},
      {1, 0, 0, DRIVE_FIXED, TRUE},
      {1, 1, 0, DRIVE_FIXED, TRUE},
      // all but floppies: the selection is ignored
      {0, 1, 0, DRIVE_FIXED, TRUE},
      {0, 1, 1, DRIVE_FIXED, TRUE},
      {0, 1, 1, DRIVE_FLOPPY, FALSE},
      {0, 1, 0, DRIVE_FLOPPY, FALSE},
      // selected drives
      {0, 0, 1, DRIVE_FLOPPY, TRUE},
      {0, 0, 1, DRIVE_FIXED, TRUE},
      {0, 0, 0, DRIVE_FLOPPY, FALSE},
      {0, 0, 0, DRIVE_FIXED, FALSE},
      // values other than 0 and 1 match no rule
      {2, 0, 0, DRIVE_FIXED, FALSE},
      {2, 1, 0, DRIVE_FIXED, TRUE},
      {0, 2, 1, DRIVE_FIXED, FALSE},
      {0, 0, 2, DRIVE_FIXED, FALSE},
  };
  for (const Case& c : cases) {
    ResetDisks();
    ULONG drive = c.kind == DRIVE_FLOPPY ? 1 : 5;
    driveKind[drive] = c.kind;
    DiskOptions.allDisks = c.allDisks;
    DiskOptions.allButFloppies = c.allButFloppies;
    DiskOptions.selectedDrives[drive] = c.selected;
    EXPECT_EQ(IsDriveShown(drive), c.shown) << "allDisks " << c.allDisks << " allButFloppies " << c.allButFloppies
                                            << " selected " << c.selected << " kind " << c.kind;
  }
}

TEST(IsDriveShown, IndexesPastZAreNotDrives) {
  ResetDisks();
  DiskOptions.allDisks = 1;
  EXPECT_FALSE(IsDriveShown(DRIVE_COUNT));
  EXPECT_FALSE(IsDriveShown(0xffffffffu));
}

}  // namespace
