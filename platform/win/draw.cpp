#include "draw.h"

#include <cctype>

#include "core.h"

namespace win {

void Fill(HPS hps, RECTL r, LONG color) { WinFillRect(hps, &r, color); }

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

void Disc(HPS hps, LONG x, LONG y, LONG radius, LONG color) {
  LONG before = GpiQueryColor(hps);
  GpiSetColor(hps, color);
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
    if (text[i] == '~' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return gpi::TextWidth(shown.data(), static_cast<int32_t>(shown.size()));
}

char MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '~') continue;
    if (text[i + 1] == '~') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace win
