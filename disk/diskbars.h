// The disk bar chart.
#pragma once
#include <os2.h>

LONG DrawDiskBars(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);

// The steps of the layout that the hit test of the drive report repeats, so
// both see the same bars: the margin before the first bar and a shown drive's
// pitch (its bar plus the gap after it), both across the bars.
ULONG BarMargin(ULONG crossExtent);
ULONG BarPitch(ULONG drive, ULONG crossExtent);
