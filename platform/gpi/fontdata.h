// What text needs of the system font at one size, whether it was read from
// the glyph cache or measured and rendered by FreeType: the metrics and the
// glyphs rendered so far.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pmgpi.h"
#include "surface.h"

namespace gpi {

struct Glyph {
  int32_t width = 0, rows = 0;
  int32_t left = 0;  // pen to the first column
  int32_t top = 0;   // baseline to the top edge of the first row
  int32_t advance = 0;
  std::vector<uint8_t> ink;  // rows x width, top row first, 1 = drawn
  bool operator==(const Glyph&) const = default;
};

struct FontData {
  FontInfo info{};
  FONTMETRICS metrics{};
  // Node-based, so a glyph handed out stays where it is as others join.
  std::unordered_map<char32_t, Glyph> glyphs;
};

// The font file and the size its glyphs were made for: a cache serves only
// the same file, unchanged, at the same size and scale.
struct FontKey {
  std::string path;
  int32_t index = 0;  // face in the file
  int64_t fileSize = 0;
  int64_t changeTimeNs = 0;  // the file's status change time, which any rewrite moves
  int32_t pels = 0;          // per em
  int32_t dpi = 0;           // the desktop's scale the size was chosen for
  bool operator==(const FontKey&) const = default;
};

}  // namespace gpi
