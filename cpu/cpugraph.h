// The CPU graph: full redraw from the history, or scroll by one column.
#pragma once
#include <os2.h>

LONG DrawCpuGraph(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, BOOL addNewest);
