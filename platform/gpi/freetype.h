// FreeType, opened at run time: a start whose glyphs all come from the glyph
// cache never loads it, nor the decompression libraries it pulls in.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

namespace gpi {

struct FreeType {
  decltype(&FT_Init_FreeType) initFreeType;
  decltype(&FT_Done_FreeType) doneFreeType;
  decltype(&FT_New_Face) newFace;
  decltype(&FT_Done_Face) doneFace;
  decltype(&FT_Set_Pixel_Sizes) setPixelSizes;
  decltype(&FT_Get_Char_Index) getCharIndex;
  decltype(&FT_Load_Char) loadChar;
  decltype(&FT_Get_Advance) getAdvance;
  decltype(&FT_Get_Sfnt_Table) getSfntTable;
  decltype(&FT_MulFix) mulFix;
};

// The library's entry points, loaded on the first call and kept; null when
// the library or one of them is missing.
const FreeType* LoadFreeType();

}  // namespace gpi
