// Painting: one update rectangle per window, WM_PAINT parents first, and
// presentation spaces over the top-level window's surface. A window paints
// anywhere in its visible rectangle, so its children paint again after it,
// and so do the siblings above it where they overlap (a dialog's static
// text reaching into the spin button above it must not cover the arrows);
// what a paint touched is presented when it ends, and nothing else.
#include <unordered_map>

#include "core.h"

namespace win {
namespace {

struct PaintRecord {
  HWND top = 0;  // 0: a window that is not shown anywhere
  RECTL clip{};
};
std::unordered_map<HPS, PaintRecord> paints;

// Windows that are not shown draw into this and are never presented.
gpi::Surface& Nowhere() {
  static gpi::Surface s;
  if (s.width == 0) s.Resize(1, 1);
  return s;
}

Window* FirstInvalid(Window* w, HWND filter) {
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (w->invalid && (!filter || IsDescendant(w->hwnd, filter))) return w;
  for (HWND h : w->children) {
    if (Window* found = FirstInvalid(Find(h), filter)) return found;
  }
  return nullptr;
}

void InvalidateChildren(Window* w) {
  for (HWND h : w->children) InvalidateWindow(Find(h), nullptr, true);
}

// The parts of the siblings above w (earlier among the parent's children)
// that r, in w's coordinates, overlaps. Top-level windows have surfaces of
// their own and never overlap in one.
void InvalidateSiblingsAbove(Window* w, RECTL r) {
  Window* p = Find(w->parent);
  if (!p || p->hwnd == HWND_DESKTOP || IsEmpty(r)) return;
  for (HWND h : p->children) {
    if (h == w->hwnd) return;
    Window* s = Find(h);
    if (!s || !(s->style & WS_VISIBLE)) continue;
    RECTL in{r.xLeft + w->x - s->x, r.yBottom + w->y - s->y, r.xRight + w->x - s->x, r.yTop + w->y - s->y};
    InvalidateWindow(s, &in, true);
  }
}

HPS OpenPS(Window* w) {
  Window* top = TopLevelOf(w);
  if (!top || !top->surface || !IsVisible(w)) {
    HPS hps = gpi::CreateSurfacePS(&Nowhere(), POINTL{0, 0}, RECTL{0, 0, 0, 0});
    paints[hps] = PaintRecord{};
    return hps;
  }
  RECTL clip = VisibleRectInTopLevel(w);
  HPS hps = gpi::CreateSurfacePS(top->surface.get(), OriginInTopLevel(w), clip);
  paints[hps] = PaintRecord{top->hwnd, clip};
  return hps;
}

BOOL ClosePS(HPS hps) {
  auto it = paints.find(hps);
  if (it == paints.end()) return SetError(PMERR_INVALID_PARAMETER, "Not a window presentation space."), FALSE;
  PaintRecord rec = it->second;
  paints.erase(it);
  gpi::DestroySurfacePS(hps);
  if (Window* top = Find(rec.top)) PresentTopLevel(top, rec.clip);
  return TRUE;
}

bool IsFrameClient(const Window* w) {
  Window* p = Find(w->parent);
  return p && IsFrame(p) && w->id == FID_CLIENT;
}

}  // namespace

void InvalidateWindow(Window* w, const RECTL* r, bool children) {
  if (!w || w->hwnd == HWND_DESKTOP || !IsVisible(w)) return;
  RECTL all{0, 0, w->cx, w->cy};
  RECTL add = r ? Intersect(*r, all) : all;
  if (IsEmpty(add)) return;
  w->update = w->invalid ? Union(w->update, add) : add;
  w->invalid = true;
  if (!children) return;
  for (HWND h : w->children) {
    Window* c = Find(h);
    if (!c) continue;
    RECTL cr{add.xLeft - c->x, add.yBottom - c->y, add.xRight - c->x, add.yTop - c->y};
    InvalidateWindow(c, &cr, true);
  }
}

void ValidateWindow(Window* w) {
  if (w) w->invalid = false;
}

Window* NextWindowToPaint(HWND filter) {
  for (HWND h : Desktop()->children) {
    if (Window* w = FirstInvalid(Find(h), filter)) return w;
  }
  return nullptr;
}

void PresentTopLevel(Window* top, RECTL r) {
  if (!top || !top->surface || !top->native) return;
  const gpi::Surface& s = *top->surface;
  r = Intersect(r, RECTL{0, 0, s.width, s.height});
  if (IsEmpty(r)) return;
  if (r.xLeft == 0 && r.yBottom == 0 && r.xRight == s.width && r.yTop == s.height) top->exposed = false;
  const driver::Pels pels = s.RgbPels() ? driver::Pels(s.RgbPels()) : driver::Pels(s.Indexes(), s.Palette());
  D().present(top->hwnd, pels, s.width, s.height, s.width, r.xLeft, s.height - r.yTop, r.xRight - r.xLeft,
              r.yTop - r.yBottom);
}

// An exposure waits for the paints already due: a window that is about to
// paint, as every window does when first shown, presents what it paints, and
// presenting the surface before would send the server pels that are replaced
// a moment later (and make the next present wait for the server to read them).
void PresentExposed() {
  for (HWND h : Desktop()->children) {
    Window* top = Find(h);
    if (!top || !top->exposed || FirstInvalid(top, 0)) continue;
    PresentTopLevel(top, RECTL{0, 0, top->cx, top->cy});
  }
}

void ResizeSurface(Window* top) {
  if (!top->surface) return;
  top->surface->Resize(std::max<LONG>(top->cx, 1), std::max<LONG>(top->cy, 1));
  InvalidateWindow(top, nullptr, true);
}

void ForgetPaints(Window* top) {
  for (auto& [hps, rec] : paints) {
    if (rec.top == top->hwnd) rec.top = 0;
  }
}

}  // namespace win

using namespace win;

extern "C" {

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  Window* w = FindOrFail(hwnd);
  if (!w) return NULLHANDLE;
  RECTL update = w->invalid ? w->update : RECTL{0, 0, w->cx, w->cy};
  HPS ps = OpenPS(w);
  ValidateWindow(w);
  InvalidateChildren(w);
  InvalidateSiblingsAbove(w, update);
  if (prclPaint) *prclPaint = update;
  if (IsFrameClient(w) && Send(w, WM_ERASEBACKGROUND, MPFROMLONG(ps), MPFROMP(&update))) {
    WinFillRect(ps, &update, CLR_WHITE);
  }
  return ps;
}

BOOL WinEndPaint(HPS hps) { return ClosePS(hps); }

HPS WinGetPS(HWND hwnd) {
  Window* w = FindOrFail(hwnd);
  return w ? OpenPS(w) : NULLHANDLE;
}

BOOL WinReleasePS(HPS hps) { return ClosePS(hps); }

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  InvalidateWindow(w, prcl, fIncludeChildren != FALSE);
  return TRUE;
}

BOOL WinInvalidateRegion(HWND hwnd, ULONG hrgn, BOOL fIncludeChildren) {
  if (hrgn != 0) return SetError(PMERR_INVALID_PARAMETER, "Regions are not supported."), FALSE;
  return WinInvalidateRect(hwnd, nullptr, fIncludeChildren);
}

BOOL WinUpdateWindow(HWND hwnd) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  // Paints the window and its invalid descendants now, parents first.
  while (Window* next = NextWindowToPaint(hwnd)) {
    HWND h = next->hwnd;
    Send(next, WM_PAINT, MPVOID, MPVOID);
    ValidateWindow(Find(h));  // a procedure that ignores WM_PAINT must not hang us
  }
  return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
  if (!hps || !prcl) return SetErrorFor(PMERR_INVALID_PARAMETER), FALSE;
  if (IsEmpty(*prcl)) return TRUE;
  LONG before = GpiQueryColor(hps);
  GpiSetColor(hps, lColor);
  POINTL a{prcl->xLeft, prcl->yBottom}, b{prcl->xRight - 1, prcl->yTop - 1};
  GpiMove(hps, &a);
  GpiBox(hps, DRO_FILL, &b, 0, 0);
  GpiSetColor(hps, before);
  return TRUE;
}

}  // extern "C"
