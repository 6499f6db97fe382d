/*
 * Renders and measures the one system font with FreeType for text held in a single-byte code page.
 * The face is opened on first use and kept in shared state under a mutex; each byte's glyph is
 * rendered to one-bit ink the first time it is asked for, then served from a cache. Measurements
 * follow the same path, and fixed estimates stand in when no face can be opened, so callers get
 * usable numbers either way. The public functions take the lock themselves, while the internal
 * helpers touching that state rely on it being held.
 */
#include "font.h"

#include <unistd.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fontconfig.h"
#include "testing.h"

namespace gpi {
namespace {

// Unicode values for bytes 0x80 to 0xFF, indexed by the byte minus 0x80; the order of the entries
// is the mapping.
constexpr uint16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Also supplies the mean width when a face opens but yields no printable ASCII advance.
constexpr FontInfo kFallback = {10, 3, 13, 6, kFontPixelSize};

// A null face member marks the fallback state: info then still holds kFallback and no glyph is
// rendered.
struct Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FontInfo info = kFallback;
  int32_t maxAdvance = 0;
  std::string family = "Helvetica", style = "Regular";
  std::array<std::optional<Glyph>, 256> glyphs;

  ~Face() {
    // The face must go first: FT_Done_FreeType also destroys the library's remaining faces, so the
    // reverse order would release it twice.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// Guards current, fileOverride and the glyph cache. It is not recursive, so code holding it must
// not call GlyphOf, AdvanceOf, TextWidth or SystemFont.
std::mutex fontMutex;
std::unique_ptr<Face> current;
std::optional<std::string> fileOverride;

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

// Rounds 26.6 fixed point to the nearest pel: 96 (1.5 pels) gives 128 >> 6 = 2, and 95 gives 1.
int32_t Pels(FT_Pos v) { return static_cast<int32_t>((v + 32) >> 6); }

void MeasureFace(Face* f) {
  const FT_Size_Metrics& m = f->face->size->metrics;
  f->info.ascent = static_cast<int32_t>(m.ascender >> 6);
  // FreeType counts the descender negative below the baseline, while info.descent is a positive
  // number of rows: -192 becomes 3.
  f->info.descent = static_cast<int32_t>(-(m.descender >> 6));
  f->info.height = f->info.ascent + f->info.descent;
  f->info.emHeight = kFontPixelSize;
  // The mean advance of the printable ASCII characters, from the advances
  // the font states: loading the glyphs to hint them would take longer than
  // the rest of the start-up's text (and gives the same mean).
  int32_t sum = 0, count = 0;
  for (FT_ULong c = 0x20; c < 0x7F; ++c) {
    FT_Fixed advance = 0;  // 16.16 pels
    const FT_UInt glyph = FT_Get_Char_Index(f->face, c);
    // Glyph 0 means the face lacks the character; counting it would pull the placeholder's width
    // into the mean.
    if (glyph == 0 || FT_Get_Advance(f->face, glyph, FT_LOAD_NO_HINTING, &advance) != 0) continue;
    // Shifting 16.16 right by 10 leaves the 26.6 that Pels expects: 7.5 pels is 491520, then 480,
    // then 8.
    sum += Pels(advance >> 10);
    ++count;
  }
  // Adding half the count rounds to nearest: a sum of 720 over 95 characters gives 767 / 95 = 8.
  f->info.aveCharWidth = count ? (sum + count / 2) / count : kFallback.aveCharWidth;
  f->maxAdvance = Pels(m.max_advance);
  if (f->face->family_name) f->family = f->face->family_name;
  if (f->face->style_name) f->style = f->face->style_name;
}

// Never returns null. A failure at any step yields a Face without a face, which TheFace keeps, so
// opening is not retried until UseFontFile resets it.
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
      FT_Set_Pixel_Sizes(f->face, 0, kFontPixelSize) != 0) {
    // A face that opened but could not be sized is dropped, because the rest of the code takes a
    // non-null face as ready to measure and render.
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

Glyph Render(FT_Face face, uint32_t unicode) {
  Glyph g;
  // Hints for and renders to one bit per pel. A load failure returns the default glyph; a
  // character merely absent from the face loads its missing-glyph picture instead.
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
    // Rows are pitch bytes apart, which can be more than the width needs because of padding.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    // Unpacks to one byte per pel, 0 or 1, leftmost pel in the high bit: column 10 is byte 1
    // shifted right by 5.
    for (int32_t c = 0; c < g.width; ++c) g.ink[static_cast<size_t>(r) * g.width + c] = (row[c / 8] >> (7 - c % 8)) & 1;
  }
  return g;
}

// Null only when there is no face. The pointer leads into the Face's own array, so it stays valid
// as other glyphs are added but not once the Face is replaced.
const Glyph* Cached(Face& f, unsigned char byte) {
  if (!f.face) return nullptr;
  std::optional<Glyph>& slot = f.glyphs[byte];
  // Control characters have no picture and take no room.
  if (!slot) slot = byte < 0x20 ? Glyph{} : Render(f.face, UnicodeOfByte(byte));
  return &*slot;
}

}  // namespace

uint32_t UnicodeOfByte(unsigned char byte) { return byte < 0x80 ? byte : kUpperHalf[byte - 0x80]; }

const Glyph* GlyphOf(unsigned char byte) {
  std::lock_guard lock(fontMutex);
  return Cached(TheFace(), byte);
}

int32_t AdvanceOf(unsigned char byte) {
  std::lock_guard lock(fontMutex);
  Face& f = TheFace();
  // Without a face, text still gets a width from the mean, and control characters stay at zero as
  // in the rendered case.
  if (!f.face) return byte < 0x20 ? 0 : f.info.aveCharWidth;
  return Cached(f, byte)->advance;
}

// A copy, so a reference handed out outlives a test replacing the font.
const FontInfo& SystemFont() {
  static FontInfo published;
  std::lock_guard lock(fontMutex);
  published = TheFace().info;
  return published;
}

// Sums whole-pel advances without kerning, so the width matches glyphs placed one advance after
// another. Null text or a length of zero or less gives 0.
int32_t TextWidth(const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  int32_t width = 0;
  for (int32_t i = 0; i < length; ++i) width += AdvanceOf(static_cast<unsigned char>(text[i]));
  return width;
}

namespace {

// Copies at most 31 characters; the cleared last byte keeps a longer name terminated.
void CopyName(char (&to)[32], const std::string& from) {
  std::memset(to, 0, sizeof to);
  std::strncpy(to, from.c_str(), sizeof to - 1);
}

// Values FreeType knows only in font units, scaled to pels at our size.
int32_t Scaled(const Face& f, FT_Short units) {
  // FT_MulFix gives 26.6, then rounded to pels: with y_scale 24576, 400 units become 150, and 182
  // >> 6 = 2. Horizontal values use this scale too, as the face is sized equally both ways.
  return static_cast<int32_t>(FT_MulFix(units, f.face->size->metrics.y_scale) + 32) >> 6;
}

// Needs an open face and replaces the estimates already in fm. Minimums of 1 keep thin lines from
// rounding away.
void FillFromFace(Face& f, FONTMETRICS* fm) {
  fm->lMaxCharInc = f.maxAdvance;
  fm->lUnderscoreSize = std::max(1, Scaled(f, f.face->underline_thickness));
  // At least one row below the baseline, so a mnemonic line never touches the letters.
  fm->lUnderscorePosition = std::max(1, -Scaled(f, f.face->underline_position));
  // Line spacing beyond ascent plus descent: 15 against 13 gives 2, and a smaller spacing gives 0.
  fm->lExternalLeading = std::max(0, Pels(f.face->size->metrics.height) - f.info.height);
  if (const Glyph* d = Cached(f, 'd')) fm->lLowerCaseAscent = d->top;
  // Rows of the picture under the baseline: 9 rows with a top of 7 leave 2.
  if (const Glyph* p = Cached(f, 'p')) fm->lLowerCaseDescent = std::max(0, p->rows - p->top);
  if (const Glyph* x = Cached(f, 'x')) fm->lXHeight = x->top;
  // The table belongs to the face and must not be freed. A face without one keeps the estimates.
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

// Clears the whole structure, writes estimates from FontInfo, then lets the face overwrite them.
// fm must not be null.
void FillFontMetrics(FONTMETRICS* fm) {
  std::lock_guard lock(fontMutex);
  Face& f = TheFace();
  std::memset(fm, 0, sizeof *fm);
  const FontInfo& i = f.info;
  CopyName(fm->szFamilyname, f.family);
  // An ordinary style is left out of the face name, while Bold would give the family name followed
  // by Bold.
  const bool plain = f.style == "Book" || f.style == "Regular" || f.style == "Normal";
  CopyName(fm->szFacename, plain ? f.family : f.family + " " + f.style);
  fm->usCodePage = 437;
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
  // A 96-pel-per-inch display: 12 pels are 9 points, in decipoints.
  fm->sXDeviceRes = 96;
  fm->sYDeviceRes = 96;
  fm->sNominalPointSize = static_cast<SHORT>(kFontPixelSize * 720 / 96);
  fm->sMinimumPointSize = fm->sNominalPointSize;
  fm->sMaximumPointSize = fm->sNominalPointSize;
  // Characters relative to the first one, the space.
  fm->sFirstChar = 0x20;
  // Byte 0xFF is thus stored as 223, the question mark as 31 and the space as 0.
  fm->sLastChar = 0xFF - 0x20;
  fm->sDefaultChar = '?' - 0x20;
  fm->sBreakChar = 0;
  fm->lUnderscoreSize = 1;
  fm->lUnderscorePosition = 2;
  fm->lStrikeoutSize = 1;
  fm->lStrikeoutPosition = i.ascent / 3;
  // Must stay last, or the estimates above would overwrite the real values.
  if (f.face) FillFromFace(f, fm);
}

namespace testing {

// Null returns to the normal font search. Dropping the current face makes the next call open the
// new one, and ends the life of pointers obtained from GlyphOf.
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
