// The glyph cache file, as a crash, another program or another version may
// leave it: reading never fails loudly, a file it takes in is one it would
// write again the same, and one it refuses leaves the font untouched. The
// input is tried as it stands, and as the body of a file whose key and
// checksum are right, so mutations reach the glyph records behind them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "check.h"
#include "gpi/glyphcache.h"

namespace {

const gpi::FontKey kKey{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 757076, 1700000000000000000, 12, 96};

void Check(const std::vector<uint8_t>& bytes) {
  gpi::FontData font;
  font.glyphs[1];  // a sentinel a refused file must leave in place
  if (!gpi::ReadGlyphCache(bytes.data(), bytes.size(), kKey, &font)) {
    FUZZ_CHECK(font.glyphs.size() == 1 && font.glyphs.contains(1));
    return;
  }
  for (const auto& [code, g] : font.glyphs) FUZZ_CHECK(g.ink.size() == size_t(g.width) * size_t(g.rows));
  FUZZ_CHECK(font.info.aveCharWidth > 0 && font.info.height == font.info.ascent + font.info.descent);
  const std::vector<uint8_t> again = gpi::EncodeGlyphCache(kKey, font);
  gpi::FontData reread;
  FUZZ_CHECK(gpi::ReadGlyphCache(again.data(), again.size(), kKey, &reread));
  FUZZ_CHECK(reread.glyphs == font.glyphs);
  FUZZ_CHECK(std::memcmp(&reread.metrics, &font.metrics, sizeof font.metrics) == 0);
}

// A file for kKey with body as everything after the key, checksum made right.
std::vector<uint8_t> WithKey(const uint8_t* body, size_t size) {
  gpi::FontData none;
  std::vector<uint8_t> file = gpi::EncodeGlyphCache(kKey, none);
  const size_t keyEnd = 16 + 4 + kKey.path.size() + 4 + 8 + 8 + 4 + 4;
  file.resize(keyEnd);
  file.insert(file.end(), body, body + size);
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 16; i < file.size(); ++i) h = (h ^ file[i]) * 1099511628211ull;
  std::memcpy(file.data() + 8, &h, sizeof h);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(std::vector<uint8_t>(data, data + size));
  Check(WithKey(data, size));
  return 0;
}
