/*
 * Draws the platform windows' 3D look from a few primitives over the Gpi calls. Frames and bevels
 * are built from one-pel lines, which are themselves thin rectangles passed to Fill, so solid
 * shapes share one path to WinFillRect. The dotted and round shapes instead set the current colour
 * of the presentation space, draw, and put the earlier colour back. Coordinates grow upward, so a
 * rectangle's highest row is yTop - 1. The text helpers at the end treat '~' as the mnemonic mark.
 */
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

void Outline(HPS hps, RECTL r, LONG color) {
  HLine(hps, r.xLeft, r.xRight - 1, r.yTop - 1, color);
  HLine(hps, r.xLeft, r.xRight - 1, r.yBottom, color);
  VLine(hps, r.xLeft, r.yBottom, r.yTop - 1, color);
  VLine(hps, r.xRight - 1, r.yBottom, r.yTop - 1, color);
}

void Bevel(HPS hps, RECTL r, bool raised) {
  LONG light = raised ? CLR_WHITE : CLR_DARKGRAY;
  LONG dark = raised ? CLR_DARKGRAY : CLR_WHITE;
  // Horizontal and vertical lines share corner pels and the last one drawn wins, so the bottom and
  // right lines must follow the top and left ones.
  LONG outerDark = raised ? CLR_BLACK : CLR_WHITE;
  LONG outerLight = raised ? CLR_PALEGRAY : CLR_BLACK;
  // outer ring
  HLine(hps, r.xLeft, r.xRight - 1, r.yTop - 1, outerLight);
  VLine(hps, r.xLeft, r.yBottom, r.yTop - 1, outerLight);
  HLine(hps, r.xLeft, r.xRight - 1, r.yBottom, outerDark);
  VLine(hps, r.xRight - 1, r.yBottom, r.yTop - 1, outerDark);
  // inner ring
  HLine(hps, r.xLeft + 1, r.xRight - 2, r.yTop - 2, light);
  VLine(hps, r.xLeft + 1, r.yBottom + 1, r.yTop - 2, light);
  HLine(hps, r.xLeft + 1, r.xRight - 2, r.yBottom + 1, dark);
  VLine(hps, r.xRight - 2, r.yBottom + 1, r.yTop - 2, dark);
}

namespace {

void DotsAlong(HPS hps, LONG x, LONG y, LONG dx, LONG dy, LONG count, LONG phase) {
  for (LONG i = 0; i < count; ++i) {
    if ((i + phase) % 2 == 0) {
      POINTL p{x + i * dx, y + i * dy};
      GpiSetPel(hps, &p);
    }
  }
}

}  // namespace

void FocusRect(HPS hps, RECTL r, LONG color) {
  LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  if (w <= 0 || h <= 0) return;
  LONG before = GpiQueryColor(hps);
  GpiSetColor(hps, color);
  // One phase round the ring, so the corners stay in step.
  DotsAlong(hps, r.xLeft, r.yBottom, 1, 0, w, 0);
  // The column starts on the pel where the bottom row ended, so it takes over that row's last
  // index as its phase. With w = 4 the phase is 3, and the shared corner stays blank in both runs.
  DotsAlong(hps, r.xRight - 1, r.yBottom, 0, 1, h, w - 1);
  DotsAlong(hps, r.xLeft, r.yTop - 1, 1, 0, w, h - 1);
  DotsAlong(hps, r.xLeft, r.yBottom, 0, 1, h, 0);
  GpiSetColor(hps, before);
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
  RECTL head{r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2};
  // The head moves one pel right and down with the sunken face; down means a smaller y.
  if (pressed) head.xLeft += 1, head.xRight += 1, head.yBottom -= 1, head.yTop -= 1;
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
