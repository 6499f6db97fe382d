// The drive tooltip's text. Sizes are those the last disk poll read, never a
// fresh query: a dead network share must not hold the tooltip up. The mount
// point and type come from the drive map, which touches no file system.
#include "drivetip.h"

#include <cstdio>

#include "drives.h"

static const char* const sizeUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
#define LAST_UNIT (sizeof sizeUnits / sizeof *sizeUnits - 1)

static ULONGLONG CeilDiv(unsigned __int128 value, ULONGLONG divisor) {
  return (ULONGLONG)(value / divisor + (value % divisor != 0));
}

// Tenths below 100 of a unit, whole units from 100 on; a figure that rounds
// up to 1024 of a unit is one of the next.
void FormatSize(ULONGLONG bytes, PSZ text, ULONG cbText) {
  if (bytes < 1024) {
    std::snprintf(text, cbText, "%llu B", (unsigned long long)bytes);
    return;
  }
  ULONG unit = 1;
  ULONGLONG divisor = 1024;
  while (unit < LAST_UNIT && bytes / divisor >= 1024) {
    divisor <<= 10;
    unit++;
  }
  ULONGLONG tenths = CeilDiv((unsigned __int128)bytes * 10, divisor);
  ULONGLONG whole = CeilDiv(bytes, divisor);
  if (tenths < 1000)
    std::snprintf(text, cbText, "%llu.%llu %s", (unsigned long long)(tenths / 10), (unsigned long long)(tenths % 10),
                  sizeUnits[unit]);
  else if (whole >= 1024 && unit < LAST_UNIT)
    std::snprintf(text, cbText, "1.0 %s", sizeUnits[unit + 1]);
  else
    std::snprintf(text, cbText, "%llu %s", (unsigned long long)whole, sizeUnits[unit]);
}

static void BuildUsage(ULONG drive, PSZ line) {
  DRIVESPACE space;
  if (!driveOk[drive] || DosQueryDriveSpace(drive + 1, &space) != NO_ERROR) {
    std::snprintf(line, TIP_LINE_SIZE, "not ready");
    return;
  }
  // Use% as df rounds it: up, of what is used plus what may still be written.
  ULONGLONG counted = space.cbUsed + space.cbAvailable;
  if (counted < space.cbUsed) counted = space.cbUsed;
  ULONGLONG percent = counted ? CeilDiv((unsigned __int128)space.cbUsed * 100, counted) : 0;
  CHAR used[24], size[24], available[24];
  FormatSize(space.cbUsed, used, sizeof used);
  FormatSize(space.cbSize, size, sizeof size);
  FormatSize(space.cbAvailable, available, sizeof available);
  std::snprintf(line, TIP_LINE_SIZE, "%s of %s used (%llu %%), %s free", used, size, (unsigned long long)percent,
                available);
}

void BuildDriveTip(ULONG drive, PSZ line1, PSZ line2) {
  CHAR mountPoint[TIP_LINE_SIZE] = "";
  CHAR fsType[32] = "";
  APIRET rc = DosQueryDriveMount(drive + 1, mountPoint, sizeof mountPoint, fsType, sizeof fsType);
  if (rc == NO_ERROR)
    std::snprintf(line1, TIP_LINE_SIZE, "%c: %s (%s)", (char)('A' + drive), mountPoint, fsType);
  else
    std::snprintf(line1, TIP_LINE_SIZE, "%c:", (char)('A' + drive));
  if (rc == ERROR_NOT_READY)
    std::snprintf(line2, TIP_LINE_SIZE, "no medium");
  else
    BuildUsage(drive, line2);
}
