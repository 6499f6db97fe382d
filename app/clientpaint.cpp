// The paint pipeline: lay out the panes, let each renderer bring its pane up
// to date in the memory bitmap as the redraw flags ask, copy it in one blit.
#include "client.h"
#include "clientbitmap.h"
#include "clientparts.h"
#include "cpugraph.h"
#include "diskbars.h"
#include "drives.h"
#include "settings.h"

// The divider row is the CPU pane's bottom row; the disk pane lies below it.
static void LayOutPanes(ULONG width, ULONG height) {
  dividerY = (height * sizePercent) >> 16;
  cpuPane.xLeft = 0;
  cpuPane.xRight = width;
  cpuPane.yTop = height;
  diskPane.xLeft = 0;
  diskPane.yBottom = 0;
  diskPane.xRight = width;
  if (shownCount == 0) {
    cpuPane.yBottom = 0;
    diskPane.yTop = 0;
  } else {
    cpuPane.yBottom = dividerY;
    diskPane.yTop = dividerY == 0 ? 0 : dividerY - 1;
  }
}

static void DrawPanes(void) {
  if (sizePercent != LOADUNIT_FULL) {
    if (redrawAll)
      DrawCpuGraph(memoryPS, cpuPane.xLeft, cpuPane.yBottom, cpuPane.xRight, cpuPane.yTop, FALSE);
    else if (cpuSampleReady)
      DrawCpuGraph(memoryPS, cpuPane.xLeft, cpuPane.yBottom, cpuPane.xRight, cpuPane.yTop, TRUE);
  }
  if (redrawDisks && shownCount != 0 && sizePercent != 0)
    DrawDiskBars(memoryPS, diskPane.xLeft, diskPane.yBottom, diskPane.xRight, diskPane.yTop);
  cpuSampleReady = 0;
  redrawDisks = 0;
  redrawAll = 0;
}

void PaintClient(HWND hwnd) {
  HPS hpsPaint = WinBeginPaint(hwnd, NULLHANDLE, NULL);
  RECTL client;
  WinQueryWindowRect(hwnd, &client);
  ULONG width = client.xRight - client.xLeft;
  ULONG height = client.yTop - client.yBottom;
  graphWidth = width;
  LayOutPanes(width, height);
  if (FitBitmapToClient(hpsPaint, &client)) {
    redrawAll = 1;
    redrawDisks = 1;
  }
  DrawPanes();
  BlitBitmap(hpsPaint);
  WinEndPaint(hpsPaint);
}
