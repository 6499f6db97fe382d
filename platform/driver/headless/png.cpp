/*
 * Builds a complete PNG in memory and then writes it to disk in one call. WritePng() drives the
 * work: RawRows() flattens the pels into bytes, zlib packs them, and PutChunk() frames header,
 * packed rows and end marker. The file is opened only after compression has succeeded, so a
 * failure before that leaves an existing file as it was.
 */
#include "png.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace driver::headless {
namespace {

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBE32(out, uint32_t(data.size()));
  // An offset, not a pointer, because the inserts may move the buffer. The CRC covers type and
  // data but not the length.
  size_t crcFrom = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + crcFrom, uInt(out.size() - crcFrom));
  PutBE32(out, uint32_t(crc));
}

// Each row is its filter byte (0: none) and then R, G, B per pel.
std::vector<uint8_t> RawRows(const uint32_t* pels, int32_t w, int32_t h, int32_t pitch) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
  for (int32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    const uint32_t* row = pels + size_t(y) * size_t(pitch);
    for (int32_t x = 0; x < w; ++x) {
      raw.push_back(uint8_t(row[x] >> 16));
      raw.push_back(uint8_t(row[x] >> 8));
      raw.push_back(uint8_t(row[x]));
    }
  }
  return raw;
}

}  // namespace

bool WritePng(const char* path, const uint32_t* pels, int32_t w, int32_t h, int32_t pitch) {
  if (w <= 0 || h <= 0 || pitch < w || !pels) return false;
  std::vector<uint8_t> raw = RawRows(pels, w, h, pitch);
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the room available and comes out as the bytes used, hence the resize.
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBE32(header, uint32_t(w));
  PutBE32(header, uint32_t(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
  if (!file) return false;
  if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return false;
  // release() keeps the unique_ptr from closing the file a second time. Buffered bytes may fail to
  // be written only at this point, so the result counts.
  return std::fclose(file.release()) == 0;
}

}  // namespace driver::headless
