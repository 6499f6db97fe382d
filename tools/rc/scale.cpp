/*
 * Shrinks an image by area averaging: ScaleDown maps each new pel to a rectangle of the source,
 * adds the pels under it to a fresh Sum with their overlap as weight, and Sum::Pel turns the
 * totals into one colour.
 */
#include "scale.h"

#include <algorithm>
#include <cmath>

namespace rc {
namespace {

struct Sum {
  double a = 0, r = 0, g = 0, b = 0, area = 0;
  void Add(uint32_t p, double weight) {
    double alpha = (p >> 24) / 255.0 * weight;
    a += alpha;
    r += ((p >> 16) & 0xff) * alpha;
    g += ((p >> 8) & 0xff) * alpha;
    b += (p & 0xff) * alpha;
    area += weight;
  }
  uint32_t Pel() const {
    // With no alpha there is nothing to divide by.
    if (a <= 0) return 0;
    auto byte = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
    // Colour is divided by alpha, opacity by area: half opaque red and half clear gives alpha 128
    // and still full red.
    return byte(a / area * 255) << 24 | byte(r / a) << 16 | byte(g / a) << 8 | byte(b / a);
  }
};

// Overlap of the source pel [k, k + 1) with [from, to).
double Overlap(int k, double from, double to) {
  return std::max(0.0, std::min(to, k + 1.0) - std::max(from, double(k)));
}

}  // namespace

std::vector<uint32_t> ScaleDown(const std::vector<uint32_t>& argb, int w, int h, int size) {
  std::vector<uint32_t> out(size_t(size) * size);
  // From 3 pels to 2 this is 1.5: new pel 0 takes source pel 0 whole and half of pel 1.
  const double sx = double(w) / size, sy = double(h) / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Sum sum;
      const double x0 = x * sx, x1 = x0 + sx, y0 = y * sy, y1 = y0 + sy;
      for (int k = int(y0); k < std::min(h, int(std::ceil(y1))); ++k)
        for (int j = int(x0); j < std::min(w, int(std::ceil(x1))); ++j)
          sum.Add(argb[size_t(k) * w + j], Overlap(j, x0, x1) * Overlap(k, y0, y1));
      out[size_t(y) * size + x] = sum.Pel();
    }
  return out;
}

}  // namespace rc
