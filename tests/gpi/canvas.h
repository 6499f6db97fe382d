// A memory device context, presentation space and selected bitmap, the way
// the client window sets them up, with pel read-back in API coordinates.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gpi/png.h"
#include "gpi/surface.h"
#include "pmgpi.h"

struct Canvas {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;

  Canvas(LONG w, LONG h) {
    const char* data[3] = {nullptr, "DISPLAY", nullptr};
    hdc = DevOpenDC(0, OD_MEMORY, "*", 3, const_cast<PSZ*>(data), NULLHANDLE);
    SIZEL size{0, 0};
    hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = w;
    header.cy = h;
    header.cPlanes = 1;
    header.cBitCount = 4;
    hbm = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
  }
  ~Canvas() {
    GpiSetBitmap(hps, NULLHANDLE);
    GpiDeleteBitmap(hbm);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
  }
  const gpi::Surface& Pels() const { return *gpi::SurfaceOf(hps); }
  uint32_t At(LONG x, LONG y) const { return Pels().At(x, y); }
  void Fill(LONG color) {
    GpiSetColor(hps, color);
    POINTL a{0, 0}, b{Pels().width - 1, Pels().height - 1};
    GpiMove(hps, &a);
    GpiBox(hps, DRO_FILL, &b, 0, 0);
  }
  void Line(LONG x0, LONG y0, LONG x1, LONG y1) {
    POINTL a{x0, y0}, b{x1, y1};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
  }
  void Box(LONG control, LONG x0, LONG y0, LONG x1, LONG y1) {
    POINTL a{x0, y0}, b{x1, y1};
    GpiMove(hps, &a);
    GpiBox(hps, control, &b, 0, 0);
  }
  // Pels of rgb in the whole bitmap.
  int Count(uint32_t rgb) const {
    int n = 0;
    for (uint32_t p : Pels().pels) n += p == rgb;
    return n;
  }
  // With LODESTAT_GPI_PNG set, tests leave their pictures in that directory.
  void Dump(const char* name) const {
    if (const char* dir = std::getenv("LODESTAT_GPI_PNG")) gpi::WritePng(Pels(), (std::string(dir) + "/" + name + ".png").c_str());
  }
};

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;
