// The drive table, the rule that selects the shown drives, and the poll.
// Main thread only.
#pragma once
#include <os2.h>

#define DRIVE_COUNT 26
#define DRIVE_NONE 0
#define DRIVE_FLOPPY 1
#define DRIVE_FIXED 2

extern ULONG usedFraction[DRIVE_COUNT];
extern ULONG driveOk[DRIVE_COUNT];
extern ULONGLONG sizeKiB[DRIVE_COUNT];  // 64-bit: volumes of 4 TiB and more
extern ULONG driveKind[DRIVE_COUNT];
extern ULONG markerPositions[8];
extern ULONGLONG totalSizeKiB;
extern ULONGLONG maxSizeKiB;
extern ULONG shownCount;

void DetectDrives(void);
BOOL IsDriveShown(ULONG drive);
void PollDisks(HWND hwndClient);
