#include "font.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fontconfig.h"
#include "glyphcache.h"
#include "rasterizer.h"
#include "testing.h"
#include "utf8/utf8.h"

namespace gpi {
namespace {

// Without a usable face: the metrics of the size at 96 dpi, scaled.
constexpr FontInfo kFallback = {10, 3, 13, 6, kFontPixelSize};

struct Font {
  bool usable = false;  // a face drew or measured these glyphs
  FontKey key;
  FontData data;
  bool dirty = false;  // glyphs the cache file lacks
  bool rasterizerTried = false;
  std::unique_ptr<Rasterizer> rasterizer;
};

std::mutex fontMutex;
std::unique_ptr<Font> current;
std::optional<std::string> fileOverride;
int32_t sizePels = kFontPixelSize, sizeDpi = kFontDpi;

// DejaVu Sans where Debian installs it, which is what fontconfig answers
// there: loading fontconfig's configuration takes longer than the rest of
// the start-up before the first paint.
constexpr const char* kDebianDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The file and face index of the system font.
bool FindFontFile(std::string* path, int* index) {
  if (fileOverride) {
    *path = *fileOverride;
    *index = 0;
    return true;
  }
  if (access(kDebianDejaVuSans, R_OK) == 0) {
    *path = kDebianDejaVuSans;
    *index = 0;
    return true;
  }
  return FontconfigSansFile(path, index);
}

Rasterizer* RasterizerOf(Font& f) {
  if (!f.rasterizerTried) {
    f.rasterizerTried = true;
    f.rasterizer = Rasterizer::Open(f.key.path, f.key.index, f.key.pels);
  }
  return f.rasterizer.get();
}

int32_t AtSize(int32_t pelsAtBase, int32_t pels) { return (pelsAtBase * pels + kFontPixelSize / 2) / kFontPixelSize; }

void UseFallback(int32_t pels, FontData* data) {
  const FontInfo& b = kFallback;
  FontInfo i{AtSize(b.ascent, pels), AtSize(b.descent, pels), 0, std::max(1, AtSize(b.aveCharWidth, pels)), pels};
  i.ascent = std::max(1, i.ascent);
  i.height = i.ascent + i.descent;
  data->info = i;
  FillBaseMetrics(i, "Helvetica", "Regular", &data->metrics);
  data->metrics.lUnderscoreSize = data->metrics.lStrikeoutSize = std::max(1, AtSize(1, pels));
  data->metrics.lUnderscorePosition = std::max(1, AtSize(2, pels));
}

// The metrics tell the device resolution the size was made for, and the
// point size it comes to there.
void UseDeviceResolution(int32_t dpi, FONTMETRICS* fm) {
  fm->sXDeviceRes = fm->sYDeviceRes = static_cast<SHORT>(dpi);
  fm->sNominalPointSize = static_cast<SHORT>((fm->lEmHeight * 720 + dpi / 2) / dpi);
  fm->sMinimumPointSize = fm->sMaximumPointSize = fm->sNominalPointSize;
}

std::unique_ptr<Font> OpenFont() {
  auto f = std::make_unique<Font>();
  UseFallback(sizePels, &f->data);
  std::string path;
  int index = 0;
  if (FindFontFile(&path, &index) && KeyOfFile(path, index, sizePels, sizeDpi, &f->key)) {
    if (LoadGlyphCache(f->key, &f->data)) {
      f->usable = true;
    } else if (Rasterizer* r = RasterizerOf(*f)) {
      r->Measure(&f->data);
      f->usable = true;
      f->dirty = true;
    }
  }
  UseDeviceResolution(sizeDpi, &f->data.metrics);
  return f;
}

Font& TheFont() {
  if (!current) current = OpenFont();
  return *current;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

const Glyph* Cached(Font& f, char32_t c) {
  if (!f.usable) return nullptr;
  auto it = f.data.glyphs.find(c);
  if (it != f.data.glyphs.end()) return &it->second;
  // Control characters have no picture and take no room.
  Glyph g;
  if (!IsControl(c))
    if (Rasterizer* r = RasterizerOf(f)) g = r->Render(c);
  f.dirty = true;
  return &f.data.glyphs.emplace(c, std::move(g)).first->second;
}

void Save(Font* f) {
  if (f && f->usable && f->dirty && StoreGlyphCache(f->key, f->data)) f->dirty = false;
}

}  // namespace

const Glyph* GlyphOf(char32_t c) {
  std::lock_guard lock(fontMutex);
  return Cached(TheFont(), c);
}

int32_t AdvanceOf(char32_t c) {
  std::lock_guard lock(fontMutex);
  Font& f = TheFont();
  if (!f.usable) return IsControl(c) ? 0 : f.data.info.aveCharWidth;
  return Cached(f, c)->advance;
}

// A copy, so a reference handed out outlives a change of the font.
const FontInfo& SystemFont() {
  static FontInfo published;
  std::lock_guard lock(fontMutex);
  published = TheFont().data.info;
  return published;
}

int32_t TextWidth(const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  const std::string_view s(text, static_cast<size_t>(length));
  int32_t width = 0;
  for (size_t at = 0; at < s.size();) width += AdvanceOf(utf8::Next(s, &at));
  return width;
}

void FillFontMetrics(FONTMETRICS* fm) {
  std::lock_guard lock(fontMutex);
  *fm = TheFont().data.metrics;
}

void UseFontSize(int32_t pels, int32_t dpi) {
  std::lock_guard lock(fontMutex);
  if (pels == sizePels && dpi == sizeDpi) return;
  Save(current.get());
  current.reset();
  sizePels = pels;
  sizeDpi = dpi;
}

void SaveGlyphCache() {
  std::lock_guard lock(fontMutex);
  Save(current.get());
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

void ReopenFont() {
  std::lock_guard lock(fontMutex);
  current.reset();
}

bool FontUsesFreeType() {
  std::lock_guard lock(fontMutex);
  return current && current->rasterizer;
}

}  // namespace testing
}  // namespace gpi
