// The glyph cache: text drawn from it is pel for pel the text FreeType
// draws, at each scale, without FreeType; a damaged, foreign or stale cache
// file is ignored, the text still right, and the next store replaces it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "gpi/font.h"
#include "gpi/glyphcache.h"
#include "gpi/testing.h"

namespace {

namespace fs = std::filesystem;

// ASCII, Latin, Cyrillic, a character from another face, a replacement.
const std::string kSample =
    "Lodestat 0123 Donn\xC3\xA9"
    "es-\xD0\xA4 \xD7\x90 \xEF\xBF\xBD";

// What one drawing left behind. Two drawings match when their pel lists are equal, since
// DrawSample fills the list in a fixed order, row by row and then by x.
struct Drawn {
  std::vector<std::pair<LONG, LONG>> pels;
  FONTMETRICS metrics;
  bool freeType;
};

Drawn DrawSample(const std::string& text = kSample) {
  Canvas c(640, 80);
  c.Fill(CLR_WHITE);
  GpiSetColor(c.hps, CLR_BLACK);
  POINTL at{4, 30};
  GpiCharStringAt(c.hps, &at, LONG(text.size()), const_cast<PCH>(text.c_str()));
  Drawn d;
  for (LONG y = 0; y < 80; ++y)
    for (LONG x = 0; x < 640; ++x)
      if (c.At(x, y) == kBlack) d.pels.emplace_back(x, y);
  GpiQueryFontMetrics(c.hps, sizeof d.metrics, &d.metrics);
  // Asked after the drawing and the metrics query, so it covers whatever those two calls had to
  // open.
  d.freeType = gpi::testing::FontUsesFreeType();
  return d;
}

// Compares raw bytes, so the name arrays must agree even past their terminators, not just as
// strings.
bool SameMetrics(const FONTMETRICS& a, const FONTMETRICS& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Gives each test an empty cache directory and its own copy of the font, so a test can change the
// font file's mode without touching the installed one.
class GlyphCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("glyphcache-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* old = std::getenv("XDG_CACHE_HOME");
    saved = old ? old : "";
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    font = (dir / "sans.ttf").string();
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
    gpi::testing::UseFontFile(font.c_str());
  }
  void TearDown() override {
    // Size and font file outlive the fixture, so both go back to their defaults for the tests that
    // follow.
    gpi::UseFontSize(gpi::kFontPixelSize, gpi::kFontDpi);
    gpi::testing::UseFontFile(nullptr);
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    fs::remove_all(dir);
  }
  std::string CacheFile(int pels = gpi::kFontPixelSize, int dpi = gpi::kFontDpi) {
    gpi::FontKey key;
    EXPECT_TRUE(gpi::KeyOfFile(font, 0, pels, dpi, &key));
    return gpi::GlyphCachePath(key);
  }
  // A cold start's drawing, stored, then the same text from the cache.
  std::pair<Drawn, Drawn> ColdThenWarm() {
    // The order matters: drawing brings in the glyphs, the save writes them out, and the reopening
    // makes the second drawing start afresh instead of reusing what the first one loaded.
    Drawn cold = DrawSample();
    gpi::SaveGlyphCache();
    gpi::testing::ReopenFont();
    return {cold, DrawSample()};
  }

  fs::path dir;
  std::string saved, font;
};

TEST_F(GlyphCacheTest, TextFromTheCacheIsWhatFreeTypeDrawsAtEachScale) {
  // Pels and dpi grow together, so each row is the same nominal size: 12 * 72 / 96, 18 * 72 / 144
  // and 24 * 72 / 192 are all 9 points.
  const struct { int pels, dpi; } scales[] = {{12, 96}, {18, 144}, {24, 192}};
  for (const auto& s : scales) {
    SCOPED_TRACE(s.dpi);
    gpi::UseFontSize(s.pels, s.dpi);
    auto [cold, warm] = ColdThenWarm();
    EXPECT_TRUE(cold.freeType);
    EXPECT_FALSE(warm.freeType) << "a warm start opened FreeType";
    ASSERT_FALSE(cold.pels.empty());
    EXPECT_EQ(warm.pels, cold.pels);
    EXPECT_TRUE(SameMetrics(warm.metrics, cold.metrics));
    EXPECT_EQ(warm.metrics.lEmHeight, s.pels);
    EXPECT_TRUE(fs::exists(CacheFile(s.pels, s.dpi)));
  }
  // Each size keeps its own file: the first is still warm.
  gpi::UseFontSize(12, 96);
  EXPECT_FALSE(DrawSample().freeType);
}

TEST_F(GlyphCacheTest, ACharacterTheCacheLacksOpensFreeTypeAndJoinsTheCache) {
  ColdThenWarm();
  // U+00DF is not in kSample, so the cache just stored cannot supply it and this one character is
  // enough to open FreeType.
  const Drawn more = DrawSample(kSample + " \xC3\x9F");
  EXPECT_TRUE(more.freeType);
  gpi::SaveGlyphCache();
  gpi::testing::ReopenFont();
  const Drawn again = DrawSample(kSample + " \xC3\x9F");
  EXPECT_FALSE(again.freeType);
  EXPECT_EQ(again.pels, more.pels);
}

// A file that cannot be opened reads as an empty vector; the caller's size check catches that.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed before the function returns and the
// next reader sees all the bytes.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Each kind of bad file is ignored (FreeType draws, and draws right) and
// replaced by the next store (the start after it is warm again).
TEST_F(GlyphCacheTest, ABadCacheFileIsIgnoredAndReplaced) {
  auto [cold, warm] = ColdThenWarm();
  ASSERT_FALSE(warm.freeType);
  const std::string path = CacheFile();
  const std::vector<uint8_t> good = ReadFile(path);
  ASSERT_GT(good.size(), 300u);
  gpi::FontKey key, foreign;
  ASSERT_TRUE(gpi::KeyOfFile(font, 0, 12, 96, &key));
  gpi::FontData data;
  // The decoded contents are the base for the rows below that are encoded again with one thing
  // altered, either in the key or in the data.
  ASSERT_TRUE(gpi::ReadGlyphCache(good.data(), good.size(), key, &data));
  foreign = key;
  foreign.changeTimeNs += 1;
  gpi::FontData zeroWidth = data;
  // Both copies of the width change together, so the row tests the zero and not a disagreement
  // between the two.
  zeroWidth.info.aveCharWidth = zeroWidth.metrics.lAveCharWidth = 0;
  gpi::FontData unterminated = data;
  std::memset(unterminated.metrics.szFacename, 'x', sizeof unterminated.metrics.szFacename);
  std::vector<uint8_t> flipped = good, longer = good;
  // A bit no range check can see: only the checksum tells.
  const size_t metricsAt = 16 + 4 + font.size() + 4 + 8 + 8 + 4 + 4 + sizeof(gpi::FontInfo);
  // The offset counts the font path's length and the fields before the metrics. If that layout
  // changes, the sum must follow, or the flip lands in another field.
  flipped[metricsAt + offsetof(FONTMETRICS, lSubscriptXSize)] ^= 0x01;
  longer.push_back(0);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } bad[] = {
      {"empty", {}},
      {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
      {"one bit of the metrics flipped", flipped},
      {"a byte too many", longer},
      {"another font file's", gpi::EncodeGlyphCache(foreign, data)},
      {"another size's",
       [&] {
         auto k = key;
         k.pels = 13;
         return gpi::EncodeGlyphCache(k, data);
       }()},
      {"an average width of 0", gpi::EncodeGlyphCache(key, zeroWidth)},
      {"a face name without its end", gpi::EncodeGlyphCache(key, unterminated)},
      {"not a cache at all", std::vector<uint8_t>(400, 'L')},
  };
  // Each round ends with a good file stored again, so the rows do not depend on one another.
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    gpi::FontData untouched;
    EXPECT_FALSE(gpi::ReadGlyphCache(b.bytes.data(), b.bytes.size(), key, &untouched));
    // A refused file must not leave some of its glyphs in the caller's data.
    EXPECT_TRUE(untouched.glyphs.empty());
    WriteFile(path, b.bytes);
    gpi::testing::ReopenFont();
    const Drawn d = DrawSample();
    EXPECT_TRUE(d.freeType);
    EXPECT_EQ(d.pels, cold.pels);
    gpi::SaveGlyphCache();
    gpi::testing::ReopenFont();
    EXPECT_FALSE(DrawSample().freeType) << "the bad file was not replaced";
  }
}

// A font file changed in place (its change time moves) is a new key.
TEST_F(GlyphCacheTest, AChangedFontFileMakesTheCacheStale) {
  ColdThenWarm();
  // Lets the clock move on, so that the new change time differs from the old one even where file
  // times are coarse.
  usleep(10000);
  // A new mode moves the change time but leaves the contents and the modification time alone, so
  // the key has to notice the change time itself.
  ASSERT_EQ(chmod(font.c_str(), 0640), 0);
  gpi::testing::ReopenFont();
  EXPECT_TRUE(DrawSample().freeType);
}

TEST_F(GlyphCacheTest, StoresAtomicallyAndLeavesNoTemporaryFile) {
  ColdThenWarm();
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir / "lodestat")) {
    ++files;
    // A leftover temporary file would fail here by its name and below by the count, which also
    // fails if nothing was stored.
    EXPECT_EQ(e.path().string(), CacheFile());
  }
  EXPECT_EQ(files, 1);
}

}  // namespace
