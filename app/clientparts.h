// The pieces of the client window procedure, one file each.
#pragma once
#include <os2.h>

MRESULT CreateClient(HWND hwnd);  // clientcreate.cpp
void PaintClient(HWND hwnd);      // clientpaint.cpp
void HandleTick(HWND hwnd);       // clienttick.cpp
void InitPointers(void);          // clientmouse.cpp
MRESULT ClientMouseMove(HWND hwnd, MPARAM mp1);
MRESULT ClientButton1Down(HWND hwnd, MPARAM mp2);
MRESULT ClientButton1Up(HWND hwnd);
MRESULT ClientButton1DoubleClick(HWND hwnd);
MRESULT ClientButton2DoubleClick(HWND hwnd, MPARAM mp1);
ULONG SnapToEdges(ULONG percent);                                     // a divider within 5 % of an edge goes to it
MRESULT ClientCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // clientcommands.cpp

#define TICKS_BEFORE_FIRST 3601  // one more than the longest interval: the first tick runs both jobs
