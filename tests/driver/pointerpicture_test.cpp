// The pointer pictures: the side the desktop's settings ask for, and a
// picture at a whole factor that is the 16-pel one with every pel repeated.
#include "driver/x11/pointerpicture.h"

#include <gtest/gtest.h>

namespace {

using driver::Cursor;
using driver::x11::DrawPointer;
using driver::x11::PointerPicture;
using driver::x11::PointerSide;

// Checks the pointer pictures as plain arrays of pels, without an X server. PointerSide turns a
// cursor size and a resolution into a side, and DrawPointer draws a cursor at a given side along
// with its hot spot. The 16-pel picture is the reference for the larger ones. The loops cover just
// the cursors in this list, so a new one has to be added here.
constexpr Cursor kAll[] = {Cursor::Arrow,    Cursor::SizeNS, Cursor::SizeWE, Cursor::SizeNWSE,
                           Cursor::SizeNESW, Cursor::Move,   Cursor::Text,   Cursor::Wait};

// Pels are stored row by row. The caller keeps x and y below the side, as nothing is checked here.
uint32_t At(const PointerPicture& p, int32_t x, int32_t y) { return p.argb[size_t(y) * size_t(p.side) + size_t(x)]; }

TEST(PointerSide, FollowsTheCursorSizeElseTheResolution) {
  // Without a cursor size the side is 16 * dpi / 96, so 144 gives 24. A cursor size gives two
  // thirds of itself whatever the resolution, so 32 gives 21. Results stay within 8 and 256.
  struct {
    uint32_t cursorSize, dpi;
    int32_t side;
  } cases[] = {
      {0, 96, 16},  {0, 144, 24}, {0, 192, 32},      {0, 0, 16},       // the resolution's scale
      {24, 96, 16}, {48, 96, 32}, {32, 192, 21},     {72, 96, 48},     // a theme size wins
      {1, 96, 8},   {0, 20, 8},   {100000, 96, 256}, {0, 100000, 256}  // within sense
  };
  for (const auto& c : cases) EXPECT_EQ(PointerSide(c.cursorSize, c.dpi), c.side) << c.cursorSize << " " << c.dpi;
}

TEST(PointerPicture, EveryPointerHasInkAndItsHotSpotOnIt) {
  for (Cursor c : kAll)
    for (int32_t side : {8, 16, 21, 24, 32, 48}) {
      SCOPED_TRACE(testing::Message() << int(c) << " at " << side);
      PointerPicture p = DrawPointer(c, side);
      ASSERT_EQ(p.side, side);
      ASSERT_EQ(p.argb.size(), size_t(side) * size_t(side));
      ASSERT_TRUE(p.hotX >= 0 && p.hotX < side && p.hotY >= 0 && p.hotY < side);
      EXPECT_NE(At(p, p.hotX, p.hotY), 0u) << "the hot spot is on a clear pel";
      size_t ink = 0, edge = 0;
      for (uint32_t pel : p.argb) {
        ink += pel == 0xFF000000u;
        edge += pel == 0xFFFFFFFFu;
        // A pel is clear, opaque black or opaque white; nothing is blended, at uneven sides
        // either.
        EXPECT_TRUE(pel == 0 || pel == 0xFF000000u || pel == 0xFFFFFFFFu);
      }
      EXPECT_GT(ink, 0u);
      EXPECT_GT(edge, 0u);
    }
}

TEST(PointerPicture, AWholeFactorRepeatsEveryPel) {
  for (Cursor c : kAll)
    for (int32_t factor : {2, 3}) {
      SCOPED_TRACE(testing::Message() << int(c) << " times " << factor);
      PointerPicture small = DrawPointer(c, 16), large = DrawPointer(c, 16 * factor);
      int wrong = 0;
      for (int32_t y = 0; y < large.side; ++y)
        for (int32_t x = 0; x < large.side; ++x) wrong += At(large, x, y) != At(small, x / factor, y / factor);
      EXPECT_EQ(wrong, 0);
      // The hot spot stays in the block of the 16-pel one's.
      EXPECT_EQ(large.hotX / factor, small.hotX);
      EXPECT_EQ(large.hotY / factor, small.hotY);
    }
}

TEST(PointerPicture, TheSideWaysPointersAreTheUprightOnesTurned) {
  PointerPicture ns = DrawPointer(Cursor::SizeNS, 16), we = DrawPointer(Cursor::SizeWE, 16);
  PointerPicture nwse = DrawPointer(Cursor::SizeNWSE, 16), nesw = DrawPointer(Cursor::SizeNESW, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 15; ++x) {
      EXPECT_EQ(At(we, x, y), At(ns, y, x)) << x << "," << y;
      EXPECT_EQ(At(nesw, x, y), At(nwse, 14 - x, y)) << x << "," << y;
    }
  EXPECT_EQ(nesw.hotX, 14 - nwse.hotX);
}

TEST(PointerPicture, NoPictureForNothing) {
  EXPECT_TRUE(DrawPointer(Cursor::Arrow, 0).argb.empty());
  // A cursor value without a picture gives an empty result, just as a side of 0 does.
  EXPECT_TRUE(DrawPointer(Cursor(200), 16).argb.empty());
}

}  // namespace
