// The value set control (WC_VALUESET): a grid of colour cells on a pale gray
// face, in the classic look: each swatch in a thin dark frame
// (VS_ITEMBORDER), the selected cell in a black frame with a white ring
// inside it, a dotted focus rectangle round that cell while the value set
// has the focus, and the grid halftoned when disabled.
// Styles: VS_COLORINDEX, VS_BORDER (a sunken edge round the control),
// VS_ITEMBORDER. Items are always drawn as colour indexes; a cell that was
// never set shows the bare face.
// Control data: VSCDATA with the row and column counts, 1 to 64 each; a
// missing or short record makes one row of one column.
// A cell is MPFROM2SHORT(row, column), both from 1, row 1 at the top.
// Messages: VM_SETITEM, VM_SELECTITEM (both FALSE for a cell outside the
// grid), VM_QUERYSELECTEDITEM (0 while no cell is selected), VM_QUERYITEM,
// WM_QUERYDLGCODE (arrows).
// Notifications to the owner (WM_CONTROL, sent at once, mp2 the selected
// cell): VN_SELECT each time the selection moves, by the user or by
// VM_SELECTITEM (one that selects the selected cell again sends nothing);
// VN_ENTER on a double click and on Space; VN_SETFOCUS, VN_KILLFOCUS.
// Mouse: button 1 on a cell selects it. Keys: the arrows move the selection
// by one cell and stop at the edges; with none selected they select row 1,
// column 1.
// Not supported: VS_BITMAP, VS_ICON, VS_TEXT, VS_RGB, VS_SCALEBITMAPS,
// VS_OWNERDRAW, item attributes, metrics, drag and drop.
#include <algorithm>
#include <vector>

#include "core.h"
#include "draw.h"

namespace win {
namespace {

constexpr LONG kMaxCells = 64;  // rows, and columns

struct Cell {
  LONG item = 0;
  bool set = false;
};

struct Position {
  LONG row = 0, column = 0;  // from 1; row 0 is none
};

struct ValueSetData : WindowData {
  LONG rows = 1, columns = 1;
  std::vector<Cell> cells;
  Position selected;
  bool focused = false;
};

ValueSetData* Data(HWND hwnd) { return DataOf<ValueSetData>(Find(hwnd)); }
void Repaint(HWND hwnd) { InvalidateWindow(Find(hwnd), nullptr, false); }
RECTL Shrink(RECTL r, LONG by) { return RECTL{r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

Position PositionOf(MPARAM mp) { return Position{SHORT1FROMMP(mp), SHORT2FROMMP(mp)}; }

bool Inside(const ValueSetData* d, Position p) {
  return p.row >= 1 && p.row <= d->rows && p.column >= 1 && p.column <= d->columns;
}

Cell& CellAt(ValueSetData* d, Position p) { return d->cells[size_t((p.row - 1) * d->columns + (p.column - 1))]; }

void Create(HWND hwnd, const VSCDATA* data) {
  ValueSetData* d = Data(hwnd);
  if (data && data->cbSize >= sizeof(VSCDATA)) {
    d->rows = std::clamp<LONG>(data->usRowCount, 1, kMaxCells);
    d->columns = std::clamp<LONG>(data->usColumnCount, 1, kMaxCells);
  }
  d->cells.assign(size_t(d->rows * d->columns), Cell{});
}

// ---- geometry

RECTL GridOf(const Window* w) {
  RECTL all{0, 0, w->cx, w->cy};
  return (w->style & VS_BORDER) ? Shrink(all, LinesWidth(2)) : all;
}

RECTL CellRect(HWND hwnd, Position p) {
  const ValueSetData* d = Data(hwnd);
  RECTL g = GridOf(Find(hwnd));
  LONG w = g.xRight - g.xLeft, h = g.yTop - g.yBottom;
  return RECTL{g.xLeft + (p.column - 1) * w / d->columns, g.yTop - p.row * h / d->rows,
               g.xLeft + p.column * w / d->columns, g.yTop - (p.row - 1) * h / d->rows};
}

Position CellAtPoint(HWND hwnd, LONG x, LONG y) {
  const ValueSetData* d = Data(hwnd);
  for (LONG r = 1; r <= d->rows; ++r) {
    for (LONG c = 1; c <= d->columns; ++c) {
      if (Contains(CellRect(hwnd, Position{r, c}), x, y)) return Position{r, c};
    }
  }
  return Position{};
}

// ---- selection

void Notify(HWND hwnd, USHORT code) {
  Window* w = Find(hwnd);
  if (!w || !Find(w->owner)) return;
  Position s = Data(hwnd)->selected;
  WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROM2SHORT(s.row, s.column));
}

void Select(HWND hwnd, Position p) {
  ValueSetData* d = Data(hwnd);
  if (p.row == d->selected.row && p.column == d->selected.column) return;
  d->selected = p;
  Repaint(hwnd);
  Notify(hwnd, VN_SELECT);
}

MRESULT SetItem(HWND hwnd, Position p, LONG item) {
  ValueSetData* d = Data(hwnd);
  if (!Inside(d, p)) return SetErrorFor(PMERR_INVALID_PARAMETER), MRFROMLONG(FALSE);
  CellAt(d, p) = Cell{item, true};
  Repaint(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT SelectItem(HWND hwnd, Position p) {
  if (!Inside(Data(hwnd), p)) return SetErrorFor(PMERR_INVALID_PARAMETER), MRFROMLONG(FALSE);
  Select(hwnd, p);
  return MRFROMLONG(TRUE);
}

MRESULT QueryItem(HWND hwnd, Position p) {
  ValueSetData* d = Data(hwnd);
  if (!Inside(d, p)) return SetErrorFor(PMERR_INVALID_PARAMETER), MRFROMLONG(0);
  return MRFROMLONG(CellAt(d, p).item);
}

MRESULT QuerySelected(HWND hwnd) {
  Position s = Data(hwnd)->selected;
  return MRFROMLONG(s.row ? MAKEULONG(s.row, s.column) : 0);
}

// ---- input

MRESULT ButtonDown(HWND hwnd, MPARAM mp1, bool twice) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (!Find(hwnd)) return MRFROMLONG(TRUE);
  Position p = CellAtPoint(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  if (!p.row) return MRFROMLONG(TRUE);
  Select(hwnd, p);
  if (twice && Find(hwnd)) Notify(hwnd, VN_ENTER);
  return MRFROMLONG(TRUE);
}

void MoveSelection(HWND hwnd, LONG dRow, LONG dColumn) {
  ValueSetData* d = Data(hwnd);
  Position p = d->selected;
  if (!p.row) {
    Select(hwnd, Position{1, 1});
    return;
  }
  Select(hwnd,
         Position{std::clamp<LONG>(p.row + dRow, 1, d->rows), std::clamp<LONG>(p.column + dColumn, 1, d->columns)});
}

MRESULT Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (fl & (KC_KEYUP | KC_CTRL | KC_ALT)) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  switch ((fl & KC_VIRTUALKEY) ? vk : 0) {
    case VK_UP:
      return MoveSelection(hwnd, -1, 0), MRFROMLONG(TRUE);
    case VK_DOWN:
      return MoveSelection(hwnd, 1, 0), MRFROMLONG(TRUE);
    case VK_LEFT:
      return MoveSelection(hwnd, 0, -1), MRFROMLONG(TRUE);
    case VK_RIGHT:
      return MoveSelection(hwnd, 0, 1), MRFROMLONG(TRUE);
    default:
      break;
  }
  if ((fl & KC_CHAR) && ch == ' ' && Data(hwnd)->selected.row) return Notify(hwnd, VN_ENTER), MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

void FocusChanged(HWND hwnd, bool gained) {
  Data(hwnd)->focused = gained;
  Repaint(hwnd);
  Notify(hwnd, gained ? VN_SETFOCUS : VN_KILLFOCUS);
}

// ---- painting

void PaintCell(HPS hps, HWND hwnd, Position p, ULONG style) {
  ValueSetData* d = Data(hwnd);
  RECTL r = CellRect(hwnd, p);
  const Cell& cell = CellAt(d, p);
  RECTL swatch = Shrink(r, LinesWidth(4));
  if (cell.set && !IsEmpty(swatch)) {
    Fill(hps, swatch, cell.item);
    if (style & VS_ITEMBORDER) Outline(hps, swatch, CLR_DARKGRAY);
  }
  if (p.row != d->selected.row || p.column != d->selected.column) return;
  Outline(hps, Shrink(r, LinesWidth(1)), CLR_BLACK);
  Outline(hps, Shrink(r, LinesWidth(2)), CLR_BLACK);
  Outline(hps, Shrink(r, LinesWidth(3)), CLR_WHITE);
  if (d->focused) FocusRect(hps, r, CLR_BLACK);
}

void Paint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Window* w = Find(hwnd);
  const ValueSetData* d = Data(hwnd);
  RECTL grid = GridOf(w);
  Fill(hps, RECTL{0, 0, w->cx, w->cy}, CLR_PALEGRAY);
  for (LONG r = 1; r <= d->rows; ++r) {
    for (LONG c = 1; c <= d->columns; ++c) PaintCell(hps, hwnd, Position{r, c}, w->style);
  }
  if (w->style & WS_DISABLED) Halftone(hps, grid, CLR_PALEGRAY);
  if (w->style & VS_BORDER) Bevel(hps, RECTL{0, 0, w->cx, w->cy}, false);
  WinEndPaint(hps);
}

MRESULT ValueSetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      Create(hwnd, static_cast<const VSCDATA*>(PVOIDFROMMP(mp1)));
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_WANTARROWS);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return ButtonDown(hwnd, mp1, msg == WM_BUTTON1DBLCLK);
    case WM_CHAR:
      return Char(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      FocusChanged(hwnd, SHORT1FROMMP(mp2) != 0);
      return 0;
    case WM_ENABLE:
      Repaint(hwnd);
      return 0;
    case VM_SETITEM:
      return SetItem(hwnd, PositionOf(mp1), LONGFROMMP(mp2));
    case VM_SELECTITEM:
      return SelectItem(hwnd, PositionOf(mp1));
    case VM_QUERYSELECTEDITEM:
      return QuerySelected(hwnd);
    case VM_QUERYITEM:
      return QueryItem(hwnd, PositionOf(mp1));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void RegisterValueSetClass() { WinRegisterClass(NULLHANDLE, WC_VALUESET, ValueSetProc, 0, 0); }

}  // namespace win
