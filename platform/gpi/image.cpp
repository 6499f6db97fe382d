/*
 * Draws an ARGB image pel by pel into a presentation space under the table lock, leaving the
 * clipping to SetPel.
 */
#include "objects.h"

namespace gpi {

void DrawImage(HPS hps, const uint32_t* argb, int32_t w, int32_t h, LONG x, LONG y) {
  if (!argb || w <= 0 || h <= 0) return;
  auto lock = Lock();
  PresentationSpace* ps = FindPs(hps);
  if (!ps) return;
  const Target t = TargetOf(*ps);
  if (t.Empty()) return;
  for (int32_t row = 0; row < h; ++row) {
    const uint32_t* src = argb + static_cast<size_t>(row) * w;
    // With h 3 and y 10, row 0 lands at 12.
    const int64_t py = int64_t{y} + h - 1 - row;
    for (int32_t col = 0; col < w; ++col)
      if (src[col] >> 24) SetPel(t, int64_t{x} + col, py, src[col] & 0xFFFFFF);
  }
}

}  // namespace gpi
