// The system font: DejaVu Sans where Debian installs it, else the sans-serif
// face fontconfig matches, one bit per pel at 12 pels per em for 96 dpi,
// which reads like the classic 10-point system font in menus and dialogs.
// Text is UTF-8; a character the face lacks comes from the face fontconfig
// names for it. Glyphs are rendered once and kept, in memory and in the
// glyph cache file, so a later start draws without FreeType: it is opened
// only for a character or a size the cache lacks. Without a usable face,
// text draws nothing and the metrics are a fixed, plausible set, so layouts
// still work.
#pragma once
#include <cstdint>

#include "fontdata.h"
#include "pmgpi.h"

namespace gpi {

constexpr int32_t kFontPixelSize = 12;
constexpr int32_t kFontDpi = 96;

// The glyph of a character, rendered on first use; null without a font.
// Control characters have no picture and no advance. Glyphs stay valid
// until the font's size or file changes.
const Glyph* GlyphOf(char32_t c);
int32_t AdvanceOf(char32_t c);
void FillFontMetrics(FONTMETRICS* fm);
// Sets the system font's size in pels per em for the desktop's scale
// (dpi); the glyphs of the old size go to their cache first.
void UseFontSize(int32_t pels, int32_t dpi);
// Writes the glyphs rendered since the cache was read, if any.
void SaveGlyphCache();

}  // namespace gpi
