// WinDrawText: one line of text in a rectangle. Supported: DT_LEFT,
// DT_CENTER, DT_RIGHT, DT_TOP, DT_VCENTER, DT_BOTTOM, DT_MNEMONIC (a '~'
// underlines the next character, "~~" shows one tilde), DT_UNDERSCORE,
// DT_WORDBREAK (as many whole words as fit), DT_ERASERECT, DT_QUERYEXTENT,
// DT_TEXTATTRS and DT_HALFTONE (drawn dark gray). The answer is the number
// of characters used, line end included, so callers loop over lines.
// Text is not clipped to the rectangle, only to the presentation space.
#include <cstring>
#include <string>

#include "core.h"
#include "draw.h"
#include "utf8/utf8.h"

namespace win {
namespace {

struct Line {
  LONG used = 0;       // characters consumed, trailing blanks and line end included
  std::string shown;   // what is drawn, tildes removed
  LONG mnemonic = -1;  // index in shown of the underlined character
};

LONG LineLength(const char* s, LONG n) {
  LONG i = 0;
  while (i < n && s[i] != '\n' && s[i] != '\r') ++i;
  return i;
}

std::string Shown(const char* s, LONG n, bool mnemonic, LONG* mark) {
  std::string out;
  *mark = -1;
  for (LONG i = 0; i < n; ++i) {
    if (mnemonic && s[i] == '~' && i + 1 < n) {
      ++i;
      if (s[i] != '~' && *mark < 0) *mark = static_cast<LONG>(out.size());
    }
    out += s[i];
  }
  return out;
}

LONG ShownWidth(const char* s, LONG n, bool mnemonic) {
  LONG mark;
  std::string t = Shown(s, n, mnemonic, &mark);
  return gpi::TextWidth(t.data(), static_cast<int32_t>(t.size()));
}

// The longest run of whole words from s that fits in width (at least one word).
LONG FitWords(const char* s, LONG n, LONG width, bool mnemonic) {
  LONG best = 0;
  for (LONG i = 0; i <= n; ++i) {
    if (i < n && s[i] != ' ') continue;
    if (i > 0 && s[i - 1] == ' ') continue;
    if (best > 0 && ShownWidth(s, i, mnemonic) > width) break;
    best = i;
  }
  return best > 0 ? best : n;
}

Line TakeLine(const char* s, LONG n, LONG width, ULONG fl) {
  bool mnemonic = (fl & DT_MNEMONIC) != 0;
  LONG len = LineLength(s, n);
  if ((fl & DT_WORDBREAK) && ShownWidth(s, len, mnemonic) > width) len = FitWords(s, len, width, mnemonic);
  Line line;
  line.shown = Shown(s, len, mnemonic, &line.mnemonic);
  LONG used = len;
  while (used < n && s[used] == ' ') ++used;
  if (used < n && s[used] == '\r') ++used;
  if (used < n && s[used] == '\n') ++used;
  line.used = used;
  return line;
}

}  // namespace

LONG DrawTextLine(HPS hps, const char* text, LONG cch, RECTL* r, LONG fore, LONG back, ULONG fl) {
  if (cch < 0) cch = static_cast<LONG>(std::strlen(text));
  const gpi::FontInfo& font = gpi::SystemFont();
  Line line = TakeLine(text, cch, r->xRight - r->xLeft, fl);
  LONG w = gpi::TextWidth(line.shown.data(), static_cast<int32_t>(line.shown.size()));
  LONG x = r->xLeft;
  if (fl & DT_CENTER) x = r->xLeft + (r->xRight - r->xLeft - w) / 2;
  if (fl & DT_RIGHT) x = r->xRight - w;
  LONG bottom = r->yTop - font.height;
  if (fl & DT_VCENTER) bottom = r->yBottom + (r->yTop - r->yBottom - font.height) / 2;
  if (fl & DT_BOTTOM) bottom = r->yBottom;
  if (fl & DT_QUERYEXTENT) {
    *r = RECTL{x, bottom, x + w, bottom + font.height};
    return line.used;
  }
  if (fl & DT_ERASERECT) WinFillRect(hps, r, back);
  LONG color = (fl & DT_TEXTATTRS) ? GpiQueryColor(hps) : fore;
  if (fl & DT_HALFTONE) color = CLR_DARKGRAY;
  LONG before = GpiQueryColor(hps);
  GpiSetColor(hps, color);
  POINTL at{x, bottom + font.descent};
  if (!line.shown.empty()) GpiCharStringAt(hps, &at, static_cast<LONG>(line.shown.size()), line.shown.data());
  // The underline's top row, and down from it a 96-dpi pel's width.
  LONG underY = at.y - std::max(1, font.descent / 2);
  auto underline = [&](LONG from, LONG width) {
    Fill(hps, RECTL{from, underY + 1 - LinesWidth(1), from + width, underY + 1}, color);
  };
  if (fl & DT_UNDERSCORE) underline(x, w);
  if (line.mnemonic >= 0) {
    LONG ux = x + gpi::TextWidth(line.shown.data(), line.mnemonic);
    LONG uw = gpi::TextWidth(line.shown.data() + line.mnemonic,
                             static_cast<int32_t>(utf8::LengthAt(line.shown, static_cast<size_t>(line.mnemonic))));
    underline(ux, uw);
  }
  GpiSetColor(hps, before);
  return line.used;
}

}  // namespace win

extern "C" LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                            ULONG flCmd) {
  if (!hps || !lpchText || !prcl) return win::SetErrorFor(PMERR_INVALID_PARAMETER), 0;
  return win::DrawTextLine(hps, lpchText, cchText, prcl, clrFore, clrBack, flCmd);
}
