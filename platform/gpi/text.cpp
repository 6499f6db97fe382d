// Character strings in the system font, drawn in the current colour with
// the current alignment. The reference point sits, horizontally, at the
// start (TA_LEFT, the default), middle (TA_CENTER) or end (TA_RIGHT) of the
// string; vertically at the baseline (TA_BASE, the default: the lowest row of
// an 'H' is the reference row), the top edge of the character cell (TA_TOP:
// the cell lies below the point), its bottom edge (TA_BOTTOM: the cell's
// lowest row is the reference row) or its middle (TA_HALF). After drawing,
// the current position is the end of the string on the reference row, where
// the next string continues. GpiCharStringPos rectangles are right and top
// exclusive. Strings are UTF-8 and counts are in bytes; a CHS_VECTOR
// increment belongs to the character whose first byte it stands at (the
// entries of its further bytes are not used).
#include <algorithm>
#include <climits>
#include <cstring>

#include "font.h"
#include "objects.h"
#include "utf8/utf8.h"

namespace gpi {
namespace {

// Offsets of the string's start on the baseline from the reference point.
struct Placement {
  int64_t dx, dy;
};

Placement PlacementOf(const PresentationSpace& ps, int64_t width) {
  const FontInfo& f = SystemFont();
  Placement p{0, 0};
  if (ps.alignHoriz == TA_CENTER) p.dx = -width / 2;
  if (ps.alignHoriz == TA_RIGHT) p.dx = -width;
  switch (ps.alignVert) {
    case TA_TOP:
      p.dy = -f.ascent;
      break;
    case TA_BOTTOM:
      p.dy = f.descent;
      break;
    case TA_HALF:
      p.dy = f.descent - f.height / 2;
      break;
  }
  return p;
}

// Calls draw(c, penOffset) for each character and answers the width.
template <typename Each>
int64_t EachCharacter(const char* s, LONG n, const LONG* adx, Each draw) {
  const std::string_view text(s, static_cast<size_t>(n));
  int64_t pen = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t first = at;
    const char32_t c = utf8::Next(text, &at);
    draw(c, pen);
    pen += adx ? adx[first] : AdvanceOf(c);
  }
  return pen;
}

int64_t WidthOf(const char* s, LONG n, const LONG* adx) {
  return EachCharacter(s, n, adx, [](char32_t, int64_t) {});
}

void DrawGlyph(const Target& t, const Glyph& g, int64_t penX, int64_t baseline, uint32_t rgb) {
  for (int32_t r = 0; r < g.rows; ++r) {
    const int64_t y = baseline + g.top - 1 - r;
    const uint8_t* ink = g.ink.data() + static_cast<size_t>(r) * g.width;
    for (int32_t c = 0; c < g.width; ++c)
      if (ink[c]) SetPel(t, penX + g.left + c, y, rgb);
  }
}

// Draws at the current position and moves it to the concatenation point.
void Draw(PresentationSpace* ps, const Target& t, LONG n, const char* s, const LONG* adx) {
  const Placement at = PlacementOf(*ps, WidthOf(s, n, adx));
  const int64_t startX = ps->position.x + at.dx;
  const int64_t baseline = ps->position.y + at.dy;
  const uint32_t rgb = ForeRgb(*ps);
  const int64_t penX = startX + EachCharacter(s, n, adx, [&](char32_t c, int64_t pen) {
                         if (const Glyph* g = GlyphOf(c)) DrawGlyph(t, *g, startX + pen, baseline, rgb);
                       });
  ps->position.x = static_cast<LONG>(std::clamp<int64_t>(penX, INT32_MIN, INT32_MAX));
}

bool ValidString(LONG n, const char* s) { return n >= 0 && (n == 0 || s != nullptr); }

}  // namespace
}  // namespace gpi

extern "C" BOOL GpiSetTextAlignment(HPS hps, LONG lHoriz, LONG lVert) {
  if (lHoriz < TA_NORMAL_HORIZ || lHoriz > TA_STANDARD_HORIZ || lVert < TA_NORMAL_VERT || lVert > TA_STANDARD_VERT)
    return FALSE;
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hps);
  if (!ps) return FALSE;
  ps->alignHoriz = lHoriz;
  ps->alignVert = lVert;
  return TRUE;
}

extern "C" LONG GpiCharString(HPS hps, LONG lCount, PCH pchString) {
  if (!gpi::ValidString(lCount, pchString)) return GPI_ERROR;
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hps);
  if (!ps) return GPI_ERROR;
  gpi::Draw(ps, gpi::TargetOf(*ps), lCount, pchString, nullptr);
  return GPI_OK;
}

extern "C" LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString) {
  if (!pptlPoint || !gpi::ValidString(lCount, pchString)) return GPI_ERROR;
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hps);
  if (!ps) return GPI_ERROR;
  ps->position = *pptlPoint;
  gpi::Draw(ps, gpi::TargetOf(*ps), lCount, pchString, nullptr);
  return GPI_OK;
}

// CHS_OPAQUE fills the rectangle with the background colour first, CHS_CLIP
// keeps the text inside it, CHS_VECTOR takes the increments from alAdx.
extern "C" LONG GpiCharStringPos(HPS hps, PRECTL prclRect, ULONG flOptions, LONG lCount, PCH pchString, PLONG alAdx) {
  if (!gpi::ValidString(lCount, pchString)) return GPI_ERROR;
  if ((flOptions & (CHS_OPAQUE | CHS_CLIP)) && !prclRect) return GPI_ERROR;
  if ((flOptions & CHS_VECTOR) && !alAdx && lCount > 0) return GPI_ERROR;
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hps);
  if (!ps) return GPI_ERROR;
  gpi::Target t = gpi::TargetOf(*ps);
  if (t.Empty()) return GPI_OK;
  if (flOptions & CHS_OPAQUE)
    gpi::FillBox(t, prclRect->xLeft, prclRect->yBottom, int64_t{prclRect->xRight} - 1, int64_t{prclRect->yTop} - 1,
                 gpi::BackRgb(*ps));
  if (flOptions & CHS_CLIP)
    gpi::IntersectClip(&t, prclRect->xLeft, prclRect->yBottom, prclRect->xRight, prclRect->yTop);
  gpi::Draw(ps, t, lCount, pchString, (flOptions & CHS_VECTOR) ? alAdx : nullptr);
  return GPI_OK;
}

extern "C" BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCH pchString, LONG lCount2, PPOINTL aptlPoints) {
  if (!gpi::ValidString(lCount1, pchString) || lCount2 < 0 || (lCount2 > 0 && !aptlPoints)) return FALSE;
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hps);
  if (!ps) return FALSE;
  const gpi::FontInfo& f = gpi::SystemFont();
  const int64_t w = gpi::WidthOf(pchString, lCount1, nullptr);
  const gpi::Placement at = gpi::PlacementOf(*ps, w);
  const LONG left = static_cast<LONG>(at.dx), right = static_cast<LONG>(at.dx + w);
  const LONG top = static_cast<LONG>(at.dy + f.ascent), bottom = static_cast<LONG>(at.dy - f.descent);
  const POINTL box[TXTBOX_COUNT] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}, {right, 0}};
  for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = box[i];
  return TRUE;
}

extern "C" BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  if (lMetricsLength <= 0 || !pfmMetrics) return FALSE;
  {
    auto lock = gpi::Lock();
    if (!gpi::FindPs(hps)) return FALSE;
  }
  FONTMETRICS fm;
  gpi::FillFontMetrics(&fm);
  std::memcpy(pfmMetrics, &fm, std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof fm));
  return TRUE;
}

static_assert(sizeof(FONTMETRICS) == 228, "FONTMETRICS keeps its 228-byte layout");
