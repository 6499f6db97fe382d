// Colours, lines, boxes, arcs and the clipping of every drawing call.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "canvas.h"

namespace {

// Checks which pels the drawing calls set, along with their answers for bad colours and handles.
// Most shape tests draw on a fresh or refilled Canvas, then read single pels and count a colour;
// Arc wraps the setup that the circle tests share. The clip tests go below Canvas and put a
// presentation space with its own origin and clip over a bare surface, so pels outside the clip
// can be inspected too. Random cases use fixed seeds, so a failure repeats.
TEST(GpiColor, IndexesShowTheirClassicRgbAndComeBack) {
  struct Case {
    LONG index;
    uint32_t rgb;
  };
  const Case cases[] = {
      {CLR_WHITE, 0xFFFFFF},     {CLR_BLACK, 0x000000},    {CLR_BLUE, 0x0000FF},    {CLR_RED, 0xFF0000},
      {CLR_PINK, 0xFF00FF},      {CLR_GREEN, 0x00FF00},    {CLR_CYAN, 0x00FFFF},    {CLR_YELLOW, 0xFFFF00},
      {CLR_DARKGRAY, 0x808080},  {CLR_DARKBLUE, 0x000080}, {CLR_DARKRED, 0x800000}, {CLR_DARKPINK, 0x800080},
      {CLR_DARKGREEN, 0x008000}, {CLR_DARKCYAN, 0x008080}, {CLR_BROWN, 0x808000},   {CLR_PALEGRAY, 0xCCCCCC},
  };
  Canvas c(20, 1);
  for (LONG i = 0; i < LONG(std::size(cases)); ++i) {
    EXPECT_EQ(gpi::RgbOfColor(cases[i].index), cases[i].rgb) << cases[i].index;
    ASSERT_TRUE(GpiSetColor(c.hps, cases[i].index));
    POINTL p{i, 0};
    GpiSetPel(c.hps, &p);
    EXPECT_EQ(c.At(i, 0), cases[i].rgb) << cases[i].index;
    // The way back from pel to index is unambiguous because the sixteen RGB values in the table
    // are all different.
    EXPECT_EQ(GpiQueryPel(c.hps, &p), cases[i].index);
  }
}

TEST(GpiColor, DefaultIsBlackAndBadIndexesAreRefused) {
  Canvas c(4, 4);
  c.Fill(CLR_WHITE);
  GpiSetColor(c.hps, CLR_DEFAULT);
  // The query answers the index as it was set, CLR_DEFAULT, and not the black it is drawn in.
  EXPECT_EQ(GpiQueryColor(c.hps), CLR_DEFAULT);
  c.Line(0, 0, 3, 0);
  EXPECT_EQ(c.At(2, 0), kBlack);
  EXPECT_FALSE(GpiSetColor(c.hps, 16));
  // This is a plain RGB value, which the call does not take in place of an index. After both
  // refusals the earlier colour must still be in force.
  EXPECT_FALSE(GpiSetColor(c.hps, 0x00FF0000));
  EXPECT_EQ(GpiQueryColor(c.hps), CLR_DEFAULT);
  POINTL outside{4, 0};
  EXPECT_EQ(GpiQueryPel(c.hps, &outside), CLR_NOINDEX);
}

TEST(GpiLine, DrawsBothEndPointsInEveryDirection) {
  struct Case {
    LONG x0, y0, x1, y1;
    // The count is the longer axis distance plus one: from (1, 1) to (11, 4) that is 10 + 1 = 11,
    // and from (4, 12) to (2, 0) it is 12 + 1 = 13.
    int pels;
  };
  const Case cases[] = {
      {2, 5, 8, 5, 7},   {8, 5, 2, 5, 7},    // horizontal
      {3, 1, 3, 9, 9},   {3, 9, 3, 1, 9},    // vertical
      {0, 0, 5, 5, 6},   {5, 0, 0, 5, 6},    // diagonals
      {1, 1, 11, 4, 11}, {4, 12, 2, 0, 13},  // shallow and steep
      {6, 6, 6, 6, 1},                       // a point
  };
  for (const Case& k : cases) {
    Canvas c(16, 16);
    c.Fill(CLR_WHITE);
    GpiSetColor(c.hps, CLR_RED);
    c.Line(k.x0, k.y0, k.x1, k.y1);
    EXPECT_EQ(c.At(k.x0, k.y0), kRed) << k.x0 << "," << k.y0;
    EXPECT_EQ(c.At(k.x1, k.y1), kRed) << k.x1 << "," << k.y1;
    EXPECT_EQ(c.Count(kRed), k.pels) << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1;
    // A line moves the current position to its end point, so that the next one continues from
    // there; a box, tested below, does not.
    POINTL at;
    GpiQueryCurrentPosition(c.hps, &at);
    EXPECT_EQ(at.x, k.x1);
    EXPECT_EQ(at.y, k.y1);
  }
}

// One pel per step of the longer axis, each within half a pel of the ideal
// line, and the same pels whichever end the line starts from.
TEST(GpiLine, FollowsTheIdealLineAndIsSymmetric) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<LONG> coord(0, 39);
  for (int i = 0; i < 300; ++i) {
    const LONG x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    Canvas a(40, 40), b(40, 40);
    GpiSetColor(a.hps, CLR_WHITE);
    GpiSetColor(b.hps, CLR_WHITE);
    a.Line(x0, y0, x1, y1);
    b.Line(x1, y1, x0, y0);
    // Where the ideal line passes exactly halfway between two pels, either choice meets the
    // distance check below. This comparison demands that both directions make the same choice.
    ASSERT_EQ(a.Pels(), b.Pels()) << x0 << "," << y0 << " " << x1 << "," << y1;
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    ASSERT_EQ(a.Count(kWhite), std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1);
    for (LONG y = 0; y < 40; ++y)
      for (LONG x = 0; x < 40; ++x) {
        if (a.At(x, y) != kWhite) continue;
        const double along = xMajor ? x : y, across = xMajor ? y : x;
        // Swapping the axes for steep lines lets one formula serve both: a is the longer axis, b
        // the other.
        const double a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1, b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
        // The longer axis has zero length only when both ends coincide, and the test for it avoids
        // dividing by zero. For (1, 1) to (11, 4), x = 4 gives 1 + 3 * 3 / 10 = 1.9, so the pel
        // belongs at y = 2.
        const double ideal = a1 == a0 ? b0 : b0 + (b1 - b0) * (along - a0) / (a1 - a0);
        ASSERT_LE(std::fabs(across - ideal), 0.5)
            << x0 << "," << y0 << " " << x1 << "," << y1 << " at " << x << "," << y;
      }
  }
}

TEST(GpiBox, FillAndOutlineIncludeBothCorners) {
  Canvas c(12, 12);
  for (LONG control : {DRO_FILL, DRO_OUTLINEFILL}) {
    c.Fill(CLR_BLACK);
    GpiSetColor(c.hps, CLR_GREEN);
    c.Box(control, 6, 8, 2, 3);  // corners in either order
    // Both corners count, so x 2 to 6 is 5 columns and y 3 to 8 is 6 rows, 30 pels in all.
    EXPECT_EQ(c.Count(kGreen), 5 * 6);
    EXPECT_EQ(c.At(2, 3), kGreen);
    EXPECT_EQ(c.At(6, 8), kGreen);
    EXPECT_EQ(c.At(1, 3), kBlack);
    EXPECT_EQ(c.At(7, 8), kBlack);
    EXPECT_EQ(c.At(2, 9), kBlack);
    EXPECT_EQ(c.At(6, 2), kBlack);
  }
  c.Fill(CLR_BLACK);
  GpiSetColor(c.hps, CLR_GREEN);
  c.Box(DRO_OUTLINE, 2, 3, 6, 8);
  // The four sides add up to 2 * (5 + 6) = 22, but each corner lies on two sides, so 4 come off
  // and 18 remain.
  EXPECT_EQ(c.Count(kGreen), 2 * (5 + 6) - 4);
  EXPECT_EQ(c.At(6, 8), kGreen);
  EXPECT_EQ(c.At(2, 8), kGreen);
  EXPECT_EQ(c.At(4, 5), kBlack);
  POINTL at;
  GpiQueryCurrentPosition(c.hps, &at);
  EXPECT_EQ(at.x, 2);  // a box leaves the current position where it was
  EXPECT_EQ(at.y, 3);
  EXPECT_EQ(GpiBox(c.hps, 0, &at, 0, 0), GPI_ERROR);
}

// Draws one white arc on black around (20, 20), the middle of a 41 x 41 canvas, so that x mirrors
// to 40 - x. The current position stays at the centre, and tests draw further arcs around it
// without moving again.
struct Arc {
  Canvas canvas{41, 41};
  explicit Arc(LONG control, LONG radius, ARCPARAMS params = {1, 1, 0, 0}) {
    canvas.Fill(CLR_BLACK);
    GpiSetColor(canvas.hps, CLR_WHITE);
    GpiSetArcParams(canvas.hps, &params);
    POINTL centre{20, 20};
    GpiMove(canvas.hps, &centre);
    GpiFullArc(canvas.hps, control, MAKEFIXED(radius, 0));
  }
  // Only white counts as drawn, so On is of use only while the arc's colour has not been changed.
  bool On(LONG x, LONG y) const { return canvas.At(x, y) == kWhite; }
};

TEST(GpiFullArc, CircleSpansTwiceTheRadiusPlusOneAndIsSymmetric) {
  for (LONG r : {0, 1, 5, 12}) {
    Arc disc(DRO_FILL, r);
    // The extreme pels lie exactly r away on either side, which makes the span 2r + 1; radius 0 is
    // a single pel.
    EXPECT_TRUE(disc.On(20 - r, 20) && disc.On(20 + r, 20) && disc.On(20, 20 - r) && disc.On(20, 20 + r)) << r;
    EXPECT_FALSE(disc.On(21 + r, 20) || disc.On(19 - r, 20) || disc.On(20, 21 + r) || disc.On(20, 19 - r)) << r;
    for (LONG y = 0; y < 41; ++y)
      for (LONG x = 0; x < 41; ++x) {
        // Mirroring x and swapping x with y together imply the vertical mirror too, so these two
        // checks cover all eight octants.
        ASSERT_EQ(disc.On(x, y), disc.On(40 - x, y)) << r;
        ASSERT_EQ(disc.On(x, y), disc.On(y, x)) << r;
      }
  }
  Arc diagonal(DRO_FILL, 10);
  // 7 * 7 + 7 * 7 = 98 is below 10 * 10 = 100, while 8 * 8 + 8 * 8 = 128 is above it.
  EXPECT_TRUE(diagonal.On(27, 27));   // 7,7 is inside a radius of 10
  EXPECT_FALSE(diagonal.On(28, 28));  // 8,8 is not
}

TEST(GpiFullArc, OutlineIsTheEdgeOfTheFilledDisc) {
  for (LONG r : {1, 4, 9, 15}) {
    Arc disc(DRO_FILL, r), ring(DRO_OUTLINE, r), both(DRO_OUTLINEFILL, r);
    EXPECT_EQ(both.canvas.Pels(), disc.canvas.Pels());
    // The loop leaves out the canvas border so that all four neighbours can be read. Nothing is
    // missed: the largest radius, 15, reaches only from 5 to 35.
    for (LONG y = 1; y < 40; ++y)
      for (LONG x = 1; x < 40; ++x) {
        // An edge pel is in the disc but has at least one of its four direct neighbours outside; a
        // diagonal gap alone does not count.
        const bool edge =
            disc.On(x, y) && !(disc.On(x - 1, y) && disc.On(x + 1, y) && disc.On(x, y - 1) && disc.On(x, y + 1));
        ASSERT_EQ(ring.On(x, y), edge) << "radius " << r << " at " << x << "," << y;
      }
  }
}

// The colour buttons' ring: a disc of radius d/2 with a white disc of
// d/2 - 3 on top leaves three coloured pels on each axis.
TEST(GpiFullArc, NestedDiscsLeaveARingThreePelsWide) {
  Arc a(DRO_OUTLINEFILL, 10);
  GpiSetColor(a.canvas.hps, CLR_RED);
  // Repaints the constructor's white disc in red, with the same radius and centre, before the
  // smaller white disc goes on top.
  GpiFullArc(a.canvas.hps, DRO_OUTLINEFILL, MAKEFIXED(10, 0));
  GpiSetColor(a.canvas.hps, CLR_WHITE);
  GpiFullArc(a.canvas.hps, DRO_FILL, MAKEFIXED(7, 0));
  a.canvas.Dump("ring");
  for (LONG d : {8, 9, 10}) {
    EXPECT_EQ(a.canvas.At(20 + d, 20), kRed) << d;
    EXPECT_EQ(a.canvas.At(20, 20 - d), kRed) << d;
  }
  EXPECT_EQ(a.canvas.At(27, 20), kWhite);
  EXPECT_EQ(a.canvas.At(31, 20), kBlack);
}

TEST(GpiFullArc, ArcParamsStretchTheAxes) {
  // The first parameter scales the horizontal half-axis, 2 * 5 = 10, so the ellipse ends at x =
  // 30; vertically it stays at 5 and ends at y = 25.
  Arc wide(DRO_FILL, 5, {2, 1, 0, 0});
  EXPECT_TRUE(wide.On(30, 20));
  EXPECT_FALSE(wide.On(31, 20));
  EXPECT_TRUE(wide.On(20, 25));
  EXPECT_FALSE(wide.On(20, 26));
  Arc half(DRO_FILL, 0, {1, 1, 0, 0});
  // The low half of a FIXED counts in 1/65536, so 0x8000 is one half. A radius of 3.5 still
  // colours the pel 4 away but not the one 5 away.
  GpiFullArc(half.canvas.hps, DRO_FILL, MAKEFIXED(3, 0x8000));  // 3.5
  EXPECT_TRUE(half.On(24, 20));
  EXPECT_FALSE(half.On(25, 20));
}

// Every call with coordinates anywhere in the 32-bit range, through a
// presentation space whose origin pushes them further: nothing lands
// outside its clip, and calls that cross the clip do draw inside it.
TEST(GpiClip, WildCoordinatesNeverReachPastTheClip) {
  // The sentinel differs from the colours the cases draw with, so a changed pel is always visible
  // as one.
  constexpr uint32_t kSentinel = 0x123456;
  // Being constants, these can be used in the lambdas without a capture, and only lambdas without
  // captures convert to the plain function pointer in Case.
  const LONG lo = INT_MIN, hi = INT_MAX;
  struct Case {
    const char* name;
    void (*draw)(HPS hps);
    // True when the shape must leave pels inside the clip, which is x 3 to 27 and y 1 to 25 in the
    // space's own coordinates; false when it must leave none there.
    bool crosses;
  };
  const Case cases[] = {
      {"diagonal",
       [](HPS h) {
         POINTL a{lo, lo}, b{hi, hi};
         GpiMove(h, &a);
         GpiLine(h, &b);
       },
       true},
      {"anti-diagonal",
       [](HPS h) {
         // Along this line x + y runs from -1 to 6 and is about 2.5 halfway, where it passes the
         // clip. The clip's nearest corner, (3, 1), has the sum 4, so the line just misses it.
         POINTL a{lo, hi}, b{hi, lo + 7};
         GpiMove(h, &a);
         GpiLine(h, &b);
       },
       false},
      {"row",
       [](HPS h) {
         POINTL a{lo, 12}, b{hi, 12};
         GpiMove(h, &a);
         GpiLine(h, &b);
       },
       true},
      {"column",
       [](HPS h) {
         POINTL a{12, hi}, b{12, lo};
         GpiMove(h, &a);
         GpiLine(h, &b);
       },
       true},
      {"steep",
       [](HPS h) {
         POINTL a{0, lo}, b{30, hi};
         GpiMove(h, &a);
         GpiLine(h, &b);
       },
       true},
      {"box",
       [](HPS h) {
         POINTL a{lo, lo}, b{hi, hi};
         GpiMove(h, &a);
         GpiBox(h, DRO_FILL, &b, 0, 0);
       },
       true},
      {"outline",
       [](HPS h) {
         // The left and top edges are out of reach, but the bottom edge at y = 10 and the right
         // edge at x = 15 both cross the clip.
         POINTL a{lo, 10}, b{15, hi};
         GpiMove(h, &a);
         GpiBox(h, DRO_OUTLINE, &b, 0, 0);
       },
       true},
      {"pel",
       [](HPS h) {
         // Adding the origin (17, 9) to INT_MAX leaves the 32-bit range; a wrapped sum would be a
         // wrong position.
         POINTL a{hi, hi};
         GpiSetPel(h, &a);
         a = {lo, lo};
         GpiSetPel(h, &a);
       },
       false},
      {"huge arc",
       [](HPS h) {
         // The scale times the radius is already near 2 to the 62nd power, before any squaring.
         // The correct result is simple: the disc covers the whole clip.
         ARCPARAMS p{hi, hi, 0, 0};
         GpiSetArcParams(h, &p);
         POINTL c{10, 10};
         GpiMove(h, &c);
         GpiFullArc(h, DRO_FILL, INT_MAX);
       },
       true},
      {"huge ring",
       [](HPS h) {
         ARCPARAMS p{100, 100, 3, -7};
         GpiSetArcParams(h, &p);
         // The radius, just under 32768, times 100 gives about 3.3 million pels, far too little to
         // reach the clip from a centre at INT_MIN.
         POINTL c{lo, 10};
         GpiMove(h, &c);
         GpiFullArc(h, DRO_OUTLINE, INT_MAX);
       },
       false},
      {"far arc",
       [](HPS h) {
         POINTL c{hi, lo};
         GpiMove(h, &c);
         GpiFullArc(h, DRO_OUTLINEFILL, MAKEFIXED(30000, 0));
       },
       false},
      {"text",
       [](HPS h) {
         POINTL a{hi - 3, hi};
         GpiCharStringAt(h, &a, 3, const_cast<PCH>("WWW"));
         a = {lo, lo + 2};
         GpiCharStringAt(h, &a, 3, const_cast<PCH>("WWW"));
       },
       false},
      {"text inside",
       [](HPS h) {
         POINTL a{-8, 12};
         GpiCharStringAt(h, &a, 6, const_cast<PCH>("WWWWWW"));
       },
       true},
      {"image",
       [](HPS h) {
         std::vector<uint32_t> img(64 * 64, 0xFF00FF00);
         // With the origin added, the image covers x -3 to 60 and y -11 to 52 of the surface, so
         // it overlaps the clip on all sides.
         gpi::DrawImage(h, img.data(), 64, 64, -20, -20);
         gpi::DrawImage(h, img.data(), 64, 64, hi - 10, lo);
       },
       true},
      {"erase", [](HPS h) { GpiErase(h); }, true},
  };
  for (const Case& k : cases) {
    gpi::Surface s;
    s.Resize(60, 50);
    s.Fill(0, 60 * 50, kSentinel);
    const RECTL clip{20, 10, 45, 35};
    HPS hps = gpi::CreateSurfacePS(&s, POINTL{17, 9}, clip);
    GpiSetColor(hps, CLR_RED);
    k.draw(hps);
    int inside = 0;
    for (LONG y = 0; y < 50; ++y)
      for (LONG x = 0; x < 60; ++x) {
        const bool in = x >= clip.xLeft && x < clip.xRight && y >= clip.yBottom && y < clip.yTop;
        if (!in) {
          ASSERT_EQ(s.At(x, y), kSentinel) << k.name << " at " << x << "," << y;
        }
        inside += in && s.At(x, y) != kSentinel;
      }
    if (k.crosses)
      EXPECT_GT(inside, 0) << k.name;
    else
      EXPECT_EQ(inside, 0) << k.name;
    gpi::DestroySurfacePS(hps);
  }
}

// A clipped line meets exactly the pels the unclipped one has there, so a
// pane drawn in pieces joins up.
TEST(GpiClip, ClippedLinesKeepTheirPels) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<LONG> coord(-300, 300);
  for (int i = 0; i < 200; ++i) {
    const LONG x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    gpi::Surface whole, part;
    whole.Resize(40, 40);
    part.Resize(40, 40);
    const POINTL origin{200, 200};  // the surface shows PS coordinates -200 .. -161
    // Both spaces have the origin (20, 20), so the 40 x 40 surfaces show coordinates -20 to 19.
    // They differ only in their clips.
    HPS a = gpi::CreateSurfacePS(&whole, POINTL{origin.x - 180, origin.y - 180}, RECTL{0, 0, 40, 40});
    HPS b = gpi::CreateSurfacePS(&part, POINTL{origin.x - 180, origin.y - 180}, RECTL{7, 5, 31, 33});
    for (HPS h : {a, b}) {
      GpiSetColor(h, CLR_WHITE);
      // The start is scaled down to within 30 of the centre while the end may be 300 away, so many
      // lines cross the clip and leave it. Recomputing the slope from a cut end point would shift
      // some pels.
      POINTL p{x0 / 10, y0 / 10}, q{x1, y1};
      GpiMove(h, &p);
      GpiLine(h, &q);
    }
    for (LONG y = 5; y < 33; ++y)
      for (LONG x = 7; x < 31; ++x) ASSERT_EQ(part.At(x, y), whole.At(x, y)) << i;
    gpi::DestroySurfacePS(a);
    gpi::DestroySurfacePS(b);
  }
}

TEST(GpiErase, FillsWithTheBackgroundWithinTheClip) {
  Canvas c(5, 5);
  c.Fill(CLR_BLUE);
  EXPECT_TRUE(GpiErase(c.hps));
  EXPECT_EQ(c.Count(kWhite), 25);
}

TEST(GpiHandles, DrawingOnUnknownHandlesAnswersErrors) {
  POINTL p{1, 1};
  ARCPARAMS arc{1, 1, 0, 0};
  const HPS bogus = 0xDEAD;
  EXPECT_FALSE(GpiSetColor(bogus, CLR_RED));
  EXPECT_FALSE(GpiMove(bogus, &p));
  EXPECT_EQ(GpiLine(bogus, &p), GPI_ERROR);
  EXPECT_EQ(GpiBox(bogus, DRO_FILL, &p, 0, 0), GPI_ERROR);
  EXPECT_EQ(GpiSetPel(bogus, &p), GPI_ERROR);
  EXPECT_EQ(GpiQueryPel(bogus, &p), CLR_NOINDEX);
  EXPECT_FALSE(GpiSetArcParams(bogus, &arc));
  EXPECT_EQ(GpiFullArc(bogus, DRO_FILL, MAKEFIXED(1, 0)), GPI_ERROR);
  EXPECT_FALSE(GpiErase(bogus));
  EXPECT_EQ(gpi::SurfaceOf(bogus), nullptr);
  // A presentation space without a bitmap draws nowhere, without harm.
  SIZEL size{0, 0};
  HPS bare = GpiCreatePS(0, NULLHANDLE, &size, PU_PELS | GPIT_MICRO);
  ASSERT_NE(bare, NULLHANDLE);
  // Drawing succeeds although there is no bitmap to draw on, so callers need not treat an empty
  // space as an error.
  EXPECT_EQ(GpiLine(bare, &p), GPI_OK);
  EXPECT_EQ(gpi::SurfaceOf(bare), nullptr);
  EXPECT_TRUE(GpiDestroyPS(bare));
  EXPECT_FALSE(GpiDestroyPS(bare));
}

}  // namespace
