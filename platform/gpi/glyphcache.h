// The glyph cache: the metrics and the glyphs of the system font at one size,
// kept in a file under $XDG_CACHE_HOME/lodestat/ (else ~/.cache/lodestat/)
// so that a start finds them without FreeType. The file names its font
// file, that file's size and change time, the size in pels and the scale;
// it serves only that key. A file that is short, damaged (its checksum),
// made for another key or holding values no font has is ignored, and the
// next store replaces it. Stores are atomic: a temporary file in the same
// directory, renamed over the old one.
//
// Layout, host byte order: "LGLY", u32 version, u64 FNV-1a of the rest;
// the key (u32 path length, path, i32 index, i64 size, i64 change time,
// i32 pels, i32 dpi); the info (5 x i32); FONTMETRICS (228 bytes); u32
// glyph count; per glyph u32 code point, i32 width, rows, left, top,
// advance, then its ink, one bit per pel, rows top first, padded to a byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fontdata.h"

namespace gpi {

// Fills *font from a cache file's bytes when they are whole, undamaged and
// made for key; otherwise false and *font untouched.
bool ReadGlyphCache(const uint8_t* data, size_t size, const FontKey& key, FontData* font);
std::vector<uint8_t> EncodeGlyphCache(const FontKey& key, const FontData& font);

// The key of a font file as it is now; false when it is no regular file.
bool KeyOfFile(const std::string& path, int index, int32_t pels, int32_t dpi, FontKey* key);
// The cache file for key, one per font file and size; empty when there is
// no cache directory.
std::string GlyphCachePath(const FontKey& key);
bool LoadGlyphCache(const FontKey& key, FontData* font);
bool StoreGlyphCache(const FontKey& key, const FontData& font);

}  // namespace gpi
