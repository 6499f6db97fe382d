// The Processor Display Settings dialog: the CPU sample interval, the CPU
// scale markers and mode, the size of one user-defined load, the title bar.
#pragma once
#include <os2.h>

MRESULT CpuDisplayDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
