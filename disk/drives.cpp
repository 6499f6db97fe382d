// The drive table: which letters exist, which are floppies, and how full and
// how large each shown drive was at the last poll. Built once by DetectDrives
// from the logical drive map, refreshed by PollDisks from the client's timer.
// Everything here runs on the main thread; nothing is locked.
#include "drives.h"

#include "client.h"
#include "settings.h"

ULONG usedFraction[DRIVE_COUNT];
ULONG driveOk[DRIVE_COUNT];
ULONGLONG sizeKiB[DRIVE_COUNT];
ULONG driveKind[DRIVE_COUNT];
// 10, 25, 33, 50, 66, 75, 90 and 95 % of 1024, rounded to nearest.
ULONG markerPositions[8] = {102, 256, 338, 512, 676, 768, 922, 973};
ULONGLONG totalSizeKiB;
ULONGLONG maxSizeKiB;
ULONG shownCount;

// A drive other than A: and B: counts as readable and empty until the first
// poll, so it gets a bar at once; a floppy waits for a medium.
static void EnterDrive(ULONG drive) {
  BOOL floppy = drive < 2;
  driveKind[drive] = floppy ? DRIVE_FLOPPY : DRIVE_FIXED;
  DiskOptions.selectedDrives[drive] = 1;
  driveOk[drive] = floppy ? 0 : 1;
  usedFraction[drive] = 0;
  if (!floppy) sizeKiB[drive] = 1;
}

void DetectDrives(void) {
  ULONG current = 0;
  ULONG map = 0;
  DosQueryCurrentDisk(&current, &map);
  for (ULONG drive = 0; drive < DRIVE_COUNT; drive++) {
    if (map & (1u << drive)) EnterDrive(drive);
  }
}

// While allButFloppies is 1 the per-drive flags are not consulted, so a floppy
// shows only with allDisks.
BOOL IsDriveShown(ULONG drive) {
  if (drive >= DRIVE_COUNT || driveKind[drive] == DRIVE_NONE) return FALSE;
  if (DiskOptions.allDisks == 1) return TRUE;
  if (DiskOptions.allButFloppies == 1) return driveKind[drive] == DRIVE_FIXED;
  return DiskOptions.allButFloppies == 0 && DiskOptions.selectedDrives[drive] == 1;
}

// A file system that claims more free units than it has reads as empty
// rather than as a negative fill.
static ULONG UsedFraction(ULONG unitsFree, ULONG units) {
  if (unitsFree >= units) return 0;
  return (ULONG)(65536.0 - ((double)unitsFree / (double)units) * 65536.0);
}

// Reads one drive's allocation; a failed read or a drive of no units leaves
// the last fill and size in place and only drops driveOk.
static void ReadDrive(ULONG drive) {
  FSALLOCATE alloc = {};
  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  APIRET rc = DosQueryFSInfo(drive + 1, FSIL_ALLOC, &alloc, sizeof alloc);
  DosError(FERR_ENABLEHARDERR);
  if (rc != NO_ERROR || alloc.cUnit == 0) {
    driveOk[drive] = 0;
    return;
  }
  driveOk[drive] = 1;
  usedFraction[drive] = UsedFraction(alloc.cUnitAvail, alloc.cUnit);
  // Units below 128 bytes count as 128 bytes.
  ULONGLONG unit128 = ((ULONGLONG)alloc.cbSector * alloc.cSectorUnit) >> 7;
  if (unit128 == 0) unit128 = 1;
  sizeKiB[drive] = ((ULONGLONG)alloc.cUnit * unit128) >> 3;
  totalSizeKiB += sizeKiB[drive];
  if (sizeKiB[drive] > maxSizeKiB) maxSizeKiB = sizeKiB[drive];
}

// Redraws only when a shown drive's fill or state changed or the number of
// shown drives did; a size change alone (another medium, same fill) does not.
void PollDisks(HWND hwndClient) {
  BOOL changed = FALSE;
  ULONG previousCount = shownCount;
  shownCount = 0;
  totalSizeKiB = 0;
  maxSizeKiB = 0;
  for (ULONG drive = 0; drive < DRIVE_COUNT; drive++) {
    if (!IsDriveShown(drive)) continue;
    shownCount++;
    ULONG oldFraction = usedFraction[drive];
    ULONG oldOk = driveOk[drive];
    ReadDrive(drive);
    if (usedFraction[drive] != oldFraction || driveOk[drive] != oldOk) changed = TRUE;
  }
  if (changed || shownCount != previousCount) {
    redrawDisks = 1;
    redrawAll = 1;
    WinInvalidateRegion(hwndClient, NULLHANDLE, FALSE);
  }
  diskTickCount = 0;
}
