#include "draw.h"

#include <algorithm>
#include <cctype>

#include "core.h"

namespace win {

void Fill(HPS hps, RECTL r, LONG color) { WinFillRect(hps, &r, color); }

// The ends are inclusive while RECTL excludes its right and top edges, hence the + 1: x0 = x1 = 5
// fills one pel, and x1 = 4 draws nothing.
void HLine(HPS hps, LONG x0, LONG x1, LONG y, LONG color) {
  if (x1 < x0) return;
  Fill(hps, RECTL{x0, y, x1 + 1, y + 1}, color);
}

void VLine(HPS hps, LONG x, LONG y0, LONG y1, LONG color) {
  if (y1 < y0) return;
  Fill(hps, RECTL{x, y0, x + 1, y1 + 1}, color);
}

namespace {

// One ring of lines, each the width of a pel at 96 dpi: light on the top
// and left, dark on the bottom and right.
void Ring(HPS hps, RECTL r, LONG topLeft, LONG bottomRight) {
  LONG t = Scaled(1);
  Fill(hps, RECTL{r.xLeft, r.yTop - t, r.xRight, r.yTop}, topLeft);
  Fill(hps, RECTL{r.xLeft, r.yBottom, r.xLeft + t, r.yTop}, topLeft);
  Fill(hps, RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + t}, bottomRight);
  Fill(hps, RECTL{r.xRight - t, r.yBottom, r.xRight, r.yTop}, bottomRight);
}

RECTL Inset(RECTL r, LONG by) { return RECTL{r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

}  // namespace

void Outline(HPS hps, RECTL r, LONG color) { Ring(hps, r, color, color); }

void Bevel(HPS hps, RECTL r, bool raised) {
  LONG light = raised ? CLR_WHITE : CLR_DARKGRAY;
  LONG dark = raised ? CLR_DARKGRAY : CLR_WHITE;
  LONG outerDark = raised ? CLR_BLACK : CLR_WHITE;
  LONG outerLight = raised ? CLR_PALEGRAY : CLR_BLACK;
  Ring(hps, r, outerLight, outerDark);
  Ring(hps, Inset(r, Scaled(1)), light, dark);
}

// Dots a 96-dpi pel square, one apart, round the edge of r: a checkerboard
// of dot-sized cells seen only on the border, so the corners stay in step.
// The ring is trimmed to whole dots, evenly on both sides, so every dot and
// every gap is the same.
void FocusRect(HPS hps, RECTL r, LONG color) {
  const LONG dot = Scaled(1);
  const LONG spareX = (r.xRight - r.xLeft) % dot, spareY = (r.yTop - r.yBottom) % dot;
  r = RECTL{r.xLeft + spareX / 2, r.yBottom + spareY / 2, r.xRight - (spareX - spareX / 2),
            r.yTop - (spareY - spareY / 2)};
  const LONG columns = (r.xRight - r.xLeft) / dot, rows = (r.yTop - r.yBottom) / dot;
  if (columns <= 0 || rows <= 0) return;
  auto cell = [&](LONG column, LONG row) {
    if ((row + column) % 2 != 0) return;
    LONG x = r.xLeft + column * dot, y = r.yBottom + row * dot;
    Fill(hps, RECTL{x, y, x + dot, y + dot}, color);
  };
  for (LONG column = 0; column < columns; ++column) {
    cell(column, 0);
    if (rows > 1) cell(column, rows - 1);
  }
  for (LONG row = 1; row + 1 < rows; ++row) {
    cell(0, row);
    if (columns > 1) cell(columns - 1, row);
  }
}

void ArrowHead(HPS hps, RECTL r, bool up, LONG color) {
  LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  // As many rows as fit, one pel narrower each, leaving a pel free at both
  // sides: small arrows stay triangles rather than dots.
  LONG half = std::max<LONG>(1, std::min((w - 1) / 2, h));
  // For w = 9 and h = 20, half is 4, cx is 4 pels in and the widest row covers pels 1 to 7.
  LONG cx = r.xLeft + (w - 1) / 2, base = r.yBottom + (h - half) / 2;
  for (LONG row = 0; row < half; ++row) {
    // Row 0 is the lowest, so an arrow pointing up has its widest row there.
    LONG spread = up ? half - 1 - row : row;
    HLine(hps, cx - spread, cx + spread, base + row, color);
  }
}

void ArrowButton(HPS hps, RECTL r, bool up, bool pressed, bool enabled) {
  Fill(hps, r, CLR_PALEGRAY);
  Bevel(hps, r, !pressed);
  RECTL head = Inset(r, Scaled(2));
  LONG shift = pressed ? Scaled(1) : 0;
  head.xLeft += shift, head.xRight += shift, head.yBottom -= shift, head.yTop -= shift;
  ArrowHead(hps, head, up, enabled ? CLR_BLACK : CLR_DARKGRAY);
}

void Halftone(HPS hps, RECTL r, LONG color) {
  LONG before = GpiQueryColor(hps);
  GpiSetColor(hps, color);
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    // Odd rows start one pel later, which gives a checkerboard instead of vertical stripes.
    for (LONG x = r.xLeft + (y & 1); x < r.xRight; x += 2) {
      POINTL p{x, y};
      GpiSetPel(hps, &p);
    }
  }
  GpiSetColor(hps, before);
}

void Disc(HPS hps, LONG x, LONG y, LONG radius, LONG color) {
  LONG before = GpiQueryColor(hps);
  GpiSetColor(hps, color);
  // These parameters describe a unit circle, which GpiFullArc scales by the radius.
  ARCPARAMS p{1, 1, 0, 0};
  GpiSetArcParams(hps, &p);
  POINTL c{x, y};
  GpiMove(hps, &c);
  GpiFullArc(hps, DRO_OUTLINEFILL, MAKEFIXED(radius, 0));
  GpiSetColor(hps, before);
}

void Text(HPS hps, const std::string& text, RECTL r, LONG color, ULONG align) {
  DrawTextLine(hps, text.c_str(), static_cast<LONG>(text.size()), &r, color, CLR_PALEGRAY, align | DT_MNEMONIC);
}

LONG TextWidthOf(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // The character after a '~' is kept unseen, so "~~" measures as one tilde; a lone '~' at the
    // end is measured too.
    if (text[i] == '~' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return gpi::TextWidth(shown.data(), static_cast<int32_t>(shown.size()));
}

char MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '~') continue;
    // A doubled tilde is literal text and is skipped as a pair: "A~~B~C" gives 'c'.
    if (text[i + 1] == '~') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace win
