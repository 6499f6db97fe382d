// The client window: panes, divider, memory bitmap, timer and commands.
#pragma once
#include <os2.h>

MRESULT ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Redraw requests; only the paint clears them. Main thread only.
extern ULONG redrawAll;
extern ULONG cpuSampleReady;
extern ULONG redrawDisks;

// Layout of the last paint.
extern ULONG dividerY;
extern RECTL cpuPane;
extern RECTL diskPane;
extern ULONG graphWidth;

extern HPS memoryPS;
extern LONG cpuTickCount;
extern LONG diskTickCount;

// Asks for a paint of the whole client, children excluded.
void InvalidateClient(void);
