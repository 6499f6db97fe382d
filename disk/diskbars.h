// The disk bar chart.
#pragma once
#include <os2.h>

#include "drives.h"

typedef struct _BARLAYOUT {
  ULONG pitch;         // this bar's start to the next one's, across
  ULONG barWidth;      // thickness across
  ULONG barLength;     // length at 100 %
  ULONG letterOffset;  // letter moved along the bar by this much
  ULONG letterShown;
} BARLAYOUT;

// The pane as the bars see it: across and along, and the letter's size in
// those two directions.
typedef struct _BARPANE {
  BOOL vertical;
  ULONG crossExtent;
  ULONG lengthExtent;
  ULONG charAcross;
  ULONG charAlong;
  POINTL start;
} BARPANE;

// Recomputed by every draw, for the shown drives only.
extern BARLAYOUT barLayout[DRIVE_COUNT];

LONG DrawDiskBars(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);

// The steps of the layout that the hit test of the drive report repeats, so
// both see the same bars: the margin before the first bar and a shown drive's
// pitch (its bar plus the gap after it), both across the bars.
ULONG BarMargin(ULONG crossExtent);
ULONG BarPitch(ULONG drive, ULONG crossExtent);

// The layout pass of a draw: pitch, width, length and letter of every shown
// drive. Reads pane->crossExtent, lengthExtent, charAcross and charAlong.
void LayOutDiskBars(const BARPANE* pane);
