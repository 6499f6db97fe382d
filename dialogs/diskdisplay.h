// The Disk Display Settings dialog: the disk poll interval, the warning and
// full levels, the bar geometry, the disk scale markers and the title bar.
#pragma once
#include <os2.h>

MRESULT DiskDisplayDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
