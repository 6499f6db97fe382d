// The system font: DejaVu Sans where Debian installs it, else the sans-serif
// face fontconfig matches, rendered by FreeType without anti-aliasing at 12 pels per
// em, which reads like the classic 10-point system font in menus and
// dialogs. Text is UTF-8; a character the face lacks comes from the face
// fontconfig names for it. Glyphs are rendered once and kept.
// Without a usable face, text draws nothing and the metrics are a fixed,
// plausible set, so layouts still work.
#pragma once
#include <cstdint>
#include <vector>

#include "pmgpi.h"
#include "surface.h"

namespace gpi {

// At 96 dpi; the size in use follows the desktop's resolution.
constexpr int32_t kFontPixelSize = 12;

// The system font's size in pels per em at the resolution set last.
int32_t FontPixelSize();
// The desktop's resolution (96 at start). A change replaces the font, and
// with it every glyph handed out.
void SetFontResolution(uint32_t dpi);

struct Glyph {
  int32_t width = 0, rows = 0;
  int32_t left = 0;  // pen to the first column
  int32_t top = 0;   // baseline to the top edge of the first row
  int32_t advance = 0;
  std::vector<uint8_t> ink;  // rows x width, top row first, 1 = drawn
};

// The glyph of a character, rendered on first use; null without a font.
// Control characters have no picture and no advance. Glyphs stay valid
// until the font is replaced by a test.
const Glyph* GlyphOf(char32_t c);
int32_t AdvanceOf(char32_t c);
void FillFontMetrics(FONTMETRICS* fm);

}  // namespace gpi
