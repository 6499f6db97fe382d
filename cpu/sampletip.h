// The figures of a CPU graph column that the tooltip over it shows.
#pragma once
#include <os2.h>

#define SAMPLE_TIP_SIZE 64

// The ring position of the sample that column x of a graph between xLeft
// and xRight shows (the newest at xRight - 1), as the full redraw lays them.
ULONG SampleUnderColumn(LONG xLeft, LONG xRight, LONG x);
// Line 1: the load in whole percent ("37 %"). Line 2: the local time it was
// taken ("14:03:12"), or "before the last start".
void BuildSampleTip(ULONG position, PSZ line1, PSZ line2);
