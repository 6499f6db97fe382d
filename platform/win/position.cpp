// Positions, sizes, visibility and coordinate mapping. Top-level windows
// mirror their rectangle on the driver, which counts from the top-left.
#include <algorithm>

#include "core.h"

namespace win {
namespace {

// Minimize, maximize and restore turn into a plain move and size here.
ULONG ApplyMinMax(Window* w, LONG* x, LONG* y, LONG* cx, LONG* cy, ULONG fl) {
  // A child has no such states: the three flags are dropped and the rest of the request goes on
  // with the caller's own numbers.
  if (!IsTopLevel(w)) return fl & ~(SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
  if ((fl & SWP_MINIMIZE) && !w->minimized) {
    w->minimized = true;
    w->style |= WS_MINIMIZED;
    if (w->native) D().minimize_window(w->hwnd);
  } else if ((fl & SWP_MAXIMIZE) && !w->maximized) {
    // A minimized native window is brought back first, then maximized.
    if (w->minimized && w->native) D().restore_window(w->hwnd);
    w->minimized = false;
    w->style &= ~WS_MINIMIZED;
    // This must run while w still holds its old rectangle; WinSetWindowPos stores the new one
    // after this returns.
    w->restoreX = w->x, w->restoreY = w->y, w->restoreCx = w->cx, w->restoreCy = w->cy;
    w->maximized = true;
    w->style |= WS_MAXIMIZED;
    // Told before the window is placed, so the desktop keeps its old place as the one to restore.
    if (w->native) D().set_maximized(w->hwnd, true);
    *x = 0, *y = 0, *cx = ScreenWidth(), *cy = ScreenHeight();
    // The caller may have asked for SWP_MAXIMIZE alone; without these flags WinSetWindowPos would
    // ignore the rectangle just filled in.
    fl |= SWP_MOVE | SWP_SIZE;
  } else if (fl & SWP_RESTORE) {
    // Minimizing leaves the maximized state alone, so a window maximized and then minimized needs
    // two restores: the first brings it back maximized, the second to its saved rectangle.
    if (w->minimized) {
      w->minimized = false;
      w->style &= ~WS_MINIMIZED;
      if (w->native) D().restore_window(w->hwnd);
    } else if (w->maximized) {
      w->maximized = false;
      w->style &= ~WS_MAXIMIZED;
      if (w->native) D().set_maximized(w->hwnd, false);
      *x = w->restoreX, *y = w->restoreY, *cx = w->restoreCx, *cy = w->restoreCy;
      fl |= SWP_MOVE | SWP_SIZE;
    }
  }
  return fl;
}

// What a child's move or size leaves to be painted.
void InvalidateAfterChange(Window* w, RECTL oldRect, bool moved, bool sized, LONG oldCx, LONG oldCy) {
  if (!IsVisible(w)) return;
  // The old rectangle is in the parent's coordinates. Passing it on to the children repaints
  // uncovered siblings, and also the part of w that lies in both its old and new size.
  InvalidateWindow(Find(w->parent), &oldRect, true);
  if (moved || (w->cls && (w->cls->style & CS_SIZEREDRAW))) {
    InvalidateWindow(w, nullptr, true);
    return;
  }
  // The origin is bottom-left, so growth shows at the right and at the top. From 100x50 to 120x60
  // the strips are {100,0,120,60} and {0,50,120,60}; a window that shrinks adds neither.
  if (w->cx > oldCx) {
    RECTL r{oldCx, 0, w->cx, w->cy};
    InvalidateWindow(w, &r, true);
  }
  if (w->cy > oldCy) {
    RECTL r{0, oldCy, w->cx, w->cy};
    InvalidateWindow(w, &r, true);
  }
}

void ShowOrHide(Window* w, bool show) {
  if (!!(w->style & WS_VISIBLE) == show) return;
  HWND hwnd = w->hwnd;
  // IsVisible has to be asked while WS_VISIBLE is still set. A top-level window is left out
  // because it shares no surface with its siblings.
  if (!show && IsVisible(w) && !IsTopLevel(w)) {
    RECTL r = RectOf(w);
    InvalidateWindow(Find(w->parent), &r, true);
  }
  if (show) {
    w->style |= WS_VISIBLE;
  } else {
    w->style &= ~WS_VISIBLE;
  }
  if (IsTopLevel(w)) {
    if (show) EnsureNative(w);
    if (w->native) D().show_window(hwnd, show);
  }
  Send(w, WM_SHOW, MPFROMLONG(show ? TRUE : FALSE), MPVOID);
  // The window's procedure may destroy it while handling WM_SHOW, so w is looked up again by the
  // handle saved at the start.
  if (!(w = Find(hwnd))) return;
  if (show) InvalidateWindow(w, nullptr, true);
  if (!show && IsDescendant(FocusWindow(), hwnd)) ForgetFocusWindow(FocusWindow());
  // A newly shown frame takes activation only when no live window holds it.
  if (show && IsTopLevel(w) && IsFrame(w) && !Find(ActiveWindow())) Activate(hwnd);
}

}  // namespace

// Gives 0 before the driver is up, which BoundedByScreen takes as no limit.
int32_t ScreenWidth() {
  int32_t w = 0, h = 0;
  if (Initialized()) D().screen_size(&w, &h);
  return w;
}

int32_t ScreenHeight() {
  int32_t w = 0, h = 0;
  if (Initialized()) D().screen_size(&w, &h);
  return h;
}

// A top-level window is never larger than the screen: no more of it can be
// seen at once, and its surface, which backs every pel of it, stays bounded.
LONG BoundedByScreen(LONG size, int32_t screen) { return screen > 0 ? std::min<LONG>(size, screen) : size; }

RECTL RectOf(const Window* w) { return RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy}; }

// The child of w (or, deepest, the descendant) under (x, y) in w's
// coordinates; w itself when no visible child is there.
Window* WindowAt(Window* w, LONG x, LONG y, bool deepest) {
  // Each pass goes down one level, and the first child that matches wins, as children are kept
  // topmost first. The point moves into that child's coordinates: (30,40) over a child at (10,10)
  // becomes (20,30). The break is needed because the remaining siblings would be tested against
  // the shifted point.
  for (bool descend = true; descend;) {
    descend = false;
    for (HWND h : w->children) {
      Window* c = Find(h);
      if (c && (c->style & WS_VISIBLE) && Contains(RectOf(c), x, y)) {
        x -= c->x, y -= c->y;
        w = c;
        descend = deepest;
        break;
      }
    }
  }
  return w;
}

RECTL Intersect(RECTL a, RECTL b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  // Rectangles that do not meet give crossed edges, such as left 20 and right 10, so they are
  // turned into one plain empty rectangle.
  if (IsEmpty(r)) r = RECTL{0, 0, 0, 0};
  return r;
}

// The smallest rectangle around both, which may cover pels in neither. Empty ones are passed over,
// or an all-zero one would stretch the result to the origin.
RECTL Union(RECTL a, RECTL b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
               std::max(a.yTop, b.yTop)};
}

bool IsEmpty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

// Left and bottom edges belong to the rectangle, right and top do not, so a point on the edge two
// neighbours share hits just one.
bool Contains(const RECTL& r, LONG x, LONG y) { return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop; }

POINTL OriginInTopLevel(const Window* w) {
  POINTL p{0, 0};
  // The top-level window's own x and y are a screen position and are not added; ScreenOrigin does
  // add them.
  for (; w && !IsTopLevel(w); w = Find(w->parent)) p.x += w->x, p.y += w->y;
  return p;
}

RECTL VisibleRectInTopLevel(const Window* w) {
  POINTL o = OriginInTopLevel(w);
  RECTL r{o.x, o.y, o.x + w->cx, o.y + w->cy};
  // Clips to every ancestor up to and including the top-level window. The handle test keeps the
  // walk off the reserved low handles, such as the desktop. Overlapping siblings are not cut out.
  for (const Window* a = IsTopLevel(w) ? nullptr : Find(w->parent); a && a->hwnd > HWND_BOTTOM; a = Find(a->parent)) {
    POINTL ao = OriginInTopLevel(a);
    r = Intersect(r, RECTL{ao.x, ao.y, ao.x + a->cx, ao.y + a->cy});
    if (IsTopLevel(a)) break;
  }
  return r;
}

POINTL ScreenOrigin(const Window* w) {
  POINTL p{0, 0};
  for (; w && w->hwnd != HWND_DESKTOP && w->hwnd != HWND_OBJECT; w = Find(w->parent)) p.x += w->x, p.y += w->y;
  return p;
}

void SyncNativeRect(Window* top) {
  if (!top->native) return;
  // The same minimum of 1 as in ResizeSurface. With a screen 1080 high, y 100 and height 300, the
  // top passed to the driver is 680.
  int32_t w = std::max<LONG>(top->cx, 1), h = std::max<LONG>(top->cy, 1);
  D().set_window_rect(top->hwnd, top->x, ScreenHeight() - top->y - h, w, h);
}

// Applies a rectangle the desktop gave the native window (driver events).
// A size beyond the screen is cut to it, keeping the top edge, and the
// native window is told so.
void AdoptNativeRect(Window* top, LONG x, LONG y, LONG cx, LONG cy) {
  HWND hwnd = top->hwnd;
  LONG oldCx = top->cx, oldCy = top->cy;
  LONG boundedCx = BoundedByScreen(cx, ScreenWidth()), boundedCy = BoundedByScreen(cy, ScreenHeight());
  bool cut = boundedCx != cx || boundedCy != cy;
  // y changes before cy is overwritten, which keeps y + cy, the top edge, in place: y -120 and cy
  // 1200 on a screen 1080 high become 0 and 1080.
  y += cy - boundedCy, cx = boundedCx, cy = boundedCy;
  bool moved = x != top->x || y != top->y;
  top->x = x, top->y = y, top->cx = cx, top->cy = cy;
  if (cut) SyncNativeRect(top);
  if (oldCx != cx || oldCy != cy) {
    ResizeSurface(top);
    Send(top, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(cx, cy));
  }
  // The WM_SIZE handler may have destroyed the window, hence the new lookup.
  if (moved && (top = Find(hwnd))) Send(top, WM_MOVE, MPVOID, MPVOID);
}

// The frame's controls draw the state (the maximise button becomes Restore),
// so they are painted again; the size the desktop gives comes as its own event.
void AdoptDesktopMaximize(Window* top, LONG x, LONG y, LONG cx, LONG cy) {
  // ApplyMinMax sets this flag before it tells the driver, so a maximize the program began stops
  // here and its saved restore rectangle is not overwritten.
  if (top->maximized) return;
  top->restoreX = x, top->restoreY = y, top->restoreCx = cx, top->restoreCy = cy;
  top->maximized = true;
  top->style |= WS_MAXIMIZED;
  InvalidateWindow(top, nullptr, true);
}

void AdoptDesktopRestore(Window* top) {
  if (!top->maximized) return;
  top->maximized = false;
  top->style &= ~WS_MAXIMIZED;
  InvalidateWindow(top, nullptr, true);
}

}  // namespace win

using namespace win;

extern "C" {

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  Window* w = FindOrFail(hwnd);
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
  // This comes before the bounds and comparisons below, since it may replace the rectangle and add
  // flags.
  fl = ApplyMinMax(w, &x, &y, &cx, &cy, fl);
  cx = std::max<LONG>(cx, 0), cy = std::max<LONG>(cy, 0);
  if (IsTopLevel(w)) cx = BoundedByScreen(cx, ScreenWidth()), cy = BoundedByScreen(cy, ScreenHeight());
  RECTL oldRect = RectOf(w);
  LONG oldCx = w->cx, oldCy = w->cy;
  // A flag alone is not enough: an unchanged size or place causes no repaint and no message.
  bool sized = (fl & SWP_SIZE) && (cx != w->cx || cy != w->cy);
  bool moved = (fl & SWP_MOVE) && (x != w->x || y != w->y);
  if (moved) w->x = x, w->y = y;
  if (sized) w->cx = cx, w->cy = cy;
  if (IsTopLevel(w)) {
    if (sized) ResizeSurface(w);
    if (sized || moved) SyncNativeRect(w);
  } else if (sized || moved) {
    InvalidateAfterChange(w, oldRect, moved, sized, oldCx, oldCy);
  }
  // Sent once the new rectangle, surface and native window are in place, so the handler sees them.
  // Old size first, new size second.
  if (sized) Send(w, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(cx, cy));
  if (moved && (w = Find(hwnd))) Send(w, WM_MOVE, MPVOID, MPVOID);
  // Destroyed by its own handler, the window was still placed as asked, so the call succeeds.
  if (!(w = Find(hwnd))) return TRUE;
  if ((fl & SWP_ZORDER) && hwndInsertBehind != hwnd) {
    RaiseInZOrder(w, hwndInsertBehind);
    if (IsTopLevel(w) && w->native && hwndInsertBehind == HWND_TOP) D().raise_window(hwnd);
    if (!IsTopLevel(w)) InvalidateWindow(w, nullptr, true);
  }
  // Show wins when both flags are given.
  if (fl & (SWP_SHOW | SWP_HIDE)) ShowOrHide(w, (fl & SWP_SHOW) != 0);
  // Activating a child activates the top-level window that holds it.
  if ((fl & SWP_ACTIVATE) && (w = Find(hwnd))) Activate(TopLevelOf(w) ? TopLevelOf(w)->hwnd : 0);
  return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Window* w = FindOrFail(hwnd);
  if (!w || !pswp) return FALSE;
  *pswp = SWP{};
  pswp->fl = (w->style & WS_VISIBLE ? SWP_SHOW : SWP_HIDE) | (w->minimized ? SWP_MINIMIZE : 0) |
             (w->maximized ? SWP_MAXIMIZE : 0);
  pswp->x = w->x, pswp->y = w->y, pswp->cx = w->cx, pswp->cy = w->cy;
  pswp->hwnd = hwnd;
  HWND above = WinQueryWindow(hwnd, QW_PREV);
  // With nothing above it the window reports HWND_TOP, a value WinSetWindowPos takes back as its
  // insert position.
  pswp->hwndInsertBehind = above ? above : HWND_TOP;
  return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  Window* w = FindOrFail(hwnd);
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
  ShowOrHide(w, fShow != FALSE);
  return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  Window* w = FindOrFail(hwnd);
  if (!w || !prclDest) return FALSE;
  // The desktop's size is read afresh from the driver, as its record may be out of date.
  if (hwnd == HWND_DESKTOP) w->cx = ScreenWidth(), w->cy = ScreenHeight();
  *prclDest = RECTL{0, 0, w->cx, w->cy};
  return TRUE;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  Window* from = FindOrFail(hwndFrom);
  Window* to = FindOrFail(hwndTo);
  if (!from || !to || (!prgptl && cwpt > 0)) return FALSE;
  // Both origins are in screen coordinates, so their difference maps each point: with origins
  // (100,50) and (40,20), the point (5,5) becomes (65,35).
  POINTL a = ScreenOrigin(from), b = ScreenOrigin(to);
  for (LONG i = 0; i < cwpt; ++i) {
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
  Window* w = FindOrFail(hwnd);
  if (!w || !pptl) return NULLHANDLE;
  if (hwnd == HWND_DESKTOP) w->cx = ScreenWidth(), w->cy = ScreenHeight();
  LONG x = pptl->x, y = pptl->y;
  // A point outside gives NULLHANDLE; one inside but over no visible child gives hwnd itself.
  if (!Contains(RECTL{0, 0, w->cx, w->cy}, x, y)) return NULLHANDLE;
  return WindowAt(w, x, y, fChildren != FALSE)->hwnd;
}

}  // extern "C"
