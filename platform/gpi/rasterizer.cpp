/*
 * Renders characters as one-bit glyphs and measures a font face at a fixed pel size, calling
 * FreeType through the run-time table. Open must succeed first, since the other methods use face_
 * unchecked. Measure fills the info, lets FillBaseMetrics clear the metrics and derive defaults
 * from it, and then has FillFromFace replace those the face can state; that order has to stay.
 * Render gets its face from FaceFor, which keeps opened fallbacks and characters without one in
 * fallbacks_.
 */
#include "rasterizer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

#include "fontconfig.h"

namespace gpi {

struct Rasterizer::Fallbacks {
  std::map<std::string, FT_Face> faces;  // by file; null where it would not open
  std::unordered_set<char32_t> none;     // characters no face has
};

namespace {

// Rounds 26.6 fixed point to the nearest pel, halves upwards: 96 (1.5 pels) gives 128 >> 6 = 2,
// and 95 gives 1.
int32_t Pels(FT_Pos v) { return static_cast<int32_t>((v + 32) >> 6); }

void CopyName(char (&to)[32], const std::string& from) {
  std::memset(to, 0, sizeof to);
  // Copies one byte fewer than the field holds, so the final zero from memset stays and a longer
  // name is cut to 31 bytes.
  std::strncpy(to, from.c_str(), sizeof to - 1);
}

}  // namespace

Rasterizer::Rasterizer(const FreeType& ft, int32_t pels)
    : ft_(ft), pels_(pels), fallbacks_(std::make_unique<Fallbacks>()) {}

std::unique_ptr<Rasterizer> Rasterizer::Open(const std::string& path, int index, int32_t pels) {
  const FreeType* ft = LoadFreeType();
  if (!ft) return nullptr;
  std::unique_ptr<Rasterizer> r(new Rasterizer(*ft, pels));
  if (ft->initFreeType(&r->library_) != 0) return nullptr;
  // A width of 0 makes FreeType use the height for both. On failure the destructor of r closes
  // whatever was opened.
  if (ft->newFace(r->library_, path.c_str(), index, &r->face_) != 0 || ft->setPixelSizes(r->face_, 0, pels) != 0)
    return nullptr;
  return r;
}

Rasterizer::~Rasterizer() {
  // Faces go before the library: FT_Done_FreeType frees the faces still open, and closing one
  // after that would touch freed memory.
  if (fallbacks_)
    for (auto& [path, face] : fallbacks_->faces)
      if (face) ft_.doneFace(face);
  if (face_) ft_.doneFace(face_);
  if (library_) ft_.doneFreeType(library_);
}

FT_Face Rasterizer::OpenFallback(const std::string& path, int index) {
  // The entry goes in as null before the attempt, so a file that fails stays null and is not tried
  // again.
  auto [it, added] = fallbacks_->faces.try_emplace(path, nullptr);
  if (added &&
      (ft_.newFace(library_, path.c_str(), index, &it->second) != 0 || ft_.setPixelSizes(it->second, 0, pels_) != 0)) {
    if (it->second) ft_.doneFace(it->second);
    it->second = nullptr;
  }
  return it->second;
}

FT_Face Rasterizer::FaceFor(char32_t c) {
  if (ft_.getCharIndex(face_, c) != 0) return face_;
  // Open faces are tried before none is looked at, so a character once given up is still found
  // when a fallback opened later has it. Fontconfig is asked last.
  for (auto& [path, fallback] : fallbacks_->faces)
    if (fallback && ft_.getCharIndex(fallback, c) != 0) return fallback;
  if (fallbacks_->none.contains(c)) return face_;
  std::string path;
  int index = 0;
  if (FontconfigFileFor(c, &path, &index))
    if (FT_Face fallback = OpenFallback(path, index); fallback && ft_.getCharIndex(fallback, c) != 0) return fallback;
  fallbacks_->none.insert(c);
  return face_;
}

Glyph Rasterizer::Render(char32_t c) {
  Glyph g;
  FT_Face face = FaceFor(c);
  if (ft_.loadChar(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return g;
  const FT_GlyphSlot slot = face->glyph;
  g.advance = Pels(slot->advance.x);
  const FT_Bitmap& bm = slot->bitmap;
  // Another pixel mode cannot be read as single bits, so only the advance is kept.
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;
  g.width = static_cast<int32_t>(bm.width);
  g.rows = static_cast<int32_t>(bm.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.ink.resize(static_cast<size_t>(g.width) * g.rows);
  // Rows lie pitch bytes apart, which can be more than the width needs. The highest bit is the
  // leftmost pel: col 10 is in byte 1, shifted right by 5.
  for (int32_t r = 0; r < g.rows; ++r) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    for (int32_t col = 0; col < g.width; ++col)
      g.ink[static_cast<size_t>(r) * g.width + col] = (row[col / 8] >> (7 - col % 8)) & 1;
  }
  return g;
}

// Values FreeType knows only in font units, scaled to pels at our size.
int32_t Rasterizer::Scaled(FT_Short units) const {
  // mulFix yields 26.6 pels, which are rounded here: at a scale of 0.5 (32768 in 16.16), 150 units
  // give 75, and 107 >> 6 is 1 pel.
  return static_cast<int32_t>(ft_.mulFix(units, face_->size->metrics.y_scale) + 32) >> 6;
}

void Rasterizer::Measure(FontData* font) {
  const FT_Size_Metrics& m = face_->size->metrics;
  FontInfo& info = font->info;
  info.ascent = static_cast<int32_t>(m.ascender >> 6);
  // The descender is negative below the baseline and the shift rounds down, so the descent rounds
  // up: -200 >> 6 is -4, a descent of 4.
  info.descent = static_cast<int32_t>(-(m.descender >> 6));
  info.height = info.ascent + info.descent;
  info.emHeight = pels_;
  // The mean advance of the printable ASCII characters, from the advances
  // the font states: loading the glyphs to hint them would take longer than
  // the rest of the start-up's text (and gives the same mean).
  int32_t sum = 0, count = 0;
  for (FT_ULong c = 0x20; c < 0x7F; ++c) {
    FT_Fixed advance = 0;  // 16.16 pels
    const FT_UInt glyph = ft_.getCharIndex(face_, c);
    if (glyph == 0 || ft_.getAdvance(face_, glyph, FT_LOAD_NO_HINTING, &advance) != 0) continue;
    // Dropping 10 fraction bits turns 16.16 into 26.6: 8.5 pels are 557056, then 544, which rounds
    // to 9.
    sum += Pels(advance >> 10);
    ++count;
  }
  // Rounds to nearest: a sum of 720 over 95 characters gives (720 + 47) / 95 = 8. With no usable
  // character it is 5/12 of the size, 7 at 16 pels.
  info.aveCharWidth = count ? (sum + count / 2) / count : (pels_ * 5 + 6) / 12;
  FillBaseMetrics(info, face_->family_name ? face_->family_name : "Helvetica",
                  face_->style_name ? face_->style_name : "Regular", &font->metrics);
  FillFromFace(font);
}

void Rasterizer::FillFromFace(FontData* font) {
  FONTMETRICS* fm = &font->metrics;
  fm->lMaxCharInc = Pels(face_->size->metrics.max_advance);
  fm->lUnderscoreSize = std::max(1, Scaled(face_->underline_thickness));
  // At least one row below the baseline, so a mnemonic line never touches the letters.
  fm->lUnderscorePosition = std::max(1, -Scaled(face_->underline_position));
  fm->lExternalLeading = std::max(0, Pels(face_->size->metrics.height) - font->info.height);
  const auto glyph = [&](char32_t c) -> const Glyph& { return font->glyphs.try_emplace(c, Render(c)).first->second; };
  fm->lLowerCaseAscent = glyph('d').top;
  fm->lLowerCaseDescent = std::max(0, glyph('p').rows - glyph('p').top);
  fm->lXHeight = glyph('x').top;
  // A face without this table keeps the defaults from FillBaseMetrics.
  if (auto* os2 = static_cast<TT_OS2*>(ft_.getSfntTable(face_, FT_SFNT_OS2))) {
    fm->usWeightClass = os2->usWeightClass;
    fm->usWidthClass = os2->usWidthClass;
    fm->lStrikeoutSize = std::max(1, Scaled(os2->yStrikeoutSize));
    fm->lStrikeoutPosition = Scaled(os2->yStrikeoutPosition);
    fm->lSubscriptXSize = Scaled(os2->ySubscriptXSize);
    fm->lSubscriptYSize = Scaled(os2->ySubscriptYSize);
    fm->lSubscriptXOffset = Scaled(os2->ySubscriptXOffset);
    fm->lSubscriptYOffset = Scaled(os2->ySubscriptYOffset);
    fm->lSuperscriptXSize = Scaled(os2->ySuperscriptXSize);
    fm->lSuperscriptYSize = Scaled(os2->ySuperscriptYSize);
    fm->lSuperscriptXOffset = Scaled(os2->ySuperscriptXOffset);
    fm->lSuperscriptYOffset = Scaled(os2->ySuperscriptYOffset);
    std::memcpy(&fm->panose, os2->panose, std::min(sizeof fm->panose, sizeof os2->panose));
  }
}

void FillBaseMetrics(const FontInfo& i, const std::string& family, const std::string& style, FONTMETRICS* fm) {
  // Clears the fields not set below as well; EncodeGlyphCache writes the whole struct as raw
  // bytes.
  std::memset(fm, 0, sizeof *fm);
  CopyName(fm->szFamilyname, family);
  const bool plain = style == "Book" || style == "Regular" || style == "Normal";
  CopyName(fm->szFacename, plain ? family : family + " " + style);
  fm->usCodePage = 1208;  // UTF-8
  // SaneMetrics compares the em height, ascender, descender, baseline extent and average width
  // with the info, so they must stay plain copies of it or the cache file is refused.
  fm->lEmHeight = i.emHeight;
  fm->lMaxAscender = i.ascent;
  fm->lMaxDescender = i.descent;
  fm->lLowerCaseAscent = i.ascent;
  fm->lLowerCaseDescent = i.descent;
  fm->lMaxBaselineExt = i.height;
  fm->lInternalLeading = std::max(0, i.height - i.emHeight);
  fm->lAveCharWidth = i.aveCharWidth;
  fm->lMaxCharInc = i.aveCharWidth * 2;
  fm->lEmInc = i.emHeight;
  fm->lXHeight = i.ascent / 2;
  fm->usWeightClass = 5;
  fm->usWidthClass = 5;
  // A 96-pel-per-inch display (font.cpp puts in the scale's): 12 pels are
  // 9 points, in decipoints.
  fm->sXDeviceRes = 96;
  fm->sYDeviceRes = 96;
  fm->sNominalPointSize = static_cast<SHORT>(i.emHeight * 720 / 96);
  fm->sMinimumPointSize = fm->sNominalPointSize;
  fm->sMaximumPointSize = fm->sNominalPointSize;
  // Characters relative to the first one, the space.
  fm->sFirstChar = 0x20;
  fm->sLastChar = 0xFF - 0x20;
  fm->sDefaultChar = '?' - 0x20;
  fm->sBreakChar = 0;
  fm->lUnderscoreSize = 1;
  fm->lUnderscorePosition = 2;
  fm->lStrikeoutSize = 1;
  fm->lStrikeoutPosition = i.ascent / 3;
}

}  // namespace gpi
