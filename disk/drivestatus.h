// The drive status report shown for a button-2 double-click on a bar.
#pragma once
#include <os2.h>

void ShowDriveStatus(HWND hwndOwner, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG x, LONG y);
// Decimal with a ',' before every group of three digits; answers the length.
ULONG FormatThousands(ULONGLONG value, PSZ buffer, ULONG cbBuffer);
// The report text for a drive index; the box shows it.
void BuildDriveReport(ULONG drive, PSZ text, ULONG cbText);
