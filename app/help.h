// Help: one help instance for the program, associated with the frame.
#pragma once
#include <os2.h>

extern HWND helpInstance;    // 0 until created
extern ULONG helpAvailable;  // 1 once created and associated; help does nothing while 0

void InitHelp(void);
void DestroyHelp(void);
void ShowGeneralHelp(void);
void ShowUsingHelp(void);
void ShowHelpIndex(void);
void DisplayHelpPanel(ULONG panel);
