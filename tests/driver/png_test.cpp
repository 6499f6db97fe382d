// PNG output of the headless driver, read back by a small decoder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/headless/headless.h"

namespace {

using namespace driver;
namespace hl = driver::headless;
namespace fs = std::filesystem;

// Saves windows of the headless driver as PNG files and reads them back to compare pels as
// 0x00RRGGBB. Png does all its decoding in the constructor and reports trouble through error, so a
// test checks that before it looks at pels. The files go to a directory named after the process,
// made before the driver opens and removed after it closes.
uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Decodes what our writer makes: checks the signature and every chunk's CRC,
// reads IHDR, inflates IDAT and undoes the "none" row filters.
struct Png {
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> pels;
  std::string error;

  explicit Png(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || !std::equal(signature, signature + 8, b.begin())) {
      error = "no PNG signature";
      return;
    }
    std::vector<uint8_t> idat;
    // A chunk is a 4-byte length, a 4-byte type, n bytes of data and a 4-byte CRC, 12 + n in all.
    // The first one follows the 8-byte signature.
    for (size_t at = 8; at + 12 <= b.size();) {
      uint32_t n = BE32(&b[at]);
      // A chunk that claims more bytes than the file holds ends the walk, so the reads below stay
      // inside the buffer.
      if (at + 12 + n > b.size()) break;
      std::string type(b.begin() + at + 4, b.begin() + at + 8);
      // The CRC covers the type and the data but not the length, hence n + 4 bytes from the type
      // on.
      if (crc32(0, &b[at + 4], n + 4) != BE32(&b[at + 8 + n])) error = "bad CRC in " + type;
      if (type == "IHDR") {
        w = BE32(&b[at + 8]);
        h = BE32(&b[at + 12]);
        if (b[at + 16] != 8 || b[at + 17] != 2) error = "not 8-bit RGB";
      }
      // The data of several IDAT chunks forms one zlib stream, so it is joined before inflating.
      if (type == "IDAT") idat.insert(idat.end(), b.begin() + at + 8, b.begin() + at + 8 + n);
      at += 12 + n;
    }
    // Each row has one filter byte and three bytes per pel: a 5 by 3 image takes 3 * 16 = 48
    // bytes, and the inflated size must match exactly.
    std::vector<uint8_t> raw(size_t(h) * (w * 3 + 1));
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, idat.data(), idat.size()) != Z_OK || size != raw.size()) {
      error = "bad image data";
      return;
    }
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* row = &raw[y * (w * 3 + 1)];
      if (row[0] != 0) error = "unexpected filter";
      for (uint32_t x = 0; x < w; ++x)
        pels.push_back(uint32_t(row[1 + 3 * x]) << 16 | uint32_t(row[2 + 3 * x]) << 8 | row[3 + 3 * x]);
    }
  }
  // Indexing is checked: a position past the last pel throws.
  uint32_t At(uint32_t x, uint32_t y) const { return pels.at(y * w + x); }
};

// SetUp leaves the driver closed, so a test can set the dump directory in the environment before
// it calls Open.
class PngOut : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset();
    dir = fs::temp_directory_path() / ("lodestat-png-" + std::to_string(getpid()));
    fs::create_directories(dir);
    d = DriverWithDefaults(headlessDriver);
  }
  void TearDown() override {
    d.close();
    // The variable would otherwise outlive this test and make later ones dump too.
    unsetenv("LODESTAT_PNG_DIR");
    fs::remove_all(dir);
  }
  void Open() {
    char why[64];
    ASSERT_TRUE(d.open(why, sizeof why)) << why;
  }
  Driver d{};
  fs::path dir;
};

TEST_F(PngOut, SavedWindowDecodesToThePresentedPels) {
  Open();
  constexpr int32_t w = 5, h = 3;
  // All pels differ, so a swapped row, column or colour channel shows in the samples below.
  const uint32_t image[w * h] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF,  //
                                 0,        1,        2,        3,        4,         //
                                 0xCCCCCC, 0x808080, 0x000080, 0x800000, 0xABCDEF};
  ASSERT_TRUE(d.create_window(9, 0, 0, w, h, "w"));
  d.present(9, image, w, h, w, 0, 0, w, h);
  ASSERT_TRUE(hl::SavePng(9, (dir / "out.png").c_str()));
  Png png(dir / "out.png");
  ASSERT_EQ(png.error, "");
  ASSERT_EQ(png.w, uint32_t(w));
  ASSERT_EQ(png.h, uint32_t(h));
  EXPECT_EQ(png.At(0, 0), 0xFF0000u);
  EXPECT_EQ(png.At(3, 0), 0x123456u);
  EXPECT_EQ(png.At(4, 1), 4u);
  EXPECT_EQ(png.At(4, 2), 0xABCDEFu);
}

TEST_F(PngOut, NothingToSaveOrNowhereToSaveItFails) {
  Open();
  ASSERT_TRUE(d.create_window(1, 0, 0, 0, 0, "empty"));
  ASSERT_TRUE(d.create_window(2, 0, 0, 2, 2, "small"));
  // A window without area, an id never created and a missing directory each make saving fail. The
  // first must not leave a file behind either.
  EXPECT_FALSE(hl::SavePng(1, (dir / "empty.png").c_str()));
  EXPECT_FALSE(hl::SavePng(3, (dir / "unknown.png").c_str()));
  EXPECT_FALSE(hl::SavePng(2, (dir / "no-such-dir" / "x.png").c_str()));
  EXPECT_FALSE(fs::exists(dir / "empty.png"));
}

TEST_F(PngOut, EveryPresentIsDumpedWhenADirectoryIsGiven) {
  setenv("LODESTAT_PNG_DIR", dir.c_str(), 1);
  Open();
  ASSERT_TRUE(d.create_window(7, 0, 0, 2, 2, "w"));
  uint32_t image[4] = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
  d.present(7, image, 2, 2, 2, 0, 0, 2, 2);
  image[3] = 0x00FF00;
  // Only the pel at 1,1 is presented, but the dump holds the whole window, so 0,0 is still blue
  // from the first present. The names carry the window id and a count that starts at 1.
  d.present(7, image, 2, 2, 2, 1, 1, 1, 1);
  Png first(dir / "win7-000001.png");
  Png second(dir / "win7-000002.png");
  ASSERT_EQ(first.error, "");
  ASSERT_EQ(second.error, "");
  EXPECT_EQ(first.At(1, 1), 0x0000FFu);
  EXPECT_EQ(second.At(1, 1), 0x00FF00u);
  EXPECT_EQ(second.At(0, 0), 0x0000FFu);
}

}  // namespace
