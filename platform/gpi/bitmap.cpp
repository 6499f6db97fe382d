// Bitmaps: exact 0x00RRGGBB pels whatever depth is asked (see Surface for how
// they are kept), so every colour index comes back exactly. A bitmap is selected into at most one memory presentation
// space and cannot be deleted while it is. WinDrawBitmap copies pels as they
// are (clrFore and clrBack would only recolour monochrome bitmaps, which this
// system never makes); DBM_STRETCH scales to the target by nearest pel.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "objects.h"

namespace gpi {
namespace {

constexpr ULONG kMaxSide = 16384;
constexpr uint64_t kMaxPels = uint64_t{1} << 26;

ImageSource imageSource = nullptr;

bool SupportedDepth(USHORT bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

uint32_t PaletteEntry(const BITMAPINFO2* info, uint32_t i) {
  ULONG count = uint32_t{1} << info->cBitCount;
  if (info->cbFix >= offsetof(BITMAPINFO2, cclrImportant) && info->cclrUsed != 0 && info->cclrUsed < count)
    count = info->cclrUsed;
  if (i >= count) return 0;
  const auto* table = reinterpret_cast<const BYTE*>(info) + info->cbFix;
  const BYTE* e = table + 4 * i;
  return (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
}

uint32_t SourcePel(const BYTE* row, int32_t x, const BITMAPINFO2* info) {
  switch (info->cBitCount) {
    case 1:
      return PaletteEntry(info, (row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
      return PaletteEntry(info, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8:
      return PaletteEntry(info, row[x]);
    case 24:
      return (uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
    case 32:
      return (uint32_t{row[4 * x + 2]} << 16) | (uint32_t{row[4 * x + 1]} << 8) | row[4 * x];
    default:
      return 0;
  }
}

// Initial pels come bottom row first, each row padded to 32 bits.
bool Decode(Surface* s, const BYTE* bits, const BITMAPINFO2* info) {
  if (info->cbFix < 16 || info->cPlanes != 1) return false;
  if (info->cBitCount != 1 && info->cBitCount != 4 && info->cBitCount != 8 && info->cBitCount != 24 &&
      info->cBitCount != 32)
    return false;
  const size_t stride = ((static_cast<size_t>(s->width) * info->cBitCount + 31) / 32) * 4;
  for (int32_t y = 0; y < s->height; ++y) {
    const BYTE* row = bits + stride * y;
    const size_t out = static_cast<size_t>(s->height - 1 - y) * static_cast<size_t>(s->width);
    for (int32_t x = 0; x < s->width; ++x) s->Set(out + static_cast<size_t>(x), SourcePel(row, x, info));
  }
  return true;
}

// Nearest-pel copy of src (sx, sy, sw, sh; y up) onto the rectangle of t.
void Stretch(const Target& t, const Surface& src, int64_t sx, int64_t sy, int64_t sw, int64_t sh, int64_t dx,
             int64_t dy, int64_t dw, int64_t dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const int64_t y0 = std::max<int64_t>(dy, t.clipBottom - t.originY);
  const int64_t y1 = std::min<int64_t>(dy + dh, t.clipTop - t.originY);
  const int64_t x0 = std::max<int64_t>(dx, t.clipLeft - t.originX);
  const int64_t x1 = std::min<int64_t>(dx + dw, t.clipRight - t.originX);
  for (int64_t y = y0; y < y1; ++y) {
    const int64_t from = sy + static_cast<int64_t>(static_cast<__int128>(y - dy) * sh / dh);
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t fx = sx + static_cast<int64_t>(static_cast<__int128>(x - dx) * sw / dw);
      if (fx >= 0 && from >= 0 && fx < src.width && from < src.height)
        SetPel(t, x, y, src.At(static_cast<int32_t>(fx), static_cast<int32_t>(from)));
    }
  }
}

}  // namespace

void SetImageSource(ImageSource source) {
  auto lock = Lock();
  imageSource = source;
}

}  // namespace gpi

extern "C" HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                                   PBITMAPINFO2 pbmiInfoTable) {
  if (!pbmpNew || pbmpNew->cbFix < 16) return GPI_ERROR;
  const ULONG cx = pbmpNew->cx, cy = pbmpNew->cy;
  if (cx > gpi::kMaxSide || cy > gpi::kMaxSide || uint64_t{cx} * cy > gpi::kMaxPels) return GPI_ERROR;
  if (pbmpNew->cPlanes != 1 || !gpi::SupportedDepth(pbmpNew->cBitCount)) return GPI_ERROR;
  auto lock = gpi::Lock();
  if (!gpi::FindPs(hps)) return GPI_ERROR;
  auto bm = std::make_unique<gpi::Bitmap>();
  bm->pels.Resize(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
  if (flOptions & CBM_INIT) {
    if (!pbInitData || !pbmiInfoTable || !gpi::Decode(&bm->pels, pbInitData, pbmiInfoTable)) return GPI_ERROR;
  }
  return gpi::AddBitmap(std::move(bm));
}

extern "C" HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hps);
  if (!ps || ps->surface || !gpi::FindDc(ps->dc)) return HBM_ERROR;
  gpi::Bitmap* next = nullptr;
  if (hbm != NULLHANDLE) {
    next = gpi::FindBitmap(hbm);
    if (!next || (next->selectedIn != NULLHANDLE && next->selectedIn != hps)) return HBM_ERROR;
  }
  const HBITMAP previous = ps->bitmap;
  if (gpi::Bitmap* old = gpi::FindBitmap(previous)) old->selectedIn = NULLHANDLE;
  ps->bitmap = hbm;
  if (next) next->selectedIn = hps;
  return previous;
}

extern "C" BOOL GpiDeleteBitmap(HBITMAP hbm) {
  auto lock = gpi::Lock();
  gpi::Bitmap* bm = gpi::FindBitmap(hbm);
  if (!bm || bm->selectedIn != NULLHANDLE) return FALSE;
  gpi::RemoveBitmap(hbm);
  return TRUE;
}

// width and height 0 keep the resource's own size; others scale it.
extern "C" HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG width, LONG height) {
  auto lock = gpi::Lock();
  if (!gpi::FindPs(hps) || !gpi::imageSource) return GPI_ERROR;
  std::vector<uint32_t> argb;
  int32_t w = 0, h = 0;
  if (!gpi::imageSource(hmod, id, &argb, &w, &h) || w <= 0 || h <= 0 ||
      argb.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
    return GPI_ERROR;
  const LONG cx = width > 0 ? width : w, cy = height > 0 ? height : h;
  if (static_cast<ULONG>(cx) > gpi::kMaxSide || static_cast<ULONG>(cy) > gpi::kMaxSide) return GPI_ERROR;
  gpi::Surface image;
  image.Resize(w, h);
  for (size_t i = 0; i < argb.size(); ++i) image.Set(i, argb[i] & 0xFFFFFF);
  auto bm = std::make_unique<gpi::Bitmap>();
  bm->pels.Resize(cx, cy);
  gpi::Stretch(gpi::WholeSurface(&bm->pels), image, 0, 0, w, h, 0, 0, cx, cy);
  return gpi::AddBitmap(std::move(bm));
}

extern "C" BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG, LONG, ULONG fl) {
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hpsDst);
  gpi::Bitmap* bm = gpi::FindBitmap(hbm);
  if (!ps || !bm || !pptlDst) return FALSE;
  const gpi::Surface& src = bm->pels;
  RECTL from{0, 0, src.width, src.height};
  if (pwrcSrc) from = *pwrcSrc;
  const int64_t sw = int64_t{from.xRight} - from.xLeft, sh = int64_t{from.yTop} - from.yBottom;
  // With DBM_STRETCH the target is a rectangle in place of a point.
  int64_t dx = pptlDst->x, dy = pptlDst->y, dw = sw, dh = sh;
  if (fl & DBM_STRETCH) {
    const auto* to = reinterpret_cast<const RECTL*>(pptlDst);
    dx = to->xLeft, dy = to->yBottom;
    dw = int64_t{to->xRight} - to->xLeft, dh = int64_t{to->yTop} - to->yBottom;
  }
  // A bitmap drawn onto the space it is selected into would read what it writes.
  if (&src == gpi::PelsOf(*ps)) return FALSE;
  gpi::Stretch(gpi::TargetOf(*ps), src, from.xLeft, from.yBottom, sw, sh, dx, dy, dw, dh);
  return TRUE;
}
