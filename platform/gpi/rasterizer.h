// The system font through FreeType at one size: its metrics, and glyphs one
// bit per pel, hinted for monochrome. A character the face lacks comes from
// the face fontconfig names for it, else the face's sign for a missing one.
#pragma once
#include <memory>
#include <string>

#include "fontdata.h"
#include "freetype.h"

namespace gpi {

class Rasterizer {
 public:
  // Null when FreeType or the face cannot be opened.
  static std::unique_ptr<Rasterizer> Open(const std::string& path, int index, int32_t pels);
  ~Rasterizer();
  Rasterizer(const Rasterizer&) = delete;
  Rasterizer& operator=(const Rasterizer&) = delete;

  // The info and the metrics, with the glyphs they are measured from.
  void Measure(FontData* font);
  Glyph Render(char32_t c);

 private:
  Rasterizer(const FreeType& ft, int32_t pels);
  FT_Face FaceFor(char32_t c);
  FT_Face OpenFallback(const std::string& path, int index);
  int32_t Scaled(FT_Short units) const;
  void FillFromFace(FontData* font);

  const FreeType& ft_;
  int32_t pels_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  struct Fallbacks;
  std::unique_ptr<Fallbacks> fallbacks_;
};

// The metrics every font has, from its info alone: all there is without a face.
void FillBaseMetrics(const FontInfo& info, const std::string& family, const std::string& style, FONTMETRICS* fm);

}  // namespace gpi
