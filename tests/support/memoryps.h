// A memory device context, presentation space and selected bitmap, set up
// the way the client window sets up its own, with read-back of the pels.
#pragma once
#include <os2.h>

#include <cstdint>
#include <vector>

#include "gpi/surface.h"

struct MemoryPS {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;

  MemoryPS(LONG width, LONG height) {
    static CHAR driverName[] = "DISPLAY";
    PSZ openData[3] = {nullptr, driverName, nullptr};
    hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 3, (PDEVOPENDATA)openData, NULLHANDLE);
    SIZEL size = {0, 0};
    hps = GpiCreatePS(NULLHANDLE, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 header = {};
    header.cbFix = sizeof header;
    header.cx = (ULONG)width;
    header.cy = (ULONG)height;
    header.cPlanes = 1;
    header.cBitCount = 4;
    hbm = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
  }
  ~MemoryPS() {
    GpiSetBitmap(hps, NULLHANDLE);
    GpiDeleteBitmap(hbm);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
  }
  MemoryPS(const MemoryPS&) = delete;
  MemoryPS& operator=(const MemoryPS&) = delete;

  // The colour index of a pel, or CLR_NOINDEX outside the bitmap.
  LONG Pel(LONG x, LONG y) const {
    POINTL at = {x, y};
    return GpiQueryPel(hps, &at);
  }
  const gpi::Surface& Surface() const { return *gpi::SurfaceOf(hps); }
  std::vector<uint32_t> Pels() const { return Surface().Pels(); }
  void Fill(LONG color) {
    GpiSetColor(hps, color);
    POINTL origin = {0, 0}, corner = {Surface().width - 1, Surface().height - 1};
    GpiMove(hps, &origin);
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
  }
};
