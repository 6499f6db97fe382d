// Process-wide handles set once at start-up, and the frame controls switch.
#pragma once
#include <os2.h>

#define CLIENT_CLASS "Lodestat"
#define TIMER_ID 4
#define WM_TICK (WM_USER + 2)

extern HAB anchorBlock;
extern HMQ messageQueue;
extern HWND frameWindow;
extern HWND clientWindow;
extern HWND frameControls[4];  // title bar, system menu, min/max, menu bar

void ShowFrameControls(BOOL show);
