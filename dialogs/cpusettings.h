// The Processor Settings dialog: the three start-up options of the CPU
// monitor, and the two boxes that re-calibrate or reset the average at once.
#pragma once
#include <os2.h>

MRESULT CpuSettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
