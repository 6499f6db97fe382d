// Client creation: pointers, the memory device context and presentation
// space every renderer draws into, and the first tick, which takes the first
// CPU sample (waiting for the start-up calibration) and the first disk poll.
#include "client.h"
#include "clientbitmap.h"
#include "clientparts.h"
#include "lodestat.h"
#include "shell.h"
#include "startup.h"
#include "tooltip.h"

HPS memoryPS;
static HDC memoryDC;

static void OpenMemoryPS(void) {
  static CHAR driverName[] = "DISPLAY";
  PSZ openData[3] = {NULL, driverName, NULL};
  memoryDC = DevOpenDC(anchorBlock, OD_MEMORY, "*", 3, (PDEVOPENDATA)openData, NULLHANDLE);
  if (memoryDC == NULLHANDLE) FailStartUp(MSG_MEMORY_DC_FAILED, FALSE);
  SIZEL size = {0, 0};
  memoryPS = GpiCreatePS(anchorBlock, memoryDC, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (memoryPS == NULLHANDLE) FailStartUp(MSG_MEMORY_PS_FAILED, FALSE);
}

MRESULT CreateClient(HWND hwnd) {
  InitPointers();
  RegisterTooltipClass();
  OpenMemoryPS();
  ResetBitmapHeader();
  cpuPane.xLeft = 0;
  diskPane.xLeft = 0;
  diskPane.yBottom = 0;
  cpuTickCount = TICKS_BEFORE_FIRST;
  diskTickCount = TICKS_BEFORE_FIRST;
  WinSendMsg(hwnd, WM_TICK, MPFROMLONG(TIMER_ID), MPVOID);
  return 0;
}
