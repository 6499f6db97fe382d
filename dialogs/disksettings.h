// The Disk Settings dialog: which drives the disk pane shows.
#pragma once
#include <os2.h>

MRESULT DiskSettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
