// The drive status report: finds the bar under the pointer the way the chart
// laid it out, then shows what the file system says about that drive in a
// Retry/Cancel box. Each showing queries the drive afresh; the drive table
// only serves to find the bar.
#include "drivestatus.h"

#include <cstdio>
#include <cstring>

#include "diskbars.h"
#include "drives.h"
#include "settings.h"

#define ATTACH_BUFFER_SIZE 508
#define TITLE_SIZE 50

// A text being built; it is cut rather than overrun, though REPORT_TEXT_SIZE
// leaves room for every answer the queries can give.
typedef struct _REPORTTEXT {
  PSZ text;
  ULONG size;
  ULONG length;
} REPORTTEXT;

static CHAR reportText[REPORT_TEXT_SIZE];

// Copies at most `limit` characters of `source`, stopping at its zero.
static void AppendLimited(REPORTTEXT* report, PCSZ source, ULONG limit) {
  for (ULONG i = 0; i < limit && source[i] != 0 && report->length + 1 < report->size; i++)
    report->text[report->length++] = source[i];
  report->text[report->length] = 0;
}

static void Append(REPORTTEXT* report, PCSZ source) { AppendLimited(report, source, report->size); }

static void AppendNumber(REPORTTEXT* report, PCSZ format, ULONG value) {
  CHAR number[50];
  std::snprintf(number, sizeof number, format, (unsigned long)value);
  Append(report, number);
}

static void AppendGrouped(REPORTTEXT* report, ULONGLONG value) {
  CHAR grouped[53];
  FormatThousands(value, grouped, sizeof grouped);
  Append(report, grouped);
}

ULONG FormatThousands(ULONGLONG value, PSZ buffer, ULONG cbBuffer) {
  if (cbBuffer == 0) return 0;
  CHAR digits[32];
  int count = std::snprintf(digits, sizeof digits, "%llu", (unsigned long long)value);
  ULONG length = 0;
  int counter = ((count - 1) % 3) + 1;
  for (int i = 0; i < count && length + 1 < cbBuffer; i++) {
    if (counter == 0) {
      buffer[length++] = ',';
      counter = 2;
      if (length + 1 >= cbBuffer) break;
    } else {
      counter--;
    }
    buffer[length++] = digits[i];
  }
  buffer[length] = 0;
  return length;
}

// Label and serial number; FALSE when the drive does not answer at all.
static BOOL ReportVolume(REPORTTEXT* report, ULONG drive) {
  union {
    FSINFO info;
    BYTE raw[20];
  } volume = {};
  if (DosQueryFSInfo(drive + 1, FSIL_VOLSER, &volume, sizeof volume) != NO_ERROR) {
    Append(report, "\n\nDisk not available\n\n");
    return FALSE;
  }
  if (volume.info.vol.cch == 0) {
    Append(report, "\nNo drive label found");
  } else {
    Append(report, "\nDrive label: ");
    AppendLimited(report, volume.info.vol.szVolLabel, sizeof volume.info.vol.szVolLabel - 1);
  }
  if (volume.info.ulVSN == 0)
    Append(report, "\nNo serial number found");
  else
    AppendNumber(report, "\nSerial Number: %lu", volume.info.ulVSN);
  return TRUE;
}

static USHORT AttachField(const BYTE* raw, ULONG offset) {
  USHORT value;
  std::memcpy(&value, raw + offset, sizeof value);
  return value;
}

// The strings behind the four lengths follow one another, each with its zero;
// they are read no further than the buffer reaches.
static void AppendAttachString(REPORTTEXT* report, const BYTE* raw, ULONG offset) {
  if (offset < ATTACH_BUFFER_SIZE) AppendLimited(report, (PCSZ)raw + offset, ATTACH_BUFFER_SIZE - offset);
}

static void ReportAttach(REPORTTEXT* report, ULONG drive) {
  union {
    FSQBUFFER2 header;
    BYTE raw[ATTACH_BUFFER_SIZE];
  } attach = {};
  ULONG cbAttach = ATTACH_BUFFER_SIZE;
  APIRET rc = DosQueryFSAttach("", drive + 1, FSAIL_DRVNUMBER, &attach.header, &cbAttach);
  if (rc != NO_ERROR) {
    Append(report, "\n\nDisk file system information not available");
    AppendNumber(report, " (%lu)", rc);
    return;
  }
  USHORT type = AttachField(attach.raw, 0);
  ULONG fsdName = 8 + AttachField(attach.raw, 2) + 1;
  ULONG fsaData = fsdName + AttachField(attach.raw, 4) + 1;
  if (type == FSAT_LOCALDRV) Append(report, "\n\nThis is a local drive");
  if (type == FSAT_REMOTEDRV) Append(report, "\n\nThis is a remote drive");
  if (AttachField(attach.raw, 4) != 0) {
    Append(report, " using the ");
    AppendAttachString(report, attach.raw, fsdName);
    Append(report, " file system");
  }
  if (AttachField(attach.raw, 6) != 0) {
    Append(report, " (");
    AppendAttachString(report, attach.raw, fsaData);
    Append(report, ")");
  }
}

// A drive that answers with no units has nothing free: 0.00 % rather than
// the "nan" or "inf" a division by zero would print.
static void AppendPercentFree(REPORTTEXT* report, ULONG unitsFree, ULONG units) {
  double percent = units == 0 ? 0.0 : (double)unitsFree / (double)units * 100.0;
  CHAR number[50];
  std::snprintf(number, sizeof number, "%7.2f%%", percent);
  Append(report, "\nPercentage free: ");
  Append(report, number);
}

static void ReportAllocation(REPORTTEXT* report, ULONG drive) {
  FSALLOCATE alloc = {};
  if (DosQueryFSInfo(drive + 1, FSIL_ALLOC, &alloc, sizeof alloc) != NO_ERROR) {
    Append(report, "\n\nDisk size information not available\n\n");
    return;
  }
  ULONGLONG unitBytes = (ULONGLONG)alloc.cbSector * alloc.cSectorUnit;
  Append(report, "\n\nDisk size (bytes): ");
  AppendGrouped(report, unitBytes * alloc.cUnit);
  Append(report, "\nFree space (bytes): ");
  AppendGrouped(report, unitBytes * alloc.cUnitAvail);
  AppendPercentFree(report, alloc.cUnitAvail, alloc.cUnit);
  Append(report, "\n\nNumber of Clusters on disk: ");
  AppendGrouped(report, alloc.cUnit);
  Append(report, "\nNumber of Clusters available: ");
  AppendGrouped(report, alloc.cUnitAvail);
  Append(report, "\nClusters / Sector: ");
  AppendGrouped(report, alloc.cSectorUnit);
  Append(report, "\nBytes / Sector: ");
  AppendGrouped(report, alloc.cbSector);
  Append(report, "\n\n");
}

// Pop-ups stay off from the first query until the text is complete, on
// every path.
void BuildDriveReport(ULONG drive, PSZ text, ULONG cbText) {
  if (cbText == 0) return;
  REPORTTEXT report = {text, cbText, 0};
  CHAR name[3] = {(CHAR)('A' + drive), ':', 0};
  text[0] = 0;
  Append(&report, "Drive letter: ");
  Append(&report, name);
  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  if (ReportVolume(&report, drive)) {
    ReportAttach(&report, drive);
    ReportAllocation(&report, drive);
  }
  DosError(FERR_ENABLEHARDERR);
}

static ULONG Extent(LONG low, LONG high) { return high > low ? (ULONG)(high - low) : 0; }

// Each strip is a whole pitch thick, so a point on a gap belongs to the bar
// before it; on the border of two strips the earlier drive wins.
LONG DriveAtPoint(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG x, LONG y) {
  if (shownCount == 0) return -1;
  BOOL vertical = DiskDisplayOptions.vertical == 1;
  ULONG crossExtent = vertical ? Extent(xLeft, xRight) : Extent(yBottom, yTop);
  LONG lengthExtent = (LONG)(vertical ? Extent(yBottom, yTop) : Extent(xLeft, xRight));
  LONG margin = (LONG)BarMargin(crossExtent);
  LONG start = vertical ? xLeft + margin : yTop - margin;
  for (ULONG drive = 0; drive < DRIVE_COUNT; drive++) {
    if (!IsDriveShown(drive)) continue;
    LONG pitch = (LONG)BarPitch(drive, crossExtent);
    if (vertical) {
      if (x >= start && x <= start + pitch && y >= yBottom && y <= yBottom + lengthExtent) return (LONG)drive;
      start += pitch;
    } else {
      if (y <= start && y >= start - pitch && x >= xLeft && x <= xLeft + lengthExtent) return (LONG)drive;
      start -= pitch;
    }
  }
  return -1;
}

void ShowDriveStatus(HWND hwndOwner, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG x, LONG y) {
  LONG drive = DriveAtPoint(xLeft, yBottom, xRight, yTop, x, y);
  if (drive < 0) return;
  CHAR title[TITLE_SIZE];
  std::snprintf(title, sizeof title, "Drive Status for %c:", (char)('A' + drive));
  ULONG answer;
  do {
    BuildDriveReport((ULONG)drive, reportText, sizeof reportText);
    answer = WinMessageBox(HWND_DESKTOP, hwndOwner, reportText, title, 5, MB_RETRYCANCEL | MB_MOVEABLE);
  } while (answer == MBID_RETRY);
}
