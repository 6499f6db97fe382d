// How a surface keeps its pels: one byte each while few colours are drawn,
// and every pel exactly as drawn whatever the number of colours.
#include "gpi/surface.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/memoryps.h"

namespace {

constexpr int32_t kW = 37, kH = 23;

// Colours in no pattern a hash could spread perfectly.
const std::vector<uint32_t>& ColourPool() {
  static const std::vector<uint32_t> pool = [] {
    std::mt19937 rng(7);
    std::vector<uint32_t> all(5000);
    for (uint32_t& c : all) c = rng() & 0xFFFFFF;
    return all;
  }();
  return pool;
}

// One random store of any kind, made on the surface and on a plain array,
// with colours from the first `colours` of the pool.
void StoreAtRandom(std::mt19937& rng, int colours, gpi::Surface& s, std::vector<uint32_t>& model) {
  auto colour = [&] { return ColourPool()[rng() % unsigned(colours)]; };
  const size_t n = model.size();
  const size_t at = rng() % n, count = 1 + rng() % std::min<size_t>(n - at, 2 * kW);
  switch (rng() % 5) {
    case 0: {
      const uint32_t rgb = colour();
      s.Set(at, rgb);
      model[at] = rgb;
      break;
    }
    case 1: {
      const uint32_t rgb = colour();
      s.Fill(at, count, rgb);
      std::fill_n(model.begin() + long(at), count, rgb);
      break;
    }
    case 2: {
      std::vector<uint32_t> row(count);
      for (uint32_t& p : row) p = colour();
      s.Write(at, row.data(), count);
      std::copy(row.begin(), row.end(), model.begin() + long(at));
      break;
    }
    case 3: {
      const size_t to = rng() % (n - count + 1);
      s.Move(to, at, count);
      const std::vector<uint32_t> moved(model.begin() + long(at), model.begin() + long(at + count));
      std::copy(moved.begin(), moved.end(), model.begin() + long(to));
      break;
    }
    case 4: {
      // A block from another surface, painted in the colour indexes' colours
      // only, or in colours of the pool too.
      gpi::Surface other;
      other.Resize(kW / 2, kH);
      std::vector<uint32_t> theirs(size_t(other.width) * size_t(other.height));
      const bool standard = rng() % 2;
      for (size_t i = 0; i < theirs.size(); ++i) {
        theirs[i] = standard ? gpi::RgbOfColor(LONG(rng() % 16)) : colour();
        other.Set(i, theirs[i]);
      }
      const size_t w = 1 + rng() % size_t(other.width), rows = 1 + rng() % size_t(kH);
      const size_t from = rng() % (size_t(other.width) - w + 1);
      const size_t x = rng() % (size_t(kW) - w + 1), y = rng() % (size_t(kH) - rows + 1);
      s.CopyFrom(other, from, y * kW + x, w, rows);
      for (size_t k = 0; k < rows; ++k)
        std::copy_n(theirs.begin() + long(from + k * size_t(other.width)), w, model.begin() + long((y + k) * kW + x));
      break;
    }
  }
}

TEST(GpiSurface, EveryPelReadsBackAsStoredAcrossTheChangeOfStorage) {
  // A surface starts with the sixteen colours of the colour indexes, so 240
  // more still fit.
  enum Storage { kIndexed, kWide, kEither };
  struct Case {
    int colours;
    Storage after;
  };
  for (const Case k : {Case{16, kIndexed}, Case{240, kIndexed}, Case{300, kEither}, Case{5000, kWide}}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      gpi::Surface s;
      s.Resize(kW, kH);
      std::vector<uint32_t> model(size_t(kW) * kH, 0x000000);
      std::mt19937 rng(seed);
      for (int round = 0; round < 1000; ++round) {
        StoreAtRandom(rng, k.colours, s, model);
        for (size_t i = 0; i < model.size(); ++i) {
          ASSERT_EQ(s.Get(i), model[i]) << k.colours << " colours, seed " << seed << ", round " << round;
        }
      }
      ASSERT_EQ(s.Pels(), model);
      if (k.after != kEither) {
        ASSERT_EQ(s.Indexes() != nullptr, k.after == kIndexed) << k.colours << " colours";
      }
    }
  }
}

TEST(GpiSurface, KeepsOneBytePerPelUntilThe257thColourAndAgainAfterAResize) {
  gpi::Surface s;
  s.Resize(kW, kH);
  // The sixteen colours of the colour indexes are there from the start;
  // 240 more fill the palette.
  const std::vector<uint32_t>& pool = ColourPool();
  for (size_t c = 0; c < 16; ++c) s.Set(c, gpi::RgbOfColor(LONG(c)));
  for (size_t c = 0; c < 240; ++c) s.Set(16 + c, pool[c]);
  ASSERT_NE(s.Indexes(), nullptr);
  EXPECT_EQ(s.RgbPels(), nullptr);
  EXPECT_EQ(s.Palette()[s.Indexes()[200]], pool[184]);
  s.Set(300, pool[240]);
  EXPECT_EQ(s.Indexes(), nullptr);
  ASSERT_NE(s.RgbPels(), nullptr);
  for (size_t c = 0; c < 16; ++c) ASSERT_EQ(s.Get(c), gpi::RgbOfColor(LONG(c)));
  for (size_t c = 0; c < 240; ++c) ASSERT_EQ(s.Get(16 + c), pool[c]);
  EXPECT_EQ(s.Get(300), pool[240]);
  s.Resize(kW, kH);
  EXPECT_NE(s.Indexes(), nullptr);
  EXPECT_EQ(s.Get(300), 0x000000u);
}

// The client's picture (a 4-bit bitmap painted in the sixteen colours,
// scrolled, blitted onto the window with XOR and copy) keeps both surfaces
// at a byte per pel, and every colour index still reads back.
TEST(GpiSurface, TheClientsPictureKeepsBothSurfacesIndexed) {
  constexpr LONG kBitmapW = 140, kBitmapH = 80;
  MemoryPS bitmap(kBitmapW, kBitmapH);
  auto column = [](LONG c) { return (c + 1) * 8; };
  for (LONG c = CLR_BLACK; c <= CLR_PALEGRAY; ++c) {
    GpiSetColor(bitmap.hps, c);
    POINTL a{column(c), 0}, b{column(c) + 6, kBitmapH - 1};
    GpiMove(bitmap.hps, &a);
    GpiBox(bitmap.hps, DRO_FILL, &b, 0, 0);
  }
  POINTL scroll[3] = {{0, 0}, {kBitmapW - 1, kBitmapH}, {1, 0}};
  ASSERT_EQ(GpiBitBlt(bitmap.hps, bitmap.hps, 3, scroll, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  gpi::Surface window;
  window.Resize(kBitmapW + 20, kBitmapH + 20);
  HPS hps = gpi::CreateSurfacePS(&window, POINTL{10, 10}, RECTL{10, 10, kBitmapW + 10, kBitmapH + 10});
  POINTL to[3] = {{0, 0}, {kBitmapW, kBitmapH}, {0, 0}};
  ASSERT_EQ(GpiBitBlt(hps, bitmap.hps, 3, to, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  ASSERT_EQ(GpiBitBlt(hps, bitmap.hps, 3, to, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_NE(bitmap.Surface().Indexes(), nullptr);
  EXPECT_NE(window.Indexes(), nullptr);
  for (LONG c = CLR_BLACK; c <= CLR_PALEGRAY; ++c) {
    POINTL at{column(c) + 2, 40};
    EXPECT_EQ(gpi::RgbOfColor(GpiQueryPel(hps, &at)), gpi::RgbOfColor(c)) << c;
    EXPECT_EQ(gpi::RgbOfColor(bitmap.Pel(at.x, at.y)), gpi::RgbOfColor(c)) << c;
  }
  gpi::DestroySurfacePS(hps);
}

// A surface made huge and then small again gives the memory back: the
// large block is the allocator's own mapping and goes with the vector.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(GpiSurface, ASurfaceThatShrinksGivesItsMemoryBack) {
  auto mapped = [] { return mallinfo2().hblkhd; };
  size_t before = mapped();
  gpi::Surface surface;
  surface.Resize(10000, 10000);
  EXPECT_GE(mapped(), before + 100'000'000u);
  surface.Resize(100, 100);
  EXPECT_LT(mapped(), before + 1'000'000u);
}
#endif

}  // namespace
