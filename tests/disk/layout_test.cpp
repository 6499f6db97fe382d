// The bar layout: pitches, widths, lengths and the staggering of letters that
// are wider than their bars, for given pane extents and character sizes.
#include <gtest/gtest.h>

#include "drivetable.h"

using namespace disktest;

namespace {

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { ResetDisks(); }
  void LayOut(ULONG cross, ULONG length, ULONG across = 8, ULONG along = 16) {
    CountShown();
    BARPANE pane = {};
    pane.vertical = TRUE;
    pane.crossExtent = cross;
    pane.lengthExtent = length;
    pane.charAcross = across;
    pane.charAlong = along;
    LayOutDiskBars(&pane);
  }
  const BARLAYOUT& Bar(char letter) { return barLayout[letter - 'A']; }
};

TEST_F(Layout, OneEvenBarTakesTheWholePaneLessAnEighthAndAGap) {
  SetDrive('C', 1000, 49152);
  LayOut(200, 101);
  EXPECT_EQ(BarMargin(200), 25u);
  EXPECT_EQ(Bar('C').pitch, 200u);
  EXPECT_EQ(Bar('C').barWidth, 179u);
  EXPECT_EQ(Bar('C').barLength, 100u);
}

TEST_F(Layout, EvenSlotsNarrowerThanTwoPelsGiveOverlappingBars) {
  struct Case {
    ULONG cross, drives, pitch, width, margin;
  } cases[] = {
      {5, 7, 1, 2, 0},   // fewer pels than drives: slot forced to 1
      {14, 7, 2, 1, 0},  // slot 2: 2 * 921 >> 10
      {700, 7, 100, 89, 12},
  };
  for (const Case& c : cases) {
    ResetDisks();
    for (ULONG i = 0; i < c.drives; i++) SetDrive((char)('C' + i), 100, 0);
    LayOut(c.cross, 50);
    SCOPED_TRACE(c.cross);
    EXPECT_EQ(BarMargin(c.cross), c.margin);
    for (ULONG i = 0; i < c.drives; i++) {
      EXPECT_EQ(barLayout[2 + i].pitch, c.pitch);
      EXPECT_EQ(barLayout[2 + i].barWidth, c.width);
    }
  }
}

TEST_F(Layout, WidthsBySizeAreProportionalAndNeverVanish) {
  DiskDisplayOptions.widthBySize = 1;
  SetDrive('C', 3000, 0);
  SetDrive('D', 1000, 0);
  SetDrive('E', 1, 0);  // never read: the start size
  LayOut(400, 50);
  // gap = (400 / 3) * 102 >> 10 = 13
  EXPECT_EQ(Bar('C').pitch, 299u);
  EXPECT_EQ(Bar('C').barWidth, 286u);
  EXPECT_EQ(Bar('D').pitch, 99u);
  EXPECT_EQ(Bar('D').barWidth, 86u);
  EXPECT_EQ(Bar('E').pitch, 1u);
  EXPECT_EQ(Bar('E').barWidth, 2u);
}

// Sizes of many TiB must not wrap in the products: 8 TiB beside 24 TiB.
TEST_F(Layout, SizesBeyondFourTebibytesStayProportional) {
  DiskDisplayOptions.widthBySize = 1;
  DiskDisplayOptions.lengthBySize = 1;
  SetDrive('C', 8ull << 30, 0);
  SetDrive('D', 24ull << 30, 0);
  LayOut(1000, 401);
  EXPECT_EQ(Bar('C').pitch, 250u);
  EXPECT_EQ(Bar('D').pitch, 750u);
  EXPECT_EQ(Bar('C').barLength, 133u);
  EXPECT_EQ(Bar('D').barLength, 401u);
}

// A drive that failed keeps its old size but is not in the totals; its bar is
// held to the pane instead of running off by the quotient.
TEST_F(Layout, AFailedLargeDriveIsHeldToThePane) {
  DiskDisplayOptions.widthBySize = 1;
  DiskDisplayOptions.lengthBySize = 1;
  SetDrive('C', 100, 0);
  SetDrive('D', 1ull << 40, 0, 0);
  LayOut(300, 80);
  EXPECT_EQ(Bar('D').pitch, 300u);
  EXPECT_EQ(Bar('D').barLength, 80u);
  EXPECT_EQ(BarPitch(3, 300), 300u);
}

TEST_F(Layout, LengthsBySizeGiveTheLargestDriveTheWholeExtent) {
  DiskDisplayOptions.lengthBySize = 1;
  SetDrive('C', 500, 0);
  SetDrive('D', 2000, 0);
  SetDrive('E', 1000, 0);
  LayOut(300, 90);
  EXPECT_EQ(Bar('C').barLength, 22u);
  EXPECT_EQ(Bar('D').barLength, 90u);
  EXPECT_EQ(Bar('E').barLength, 45u);
}

// Bars 10 pels thick, letters 12 across and 16 along, pane 100 long: offsets
// 0, 24, 48, then the fourth letter would need 72 + 48 > 100 and is dropped,
// and the staggering starts over. A bar wide enough for its letter takes the
// running offset and leaves it alone.
TEST_F(Layout, NarrowBarsStaggerTheirLetters) {
  DiskDisplayOptions.widthBySize = 1;
  // Pitches by size over a 120-pel pane; the gap is 1, so widths are pitch - 1.
  const ULONG pitches[] = {11, 11, 14, 11, 11, 11, 51};
  for (ULONG i = 0; i < 7; i++) SetDrive((char)('C' + i), pitches[i], 0);
  LayOut(120, 100, 12, 16);
  struct Expect {
    char letter;
    ULONG width, shown, offset;
  } expect[] = {
      {'C', 10, 1, 0},  {'D', 10, 1, 24}, {'E', 13, 1, 48}, {'F', 10, 1, 48},
      {'G', 10, 0, 72}, {'H', 10, 1, 0},  {'I', 50, 1, 24},
  };
  for (const Expect& e : expect) {
    SCOPED_TRACE(e.letter);
    EXPECT_EQ(Bar(e.letter).barWidth, e.width);
    EXPECT_EQ(Bar(e.letter).letterShown, e.shown);
    if (e.shown) {
      EXPECT_EQ(Bar(e.letter).letterOffset, e.offset);
    }
  }
}

TEST_F(Layout, APaneShorterThanThreeLettersShowsNoLetter) {
  SetDrive('C', 100, 0);
  SetDrive('D', 100, 0);
  LayOut(400, 47, 8, 16);
  EXPECT_EQ(Bar('C').letterShown, 0u);
  EXPECT_EQ(Bar('D').letterShown, 0u);
  LayOut(400, 48, 8, 16);
  EXPECT_EQ(Bar('C').letterShown, 1u);
}

}  // namespace
