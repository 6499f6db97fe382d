// A memory presentation space with a bitmap selected, as the client paints
// into, and read-back of its pels as colour indexes.
#pragma once
#include <os2.h>

namespace disktest {

struct MemoryPS {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;

  MemoryPS(LONG width, LONG height) {
    hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size = {width, height};
    hps = GpiCreatePS(NULLHANDLE, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 header = {};
    header.cbFix = sizeof header;
    header.cx = (ULONG)width;
    header.cy = (ULONG)height;
    header.cPlanes = 1;
    header.cBitCount = 24;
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

  LONG Pel(LONG x, LONG y) const {
    POINTL at = {x, y};
    return GpiQueryPel(hps, &at);
  }
};

}  // namespace disktest
