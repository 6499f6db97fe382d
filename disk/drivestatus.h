// The drive status report shown for a button-2 double-click on a bar.
#pragma once
#include <os2.h>

// Room for the longest report: the fixed texts and numbers take under 400
// bytes, the label 11, and the attach answer at most its 508-byte buffer.
#define REPORT_TEXT_SIZE 1024

void ShowDriveStatus(HWND hwndOwner, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG x, LONG y);
// The shown drive whose strip (bar plus the gap after it) holds (x, y) in the
// disk pane given, or -1.
LONG DriveAtPoint(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG x, LONG y);
// Decimal with a ',' before every group of three digits; answers the length.
ULONG FormatThousands(ULONGLONG value, PSZ buffer, ULONG cbBuffer);
// The report text for a drive index; the box shows it.
void BuildDriveReport(ULONG drive, PSZ text, ULONG cbText);
