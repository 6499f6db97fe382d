/*
 * Draws clipped pels, boxes and lines on a surface. The public functions add the target's origin
 * to turn presentation space points into surface points, then hand them to Span, Column or Walk,
 * which work in surface coordinates with y up. Offset makes the final turn to top-first storage.
 * It checks nothing, so each caller clips before using it.
 */
#include "raster.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace gpi {
namespace {

// Storage offset of surface pel (sx, sy), y up.
size_t Offset(const Target& t, int64_t sx, int64_t sy) {
  // On a surface 4 wide and 10 high, (1, 0) is in the last stored row: 9 * 4 + 1 = 37.
  const Surface& s = *t.surface;
  return static_cast<size_t>(s.height - 1 - sy) * static_cast<size_t>(s.width) + static_cast<size_t>(sx);
}

bool InClip(const Target& t, int64_t sx, int64_t sy) {
  return sx >= t.clipLeft && sx < t.clipRight && sy >= t.clipBottom && sy < t.clipTop;
}

// Fills surface columns [x0, x1] of surface row sy, clipped.
void Span(const Target& t, int64_t sy, int64_t x0, int64_t x1, uint32_t rgb) {
  if (sy < t.clipBottom || sy >= t.clipTop) return;
  x0 = std::max<int64_t>(x0, t.clipLeft);
  // clipRight is exclusive while x1 is inclusive, hence the - 1.
  x1 = std::min<int64_t>(x1, t.clipRight - 1);
  if (x0 > x1) return;
  t.surface->Fill(Offset(t, x0, sy), static_cast<size_t>(x1 - x0 + 1), rgb);
}

void Column(const Target& t, int64_t sx, int64_t y0, int64_t y1, uint32_t rgb) {
  if (sx < t.clipLeft || sx >= t.clipRight) return;
  y0 = std::max<int64_t>(y0, t.clipBottom);
  y1 = std::min<int64_t>(y1, t.clipTop - 1);
  if (y0 > y1) return;
  // Rows are stored top first: the column's top row comes first.
  t.surface->FillColumn(Offset(t, sx, y1), static_cast<size_t>(y1 - y0 + 1), rgb);
}

// Walks the major axis from a0 to a1 (a0 < a1) over [lo, hi] only; the minor
// coordinate is b0 + sb * round(|db| * step / da), halves rounded up, kept
// exactly by an error term so that a clipped walk meets the same pels.
template <typename Plot>
void Walk(int64_t a0, int64_t a1, int64_t b0, int64_t db, int64_t lo, int64_t hi, Plot plot) {
  // With da 4, db 2 and no clipping, q and r start at 0 and 4, and the minor offsets come out as
  // 0, 1, 1, 2, 2. da must be above zero, which DrawLine ensures by handling straight lines and
  // single points first.
  const int64_t da = a1 - a0;
  const int64_t sb = db < 0 ? -1 : 1;
  const int64_t adb = db < 0 ? -db : db;
  const int64_t start = std::max(a0, lo), end = std::min(a1, hi);
  if (start > end) return;
  // Jumps straight to the error term at the clipped start instead of stepping there. The product
  // can pass 64 bits for ends that span the 32-bit range, so it is formed in 128.
  const __int128 num = static_cast<__int128>(2 * adb) * (start - a0) + da;
  int64_t q = static_cast<int64_t>(num / (2 * da));
  int64_t r = static_cast<int64_t>(num % (2 * da));
  for (int64_t a = start; a <= end; ++a) {
    plot(a, b0 + sb * q);
    r += 2 * adb;
    // One subtraction is enough because DrawLine picks the longer axis as the major one, so adb
    // never exceeds da.
    if (r >= 2 * da) {
      r -= 2 * da;
      ++q;
    }
  }
}

}  // namespace

Target WholeSurface(Surface* surface) {
  Target t;
  t.surface = surface;
  t.clipRight = surface->width;
  t.clipTop = surface->height;
  return t;
}

void IntersectClip(Target* t, int64_t left, int64_t bottom, int64_t right, int64_t top) {
  auto narrow = [](int32_t* edge, int64_t v, bool low) {
    // An edge only ever moves inwards, so a rectangle larger than the current clip changes
    // nothing.
    if (low ? v > *edge : v < *edge) *edge = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // The origin must already be set on the target, as TargetOf does: left 5 with origin 100 narrows
  // the edge to 105.
  narrow(&t->clipLeft, left + t->originX, true);
  narrow(&t->clipBottom, bottom + t->originY, true);
  narrow(&t->clipRight, right + t->originX, false);
  narrow(&t->clipTop, top + t->originY, false);
}

bool PelAt(const Target& t, int64_t x, int64_t y, uint32_t* rgb) {
  if (t.Empty()) return false;
  const int64_t sx = x + t.originX, sy = y + t.originY;
  // On failure *rgb is left as it was.
  if (!InClip(t, sx, sy)) return false;
  *rgb = t.surface->Get(Offset(t, sx, sy));
  return true;
}

void SetPel(const Target& t, int64_t x, int64_t y, uint32_t rgb) {
  if (t.Empty()) return;
  const int64_t sx = x + t.originX, sy = y + t.originY;
  if (InClip(t, sx, sy)) t.surface->Set(Offset(t, sx, sy), rgb);
}

void FillBox(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb) {
  if (t.Empty()) return;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // Rows are clipped before the loop, so a huge box costs no more steps than the clip has rows.
  const int64_t bottom = std::max<int64_t>(y0 + t.originY, t.clipBottom);
  const int64_t top = std::min<int64_t>(y1 + t.originY, t.clipTop - 1);
  for (int64_t sy = bottom; sy <= top; ++sy) Span(t, sy, x0 + t.originX, x1 + t.originX, rgb);
}

void OutlineBox(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb) {
  if (t.Empty()) return;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const int64_t ox = t.originX, oy = t.originY;
  Span(t, y0 + oy, x0 + ox, x1 + ox, rgb);
  Span(t, y1 + oy, x0 + ox, x1 + ox, rgb);
  // The corners are drawn twice, which is harmless as the colour simply replaces the pel.
  Column(t, x0 + ox, y0 + oy, y1 + oy, rgb);
  Column(t, x1 + ox, y0 + oy, y1 + oy, rgb);
}

void DrawLine(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb) {
  if (t.Empty()) return;
  x0 += t.originX, x1 += t.originX;
  y0 += t.originY, y1 += t.originY;
  // Also takes the single point, where both ends are equal.
  if (y0 == y1) return Span(t, y0, std::min(x0, x1), std::max(x0, x1), rgb);
  if (x0 == x1) return Column(t, x0, std::min(y0, y1), std::max(y0, y1), rgb);
  const int64_t adx = x1 > x0 ? x1 - x0 : x0 - x1;
  const int64_t ady = y1 > y0 ? y1 - y0 : y0 - y1;
  // Both directions walk the major axis upwards, so they meet the same pels.
  if (adx >= ady) {
    if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
    Walk(x0, x1, y0, y1 - y0, t.clipLeft, t.clipRight - 1, [&](int64_t x, int64_t y) {
      // Walk clips the major axis only, so the minor coordinate is tested for each pel.
      if (y >= t.clipBottom && y < t.clipTop) t.surface->Set(Offset(t, x, y), rgb);
    });
  } else {
    if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
    // The axes trade places here: y is the major one, so the callback receives y first.
    Walk(y0, y1, x0, x1 - x0, t.clipBottom, t.clipTop - 1, [&](int64_t y, int64_t x) {
      if (x >= t.clipLeft && x < t.clipRight) t.surface->Set(Offset(t, x, y), rgb);
    });
  }
}

}  // namespace gpi
