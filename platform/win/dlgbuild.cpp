// From a dialog template to windows, in two steps: the resource loader
// turns the template into plain records (res::Dialog), then the frame and
// its controls are made from them. Controls are made in template order, each
// below the one before, so the order of the frame's children is the tab
// order. A control whose class is unknown fails the whole dialog.
#include <algorithm>

#include "core.h"
#include "dialog.h"
#include "frame.h"
#include "resource.h"

namespace win {
namespace {

PCSZ ClassOf(const res::DialogItem& item) {
  if (item.classAtom) return reinterpret_cast<PCSZ>(static_cast<uintptr_t>(item.classAtom));
  return item.className.c_str();
}

// FS_SCREENALIGN counts from the screen's bottom-left corner, FS_MOUSEALIGN
// from the pointer; otherwise from the owner's (or the parent's) origin.
POINTL DialogOrigin(const res::DialogItem& frame, HWND parent, HWND owner, const RECTL& r) {
  POINTL at{r.xLeft, r.yBottom};
  if (frame.style & FS_SCREENALIGN) return at;
  POINTL base{0, 0};
  if (frame.style & FS_MOUSEALIGN) {
    WinQueryPointerPos(HWND_DESKTOP, &base);
  } else if (Window* o = Find(owner); o && owner != HWND_DESKTOP) {
    base = ScreenOrigin(o);
  }
  if (parent != HWND_DESKTOP) {
    POINTL p = Find(parent) ? ScreenOrigin(Find(parent)) : POINTL{0, 0};
    base.x -= p.x, base.y -= p.y;
  }
  return POINTL{base.x + at.x, base.y + at.y};
}

ULONG FrameFlagsOf(const res::DialogItem& frame) {
  ULONG fl = frame.frameFlags;
  if (frame.style & FS_DLGBORDER) fl |= FCF_DLGBORDER;
  if (frame.style & FS_BORDER) fl |= FCF_BORDER;
  if (frame.style & FS_SIZEBORDER) fl |= FCF_SIZEBORDER;
  return fl;
}

// The template's size is the room for the controls; the frame's border
// and title bar go round it, so no control lies under the title bar.
LONG BorderOf(ULONG fcf) {
  if (fcf & FCF_SIZEBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  if (fcf & FCF_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  return (fcf & FCF_BORDER) ? 1 : 0;
}

SIZEL FrameSize(const RECTL& r, ULONG fcf) {
  LONG b = BorderOf(fcf), title = (fcf & (FCF_TITLEBAR | FCF_SYSMENU)) ? TitleBarHeight() : 0;
  return SIZEL{r.xRight - r.xLeft + 2 * b, r.yTop - r.yBottom + 2 * b + title};
}

// A dialog on the desktop moves as little as it must to lie whole on the
// screen; one larger than the screen keeps its top-left corner, and with it
// the title bar, in sight.
POINTL OnScreen(POINTL at, SIZEL size) {
  LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  at.x = std::max<LONG>(std::min(at.x, sw - size.cx), 0);
  at.y = std::min(std::max<LONG>(at.y, 0), sh - size.cy);
  return at;
}

HWND MakeFrame(const res::DialogItem& frame, HWND parent, HWND owner, PFNWP proc) {
  RECTL r = DialogUnitsToPels(frame.x, frame.y, frame.cx, frame.cy);
  POINTL at = DialogOrigin(frame, parent, owner, r);
  FRAMECDATA fcd{sizeof(FRAMECDATA), FrameFlagsOf(frame), 0, 0};
  SIZEL size = FrameSize(r, fcd.flCreateFlags);
  if (parent == HWND_DESKTOP) at = OnScreen(at, size);
  CreateInternalFrameNext();
  HWND dlg = WinCreateWindow(parent, WC_FRAME, frame.text.c_str(), frame.style & ~WS_VISIBLE, at.x, at.y, size.cx,
                             size.cy, owner, HWND_TOP, frame.id, &fcd, nullptr);
  if (!dlg) return 0;
  Find(dlg)->proc = proc;
  DialogState* d = NewDialogState(dlg);
  d->owner = owner;
  d->frameUnits = UnitRect{frame.x, frame.y, frame.cx, frame.cy};
  d->frameFlags = fcd.flCreateFlags;
  d->visibleTemplate = (frame.style & WS_VISIBLE) != 0;
  return dlg;
}

bool MakeControl(HWND dlg, const res::DialogItem& item, LONG border) {
  RECTL r = DialogUnitsToPels(item.x, item.y, item.cx, item.cy);
  const void* data = item.controlData.empty() ? nullptr : item.controlData.data();
  HWND control = WinCreateWindow(dlg, ClassOf(item), item.text.c_str(), item.style, border + r.xLeft,
                                 border + r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, dlg, HWND_BOTTOM, item.id,
                                 const_cast<void*>(data), nullptr);
  if (control) DialogOf(dlg)->controlUnits.emplace_back(control, UnitRect{item.x, item.y, item.cx, item.cy});
  return control != 0;
}

}  // namespace

HWND BuildDialog(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, ULONG idDlg) {
  res::Dialog t;
  if (!res::LoadDialog(hmod, idDlg, &t)) return SetError(PMERR_RESOURCE_NOT_FOUND, "Dialog template not found."), 0;
  if (!FindOrFail(parent)) return 0;
  HWND dlg = MakeFrame(t.frame, parent, owner, proc);
  if (!dlg) return 0;
  LONG border = BorderOf(FrameFlagsOf(t.frame));
  for (const res::DialogItem& item : t.frame.children) {
    if (!MakeControl(dlg, item, border)) {
      ForgetDialog(dlg);
      Find(dlg)->proc = FrameProc;  // the dialog procedure never saw WM_INITDLG
      WinDestroyWindow(dlg);
      return SetError(PMERR_INVALID_CLASS, "Dialog control could not be created."), 0;
    }
  }
  return dlg;
}

void PlaceDialogAgain(HWND dlg) {
  DialogState* d = DialogOf(dlg);
  Window* w = Find(dlg);
  if (!d || !w) return;
  const UnitRect& f = d->frameUnits;
  SIZEL size = FrameSize(DialogUnitsToPels(f.x, f.y, f.cx, f.cy), d->frameFlags);
  POINTL at{w->x, w->y + w->cy - size.cy};
  if (w->parent == HWND_DESKTOP) at = OnScreen(at, size);
  WinSetWindowPos(dlg, 0, at.x, at.y, size.cx, size.cy, SWP_MOVE | SWP_SIZE);
  LONG border = BorderOf(d->frameFlags);
  for (const auto& [control, u] : d->controlUnits) {
    if (Window* c = Find(control); !c || c->parent != dlg) continue;
    RECTL r = DialogUnitsToPels(u.x, u.y, u.cx, u.cy);
    WinSetWindowPos(control, 0, border + r.xLeft, border + r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                    SWP_MOVE | SWP_SIZE);
  }
}

}  // namespace win
