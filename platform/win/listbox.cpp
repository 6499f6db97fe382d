// The list box control (WC_LISTBOX): a column of text items in a sunken
// white well, with a vertical scroll bar of its own on the right while the
// items do not fit. Classic look: selected items dark blue with white text,
// the cursor item in a dotted focus rectangle while the list has the focus,
// gray text and selection when disabled.
// Styles: LS_MULTIPLESEL (any number of items selected, each toggled on its
// own); without it at most one item is selected.
// Messages: LM_INSERTITEM (LIT_END or a position; answers the index),
// LM_SELECTITEM (LIT_NONE deselects every item), LM_QUERYSELECTION (from
// LIT_FIRST or after an index; LIT_NONE when there is no more),
// LM_QUERYITEMCOUNT, LM_DELETEALL, WM_QUERYDLGCODE (arrows).
// Notifications to the owner (WM_CONTROL, sent at once, mp2 the list box):
// LN_SELECT after every change of the selection, made by the user or by
// LM_SELECTITEM of one item; an owner's handler is so re-entered from its
// own LM_SELECTITEM, and the list's state is complete before each send. An
// LM_SELECTITEM that changes nothing, and LIT_NONE, send nothing. LN_ENTER
// on a double click, LN_SETFOCUS and LN_KILLFOCUS.
// Mouse: button 1 on an item moves the cursor there and toggles the item
// (LS_MULTIPLESEL) or selects it. The scroll bar's arrows scroll by one item
// and repeat while held, its track by a page, its thumb follows the pointer.
// Keys: Up, Down, Home, End, Page Up and Page Down move the cursor, and the
// selection with it without LS_MULTIPLESEL; Space toggles the cursor item.
// Not supported: LS_OWNERDRAW, LS_EXTENDEDSEL, LS_HORZSCROLL, LS_NOADJUSTPOS,
// sorted insertion, and the other LM_ messages.
#include <algorithm>
#include <string>
#include <vector>

#include "core.h"
#include "draw.h"

namespace win {
namespace {

constexpr ULONG kScrollTimer = 1;
constexpr ULONG kFirstRepeatMs = 400;
constexpr ULONG kRepeatMs = 80;
constexpr LONG kMaxItems = 32767;  // indexes travel as SHORT
LONG MinThumb() { return Scaled(8); }

struct Item {
  std::string text;
  bool selected = false;
};

enum class Hold { None, Up, Down, Thumb };

struct ListData : WindowData {
  std::vector<Item> items;
  LONG top = 0;  // the first item shown
  LONG cursor = 0;
  bool focused = false;
  Hold hold = Hold::None;
  LONG thumbGrab = 0;  // from the pointer up to the thumb's top edge
};

struct Layout {
  RECTL inner;  // inside the sunken edge
  RECTL items;  // where the rows are drawn
  LONG rowH;
  LONG rows;  // whole rows that fit
  bool scroll;
  RECTL up, down, track, thumb;
};

ListData* Data(HWND hwnd) { return DataOf<ListData>(Find(hwnd)); }
LONG Count(const ListData* d) { return static_cast<LONG>(d->items.size()); }
bool Multiple(HWND hwnd) { return (Find(hwnd)->style & LS_MULTIPLESEL) != 0; }
void Repaint(HWND hwnd) { InvalidateWindow(Find(hwnd), nullptr, false); }
LONG Height(const RECTL& r) { return r.yTop - r.yBottom; }

void LayOutBar(Layout* l, const ListData* d) {
  LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  RECTL bar{std::max(l->inner.xLeft, l->inner.xRight - width), l->inner.yBottom, l->inner.xRight, l->inner.yTop};
  l->items.xRight = bar.xLeft;
  LONG button = std::min(bar.xRight - bar.xLeft, Height(bar) / 2);
  l->up = RECTL{bar.xLeft, bar.yTop - button, bar.xRight, bar.yTop};
  l->down = RECTL{bar.xLeft, bar.yBottom, bar.xRight, bar.yBottom + button};
  l->track = RECTL{bar.xLeft, l->down.yTop, bar.xRight, l->up.yBottom};
  LONG trackH = Height(l->track), span = Count(d) - l->rows;
  LONG thumbH = std::min(trackH, std::max(MinThumb(), trackH * l->rows / Count(d)));
  LONG offset = span > 0 ? (trackH - thumbH) * d->top / span : 0;
  l->thumb = RECTL{bar.xLeft, l->track.yTop - offset - thumbH, bar.xRight, l->track.yTop - offset};
}

Layout LayoutOf(HWND hwnd) {
  Window* w = Find(hwnd);
  const ListData* d = Data(hwnd);
  Layout l{};
  const LONG edge = LinesWidth(2);  // the sunken bevel
  l.inner = RECTL{edge, edge, std::max<LONG>(edge, w->cx - edge), std::max<LONG>(edge, w->cy - edge)};
  l.items = l.inner;
  l.rowH = gpi::SystemFont().height + Scaled(2);
  l.rows = std::max<LONG>(1, Height(l.inner) / l.rowH);
  l.scroll = Count(d) > l.rows;
  if (l.scroll) LayOutBar(&l, d);
  return l;
}

LONG MaxTop(HWND hwnd) { return std::max<LONG>(0, Count(Data(hwnd)) - LayoutOf(hwnd).rows); }

RECTL RowRect(const Layout& l, LONG row) {
  LONG top = l.items.yTop - row * l.rowH;
  return RECTL{l.items.xLeft, top - l.rowH, l.items.xRight, top};
}

LONG ItemAt(HWND hwnd, POINTL p) {
  Layout l = LayoutOf(hwnd);
  if (!Contains(l.items, p.x, p.y)) return -1;
  LONG row = (l.items.yTop - 1 - p.y) / l.rowH;
  LONG i = Data(hwnd)->top + row;
  return row < l.rows && i < Count(Data(hwnd)) ? i : -1;
}

void Notify(HWND hwnd, USHORT code) {
  Window* w = Find(hwnd);
  if (!w || !Find(w->owner)) return;
  WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(hwnd));
}

// Sets one item's state (the others lose theirs when only one may be
// selected); answers whether anything changed.
bool SetSelected(HWND hwnd, LONG i, bool on) {
  ListData* d = Data(hwnd);
  bool changed = false;
  for (LONG j = 0; on && !Multiple(hwnd) && j < Count(d); ++j) {
    if (j != i && d->items[j].selected) d->items[j].selected = false, changed = true;
  }
  if (d->items[i].selected != on) d->items[i].selected = on, changed = true;
  if (changed) Repaint(hwnd);
  return changed;
}

bool DeselectAll(HWND hwnd) {
  bool changed = false;
  for (auto& item : Data(hwnd)->items) {
    if (item.selected) item.selected = false, changed = true;
  }
  if (changed) Repaint(hwnd);
  return changed;
}

void ScrollTo(HWND hwnd, LONG top) {
  ListData* d = Data(hwnd);
  top = std::clamp<LONG>(top, 0, MaxTop(hwnd));
  if (top != d->top) d->top = top, Repaint(hwnd);
}

void ShowCursor(HWND hwnd) {
  ListData* d = Data(hwnd);
  LONG rows = LayoutOf(hwnd).rows;
  if (d->cursor < d->top) ScrollTo(hwnd, d->cursor);
  if (d->cursor >= d->top + rows) ScrollTo(hwnd, d->cursor - rows + 1);
}

// ---- messages

MRESULT InsertItem(HWND hwnd, SHORT at, const char* text) {
  ListData* d = Data(hwnd);
  LONG n = Count(d);
  if (at != LIT_END && (at < 0 || at > n)) return SetErrorFor(PMERR_INVALID_PARAMETER), MRFROMLONG(LIT_ERROR);
  if (n >= kMaxItems) return SetErrorFor(PMERR_NOT_ENOUGH_MEM), MRFROMLONG(LIT_MEMERROR);
  LONG index = at == LIT_END ? n : at;
  d->items.insert(d->items.begin() + index, Item{text ? text : "", false});
  if (n > 0 && index <= d->cursor) ++d->cursor;
  Repaint(hwnd);
  return MRFROMLONG(index);
}

// LIT_NONE is the owner's reset before it selects afresh: it notifies
// nothing, so an owner that rebuilds its record from LN_SELECT does not
// first rebuild it from an empty list (re-choosing a mode would lose the
// user's choice of items).
MRESULT SelectItem(HWND hwnd, SHORT index, bool on) {
  if (index == LIT_NONE) {
    DeselectAll(hwnd);
    return MRFROMLONG(TRUE);
  }
  if (index < 0 || index >= Count(Data(hwnd))) return SetErrorFor(PMERR_INVALID_PARAMETER), MRFROMLONG(FALSE);
  if (SetSelected(hwnd, index, on)) Notify(hwnd, LN_SELECT);
  return MRFROMLONG(TRUE);
}

MRESULT QuerySelection(HWND hwnd, SHORT after) {
  const ListData* d = Data(hwnd);
  if (after < LIT_FIRST) return MRFROMLONG(LIT_NONE);
  for (LONG i = after + 1; i < Count(d); ++i) {
    if (d->items[i].selected) return MRFROMLONG(i);
  }
  return MRFROMLONG(LIT_NONE);
}

void EndHold(HWND hwnd) {
  ListData* d = Data(hwnd);
  if (d->hold == Hold::None) return;
  d->hold = Hold::None;
  WinStopTimer(0, hwnd, kScrollTimer);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  Repaint(hwnd);
}

MRESULT DeleteAll(HWND hwnd) {
  EndHold(hwnd);
  ListData* d = Data(hwnd);
  d->items.clear();
  d->top = d->cursor = 0;
  Repaint(hwnd);
  return MRFROMLONG(TRUE);
}

// ---- mouse

POINTL PointOf(MPARAM mp1) {
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

void StartHold(HWND hwnd, Hold what) {
  Data(hwnd)->hold = what;
  WinSetCapture(HWND_DESKTOP, hwnd);
  if (what != Hold::Thumb) WinStartTimer(0, hwnd, kScrollTimer, kFirstRepeatMs);
  Repaint(hwnd);
}

void BarDown(HWND hwnd, const Layout& l, POINTL p) {
  ListData* d = Data(hwnd);
  if (Contains(l.up, p.x, p.y)) {
    StartHold(hwnd, Hold::Up);
    ScrollTo(hwnd, d->top - 1);
  } else if (Contains(l.down, p.x, p.y)) {
    StartHold(hwnd, Hold::Down);
    ScrollTo(hwnd, d->top + 1);
  } else if (Contains(l.thumb, p.x, p.y)) {
    d->thumbGrab = l.thumb.yTop - p.y;
    StartHold(hwnd, Hold::Thumb);
  } else if (Contains(l.track, p.x, p.y)) {
    ScrollTo(hwnd, d->top + (p.y >= l.thumb.yTop ? -l.rows : l.rows));
  }
}

void DragThumb(HWND hwnd, POINTL p) {
  Layout l = LayoutOf(hwnd);
  LONG room = Height(l.track) - Height(l.thumb), span = MaxTop(hwnd);
  if (room <= 0 || span <= 0) return;
  LONG offset = std::clamp<LONG>(l.track.yTop - (p.y + Data(hwnd)->thumbGrab), 0, room);
  ScrollTo(hwnd, (offset * span + room / 2) / room);
}

MRESULT ButtonDown(HWND hwnd, MPARAM mp1, bool twice) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (!Find(hwnd)) return MRFROMLONG(TRUE);
  POINTL p = PointOf(mp1);
  Layout l = LayoutOf(hwnd);
  if (l.scroll && !Contains(l.items, p.x, p.y)) {
    BarDown(hwnd, l, p);
    return MRFROMLONG(TRUE);
  }
  LONG i = ItemAt(hwnd, p);
  if (i < 0) return MRFROMLONG(TRUE);
  ListData* d = Data(hwnd);
  d->cursor = i;
  Repaint(hwnd);
  bool changed = SetSelected(hwnd, i, Multiple(hwnd) ? !d->items[i].selected : true);
  if (changed) Notify(hwnd, LN_SELECT);
  if (twice) Notify(hwnd, LN_ENTER);
  return MRFROMLONG(TRUE);
}

MRESULT Timer(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (LONGFROMMP(mp1) != kScrollTimer) return WinDefWindowProc(hwnd, WM_TIMER, mp1, mp2);
  ListData* d = Data(hwnd);
  if (WinQueryCapture(HWND_DESKTOP) != hwnd || (d->hold != Hold::Up && d->hold != Hold::Down)) {
    EndHold(hwnd);
    return 0;
  }
  WinStartTimer(0, hwnd, kScrollTimer, kRepeatMs);
  ScrollTo(hwnd, d->top + (d->hold == Hold::Up ? -1 : 1));
  return 0;
}

// ---- keyboard

void MoveCursor(HWND hwnd, LONG to) {
  ListData* d = Data(hwnd);
  if (d->items.empty()) return;
  d->cursor = std::clamp<LONG>(to, 0, Count(d) - 1);
  ShowCursor(hwnd);
  Repaint(hwnd);
  if (!Multiple(hwnd) && SetSelected(hwnd, d->cursor, true)) Notify(hwnd, LN_SELECT);
}

void ToggleCursor(HWND hwnd) {
  ListData* d = Data(hwnd);
  if (d->items.empty()) return;
  ShowCursor(hwnd);
  bool on = Multiple(hwnd) ? !d->items[d->cursor].selected : true;
  if (SetSelected(hwnd, d->cursor, on)) Notify(hwnd, LN_SELECT);
}

MRESULT Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (fl & (KC_KEYUP | KC_CTRL | KC_ALT)) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  ListData* d = Data(hwnd);
  LONG page = LayoutOf(hwnd).rows;
  switch ((fl & KC_VIRTUALKEY) ? vk : 0) {
    case VK_UP:
      return MoveCursor(hwnd, d->cursor - 1), MRFROMLONG(TRUE);
    case VK_DOWN:
      return MoveCursor(hwnd, d->cursor + 1), MRFROMLONG(TRUE);
    case VK_PAGEUP:
      return MoveCursor(hwnd, d->cursor - page), MRFROMLONG(TRUE);
    case VK_PAGEDOWN:
      return MoveCursor(hwnd, d->cursor + page), MRFROMLONG(TRUE);
    case VK_HOME:
      return MoveCursor(hwnd, 0), MRFROMLONG(TRUE);
    case VK_END:
      return MoveCursor(hwnd, Count(d) - 1), MRFROMLONG(TRUE);
    default:
      break;
  }
  if ((fl & KC_CHAR) && ch == ' ') return ToggleCursor(hwnd), MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// ---- painting

void PaintRow(HPS hps, const Item& item, RECTL r, bool enabled, bool cursor) {
  if (item.selected) Fill(hps, r, enabled ? CLR_DARKBLUE : CLR_DARKGRAY);
  LONG ink = item.selected ? CLR_WHITE : enabled ? CLR_BLACK : CLR_DARKGRAY;
  RECTL text{r.xLeft + Scaled(3), r.yBottom, r.xRight - Scaled(1), r.yTop};
  DrawTextLine(hps, item.text.c_str(), static_cast<LONG>(item.text.size()), &text, ink, 0, DT_LEFT | DT_VCENTER);
  if (cursor) FocusRect(hps, r, item.selected ? CLR_WHITE : CLR_BLACK);
}

void PaintBar(HPS hps, const Layout& l, Hold hold, bool enabled) {
  Fill(hps, l.track, CLR_PALEGRAY);
  Halftone(hps, l.track, CLR_WHITE);
  ArrowButton(hps, l.up, true, hold == Hold::Up, enabled);
  ArrowButton(hps, l.down, false, hold == Hold::Down, enabled);
  Fill(hps, l.thumb, CLR_PALEGRAY);
  Bevel(hps, l.thumb, true);
}

void Paint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Window* w = Find(hwnd);
  const ListData* d = Data(hwnd);
  bool enabled = !(w->style & WS_DISABLED);
  Layout l = LayoutOf(hwnd);
  Fill(hps, l.inner, CLR_WHITE);
  for (LONG row = 0; row < l.rows && d->top + row < Count(d); ++row) {
    LONG i = d->top + row;
    PaintRow(hps, d->items[i], RowRect(l, row), enabled, d->focused && i == d->cursor);
  }
  if (l.scroll) PaintBar(hps, l, d->hold, enabled);
  Bevel(hps, RECTL{0, 0, w->cx, w->cy}, false);
  WinEndPaint(hps);
}

void FocusChanged(HWND hwnd, bool gained) {
  Data(hwnd)->focused = gained;
  if (!gained) EndHold(hwnd);
  Repaint(hwnd);
  Notify(hwnd, gained ? LN_SETFOCUS : LN_KILLFOCUS);
}

MRESULT ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_WANTARROWS);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return ButtonDown(hwnd, mp1, msg == WM_BUTTON1DBLCLK);
    case WM_BUTTON1UP:
      EndHold(hwnd);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (Data(hwnd)->hold == Hold::Thumb) DragThumb(hwnd, PointOf(mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_TIMER:
      return Timer(hwnd, mp1, mp2);
    case WM_CHAR:
      return Char(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      FocusChanged(hwnd, SHORT1FROMMP(mp2) != 0);
      return 0;
    case WM_SIZE:
      ScrollTo(hwnd, Data(hwnd)->top);
      return 0;
    case WM_ENABLE:
      if (!LONGFROMMP(mp1)) EndHold(hwnd);
      Repaint(hwnd);
      return 0;
    case LM_INSERTITEM:
      return InsertItem(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<const char*>(PVOIDFROMMP(mp2)));
    case LM_SELECTITEM:
      return SelectItem(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), LONGFROMMP(mp2) != 0);
    case LM_QUERYSELECTION:
      return QuerySelection(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)));
    case LM_QUERYITEMCOUNT:
      return MRFROMLONG(Count(Data(hwnd)));
    case LM_DELETEALL:
      return DeleteAll(hwnd);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void RegisterListBoxClass() { WinRegisterClass(NULLHANDLE, WC_LISTBOX, ListBoxProc, 0, 0); }

}  // namespace win
