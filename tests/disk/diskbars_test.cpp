// The bar chart by its pels: bar extents, colours by level, both orientations,
// outlines and markers, overlapping bars, and where the letters land.
#include <gtest/gtest.h>

#include <algorithm>

#include "drivetable.h"
#include "gpi/surface.h"
#include "support/memoryps.h"

using namespace disktest;

namespace {

class DiskBars : public ::testing::Test {
 protected:
  MemoryPS ps{256, 256};
  // Pels outside the pane stay white, apart from bars that overshoot it.
  void SetUp() override {
    ResetDisks();
    GpiSetColor(ps.hps, CLR_WHITE);
    POINTL origin = {0, 0}, corner = {255, 255};
    GpiMove(ps.hps, &origin);
    GpiBox(ps.hps, DRO_FILL, &corner, 0, 0);
  }
  void Draw(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
    CountShown();
    DrawDiskBars(ps.hps, xLeft, yBottom, xRight, yTop);
  }
  FONTMETRICS Metrics() {
    FONTMETRICS metrics = {};
    GpiQueryFontMetrics(ps.hps, sizeof metrics, &metrics);
    return metrics;
  }
  // Bounds of the pels of one colour inside a rectangle; empty when none.
  RECTL Find(LONG color, RECTL within) {
    RECTL found = {within.xRight + 1, within.yTop + 1, within.xLeft - 1, within.yBottom - 1};
    for (LONG y = within.yBottom; y <= within.yTop; y++)
      for (LONG x = within.xLeft; x <= within.xRight; x++)
        if (ps.Pel(x, y) == color) {
          found.xLeft = std::min(found.xLeft, x);
          found.xRight = std::max(found.xRight, x);
          found.yBottom = std::min(found.yBottom, y);
          found.yTop = std::max(found.yTop, y);
        }
    return found;
  }
  static bool Empty(const RECTL& r) { return r.xLeft > r.xRight; }
};

// Pane (0, 0)-(200, 101), one drive three quarters full: margin 25, bar 179
// thick, filled to 75 of 100; the 50 % marker at 50 crosses the whole pane.
TEST_F(DiskBars, WorkedFigureVertical) {
  DiskDisplayOptions.vertical = 1;
  DiskDisplayOptions.diskMarkers[3] = 1;
  SetDrive('C', 1000, 49152);
  Draw(0, 0, 200, 101);
  struct {
    LONG x, y, color;
  } pels[] = {
      {0, 0, kBackground},     {24, 0, kBackground},  {25, 0, kWarning},     {204, 0, kWarning},
      {205, 0, CLR_WHITE},     {30, 75, kWarning},    {30, 76, kBackground}, {200, 76, kBackground},
      {200, 101, kBackground}, {201, 101, CLR_WHITE}, {0, 50, kDivider},     {200, 50, kDivider},
      {30, 50, kDivider},      {30, 51, kWarning},    {30, 49, kWarning},
  };
  for (const auto& p : pels) EXPECT_EQ(ps.Pel(p.x, p.y), p.color) << p.x << "," << p.y;
}

// The same figures across: bars grow rightwards from the left edge and are
// stacked from the top, the marker runs up the pane.
TEST_F(DiskBars, WorkedFigureHorizontal) {
  DiskDisplayOptions.vertical = 0;
  DiskDisplayOptions.diskMarkers[3] = 1;
  SetDrive('C', 1000, 49152);
  Draw(0, 0, 101, 200);
  struct {
    LONG x, y, color;
  } pels[] = {
      {0, 200, kBackground},  {0, 176, kBackground},  {0, 175, kWarning},   {75, 175, kWarning},
      {76, 175, kBackground}, {75, 0, kWarning},      {76, 0, kBackground}, {50, 190, kDivider},
      {50, 0, kDivider},      {49, 190, kBackground}, {49, 170, kWarning},
  };
  for (const auto& p : pels) EXPECT_EQ(ps.Pel(p.x, p.y), p.color) << p.x << "," << p.y;
}

// Strictly above a level takes its colour; the full level is tested first,
// and a drive that could not be read shows its last fill in the divider colour.
TEST_F(DiskBars, ColourByLevel) {
  DiskDisplayOptions.vertical = 1;
  struct Case {
    ULONG fraction, ok;
    LONG color;
  } cases[] = {
      {0, 1, kUsage},    {43008, 1, kUsage}, {43009, 1, kWarning}, {61952, 1, kWarning},
      {61953, 1, kFull}, {65536, 1, kFull},  {65536, 0, kDivider}, {100, 0, kDivider},
  };
  for (const Case& c : cases) {
    ResetDisks();
    DiskDisplayOptions.vertical = 1;
    SetDrive('C', 1000, c.fraction, c.ok);
    Draw(0, 0, 200, 101);
    EXPECT_EQ(ps.Pel(26, 0), c.color) << c.fraction << " ok " << c.ok;
  }
}

// Filling a drive past the warning level changes its bar at the next draw.
TEST_F(DiskBars, ANewFillRedrawsTheWholePane) {
  DiskDisplayOptions.vertical = 1;
  SetDrive('C', 1000, 65536);
  Draw(0, 0, 200, 101);
  ASSERT_EQ(ps.Pel(30, 90), kFull);
  usedFraction[2] = 16384;
  Draw(0, 0, 200, 101);
  EXPECT_EQ(ps.Pel(30, 90), kBackground);
  EXPECT_EQ(ps.Pel(30, 25), kUsage);
  EXPECT_EQ(ps.Pel(30, 26), kBackground);
}

// Seven drives on a 6-pel-wide pane: every pitch 1, every bar 2 thick (three
// pels with both corners), so each bar covers part of the one before it.
TEST_F(DiskBars, MoreDrivesThanPelsOverlap) {
  DiskDisplayOptions.vertical = 1;
  SetDrive('C', 100, 65536);
  for (char d = 'D'; d <= 'I'; d++) SetDrive(d, 100, 0);
  ASSERT_GT(3 * Metrics().lEmHeight, 30) << "the pane must be too short for letters";
  Draw(0, 0, 5, 30);
  EXPECT_EQ(ps.Pel(0, 29), kFull);
  EXPECT_EQ(ps.Pel(2, 29), kFull);
  EXPECT_EQ(ps.Pel(3, 29), kBackground);
  EXPECT_EQ(ps.Pel(0, 0), kFull);
  EXPECT_EQ(ps.Pel(1, 0), kUsage);  // D drawn over C
  EXPECT_EQ(ps.Pel(8, 0), kUsage);  // I at x 6..8, beyond the pane
  EXPECT_EQ(ps.Pel(9, 0), CLR_WHITE);
}

// Lengths by size: C (100) spans the pane, D (50) half of it; each bar has its
// outline and its own 25 % marker, and no marker crosses the pane.
TEST_F(DiskBars, LengthsBySizeDrawOutlinesAndPerBarMarkers) {
  DiskDisplayOptions.vertical = 1;
  DiskDisplayOptions.lengthBySize = 1;
  DiskDisplayOptions.diskMarkers[1] = 1;
  SetDrive('C', 100, 0);
  SetDrive('D', 50, 0);
  Draw(0, 0, 200, 100);
  // slot 100, margin 12, bars 89 thick: C 12..101 up to 100, D 112..201 up to
  // 50; markers at 25 and 12.
  struct {
    LONG x, y, color;
  } pels[] = {
      {12, 60, kDivider},    {101, 60, kDivider},    {20, 100, kDivider},   {20, 99, kBackground},
      {13, 60, kBackground}, {20, 25, kDivider},     {20, 26, kBackground}, {106, 25, kBackground},
      {120, 50, kDivider},   {120, 51, kBackground}, {120, 12, kDivider},   {120, 13, kBackground},
      {201, 30, kDivider},   {20, 0, kDivider},
  };
  for (const auto& p : pels) EXPECT_EQ(ps.Pel(p.x, p.y), p.color) << p.x << "," << p.y;
}

// Across: slot 50, margin 6, bars 44 thick. C (full, 200 long) spans y 94..50,
// D (empty, 100 long) y 44..0; the 50 % markers lie at x 100 and 50, drawn
// over the fill.
TEST_F(DiskBars, HorizontalOutlinesAndMarkersBySize) {
  DiskDisplayOptions.vertical = 0;
  DiskDisplayOptions.lengthBySize = 1;
  DiskDisplayOptions.diskMarkers[3] = 1;
  SetDrive('C', 100, 65536);
  SetDrive('D', 50, 0);
  Draw(0, 0, 200, 100);
  struct {
    LONG x, y, color;
  } pels[] = {
      {199, 94, kDivider},  {199, 93, kFull},       {199, 95, kBackground}, {100, 70, kDivider},    {101, 70, kFull},
      {50, 20, kDivider},   {51, 20, kBackground},  {100, 20, kDivider},    {101, 20, kBackground}, {70, 0, kDivider},
      {70, 1, kBackground}, {100, 47, kBackground}, {50, 47, kBackground},
  };
  for (const auto& p : pels) EXPECT_EQ(ps.Pel(p.x, p.y), p.color) << p.x << "," << p.y;
}

// Letters sit on their bars in the text colour: vertical ones centred across,
// baseline an em above the base; horizontal ones one character in from the
// base, centred across the bar. Bars are left empty so only letters are black.
TEST_F(DiskBars, LettersSitOnTheirBars) {
  const gpi::FontInfo& font = gpi::SystemFont();
  FONTMETRICS metrics = Metrics();
  LONG across = metrics.lAveCharWidth;
  LONG em = metrics.lEmHeight;
  SetDrive('C', 100, 0);
  SetDrive('D', 100, 0);

  DiskDisplayOptions.vertical = 1;
  Draw(0, 0, 200, 101);  // slot 100, margin 12, bars 89 thick
  for (LONG start : {12, 112}) {
    LONG x = start + (89 - across) / 2;
    RECTL text = Find(kText, RECTL{start, 1, std::min(start + 99, 200), 101});
    ASSERT_FALSE(Empty(text)) << start;
    EXPECT_GE(text.xLeft, x - 1);
    EXPECT_LE(text.xRight, x + 2 * across);
    EXPECT_GE(text.yBottom, em - font.descent);
    EXPECT_LE(text.yTop, em + font.ascent);
  }

  DiskDisplayOptions.vertical = 0;
  Draw(0, 0, 200, 101);  // slot 50, margin 6, bars 44 thick from y 95 and 45
  for (LONG top : {95, 45}) {
    LONG baseline = top - (44 + em) / 2;
    RECTL text = Find(kText, RECTL{0, top - 49, 200, top});
    ASSERT_FALSE(Empty(text)) << top;
    EXPECT_GE(text.xLeft, across - 1);
    EXPECT_LE(text.xRight, across + 2 * across);
    EXPECT_GE(text.yBottom, baseline - font.descent);
    EXPECT_LE(text.yTop, baseline + font.ascent);
  }
}

TEST_F(DiskBars, NoLettersInAPaneTooShortForThem) {
  DiskDisplayOptions.vertical = 1;
  SetDrive('C', 100, 0);
  LONG length = 3 * Metrics().lEmHeight - 1;
  Draw(0, 0, 200, length);
  EXPECT_TRUE(Empty(Find(kText, RECTL{0, 0, 200, length})));
  Draw(0, 0, 200, length + 1);
  EXPECT_FALSE(Empty(Find(kText, RECTL{0, 0, 200, length + 1})));
}

}  // namespace
