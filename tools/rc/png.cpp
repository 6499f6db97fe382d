/*
 * Builds a whole PNG in memory and then writes it in one go. WritePng expands the pels into raw
 * rows, compresses them with zlib and wraps the result in chunks, whose order matters: header,
 * data, end.
 */
#include "png.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace rc {
namespace {

void Be32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  // The length counts the data alone, while the CRC also covers the four type bytes. An empty IEND
  // has length 0 and a CRC over 4 bytes.
  Be32(png, uint32_t(data.size()));
  size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Be32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb, int scale) {
  const int w = width * scale, h = height * scale;
  std::vector<uint8_t> raw;
  raw.reserve(size_t(h) * (1 + size_t(w) * 4));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      uint32_t p = argb[size_t(y / scale) * width + x / scale];
      // The shifts take 0xAARRGGBB apart in the file's order: red, green, blue, alpha.
      for (int s : {16, 8, 0, 24}) raw.push_back(uint8_t(p >> s));
    }
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the buffer's capacity and comes back as the bytes used, hence the
  // resize.
  if (compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  Be32(header, uint32_t(w));
  Be32(header, uint32_t(h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});

  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  return f && std::fwrite(png.data(), 1, png.size(), f.get()) == png.size();
}

}  // namespace rc
