// Pel values in the server's format. A TrueColor visual builds them from
// its channel masks. A visual that looks its pels up in a colormap
// (PseudoColor, GrayScale, StaticColor, StaticGray, as on an 8-bit server)
// gets one cell per colour the core uses, allocated in the default colormap
// on first use and kept: the core draws in a few dozen colours. When the
// colormap is full a colour takes the nearest cell the map already holds.
// DirectColor, whose ramps the client would have to write, and a TrueColor
// visual without masks are refused when the display opens.
#include <climits>
#include <cstdio>
#include <vector>

#include "driver/x11/x11_internal.h"

namespace driver::x11 {
namespace {

const char* ClassName(int c) {
  switch (c) {
    case StaticGray:
      return "StaticGray";
    case GrayScale:
      return "GrayScale";
    case StaticColor:
      return "StaticColor";
    case PseudoColor:
      return "PseudoColor";
    case TrueColor:
      return "TrueColor";
    case DirectColor:
      return "DirectColor";
  }
  return "unknown";
}

bool LooksUp(int c) { return c == PseudoColor || c == GrayScale || c == StaticColor || c == StaticGray; }

unsigned long FromMasks(uint32_t rgb, const Visual* v) {
  auto channel = [](uint32_t value8, unsigned long mask) {
    if (!mask) return 0ul;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
  };
  return channel((rgb >> 16) & 0xFF, v->red_mask) | channel((rgb >> 8) & 0xFF, v->green_mask) |
         channel(rgb & 0xFF, v->blue_mask);
}

long Distance(const XColor& c, uint32_t rgb) {
  long dr = long(c.red >> 8) - long((rgb >> 16) & 0xFF);
  long dg = long(c.green >> 8) - long((rgb >> 8) & 0xFF);
  long db = long(c.blue >> 8) - long(rgb & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// The cell of the colormap closest to rgb; the map is read once.
unsigned long NearestCell(uint32_t rgb) {
  Connection& x = X();
  if (x.cells.empty()) {
    x.cells.resize(size_t(x.visual->map_entries));
    for (size_t i = 0; i < x.cells.size(); ++i) x.cells[i].pixel = i;
    XQueryColors(x.display, x.colormap, x.cells.data(), int(x.cells.size()));
  }
  unsigned long best = 0;
  long bestDistance = LONG_MAX;
  for (const XColor& c : x.cells) {
    long d = Distance(c, rgb);
    if (d < bestDistance) best = c.pixel, bestDistance = d;
  }
  return best;
}

unsigned long Allocated(uint32_t rgb) {
  Connection& x = X();
  if (auto it = x.pelOfRgb.find(rgb); it != x.pelOfRgb.end()) return it->second;
  XColor c{};
  c.red = uint16_t(((rgb >> 16) & 0xFF) * 257);
  c.green = uint16_t(((rgb >> 8) & 0xFF) * 257);
  c.blue = uint16_t((rgb & 0xFF) * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  unsigned long pel = Live() && XAllocColor(x.display, x.colormap, &c) ? c.pixel : Live() ? NearestCell(rgb) : 0;
  x.pelOfRgb.emplace(rgb, pel);
  return pel;
}

}  // namespace

bool ChoosePels(char* why, size_t cbWhy) {
  Connection& x = X();
  const Visual* v = x.visual;
  x.colormap = DefaultColormap(x.display, x.screen);
  x.looksUp = LooksUp(v->c_class);
  if (x.looksUp || (v->c_class == TrueColor && v->red_mask && v->green_mask && v->blue_mask)) return true;
  char detail[64];
  std::snprintf(detail, sizeof detail, "%s, depth %d", ClassName(v->c_class), x.depth);
  SetWhy(why, cbWhy, "cannot draw on the display's visual: ", detail);
  return false;
}

unsigned long PelOf(uint32_t rgb) { return X().looksUp ? Allocated(rgb & 0xFFFFFF) : FromMasks(rgb, X().visual); }

}  // namespace driver::x11
