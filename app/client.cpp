// The client window: everything the user sees inside the frame. The paint
// draws both panes into a memory bitmap and copies it in one blit; the
// one-second timer drives the CPU sample and the disk poll; the mouse drags
// the divider or the whole frame.
#include "client.h"

#include "clientparts.h"
#include "help.h"
#include "lodestat.h"
#include "shell.h"
#include "tooltip.h"

ULONG redrawAll;
ULONG cpuSampleReady;
ULONG redrawDisks;

ULONG dividerY;
RECTL cpuPane;
RECTL diskPane;
ULONG graphWidth = 1;

LONG cpuTickCount;
LONG diskTickCount;

void InvalidateClient(void) { WinInvalidateRegion(clientWindow, NULLHANDLE, FALSE); }

static BOOL IsTick(MPARAM mp1) { return SHORT1FROMMP(mp1) == TIMER_ID; }

MRESULT ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return CreateClient(hwnd);
    case WM_PAINT:
      PaintClient(hwnd);
      return 0;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == TIP_TIMER_ID) {
        TooltipTimer();
        return 0;
      }
      [[fallthrough]];
    case WM_TICK:
      if (!IsTick(mp1)) break;
      HandleTick(hwnd);
      return 0;
    case WM_COMMAND:
      return ClientCommand(hwnd, msg, mp1, mp2);
    case WM_HELP:
      DisplayHelpPanel(PANEL_GENERAL);
      return 0;
    case WM_ERASEBACKGROUND:
      return (MRESULT)TRUE;
    case WM_SYSVALUECHANGED:
      // A new system font size: the drive letters and bars are drawn again.
      redrawAll = 1;
      redrawDisks = 1;
      InvalidateClient();
      break;
    case WM_MOUSEMOVE:
      return ClientMouseMove(hwnd, mp1);
    case WM_BUTTON1DOWN:
      HideTooltip();
      return ClientButton1Down(hwnd, mp2);
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_CHAR:
      HideTooltip();
      break;
    case WM_BUTTON1UP:
      return ClientButton1Up(hwnd);
    case WM_BUTTON1DBLCLK:
      return ClientButton1DoubleClick(hwnd);
    case WM_BUTTON2DBLCLK:
      return ClientButton2DoubleClick(hwnd, mp1);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
