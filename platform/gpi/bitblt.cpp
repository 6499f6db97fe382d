// Bit-block transfer without stretching: three points (target lower-left,
// target upper-right exclusive, source lower-left), or four whose source
// rectangle has the target's size. Supported: ROP_SRCCOPY, ROP_SRCPAINT,
// ROP_SRCAND, ROP_SRCINVERT (bitwise on the RGB pels), ROP_PATCOPY (the
// current colour), ROP_ZERO and ROP_ONE; others answer GPI_ERROR. Pels whose
// source lies outside the source's pels or clip are left as they are. Source
// and target may be the same space with overlapping rectangles: rows are
// copied in the order that reads every source pel before it is overwritten.
#include <algorithm>
#include <cstring>
#include <vector>

#include "objects.h"

namespace gpi {
namespace {

bool NeedsSource(LONG rop) {
  return rop == ROP_SRCCOPY || rop == ROP_SRCPAINT || rop == ROP_SRCAND || rop == ROP_SRCINVERT;
}

bool Supported(LONG rop) { return NeedsSource(rop) || rop == ROP_PATCOPY || rop == ROP_ZERO || rop == ROP_ONE; }

size_t OffsetOf(const Surface& s, int64_t x, int64_t yUp) {
  return static_cast<size_t>(s.height - 1 - yUp) * static_cast<size_t>(s.width) + static_cast<size_t>(x);
}

void Combine(uint32_t* dst, const uint32_t* src, int64_t n, LONG rop) {
  switch (rop) {
    case ROP_SRCPAINT:
      for (int64_t i = 0; i < n; ++i) dst[i] |= src[i];
      break;
    case ROP_SRCAND:
      for (int64_t i = 0; i < n; ++i) dst[i] &= src[i];
      break;
    case ROP_SRCINVERT:
      for (int64_t i = 0; i < n; ++i) dst[i] ^= src[i];
      break;
  }
}

// Target rectangle in target surface coordinates, right and top exclusive.
struct Box {
  int64_t left, bottom, right, top;
  bool Empty() const { return left >= right || bottom >= top; }
};

Box Clipped(Box b, const Target& t) {
  return {std::max<int64_t>(b.left, t.clipLeft), std::max<int64_t>(b.bottom, t.clipBottom),
          std::min<int64_t>(b.right, t.clipRight), std::min<int64_t>(b.top, t.clipTop)};
}

void Fill(const Target& t, const Box& b, uint32_t rgb) {
  for (int64_t y = b.bottom; y < b.top; ++y)
    t.surface->Fill(OffsetOf(*t.surface, b.left, y), static_cast<size_t>(b.right - b.left), rgb);
}

void Copy(const Target& dst, const Target& src, Box b, int64_t shiftX, int64_t shiftY, LONG rop) {
  // Keep only pels whose source is readable.
  const Box readable = Clipped({b.left + shiftX, b.bottom + shiftY, b.right + shiftX, b.top + shiftY}, src);
  b = {readable.left - shiftX, readable.bottom - shiftY, readable.right - shiftX, readable.top - shiftY};
  if (b.Empty()) return;
  const bool same = dst.surface == src.surface;
  const size_t n = static_cast<size_t>(b.right - b.left);
  // Storage offsets of target row y and of the source row it reads.
  auto to = [&](int64_t y) { return OffsetOf(*dst.surface, b.left, y); };
  auto from = [&](int64_t y) { return OffsetOf(*src.surface, b.left + shiftX, y + shiftY); };
  if (!same && rop == ROP_SRCCOPY)
    return dst.surface->CopyFrom(*src.surface, from(b.top - 1), to(b.top - 1), n,
                                 static_cast<size_t>(b.top - b.bottom));
  // Within one surface a copy moves stored pels as they are; a raster
  // operation goes by RGB.
  std::vector<uint32_t> source, target;
  if (rop != ROP_SRCCOPY) source.resize(n), target.resize(n);
  auto row = [&](int64_t y) {
    if (source.empty()) return dst.surface->Move(to(y), from(y), n);
    src.surface->Read(from(y), n, source.data());
    dst.surface->Read(to(y), n, target.data());
    Combine(target.data(), source.data(), static_cast<int64_t>(n), rop);
    dst.surface->Write(to(y), target.data(), n);
  };
  // Top row first walks memory forwards; only moving down within one
  // surface (source above the target) must start at the bottom row.
  if (same && shiftY > 0)
    for (int64_t y = b.bottom; y < b.top; ++y) row(y);
  else
    for (int64_t y = b.top - 1; y >= b.bottom; --y) row(y);
}

}  // namespace
}  // namespace gpi

extern "C" LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG) {
  if (!aptlPoints || (lCount != 3 && lCount != 4) || !gpi::Supported(lRop)) return GPI_ERROR;
  const POINTL* p = aptlPoints;
  POINTL source = p[2];
  if (lCount == 4) {
    if (p[3].x - int64_t{p[2].x} != p[1].x - int64_t{p[0].x} || p[3].y - int64_t{p[2].y} != p[1].y - int64_t{p[0].y})
      return GPI_ERROR;
  }
  auto lock = gpi::Lock();
  gpi::PresentationSpace* target = gpi::FindPs(hpsTarget);
  gpi::PresentationSpace* src = gpi::NeedsSource(lRop) ? gpi::FindPs(hpsSource) : nullptr;
  if (!target || (gpi::NeedsSource(lRop) && !src)) return GPI_ERROR;
  const gpi::Target t = gpi::TargetOf(*target);
  if (t.Empty()) return GPI_OK;
  const gpi::Box box =
      gpi::Clipped({p[0].x + t.originX, p[0].y + t.originY, p[1].x + t.originX, p[1].y + t.originY}, t);
  if (box.Empty()) return GPI_OK;
  switch (lRop) {
    case ROP_ZERO:
      gpi::Fill(t, box, 0x000000);
      return GPI_OK;
    case ROP_ONE:
      gpi::Fill(t, box, 0xFFFFFF);
      return GPI_OK;
    case ROP_PATCOPY:
      gpi::Fill(t, box, gpi::ForeRgb(*target));
      return GPI_OK;
  }
  const gpi::Target s = gpi::TargetOf(*src);
  if (s.Empty()) return GPI_OK;
  // Target surface pel (x, y) reads source surface pel (x + shiftX, y + shiftY).
  const int64_t shiftX = (int64_t{source.x} - p[0].x) + s.originX - t.originX;
  const int64_t shiftY = (int64_t{source.y} - p[0].y) + s.originY - t.originY;
  gpi::Copy(t, s, box, shiftX, shiftY, lRop);
  return GPI_OK;
}
