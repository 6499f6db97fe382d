// Puts the program's drive table and disk settings into a known state, so each
// test states only the drives and options it is about.
#pragma once
#include <os2.h>

#include <cstring>

#include "client.h"
#include "diskbars.h"
#include "drives.h"
#include "settings.h"

namespace disktest {

// Palette indexes of the default colour table and the pel colours they give.
constexpr LONG kBackground = CLR_DARKGRAY;
constexpr LONG kDivider = CLR_PALEGRAY;
constexpr LONG kText = CLR_BLACK;
constexpr LONG kFull = CLR_RED;
constexpr LONG kWarning = CLR_YELLOW;
constexpr LONG kUsage = CLR_GREEN;

inline void ResetDisks() {
  std::memset(usedFraction, 0, sizeof usedFraction);
  std::memset(driveOk, 0, sizeof driveOk);
  std::memset(sizeKiB, 0, sizeof sizeKiB);
  std::memset(driveKind, 0, sizeof driveKind);
  std::memset(barLayout, 0, sizeof barLayout);
  totalSizeKiB = 0;
  maxSizeKiB = 0;
  shownCount = 0;
  static const ULONG positions[8] = {102, 256, 338, 512, 676, 768, 922, 973};
  std::memcpy(markerPositions, positions, sizeof markerPositions);
  DiskOptions = DISKOPTIONS{0, 1, {}};
  // The default levels, horizontal bars, no markers.
  DiskDisplayOptions = DISKDISPLAYOPTIONS{180, 43008, 61952, 0, 0, 0, {}};
  ColorTable = COLORTABLE{1, 9, 2, 0, 6, 5, 4};
  redrawAll = 0;
  redrawDisks = 0;
  cpuSampleReady = 0;
  diskTickCount = 0;
}

// A fixed drive that was read: shown under the default selection.
inline void SetDrive(char letter, ULONGLONG kib, ULONG fraction, ULONG ok = 1) {
  ULONG i = (ULONG)(letter - 'A');
  driveKind[i] = i < 2 ? DRIVE_FLOPPY : DRIVE_FIXED;
  DiskOptions.selectedDrives[i] = 1;
  sizeKiB[i] = kib;
  usedFraction[i] = fraction;
  driveOk[i] = ok;
}

// The totals a poll would leave for the drives set so far.
inline void CountShown() {
  shownCount = 0;
  totalSizeKiB = 0;
  maxSizeKiB = 0;
  for (ULONG i = 0; i < DRIVE_COUNT; i++) {
    if (!IsDriveShown(i)) continue;
    shownCount++;
    if (!driveOk[i]) continue;
    totalSizeKiB += sizeKiB[i];
    if (sizeKiB[i] > maxSizeKiB) maxSizeKiB = sizeKiB[i];
  }
}

}  // namespace disktest
