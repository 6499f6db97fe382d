// Device contexts, presentation spaces, bitmaps and bit-block transfer.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "canvas.h"

namespace {

// Drives device contexts, presentation spaces, bitmaps and blits through their API calls and reads
// the resulting pels back. The lifetime tests build the chain by hand: open a context, create a
// space on it, create a bitmap through the space, select it. Teardown has its own order, since a
// selected bitmap cannot be deleted and a context with a space cannot be closed. The blit tests
// instead start from ready canvases: Pattern paints one and returns a snapshot, GpiBitBlt changes
// it, and Expected predicts the result from the snapshots.
const char* kDisplay[3] = {nullptr, "DISPLAY", nullptr};

HDC OpenMemoryDc() { return DevOpenDC(0, OD_MEMORY, "*", 3, const_cast<PSZ*>(kDisplay), NULLHANDLE); }

// GPIA_ASSOC ties the space to hdc as it is created, so the call itself fails with NULLHANDLE when
// the context is closed, unknown or already has a space. The tests rely on that answer.
HPS CreateMemoryPs(HDC hdc) {
  SIZEL size{0, 0};
  return GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
}

// The header is valid as returned: zeroed, full-size cbFix, one plane, 4 bits per pel. A refusal
// test then spoils one property, so that property alone explains the refusal.
BITMAPINFOHEADER2 Header(ULONG cx, ULONG cy) {
  BITMAPINFOHEADER2 h{};
  h.cbFix = sizeof h;
  h.cx = cx;
  h.cy = cy;
  h.cPlanes = 1;
  h.cBitCount = 4;
  return h;
}

TEST(GpiDc, OnlyMemoryContextsOnTheDisplayOpen) {
  const char* printer[3] = {nullptr, "PRINTER", nullptr};
  EXPECT_EQ(DevOpenDC(0, OD_DIRECT, "*", 3, const_cast<PSZ*>(kDisplay), NULLHANDLE), NULLHANDLE);
  EXPECT_EQ(DevOpenDC(0, OD_MEMORY, "*", 3, const_cast<PSZ*>(printer), NULLHANDLE), NULLHANDLE);
  HDC hdc = OpenMemoryDc();
  ASSERT_NE(hdc, NULLHANDLE);
  HPS hps = CreateMemoryPs(hdc);
  ASSERT_NE(hps, NULLHANDLE);
  EXPECT_EQ(CreateMemoryPs(hdc), NULLHANDLE) << "one presentation space per context";
  // The failed close must leave the context usable: the same handle closes properly once the space
  // is destroyed, and only the close after that finds it gone.
  EXPECT_EQ(DevCloseDC(hdc), 0u) << "still associated";
  EXPECT_TRUE(GpiDestroyPS(hps));
  EXPECT_NE(DevCloseDC(hdc), 0u);
  EXPECT_EQ(DevCloseDC(hdc), 0u);
  EXPECT_EQ(CreateMemoryPs(hdc), NULLHANDLE) << "closed context";
  EXPECT_EQ(CreateMemoryPs(0xBAD), NULLHANDLE);
}

TEST(GpiBitmap, SelectingAnswersThePreviousBitmapAndGuardsDeletion) {
  HDC hdc = OpenMemoryDc();
  HPS hps = CreateMemoryPs(hdc);
  BITMAPINFOHEADER2 h = Header(8, 4);
  HBITMAP a = GpiCreateBitmap(hps, &h, 0, nullptr, nullptr);
  HBITMAP b = GpiCreateBitmap(hps, &h, 0, nullptr, nullptr);
  ASSERT_NE(a, GPI_ERROR);
  ASSERT_NE(b, GPI_ERROR);
  // NULLHANDLE here means that nothing was selected before, which is a success; failure is the
  // separate value HBM_ERROR.
  EXPECT_EQ(GpiSetBitmap(hps, a), NULLHANDLE);
  EXPECT_EQ(GpiSetBitmap(hps, b), a);
  EXPECT_FALSE(GpiDeleteBitmap(b)) << "selected";
  EXPECT_TRUE(GpiDeleteBitmap(a));
  EXPECT_EQ(GpiSetBitmap(hps, a), HBM_ERROR) << "deleted";
  // Another space cannot take a bitmap that is already selected.
  HDC hdc2 = OpenMemoryDc();
  HPS other = CreateMemoryPs(hdc2);
  EXPECT_EQ(GpiSetBitmap(other, b), HBM_ERROR);
  // The answer b also shows that the failed select of the deleted bitmap left b in place.
  // Selecting none releases b, so the other space can take it on the next line.
  EXPECT_EQ(GpiSetBitmap(hps, NULLHANDLE), b);
  EXPECT_EQ(GpiSetBitmap(other, b), NULLHANDLE);
  // Destroying the space lets go of its bitmap.
  EXPECT_TRUE(GpiDestroyPS(other));
  EXPECT_TRUE(GpiDeleteBitmap(b));
  EXPECT_FALSE(GpiDeleteBitmap(b));
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
  DevCloseDC(hdc2);
}

// The client's cycle at every size change: select none, delete, create,
// select; the pels always have the new size.
TEST(GpiBitmap, RecreatingAtNewSizesKeepsThePresentationSpaceWorking) {
  HDC hdc = OpenMemoryDc();
  HPS hps = CreateMemoryPs(hdc);
  HBITMAP hbm = NULLHANDLE;
  // The sizes shrink and grow sharply and include zero in both directions and in one only, as a
  // window squeezed to nothing would ask for.
  const ULONG sizes[][2] = {{300, 200}, {1, 1}, {0, 0}, {0, 50}, {1280, 1024}, {640, 3}};
  for (const auto& s : sizes) {
    if (hbm != NULLHANDLE) {
      // Deselecting comes first because deletion of a selected bitmap is refused, and the
      // assertion below would then stop the test.
      GpiSetBitmap(hps, NULLHANDLE);
      ASSERT_TRUE(GpiDeleteBitmap(hbm));
    }
    BITMAPINFOHEADER2 h = Header(s[0], s[1]);
    hbm = GpiCreateBitmap(hps, &h, 0, nullptr, nullptr);
    ASSERT_NE(hbm, GPI_ERROR) << s[0] << "x" << s[1];
    ASSERT_EQ(GpiSetBitmap(hps, hbm), NULLHANDLE);
    const gpi::Surface* pels = gpi::SurfaceOf(hps);
    ASSERT_NE(pels, nullptr);
    EXPECT_EQ(pels->width, LONG(s[0]));
    EXPECT_EQ(pels->height, LONG(s[1]));
    GpiSetColor(hps, CLR_RED);
    // The sizes are cast to LONG before subtracting, because an unsigned 0 - 1 would wrap. For
    // size 0 x 50 the far corner is (-1, 49), so the box call must also cope with a surface that
    // has no pels.
    POINTL a{0, 0}, b{LONG(s[0]) - 1, LONG(s[1]) - 1};
    GpiMove(hps, &a);
    GpiBox(hps, DRO_FILL, &b, 0, 0);
    // With either side zero there is no pel to read back, so the corners are checked only when
    // both are nonzero.
    if (s[0] && s[1]) {
      EXPECT_EQ(pels->At(0, 0), kRed);
      EXPECT_EQ(pels->At(LONG(s[0]) - 1, LONG(s[1]) - 1), kRed);
    }
  }
  GpiSetBitmap(hps, NULLHANDLE);
  GpiDeleteBitmap(hbm);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}

TEST(GpiBitmap, BadHeadersAreRefused) {
  Canvas c(1, 1);
  // Only the width can be at fault here: 100000 * 2 is 200000 pels, far fewer than the 1280 * 1024
  // = 1310720 that the resizing test gets accepted.
  BITMAPINFOHEADER2 h = Header(100000, 2);
  EXPECT_EQ(GpiCreateBitmap(c.hps, &h, 0, nullptr, nullptr), GPI_ERROR);
  // Here the total is huge: 16384 * 16384 = 268435456 pels, about 205 times the largest bitmap
  // accepted above.
  h = Header(16384, 16384);
  EXPECT_EQ(GpiCreateBitmap(c.hps, &h, 0, nullptr, nullptr), GPI_ERROR);
  h = Header(4, 4);
  h.cPlanes = 2;
  EXPECT_EQ(GpiCreateBitmap(c.hps, &h, 0, nullptr, nullptr), GPI_ERROR);
  h = Header(4, 4);
  // The fields up to cBitCount take 16 bytes, as the four-bit test's cbFix shows, so a length of 8
  // ends before cy.
  h.cbFix = 8;
  EXPECT_EQ(GpiCreateBitmap(c.hps, &h, 0, nullptr, nullptr), GPI_ERROR);
  h = Header(4, 4);
  EXPECT_EQ(GpiCreateBitmap(0xBAD, &h, 0, nullptr, nullptr), GPI_ERROR);
  // CBM_INIT promises pels and a colour table; with both pointers null the header is good but
  // there is nothing to initialise from.
  EXPECT_EQ(GpiCreateBitmap(c.hps, &h, CBM_INIT, nullptr, nullptr), GPI_ERROR);
}

// 4 bits per pel through a colour table: rows bottom first, each padded
// to 32 bits, the high nibble first.
TEST(GpiBitmap, InitialisedFromFourBitPels) {
  Canvas c(1, 1);
  struct {
    BITMAPINFO2 info;
    RGB2 more[2];
  } table{};
  table.info.cbFix = 16;
  table.info.cx = 3;
  table.info.cy = 2;
  table.info.cPlanes = 1;
  table.info.cBitCount = 4;
  // With cbFix 16 the colour table starts right after the first 16 bytes.
  auto* at16 = reinterpret_cast<RGB2*>(reinterpret_cast<BYTE*>(&table.info) + 16);
  // RGB2 stores blue first, then green, then red, so {0xFF, 0, 0, 0} is blue.
  at16[0] = {0, 0, 0, 0};
  at16[1] = {0xFF, 0, 0, 0};  // blue
  at16[2] = {0, 0xFF, 0, 0};  // green
  // Three pels take 12 bits of each 4-byte row. The first row, 0x12 0x00, gives indexes 1, 2, 0:
  // blue, green, black at y = 0. The second, 0x21 0x10, gives 2, 1, 1: green, blue, blue at y = 1.
  // The 0xAA bytes are padding, and index 10 has no colour set, so reading them as pels would
  // show.
  BYTE bits[8] = {0x12, 0x00, 0xAA, 0xAA, 0x21, 0x10, 0xAA, 0xAA};
  BITMAPINFOHEADER2 h = Header(3, 2);
  HBITMAP hbm = GpiCreateBitmap(c.hps, &h, CBM_INIT, bits, &table.info);
  ASSERT_NE(hbm, GPI_ERROR);
  // The canvas's own bitmap is remembered and selected again at the end, since hbm cannot be
  // deleted while selected.
  HBITMAP old = GpiSetBitmap(c.hps, hbm);
  const gpi::Surface& s = *gpi::SurfaceOf(c.hps);
  EXPECT_EQ(s.At(0, 0), kBlue);
  EXPECT_EQ(s.At(1, 0), kGreen);
  EXPECT_EQ(s.At(2, 0), kBlack);
  EXPECT_EQ(s.At(0, 1), kGreen);
  EXPECT_EQ(s.At(1, 1), kBlue);
  EXPECT_EQ(s.At(2, 1), kBlue);
  GpiSetBitmap(c.hps, old);
  GpiDeleteBitmap(hbm);
}

// Fills the canvas with a pattern of colour indexes and keeps a copy.
std::vector<uint32_t> Pattern(Canvas& c, unsigned seed) {
  // A fixed seed repeats the same pattern on each run, so a failing pel can be reproduced.
  // Different seeds give two canvases different patterns.
  std::mt19937 rng(seed);
  const gpi::Surface& s = c.Surface();
  for (LONG y = 0; y < s.height; ++y)
    for (LONG x = 0; x < s.width; ++x) {
      GpiSetColor(c.hps, LONG(rng() % 16));
      POINTL p{x, y};
      GpiSetPel(c.hps, &p);
    }
  return s.Pels();
}

// What a blit of the target rectangle [x0, x1) x [y0, y1) from source
// lower-left (sx, sy) leaves: pels whose source lies outside stay.
uint32_t Expected(const std::vector<uint32_t>& dst, const std::vector<uint32_t>& src, LONG w, LONG h, LONG sw, LONG sh,
                  LONG x, LONG y, const POINTL* p) {
  // Pels are stored top row first while y counts from the bottom, hence h - 1 - y. In a 17 x 11
  // canvas, y = 0 is row 10 and starts at index 170.
  const uint32_t before = dst[size_t(h - 1 - y) * w + x];
  if (x < p[0].x || x >= p[1].x || y < p[0].y || y >= p[1].y) return before;
  // 64 bits are needed for the extreme cases: with target left INT_MIN and source left INT_MAX, x
  // = 0 maps to 2147483648 + 2147483647 = 4294967295, which is correctly outside the source. In 32
  // bits it would wrap to a false position.
  const int64_t fx = int64_t{x} - p[0].x + p[2].x, fy = int64_t{y} - p[0].y + p[2].y;
  if (fx < 0 || fy < 0 || fx >= sw || fy >= sh) return before;
  return src[size_t(sh - 1 - fy) * sw + fx];
}

// Onto itself with overlapping rectangles in every direction, the graph's
// one-pel scroll to the left first.
TEST(GpiBitBlt, OntoItselfReadsEverySourcePelBeforeOverwritingIt) {
  const LONG w = 17, h = 11;
  const POINTL cases[][3] = {
      {{0, 0}, {w - 1, h}, {1, 0}},  // scroll left by one
      {{1, 0}, {w, h}, {0, 0}},      // right
      {{0, 1}, {w, h}, {0, 0}},      // up
      {{0, 0}, {w, h - 1}, {0, 1}},  // down
      {{3, 0}, {w, h - 2}, {1, 2}},  // right and down
      {{0, 2}, {w - 4, h}, {4, 0}},  // left and up
  };
  // One snapshot serves as both source and old target. A copy to the right that ran from left to
  // right would read pels it had just written and smear the first column along the row, which the
  // comparison catches.
  for (const auto& p : cases) {
    Canvas c(w, h);
    const std::vector<uint32_t> before = Pattern(c, 3);
    ASSERT_EQ(GpiBitBlt(c.hps, c.hps, 3, const_cast<POINTL*>(p), ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        ASSERT_EQ(c.At(x, y), Expected(before, before, w, h, w, h, x, y, p))
            << "target " << p[0].x << "," << p[0].y << " source " << p[2].x << "," << p[2].y << " at " << x << "," << y;
  }
}

TEST(GpiBitBlt, ClipsAtEveryEdgeOfTargetAndSource) {
  const LONG w = 12, h = 9, sw = 7, sh = 5;
  // In the first case target x = 0 reads source column 3 and x = 3 reads column 6, the last. With
  // source (3, 2), only x 0 to 3 and y 0 to 2 find source pels; the rest must stay.
  const POINTL cases[][3] = {
      {{-3, 2}, {4, 6}, {0, 0}},    // off the target's left
      {{9, 2}, {15, 6}, {0, 0}},    // right
      {{2, -2}, {8, 3}, {0, 0}},    // bottom
      {{2, 6}, {8, 12}, {0, 0}},    // top
      {{0, 0}, {12, 9}, {-2, -1}},  // source off its lower-left
      {{0, 0}, {12, 9}, {3, 2}},    // source off its upper-right
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}},
      {{INT_MIN, 0}, {INT_MAX, 9}, {INT_MAX, 0}},
      {{5, 5}, {2, 2}, {0, 0}},  // empty: corners swapped
  };
  for (const auto& p : cases) {
    Canvas dst(w, h), src(sw, sh);
    const std::vector<uint32_t> before = Pattern(dst, 5);
    const std::vector<uint32_t> source = Pattern(src, 9);
    // A blit clipped away completely, or with an empty rectangle, still answers GPI_OK; it just
    // changes nothing.
    ASSERT_EQ(GpiBitBlt(dst.hps, src.hps, 3, const_cast<POINTL*>(p), ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        ASSERT_EQ(dst.At(x, y), Expected(before, source, w, h, sw, sh, x, y, p))
            << "target " << p[0].x << "," << p[0].y << " " << p[1].x << "," << p[1].y << " at " << x << "," << y;
  }
}

// The paint's copy: a memory bitmap onto a window's space keeps to that
// space's origin and clip.
TEST(GpiBitBlt, OntoAWindowSpaceRespectsItsOriginAndClip) {
  Canvas mem(20, 20);
  mem.Fill(CLR_RED);
  gpi::Surface window;
  window.Resize(50, 40);
  const RECTL clip{12, 7, 40, 22};
  HPS hps = gpi::CreateSurfacePS(&window, POINTL{10, 5}, clip);
  POINTL p[3] = {{0, 0}, {20, 20}, {0, 0}};
  EXPECT_EQ(GpiBitBlt(hps, mem.hps, 3, p, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  for (LONG y = 0; y < 40; ++y)
    for (LONG x = 0; x < 50; ++x) {
      // The origin moves the 20 x 20 target to x 10 to 29 and y 5 to 24; the clip then cuts it to
      // x 12 to 29 and y 7 to 21.
      const bool copied = x >= 12 && x < 30 && y >= 7 && y < 22;
      ASSERT_EQ(window.At(x, y), copied ? kRed : kBlack) << x << "," << y;
    }
  // And back: the window's pels as a source, through the same mapping.
  mem.Fill(CLR_WHITE);
  // The white fill tells the outcomes apart: window pel 11, 7 is black, so white left at 1, 2
  // proves the pel was skipped and not copied.
  EXPECT_EQ(GpiBitBlt(mem.hps, hps, 3, p, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(mem.At(2, 2), kRed);    // window pel 12, 7
  EXPECT_EQ(mem.At(1, 2), kWhite);  // window pel 11, 7 lies outside the clip
  gpi::DestroySurfacePS(hps);
}

TEST(GpiBitBlt, RasterOperations) {
  Canvas a(4, 4), b(4, 4);
  a.Fill(CLR_YELLOW);
  b.Fill(CLR_CYAN);
  POINTL p[4] = {{0, 0}, {4, 4}, {0, 0}, {4, 4}};
  EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 3, p, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(a.At(1, 1), 0xFFFF00u ^ 0x00FFFFu);
  // A second XOR with the same source undoes the first, bringing yellow back for the AND test.
  EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 3, p, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(a.At(1, 1), 0xFFFF00u);
  EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 3, p, ROP_SRCAND, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(a.At(3, 3), 0x00FF00u);
  GpiSetColor(a.hps, CLR_BLUE);
  // ROP_PATCOPY paints the current colour and reads no source, so a null source handle is accepted
  // here.
  EXPECT_EQ(GpiBitBlt(a.hps, NULLHANDLE, 3, p, ROP_PATCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(a.Count(kBlue), 16);
  EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 4, p, ROP_SRCCOPY, BBO_IGNORE), GPI_OK) << "same-size four points";
  EXPECT_EQ(a.At(0, 0), 0x00FFFFu);
  // A fourth point gives the source's far corner. Moving it to (2, 2) asks for 2 x 2 pels on a 4 x
  // 4 target, which would need scaling.
  p[3] = {2, 2};
  EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 4, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR) << "stretching";
  EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 3, p, 0x1234, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(a.hps, 0xBAD, 3, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(a.hps, b.hps, 2, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
}

TEST(GpiImage, TransparentPelsLeaveTheTargetAlone) {
  Canvas c(4, 3);
  c.Fill(CLR_WHITE);
  const uint32_t image[] = {0xFFFF0000, 0x00000000,   // top row: red, transparent
                            0x010000FF, 0xFF00FF00};  // bottom row: blue, green
  // The image is given top row first and placed by its lower-left corner, (1, 0), so its top row
  // lands on y = 1. Alpha is not blended: 0x01 paints full blue, and only 0x00 skips the pel.
  gpi::DrawImage(c.hps, image, 2, 2, 1, 0);
  EXPECT_EQ(c.At(1, 1), kRed);
  EXPECT_EQ(c.At(2, 1), kWhite);
  EXPECT_EQ(c.At(1, 0), kBlue);
  EXPECT_EQ(c.At(2, 0), kGreen);
  EXPECT_EQ(c.Count(kWhite), 12 - 3);
}

// Stands in for the resource lookup. It knows only id 2 and leaves the outputs untouched for
// others; the pels are ARGB, top row first.
bool TwoByTwo(HMODULE, ULONG id, std::vector<uint32_t>* argb, int32_t* w, int32_t* h) {
  if (id != 2) return false;
  *argb = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  *w = 2;
  *h = 2;
  return true;
}

TEST(GpiBitmap, LoadedFromResourcesAndDrawn) {
  Canvas c(8, 8);
  gpi::SetImageSource(nullptr);
  EXPECT_EQ(GpiLoadBitmap(c.hps, 0, 2, 0, 0), GPI_ERROR);
  gpi::SetImageSource(TwoByTwo);
  EXPECT_EQ(GpiLoadBitmap(c.hps, 0, 3, 0, 0), GPI_ERROR);
  HBITMAP hbm = GpiLoadBitmap(c.hps, 0, 2, 0, 0);
  ASSERT_NE(hbm, GPI_ERROR);
  c.Fill(CLR_BLACK);
  POINTL at{3, 3};
  EXPECT_TRUE(WinDrawBitmap(c.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
  EXPECT_EQ(c.At(3, 4), kRed);
  EXPECT_EQ(c.At(4, 4), kGreen);
  EXPECT_EQ(c.At(3, 3), kBlue);
  EXPECT_EQ(c.At(4, 3), kWhite);
  EXPECT_EQ(c.Count(kBlack), 64 - 4);
  // DBM_STRETCH reads two points from the pointer, so a rectangle is passed in their place.
  // Stretching 2 x 2 to 8 x 8 turns one pel into a 4 x 4 block, hence 16 red pels.
  RECTL to{0, 0, 8, 8};
  EXPECT_TRUE(WinDrawBitmap(c.hps, hbm, nullptr, reinterpret_cast<POINTL*>(&to), 0, 0, DBM_STRETCH));
  EXPECT_EQ(c.Count(kRed), 16);
  EXPECT_EQ(c.At(0, 7), kRed);
  EXPECT_EQ(c.At(7, 0), kWhite);
  EXPECT_FALSE(WinDrawBitmap(c.hps, 0xBAD, nullptr, &at, 0, 0, DBM_NORMAL));
  EXPECT_TRUE(GpiDeleteBitmap(hbm));
  // The image source is not tied to the canvas, so it is cleared to keep later tests from loading
  // through this one's function.
  gpi::SetImageSource(nullptr);
}

}  // namespace
