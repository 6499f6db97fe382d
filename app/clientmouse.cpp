// The divider: idle (arrow), over it within 3 pels (sizing pointer), or
// dragged. A drag ends only on a button-1 release that reaches the client,
// which stores the new position. Button 1 elsewhere drags the whole frame.
#include "client.h"
#include "clientparts.h"
#include "drivestatus.h"
#include "profilekeys.h"
#include "settings.h"
#include "shell.h"
#include "tooltip.h"

// Turns mouse events into divider moves, frame moves, tooltips and the drive status display. While
// nothing is dragged, each move records in pointerOverDivider whether the divider is within reach,
// and a press of button 1 reads that flag to choose between dragging the divider and tracking the
// frame. During a drag each move updates sizePercent and asks for a repaint. InitPointers has to
// run before the first move, because it loads the pointers and clears both flags.
#define DIVIDER_GRIP 3
#define SNAP_HIGH 62258  // above 95 % the CPU pane disappears
#define SNAP_LOW 3278    // below 5 % the disk pane disappears

static HPOINTER arrowPointer;
static HPOINTER sizePointer;
static ULONG draggingDivider;
static ULONG pointerOverDivider;

void InitPointers(void) {
  arrowPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  sizePointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZENS, FALSE);
  draggingDivider = 0;
  pointerOverDivider = 0;
}

static void Hover(ULONG x, ULONG y) {
  // Signed, since an unsigned difference would wrap below the divider: y 98 with dividerY 100
  // gives -2, which is within the grip.
  LONG distance = (LONG)y - (LONG)dividerY;
  BOOL over = distance >= -DIVIDER_GRIP && distance <= DIVIDER_GRIP;
  WinSetPointer(HWND_DESKTOP, over ? sizePointer : arrowPointer);
  pointerOverDivider = over ? 1 : 0;
  if (over)
    HideTooltip();
  else
    TooltipPointerMoved((LONG)x, (LONG)y);
}

ULONG SnapToEdges(ULONG percent) {
  if (percent > SNAP_HIGH) return LOADUNIT_FULL;
  if (percent < SNAP_LOW) return 0;
  return percent;
}

static void Drag(HWND hwnd, ULONG y) {
  HideTooltip();
  // Provisional: the next paint recomputes dividerY from sizePercent, and only then does a snapped
  // divider jump to its edge.
  dividerY = y;
  RECTL client;
  WinQueryWindowRect(hwnd, &client);
  ULONG height = client.yTop - client.yBottom;
  // A client without height keeps its old share, which avoids a division by zero.
  if (height != 0) sizePercent = SnapToEdges((y * LOADUNIT_FULL) / height);
  redrawAll = 1;
  redrawDisks = 1;
  InvalidateClient();
  WinSetPointer(HWND_DESKTOP, sizePointer);
  pointerOverDivider = 1;
}

MRESULT ClientMouseMove(HWND hwnd, MPARAM mp1) {
  ULONG y = SHORT2FROMMP(mp1);
  if (draggingDivider)
    Drag(hwnd, y);
  else
    Hover(SHORT1FROMMP(mp1), y);
  return (MRESULT)TRUE;
}

MRESULT ClientButton1Down(HWND hwnd, MPARAM mp2) {
  if (pointerOverDivider || draggingDivider) {
    draggingDivider = 1;
    return (MRESULT)FALSE;
  }
  return WinSendMsg(frameWindow, WM_TRACKFRAME, MPFROMSHORT(SHORT1FROMMP(mp2) | TF_MOVE), MPVOID);
}

MRESULT ClientButton1Up(HWND hwnd) {
  if (draggingDivider) {
    draggingDivider = 0;
    WinSetPointer(HWND_DESKTOP, arrowPointer);
    pointerOverDivider = 0;
    WriteProfileKey(KEY_SIZE_PERCENT);
  }
  return (MRESULT)FALSE;
}

MRESULT ClientButton1DoubleClick(HWND hwnd) {
  CpuDisplayOptions.showTitleBar = CpuDisplayOptions.showTitleBar == 0 ? 1 : 0;
  ShowFrameControls(CpuDisplayOptions.showTitleBar);
  return (MRESULT)FALSE;
}

MRESULT ClientButton2DoubleClick(HWND hwnd, MPARAM mp1) {
  ULONG x = SHORT1FROMMP(mp1);
  ULONG y = SHORT2FROMMP(mp1);
  // The divider row belongs to the CPU pane, so a click with y equal to dividerY shows nothing.
  if (draggingDivider || y >= dividerY) return (MRESULT)FALSE;
  ShowDriveStatus(clientWindow, diskPane.xLeft, diskPane.yBottom, diskPane.xRight, diskPane.yTop, x, y);
  return (MRESULT)TRUE;
}
