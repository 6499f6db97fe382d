// A memory device context, presentation space and selected bitmap, the way
// the client window sets them up, with pel read-back in API coordinates.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gpi/png.h"
#include "gpi/surface.h"
#include "pmgpi.h"
#include "support/memoryps.h"

// The shared memory canvas with the drawing shortcuts these tests use.
struct Canvas : MemoryPS {
  Canvas(LONG w, LONG h) : MemoryPS(w, h) {}
  uint32_t At(LONG x, LONG y) const { return Surface().At(x, y); }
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
    for (uint32_t p : Surface().Pels()) n += p == rgb;
    return n;
  }
  // With LODESTAT_GPI_PNG set, tests leave their pictures in that directory.
  void Dump(const char* name) const {
    if (const char* dir = std::getenv("LODESTAT_GPI_PNG"))
      gpi::WritePng(Surface(), (std::string(dir) + "/" + name + ".png").c_str());
  }
};

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;
