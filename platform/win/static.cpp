// The static control (WC_STATIC). Styles: SS_TEXT with the DT_ alignments
// in its style (DT_LEFT, DT_CENTER, DT_RIGHT, DT_TOP, DT_VCENTER, DT_BOTTOM,
// DT_WORDBREAK for several lines, DT_MNEMONIC, DT_HALFTONE); SS_BITMAP,
// whose text "#id" names a bitmap of the program's resources: the control
// takes the bitmap's own size times the whole factor nearest the desktop's
// scale (each pel a square of pels, so the picture stays sharp),
// bottom-left at its origin, and shows it whole. Grayed text when disabled. Other SS_ kinds show only the dialog's
// background. Statics never take the focus (DLGC_STATIC) and pass the mouse
// to their owner's default handling.
#include <cstdlib>

#include "core.h"
#include "dialog.h"
#include "draw.h"
#include "resource.h"

namespace win {
namespace {

constexpr ULONG kTextFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_MNEMONIC | DT_HALFTONE;

struct StaticData : WindowData {
  res::Image image;  // of SS_BITMAP; empty when the bitmap is missing
};

ULONG KindOf(const Window* w) { return w->style & 0x1f; }

ULONG BitmapIdOf(const std::string& text) {
  if (text.size() < 2 || text[0] != '#') return 0;
  return static_cast<ULONG>(std::strtoul(text.c_str() + 1, nullptr, 10));
}

res::Image Enlarged(const res::Image& im, int32_t factor) {
  if (factor <= 1) return im;
  res::Image big = im;
  big.width = im.width * factor, big.height = im.height * factor;
  big.argb.assign(size_t(big.width) * size_t(big.height), 0);
  for (int32_t y = 0; y < big.height; ++y)
    for (int32_t x = 0; x < big.width; ++x)
      big.argb[size_t(y) * big.width + x] = im.argb[size_t(y / factor) * im.width + x / factor];
  return big;
}

void SizeToBitmap(HWND hwnd) {
  Window* w = Find(hwnd);
  StaticData* d = DataOf<StaticData>(w);
  ULONG id = BitmapIdOf(w->text);
  if (!id || !res::LoadImage(0, RT_BITMAP, id, &d->image)) {
    d->image = res::Image{};
    return;
  }
  d->image = Enlarged(d->image, WholeScale());
  WinSetWindowPos(hwnd, 0, 0, 0, d->image.width, d->image.height, SWP_SIZE);
}

void PaintText(HPS hps, Window* w, RECTL r) {
  ULONG fl = (w->style & kTextFlags) | (IsEnabledForInput(w) ? 0 : DT_HALFTONE);
  const char* s = w->text.c_str();
  LONG left = static_cast<LONG>(w->text.size());
  LONG lineHeight = gpi::SystemFont().height;
  while (left > 0 && r.yTop > r.yBottom) {
    RECTL line = r;
    LONG used = DrawTextLine(hps, s, left, &line, CLR_BLACK, CLR_PALEGRAY, fl);
    if (used <= 0 || !(fl & DT_WORDBREAK)) break;
    s += used, left -= used, r.yTop -= lineHeight;
  }
}

void PaintBitmap(HPS hps, Window* w) {
  const res::Image& im = DataOf<StaticData>(w)->image;
  if (im.argb.empty()) return;
  gpi::DrawImage(hps, im.argb.data(), im.width, im.height, 0, 0);
}

void Paint(HWND hwnd) {
  RECTL dirty;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &dirty);
  Window* w = Find(hwnd);
  RECTL r{0, 0, w->cx, w->cy};
  Fill(hps, r, CLR_PALEGRAY);
  if (KindOf(w) == SS_TEXT) PaintText(hps, w, r);
  if (KindOf(w) == SS_BITMAP) PaintBitmap(hps, w);
  WinEndPaint(hps);
}

MRESULT StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      if (KindOf(Find(hwnd)) == SS_BITMAP) SizeToBitmap(hwnd);
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_SYSVALUECHANGED:
      // The dialog placed it from its template; the picture takes the new factor.
      if (KindOf(Find(hwnd)) == SS_BITMAP) SizeToBitmap(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void RegisterStaticClass() { WinRegisterClass(NULLHANDLE, WC_STATIC, StaticProc, 0, 0); }

}  // namespace win
