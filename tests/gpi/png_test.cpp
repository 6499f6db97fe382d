// The PNG writer: a file any decoder reads back to the same pels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gpi/png.h"

namespace {

// PNG numbers are big-endian, so the bytes 00 00 01 02 give 258. Each char goes through uint8_t
// first, because a signed char of 0x80 or more would otherwise spread its sign over the higher
// bytes. The caller must make sure four bytes exist at that offset.
uint32_t Big32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) | (uint32_t(uint8_t(s[at + 2])) << 8) |
         uint8_t(s[at + 3]);
}

TEST(GpiPng, WritesPelsThatReadBackExactly) {
  gpi::Surface s;
  s.Resize(3, 2);
  const uint32_t pels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xCCCCCC, 0x000080, 0xFFFFFF};
  s.Write(0, pels, 6);
  const std::string path = ::testing::TempDir() + "gpi_png_test.png";
  ASSERT_TRUE(gpi::WritePng(s, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  ASSERT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Walk the chunks, checking each CRC, and gather the image data.
  std::string idat;
  uint32_t width = 0, height = 0;
  size_t at = 8;
  bool ended = false;
  // Twelve bytes make the smallest chunk, with no data: length, type and CRC at four bytes each.
  while (at + 12 <= file.size() && !ended) {
    const uint32_t length = Big32(file, at);
    const std::string type = file.substr(at + 4, 4);
    // This must stop the test, since the CRC reads below rely on the stated length staying inside
    // the file.
    ASSERT_LE(at + 12 + length, file.size());
    const uint32_t crc = Big32(file, at + 8 + length);
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // extra four bytes.
    EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), length + 4)) << type;
    if (type == "IHDR") {
      width = Big32(file, at + 8);
      height = Big32(file, at + 12);
      EXPECT_EQ(file[at + 16], 8);  // bit depth
      EXPECT_EQ(file[at + 17], 2);  // truecolour
    }
    // Image data may be split over several chunks, which joined in order form one zlib stream.
    if (type == "IDAT") idat += file.substr(at + 8, length);
    ended = type == "IEND";
    at += 12 + length;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
  // Each row is a filter byte and three pels of three bytes, so two rows take 20 bytes.
  std::vector<Bytef> raw(2 * (1 + 3 * 3));
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), idat.size()), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  // The zeros at positions 0 and 10 are the filter bytes: both rows must be stored unfiltered.
  const std::vector<Bytef> expected = {0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 204, 204, 204, 0, 0, 128, 255, 255, 255};
  EXPECT_EQ(raw, expected);
}

TEST(GpiPng, RefusesWhatItCannotWrite) {
  gpi::Surface empty;
  EXPECT_FALSE(gpi::WritePng(empty, (::testing::TempDir() + "empty.png").c_str()));
  gpi::Surface s;
  s.Resize(1, 1);
  EXPECT_FALSE(gpi::WritePng(s, "/nonexistent-dir/x.png"));
  EXPECT_FALSE(gpi::WritePng(s, nullptr));
}

}  // namespace
