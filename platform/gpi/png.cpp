/*
 * Encodes a surface as a PNG in memory and writes it to a file in one go. WritePng has RawRows lay
 * out the pels, deflates them with zlib and wraps the result in chunks through PutChunk. The file
 * is opened only after the encoding has succeeded, so a compression failure leaves an existing
 * file untouched.
 */
#include "png.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace gpi {
namespace {

void PutBig32(std::string* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers the type and the data.
void PutChunk(std::string* out, const char type[4], const std::string& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out->append(body);
  PutBig32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// Filter byte 0, then R, G, B per pel, top row first.
std::vector<Bytef> RawRows(const Surface& s) {
  std::vector<Bytef> raw;
  // A 2 x 2 surface takes 2 * (1 + 6) = 14 bytes.
  raw.reserve(static_cast<size_t>(s.height) * (1 + 3 * static_cast<size_t>(s.width)));
  for (int32_t y = 0; y < s.height; ++y) {
    raw.push_back(0);
    for (int32_t x = 0; x < s.width; ++x) {
      const uint32_t p = s.Get(static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x));
      raw.push_back((p >> 16) & 0xFF);
      raw.push_back((p >> 8) & 0xFF);
      raw.push_back(p & 0xFF);
    }
  }
  return raw;
}

}  // namespace

bool WritePng(const Surface& surface, const char* path) {
  if (!path || surface.width <= 0 || surface.height <= 0) return false;
  const std::vector<Bytef> raw = RawRows(surface);
  // An upper bound that compress2 replaces with the real size, which the IDAT chunk uses.
  uLongf packedSize = compressBound(raw.size());
  std::vector<Bytef> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), Z_BEST_SPEED) != Z_OK) return false;
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBig32(&header, static_cast<uint32_t>(surface.width));
  PutBig32(&header, static_cast<uint32_t>(surface.height));
  // The explicit length keeps the zero bytes, which would otherwise end the string.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(&png, "IHDR", header);
  PutChunk(&png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
  PutChunk(&png, "IEND", std::string());
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
  if (!file) return false;
  // The flush brings out late write errors, as the result of fclose is dropped.
  return std::fwrite(png.data(), 1, png.size(), file.get()) == png.size() && std::fflush(file.get()) == 0;
}

}  // namespace gpi
