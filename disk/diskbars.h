// The disk bar chart.
#pragma once
#include <os2.h>

LONG DrawDiskBars(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);
