// The help window's geometry and painting: the button row along the top,
// the search field below it on the Search page, the page on white, and the
// scroll bar at the right, all in the pale gray 3D look of the frame.
#include <algorithm>

#include "gpi/surface.h"
#include "utf8/utf8.h"
#include "view.h"
#include "win/core.h"
#include "win/draw.h"

namespace help {
namespace {

LONG ButtonGap() { return win::Scaled(4); }
// A long page can't shrink the thumb below this; ThumbRect gives no thumb at all when the track is
// no longer than it.
LONG MinThumb() { return win::Scaled(12); }

LONG FontHeight() { return gpi::SystemFont().height; }

// With y up, moving inwards raises yBottom and lowers yTop. A rectangle under 2 * d across comes
// out inverted.
RECTL Shrink(RECTL r, LONG d) { return RECTL{r.xLeft + d, r.yBottom + d, r.xRight - d, r.yTop - d}; }

void DrawText(HPS hps, LONG x, LONG baseline, const std::string& text, LONG color, bool bold) {
  GpiSetColor(hps, color);
  // Bold is made by overstriking: the same text again at each pel offset up to Scaled(1), so twice
  // where that is 1. Plain text takes the single pass at dx 0.
  for (LONG dx = 0; dx <= (bold ? win::Scaled(1) : 0); ++dx) {
    POINTL at{x + dx, baseline};
    GpiCharStringAt(hps, &at, static_cast<LONG>(text.size()), const_cast<PCH>(text.data()));
  }
}

LONG BaselineOf(const RECTL& line) { return line.yTop - win::Scaled(1) - gpi::SystemFont().ascent; }

// A link's underline, its top row two 96-dpi pels under the baseline.
void Underline(HPS hps, LONG left, LONG right, LONG baseline) {
  // The rectangle's top edge is exclusive, hence the + 1: with a baseline of 100 and Scaled(2) at
  // 2, top is 99 and the first row filled is 98. Wider lines grow downwards.
  LONG top = baseline - win::Scaled(2) + 1;
  win::Fill(hps, RECTL{left, top - win::LinesWidth(1), right, top}, CLR_BLUE);
}

void PaintButton(HPS hps, const RECTL& r, const char* label, bool pressed, bool enabled) {
  win::Fill(hps, r, CLR_PALEGRAY);
  win::Bevel(hps, r, !pressed);
  RECTL t = r;
  const LONG shift = pressed ? win::Scaled(1) : 0;
  // A pressed label moves right and, as y runs up, down by subtraction, along with the bevel
  // turning inwards.
  t.xLeft += shift, t.xRight += shift, t.yBottom -= shift, t.yTop -= shift;
  win::Text(hps, label, t, enabled ? CLR_BLACK : CLR_DARKGRAY, DT_CENTER | DT_VCENTER);
}

// Only the history steps can be disabled, each by its own empty stack; the lists can be asked for
// from every page.
bool ButtonEnabled(const View& v, USHORT command) {
  if (command == kCmdBack) return !v.back.empty();
  if (command == kCmdForward) return !v.forward.empty();
  return true;
}

void PaintToolBar(const View& v, HPS hps) {
  RECTL c = ClientRect(v);
  win::Fill(hps, RECTL{0, c.yTop - ToolBarHeight(), c.xRight, c.yTop}, CLR_PALEGRAY);
  LONG bottom = c.yTop - ToolBarHeight();
  win::Fill(hps, RECTL{0, bottom, c.xRight, bottom + win::LinesWidth(1)}, CLR_DARKGRAY);
  for (int i = 0; i < kToolButtonCount; ++i) {
    bool pressed = v.pressed == Part::kButton && v.pressedButton == i;
    PaintButton(hps, ButtonRect(v, i), kToolButtons[i].label, pressed, ButtonEnabled(v, kToolButtons[i].command));
  }
}

void PaintField(const View& v, HPS hps) {
  RECTL strip = FieldRect(v);
  // The gray reaches half a margin past the field both ways, just the gaps FieldRect leaves under
  // the tool bar and PageRect leaves above the page. It runs the full width because the scroll bar
  // starts only at the page's top.
  win::Fill(hps, RECTL{0, strip.yBottom - Margin() / 2, ClientRect(v).xRight, strip.yTop + Margin() / 2}, CLR_PALEGRAY);
  win::Fill(hps, strip, CLR_WHITE);
  win::Bevel(hps, strip, false);
  RECTL inner = Shrink(strip, win::Scaled(4));
  std::string shown = v.query;
  // The room held back at the right is for the caret, drawn just past the last character.
  LONG room = inner.xRight - inner.xLeft - win::Scaled(2);
  // The end being typed stays in sight: whole characters go at the start.
  while (!shown.empty() && gpi::TextWidth(shown.data(), static_cast<int32_t>(shown.size())) > room)
    shown.erase(0, utf8::LengthAt(shown, 0));
  // Centers ascent and descent together: for an inner strip from 0 to 20, ascent 12 and descent 4,
  // the baseline is 10 - 4 = 6 and the text spans 2 to 18.
  LONG baseline = (inner.yBottom + inner.yTop) / 2 - (gpi::SystemFont().ascent - gpi::SystemFont().descent) / 2;
  DrawText(hps, inner.xLeft, baseline, shown, CLR_BLACK, false);
  if (v.fieldFocus) {
    LONG x = inner.xLeft + gpi::TextWidth(shown.data(), static_cast<int32_t>(shown.size())) + win::Scaled(1);
    win::Fill(hps, RECTL{x, inner.yBottom, x + win::LinesWidth(1), inner.yTop}, CLR_BLACK);
  }
}

void PaintMarker(const View& v, HPS hps, const Marker& m) {
  LONG lh = LineHeight();
  // Only the left edge and the height of this rectangle are used, so a width of 1 will do.
  RECTL line = OnClient(v, RECTL{m.x, m.top, m.x + 1, m.top + lh});
  if (m.number.empty()) {
    win::Disc(hps, line.xLeft + gpi::SystemFont().aveCharWidth, (line.yBottom + line.yTop) / 2, win::Scaled(2),
              CLR_BLACK);
  } else {
    DrawText(hps, line.xLeft, BaselineOf(line), m.number, CLR_BLACK, false);
  }
}

void PaintRun(const View& v, HPS hps, const Run& r) {
  RECTL line = OnClient(v, RECTL{r.x, r.top, r.x + r.width, r.top + LineHeight()});
  // A link loses its highlight while the search field has the focus. Lines marked by a drag look
  // the same as a focused link: white on dark blue, without underline.
  bool focused = (r.link >= 0 && r.link == v.focusLink && !v.fieldFocus) || InSelection(v, r.top);
  LONG color = r.link >= 0 ? CLR_BLUE : r.heading ? CLR_DARKBLUE : CLR_BLACK;
  if (focused) {
    win::Fill(hps, line, CLR_DARKBLUE);
    color = CLR_WHITE;
  }
  LONG baseline = BaselineOf(line);
  DrawText(hps, line.xLeft, baseline, r.text, color, r.emphasis);
  if (r.link >= 0 && !focused) Underline(hps, line.xLeft, line.xRight, baseline);
}

// Runs of the same link on one line are joined by an underlined space.
void PaintLinkGaps(const View& v, HPS hps) {
  // Works on whole link boxes, so it has to run before the runs are drawn: the fill for a focused
  // link would otherwise cover its text.
  for (size_t i = 0; i < v.layout.links.size(); ++i) {
    for (const RECTL& box : v.layout.links[i].boxes) {
      RECTL line = OnClient(v, box);
      bool focused = static_cast<int>(i) == v.focusLink && !v.fieldFocus;
      if (focused)
        win::Fill(hps, line, CLR_DARKBLUE);
      else
        Underline(hps, line.xLeft, line.xRight, BaselineOf(line));
    }
  }
}

void PaintPage(const View& v, HPS hps) {
  RECTL page = PageRect(v);
  win::Fill(hps, page, CLR_WHITE);
  LONG lh = LineHeight();
  PaintLinkGaps(v, hps);
  for (const Run& r : v.layout.runs) {
    RECTL line = OnClient(v, RECTL{r.x, r.top, r.x + r.width, r.top + lh});
    // Lines wholly outside the page are skipped. One cut by the page's edge is drawn in full, and
    // what sticks out at the top is covered by the bars PaintView draws later.
    if (line.yBottom < page.yTop && line.yTop > page.yBottom) PaintRun(v, hps, r);
  }
  for (const Marker& m : v.layout.markers) PaintMarker(v, hps, m);
  // The rule under the title.
  RECTL rule = OnClient(v, RECTL{0, lh + lh / 4, TextWidthOfPage(v), lh + lh / 4 + 1});
  // The upper edge stays at rule.yTop + 1 whatever the scale; a thicker rule grows downwards.
  win::Fill(hps, RECTL{rule.xLeft, rule.yTop + 1 - win::LinesWidth(1), rule.xRight, rule.yTop + 1}, CLR_PALEGRAY);
}

void Arrow(HPS hps, const RECTL& r, bool up, LONG color) {
  LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
  // Drawn on the 96-dpi grid, each pel a square of the scale.
  const LONG s = win::LinesWidth(1);
  // Four rows, 1, 3, 5 and 7 squares wide from the tip at k = 0. The tip lies two squares above
  // the middle for up and two below it for down, and the rows widen towards the other side.
  for (LONG k = 0; k < 4; ++k) {
    LONG y = up ? cy + (2 - k) * s : cy + (k - 2) * s;
    win::Fill(hps, RECTL{cx - k * s, y, cx + (k + 1) * s, y + s}, color);
  }
}

void PaintScrollBar(const View& v, HPS hps) {
  RECTL bar = ScrollBarRect(v);
  LONG w = ScrollBarWidth();
  win::Fill(hps, bar, CLR_PALEGRAY);
  RECTL up{bar.xLeft, bar.yTop - w, bar.xRight, bar.yTop}, down{bar.xLeft, bar.yBottom, bar.xRight, bar.yBottom + w};
  // When the whole page fits, the arrows stay in place but turn gray.
  bool active = MaxScroll(v) > 0;
  PaintButton(hps, up, "", v.pressed == Part::kArrowUp, active);
  PaintButton(hps, down, "", v.pressed == Part::kArrowDown, active);
  Arrow(hps, up, true, active ? CLR_BLACK : CLR_DARKGRAY);
  Arrow(hps, down, false, active ? CLR_BLACK : CLR_DARKGRAY);
  RECTL thumb = ThumbRect(v);
  if (!win::IsEmpty(thumb)) PaintButton(hps, thumb, "", false, true);
}

}  // namespace

LONG ToolBarHeight() { return FontHeight() + win::Scaled(12); }
LONG ScrollBarWidth() { return WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL); }
LONG FieldHeight() { return FontHeight() + win::Scaled(10); }
LONG Margin() { return win::Scaled(10); }

RECTL ClientRect(const View& v) {
  RECTL r{};
  WinQueryWindowRect(v.client, &r);
  return r;
}

RECTL ButtonRect(const View& v, int i) {
  RECTL c = ClientRect(v);
  LONG h = ToolBarHeight(), x = ButtonGap();
  const LONG pad = win::Scaled(16), inset = win::Scaled(3);
  // Each button is as wide as its label plus padding, so a position depends on all labels before
  // it. With labels 30 and 45 wide at 96 dpi, button 0 spans 4 to 50 and button 1 starts at 54.
  // The index must lie within kToolButtons.
  for (int k = 0; k < i; ++k) x += win::TextWidthOf(kToolButtons[k].label) + pad + ButtonGap();
  return RECTL{x, c.yTop - h + inset, x + win::TextWidthOf(kToolButtons[i].label) + pad, c.yTop - inset};
}

RECTL FieldRect(const View& v) {
  RECTL c = ClientRect(v);
  LONG top = c.yTop - ToolBarHeight() - Margin() / 2;
  // Off the Search page the field has no area, so it takes no clicks or space.
  if (v.place.kind != PageKind::kSearch) return RECTL{Margin(), top, Margin(), top};
  return RECTL{Margin(), top - FieldHeight(), c.xRight - ScrollBarWidth() - Margin(), top};
}

RECTL PageRect(const View& v) {
  RECTL c = ClientRect(v);
  LONG top = c.yTop - ToolBarHeight();
  if (v.place.kind == PageKind::kSearch) top = FieldRect(v).yBottom - Margin() / 2;
  // The clamps give an empty page, not an inverted one, when the window is smaller than its bars.
  return RECTL{0, 0, std::max<LONG>(c.xRight - ScrollBarWidth(), 0), std::max<LONG>(top, 0)};
}

RECTL ScrollBarRect(const View& v) {
  RECTL c = ClientRect(v);
  RECTL page = PageRect(v);
  return RECTL{page.xRight, 0, c.xRight, page.yTop};
}

LONG TextWidthOfPage(const View& v) {
  RECTL page = PageRect(v);
  // At least 1, so the width never equals the -1 that marks a layout as stale in View.
  return std::max<LONG>(page.xRight - page.xLeft - 2 * Margin(), 1);
}

LONG MaxScroll(const View& v) {
  RECTL page = PageRect(v);
  // The margins above and below scroll with the text: a layout 1000 high with margins of 10 in a
  // page 400 high scrolls by up to 620.
  return std::max<LONG>(0, v.layout.height + 2 * Margin() - (page.yTop - page.yBottom));
}

RECTL ThumbRect(const View& v) {
  RECTL bar = ScrollBarRect(v);
  LONG w = ScrollBarWidth();
  LONG track = bar.yTop - bar.yBottom - 2 * w;
  LONG max = MaxScroll(v);
  if (max <= 0 || track <= MinThumb()) return RECTL{};
  // The full scrolled height, margins included. It is above 0 here because max is, so the division
  // below holds.
  LONG total = max + (PageRect(v).yTop - PageRect(v).yBottom);
  // The thumb's share of the track is the page's share of the total: a track of 300, a page of 400
  // and a total of 1020 give 117.
  LONG size = std::max<LONG>(MinThumb(), track * (total - max) / total);
  // Scroll 0 puts the thumb at the track's top and scroll max at its bottom. With 183 left to
  // travel, scroll 310 of 620 gives 91. The product is taken in 64 bits, as a long page could
  // overflow it.
  LONG offset = static_cast<LONG>(int64_t{track - size} * v.place.scroll / max);
  LONG top = bar.yTop - w - offset;
  return RECTL{bar.xLeft, top - size, bar.xRight, top};
}

RECTL OnClient(const View& v, const RECTL& doc) {
  RECTL page = PageRect(v);
  LONG originTop = page.yTop - Margin() + v.place.scroll;
  return RECTL{page.xLeft + Margin() + doc.xLeft, originTop - doc.yTop, page.xLeft + Margin() + doc.xRight,
               originTop - doc.yBottom};
}

// The index is a button's number for kButton, a link's number for kPage over a link, and -1
// otherwise.
Part PartAt(const View& v, LONG x, LONG y, int* index) {
  *index = -1;
  for (int i = 0; i < kToolButtonCount; ++i) {
    if (win::Contains(ButtonRect(v, i), x, y)) return *index = i, Part::kButton;
  }
  if (v.place.kind == PageKind::kSearch && win::Contains(FieldRect(v), x, y)) return Part::kField;
  RECTL bar = ScrollBarRect(v);
  if (win::Contains(bar, x, y)) {
    LONG w = ScrollBarWidth();
    RECTL thumb = ThumbRect(v);
    // The arrows are tested before the thumb, so they are still found when ThumbRect is empty.
    if (y >= bar.yTop - w) return Part::kArrowUp;
    if (y < bar.yBottom + w) return Part::kArrowDown;
    if (win::IsEmpty(thumb)) return Part::kNone;
    if (y >= thumb.yTop) return Part::kTrackAbove;
    if (y < thumb.yBottom) return Part::kTrackBelow;
    return Part::kThumb;
  }
  RECTL page = PageRect(v);
  // Links are looked up only inside the page, so one scrolled under the tool bar or field can't be
  // hit there.
  if (!win::Contains(page, x, y)) return Part::kNone;
  for (size_t i = 0; i < v.layout.links.size(); ++i) {
    for (const RECTL& box : v.layout.links[i].boxes) {
      if (win::Contains(OnClient(v, box), x, y)) return *index = static_cast<int>(i), Part::kPage;
    }
  }
  return Part::kPage;
}

void PaintView(View& v, HPS hps) {
  // Must come first: the runs, the links and the thumb are all read from the layout, and it may
  // also change the scroll position.
  EnsureLayout(v);
  PaintPage(v, hps);
  if (v.place.kind == PageKind::kSearch) PaintField(v, hps);
  PaintToolBar(v, hps);
  PaintScrollBar(v, hps);
}

}  // namespace help
