// The bitmap lives from the first paint and is replaced only when the
// client's size changes, so a paint with nothing new costs one blit.
#include "clientbitmap.h"

#include <string.h>

#include "client.h"

static HBITMAP memoryBitmap;
static BITMAPINFOHEADER2 bitmapHeader;
static ULONG bitmapWidth;
static ULONG bitmapHeight;
static POINTL blitPoints[3];

void ResetBitmapHeader(void) {
  memset(&bitmapHeader, 0, sizeof bitmapHeader);
  bitmapHeader.cbFix = sizeof bitmapHeader;
  bitmapHeader.cPlanes = 1;
  bitmapHeader.cBitCount = 4;
  bitmapWidth = 0;
  bitmapHeight = 0;
}

BOOL FitBitmapToClient(HPS hpsPaint, const RECTL* client) {
  ULONG width = client->xRight - client->xLeft;
  ULONG height = client->yTop - client->yBottom;
  if (width == bitmapWidth && height == bitmapHeight) return FALSE;
  blitPoints[0] = {client->xLeft, client->yBottom};
  blitPoints[1] = {client->xRight, client->yTop};
  blitPoints[2] = {0, 0};
  bitmapWidth = width;
  bitmapHeight = height;
  bitmapHeader.cx = width;
  bitmapHeader.cy = height;
  if (memoryBitmap != NULLHANDLE) {
    GpiSetBitmap(memoryPS, NULLHANDLE);
    GpiDeleteBitmap(memoryBitmap);
  }
  memoryBitmap = GpiCreateBitmap(hpsPaint, &bitmapHeader, 0, NULL, NULL);
  GpiSetBitmap(memoryPS, memoryBitmap);
  return TRUE;
}

void BlitBitmap(HPS hpsPaint) { GpiBitBlt(hpsPaint, memoryPS, 3, blitPoints, ROP_SRCCOPY, BBO_IGNORE); }
