#include "font.h"

#include <unistd.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "fontconfig.h"
#include "testing.h"
#include "utf8/utf8.h"

namespace gpi {
namespace {

constexpr FontInfo kFallback = {10, 3, 13, 6, kFontPixelSize};

struct Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FontInfo info = kFallback;
  int32_t maxAdvance = 0;
  std::string family = "Helvetica", style = "Regular";
  // Faces fontconfig names for characters this one lacks, by file.
  std::map<std::string, FT_Face> fallbacks;
  std::unordered_set<char32_t> withoutFallback;
  // Node-based, so a glyph handed out stays where it is as others join.
  std::unordered_map<char32_t, Glyph> glyphs;

  ~Face() {
    for (auto& [path, fallback] : fallbacks)
      if (fallback) FT_Done_Face(fallback);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::mutex fontMutex;
std::unique_ptr<Face> current;
std::optional<std::string> fileOverride;
uint32_t resolution = 96;

int32_t PixelSizeAt(uint32_t dpi) { return static_cast<int32_t>((kFontPixelSize * dpi + 48) / 96); }

// DejaVu Sans where Debian installs it, which is what fontconfig answers
// there: loading fontconfig's configuration takes longer than the rest of
// the start-up before the first paint.
constexpr const char* kDebianDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The file and face index of the system font.
bool FindFontFile(std::string* path, int* index) {
  if (access(kDebianDejaVuSans, R_OK) == 0) {
    *path = kDebianDejaVuSans;
    *index = 0;
    return true;
  }
  return FontconfigSansFile(path, index);
}

int32_t Pels(FT_Pos v) { return static_cast<int32_t>((v + 32) >> 6); }

void MeasureFace(Face* f) {
  const FT_Size_Metrics& m = f->face->size->metrics;
  f->info.ascent = static_cast<int32_t>(m.ascender >> 6);
  f->info.descent = static_cast<int32_t>(-(m.descender >> 6));
  f->info.height = f->info.ascent + f->info.descent;
  f->info.emHeight = PixelSizeAt(resolution);
  // The mean advance of the printable ASCII characters, from the advances
  // the font states: loading the glyphs to hint them would take longer than
  // the rest of the start-up's text (and gives the same mean).
  int32_t sum = 0, count = 0;
  for (FT_ULong c = 0x20; c < 0x7F; ++c) {
    FT_Fixed advance = 0;  // 16.16 pels
    const FT_UInt glyph = FT_Get_Char_Index(f->face, c);
    if (glyph == 0 || FT_Get_Advance(f->face, glyph, FT_LOAD_NO_HINTING, &advance) != 0) continue;
    sum += Pels(advance >> 10);
    ++count;
  }
  f->info.aveCharWidth = count ? (sum + count / 2) / count : kFallback.aveCharWidth;
  f->maxAdvance = Pels(m.max_advance);
  if (f->face->family_name) f->family = f->face->family_name;
  if (f->face->style_name) f->style = f->face->style_name;
}

std::unique_ptr<Face> OpenFace() {
  auto f = std::make_unique<Face>();
  std::string path;
  int index = 0;
  if (fileOverride) {
    path = *fileOverride;
  } else if (!FindFontFile(&path, &index)) {
    return f;
  }
  if (FT_Init_FreeType(&f->library) != 0) return f;
  if (FT_New_Face(f->library, path.c_str(), index, &f->face) != 0 ||
      FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(PixelSizeAt(resolution))) != 0) {
    if (f->face) FT_Done_Face(f->face);
    f->face = nullptr;
    return f;
  }
  MeasureFace(f.get());
  return f;
}

Face& TheFace() {
  if (!current) current = OpenFace();
  return *current;
}

Glyph Render(FT_Face face, char32_t unicode) {
  Glyph g;
  if (FT_Load_Char(face, unicode, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return g;
  const FT_GlyphSlot slot = face->glyph;
  g.advance = Pels(slot->advance.x);
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;
  g.width = static_cast<int32_t>(bm.width);
  g.rows = static_cast<int32_t>(bm.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.ink.resize(static_cast<size_t>(g.width) * g.rows);
  for (int32_t r = 0; r < g.rows; ++r) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    for (int32_t c = 0; c < g.width; ++c) g.ink[static_cast<size_t>(r) * g.width + c] = (row[c / 8] >> (7 - c % 8)) & 1;
  }
  return g;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

FT_Face OpenFallback(Face& f, const std::string& path, int index) {
  auto [it, added] = f.fallbacks.try_emplace(path, nullptr);
  if (added && (FT_New_Face(f.library, path.c_str(), index, &it->second) != 0 ||
                FT_Set_Pixel_Sizes(it->second, 0, FT_UInt(PixelSizeAt(resolution))) != 0)) {
    if (it->second) FT_Done_Face(it->second);
    it->second = nullptr;
  }
  return it->second;
}

// The face that draws c: the system font when it has c, else the face
// fontconfig names for it, else the system font's sign for a missing
// character.
FT_Face FaceFor(Face& f, char32_t c) {
  if (FT_Get_Char_Index(f.face, c) != 0) return f.face;
  for (auto& [path, fallback] : f.fallbacks)
    if (fallback && FT_Get_Char_Index(fallback, c) != 0) return fallback;
  if (f.withoutFallback.contains(c)) return f.face;
  std::string path;
  int index = 0;
  if (FontconfigFileFor(c, &path, &index))
    if (FT_Face fallback = OpenFallback(f, path, index); fallback && FT_Get_Char_Index(fallback, c) != 0)
      return fallback;
  f.withoutFallback.insert(c);
  return f.face;
}

const Glyph* Cached(Face& f, char32_t c) {
  if (!f.face) return nullptr;
  auto it = f.glyphs.find(c);
  // Control characters have no picture and take no room.
  if (it == f.glyphs.end()) it = f.glyphs.emplace(c, IsControl(c) ? Glyph{} : Render(FaceFor(f, c), c)).first;
  return &it->second;
}

}  // namespace

const Glyph* GlyphOf(char32_t c) {
  std::lock_guard lock(fontMutex);
  return Cached(TheFace(), c);
}

int32_t AdvanceOf(char32_t c) {
  std::lock_guard lock(fontMutex);
  Face& f = TheFace();
  if (!f.face) return IsControl(c) ? 0 : f.info.aveCharWidth;
  return Cached(f, c)->advance;
}

// A copy, so a reference handed out outlives a test replacing the font.
const FontInfo& SystemFont() {
  static FontInfo published;
  std::lock_guard lock(fontMutex);
  published = TheFace().info;
  return published;
}

int32_t TextWidth(const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  const std::string_view s(text, static_cast<size_t>(length));
  int32_t width = 0;
  for (size_t at = 0; at < s.size();) width += AdvanceOf(utf8::Next(s, &at));
  return width;
}

namespace {

void CopyName(char (&to)[32], const std::string& from) {
  std::memset(to, 0, sizeof to);
  std::strncpy(to, from.c_str(), sizeof to - 1);
}

// Values FreeType knows only in font units, scaled to pels at our size.
int32_t Scaled(const Face& f, FT_Short units) {
  return static_cast<int32_t>(FT_MulFix(units, f.face->size->metrics.y_scale) + 32) >> 6;
}

void FillFromFace(Face& f, FONTMETRICS* fm) {
  fm->lMaxCharInc = f.maxAdvance;
  fm->lUnderscoreSize = std::max(1, Scaled(f, f.face->underline_thickness));
  // At least one row below the baseline, so a mnemonic line never touches the letters.
  fm->lUnderscorePosition = std::max(1, -Scaled(f, f.face->underline_position));
  fm->lExternalLeading = std::max(0, Pels(f.face->size->metrics.height) - f.info.height);
  if (const Glyph* d = Cached(f, 'd')) fm->lLowerCaseAscent = d->top;
  if (const Glyph* p = Cached(f, 'p')) fm->lLowerCaseDescent = std::max(0, p->rows - p->top);
  if (const Glyph* x = Cached(f, 'x')) fm->lXHeight = x->top;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2))) {
    fm->usWeightClass = os2->usWeightClass;
    fm->usWidthClass = os2->usWidthClass;
    fm->lStrikeoutSize = std::max(1, Scaled(f, os2->yStrikeoutSize));
    fm->lStrikeoutPosition = Scaled(f, os2->yStrikeoutPosition);
    fm->lSubscriptXSize = Scaled(f, os2->ySubscriptXSize);
    fm->lSubscriptYSize = Scaled(f, os2->ySubscriptYSize);
    fm->lSubscriptXOffset = Scaled(f, os2->ySubscriptXOffset);
    fm->lSubscriptYOffset = Scaled(f, os2->ySubscriptYOffset);
    fm->lSuperscriptXSize = Scaled(f, os2->ySuperscriptXSize);
    fm->lSuperscriptYSize = Scaled(f, os2->ySuperscriptYSize);
    fm->lSuperscriptXOffset = Scaled(f, os2->ySuperscriptXOffset);
    fm->lSuperscriptYOffset = Scaled(f, os2->ySuperscriptYOffset);
    std::memcpy(&fm->panose, os2->panose, std::min(sizeof fm->panose, sizeof os2->panose));
  }
}

}  // namespace

void FillFontMetrics(FONTMETRICS* fm) {
  std::lock_guard lock(fontMutex);
  Face& f = TheFace();
  std::memset(fm, 0, sizeof *fm);
  const FontInfo& i = f.info;
  CopyName(fm->szFamilyname, f.family);
  const bool plain = f.style == "Book" || f.style == "Regular" || f.style == "Normal";
  CopyName(fm->szFacename, plain ? f.family : f.family + " " + f.style);
  fm->usCodePage = 1208;  // UTF-8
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
  // 12 pels at 96 dpi are 9 points, in decipoints, at any resolution.
  fm->sXDeviceRes = static_cast<SHORT>(resolution);
  fm->sYDeviceRes = static_cast<SHORT>(resolution);
  fm->sNominalPointSize = static_cast<SHORT>(kFontPixelSize * 720 / 96);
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
  if (f.face) FillFromFace(f, fm);
}

int32_t FontPixelSize() {
  std::lock_guard lock(fontMutex);
  return PixelSizeAt(resolution);
}

void SetFontResolution(uint32_t dpi) {
  std::lock_guard lock(fontMutex);
  if (dpi == 0 || dpi == resolution) return;
  resolution = dpi;
  current.reset();
}

namespace testing {

void UseFontFile(const char* path) {
  std::lock_guard lock(fontMutex);
  if (path)
    fileOverride = path;
  else
    fileOverride.reset();
  current.reset();
}

}  // namespace testing
}  // namespace gpi
