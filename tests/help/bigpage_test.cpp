// Pages no real library holds but any library may: one word far longer
// than a line, a title of the same kind, and lists of thousands of rows.
// A long word is broken at the line's edge; a list row is one line, cut
// with "..." at the edge; a long list is laid out where it is seen.
#include "fixture.h"
#include "gpi/surface.h"

namespace {

using help::testing::CurrentOf;
using help::testing::Shows;

constexpr uint32_t kBlue = 0x0000FF, kDarkBlue = 0x000080, kBlack = 0x000000;
constexpr size_t kLongWord = 60000;
constexpr int kManyPanels = 3000;

std::string Library() {
  std::string word(kLongWord, 'x'), s;
  s += "@panel 1 1 " + word + "\nA title of one long word.\n\n";
  s += "@panel 2 1 Long word\n" + word + "\n\n";
  for (int i = 3; i <= kManyPanels; ++i) s += "@panel " + std::to_string(i) + " 1 Panel " + std::to_string(i) + "\n\n";
  return s;
}

class HelpBigPageTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    ASSERT_NE(CreateInstance(WriteLibrary(Library())), 0u);
  }
  void Display(USHORT panel) {
    WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    Drain();
  }
  // Each line of ink on the page (by client y from the top of the page),
  // with the rightmost inked x of that line, in the given colour.
  struct Line {
    LONG top, right;
  };
  std::vector<Line> Lines(uint32_t color) {
    RECTL page = help::testing::PageArea(instance);
    std::vector<Line> lines;
    bool inLine = false;
    for (LONG y = page.yTop - 1; y >= page.yBottom; --y) {
      LONG right = -1;
      for (LONG x = page.xLeft; x < page.xRight; ++x) {
        if (ClientPel(x, y) == color) right = x;
      }
      if (right >= 0 && !inLine) lines.push_back(Line{page.yTop - 1 - y, right});
      if (right >= 0) lines.back().right = std::max(lines.back().right, right);
      inLine = right >= 0;
    }
    return lines;
  }
  // The text's right edge on the client.
  LONG TextRight() {
    RECTL page = help::testing::PageArea(instance);
    return page.xLeft + (page.xRight - page.xLeft - help::testing::TextWidthOfPage(instance)) / 2 +
           help::testing::TextWidthOfPage(instance);
  }
};

}  // namespace

// Every full line of the word reaches the line's edge within one letter,
// and none crosses it, at the top of the page and at its end.
TEST_F(HelpBigPageTest, AWordLongerThanTheLineIsBrokenAtTheLinesEdge) {
  Display(2);
  ASSERT_EQ(CurrentOf(instance).shows, Shows::kPanel);
  LONG letter = gpi::TextWidth("x", 1), edge = TextRight();
  for (bool atEnd : {false, true}) {
    SCOPED_TRACE(atEnd);
    if (atEnd) Key(driver::KeyEnd);
    std::vector<Line> lines = Lines(kBlack);
    ASSERT_GT(lines.size(), 10u);
    // The last line seen may be cut by the page's bottom or end the word.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_LE(lines[i].right, edge) << i;
      EXPECT_GT(lines[i].right, edge - 2 * letter) << i;
    }
  }
  // The word's lines fill the document: as many as the letters need.
  LONG perLine = help::testing::TextWidthOfPage(instance) / letter;
  LONG lineHeight = help::testing::LineHeightOfPage();
  EXPECT_GE(CurrentOf(instance).maxScroll, static_cast<LONG>(kLongWord / perLine - 40) * lineHeight);
}

TEST_F(HelpBigPageTest, ATitleOfOneLongWordIsBrokenTheSameWay) {
  Display(1);
  std::vector<Line> lines = Lines(kDarkBlue);
  ASSERT_GT(lines.size(), 10u);
  LONG letter = gpi::TextWidth("x", 1), edge = TextRight();
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_LE(lines[i].right, edge) << i;
    EXPECT_GT(lines[i].right, edge - 2 * letter) << i;
  }
}

// The long title's row in Contents is one line ending in "..." at the
// edge; the next row follows one line below it.
TEST_F(HelpBigPageTest, AListRowIsOneLineCutAtTheEdge) {
  WinSendMsg(instance, HM_HELP_CONTENTS, MPVOID, MPVOID);
  Drain();
  ASSERT_EQ(CurrentOf(instance).shows, Shows::kContents);
  RECTL first, second;
  ASSERT_TRUE(help::testing::LinkBox(instance, help::testing::LinkTo(instance, 1), &first));
  ASSERT_TRUE(help::testing::LinkBox(instance, help::testing::LinkTo(instance, 2), &second));
  LONG edge = TextRight(), dots = gpi::TextWidth("...", 3);
  EXPECT_LE(first.xRight, edge);
  EXPECT_GT(first.xRight, edge - dots - gpi::TextWidth("x", 1));
  EXPECT_LE(first.yBottom - second.yTop, help::testing::LineHeightOfPage());
  // The dots: blue ink on the baseline in the last few pels of the row,
  // with gaps between them (the underline lies below the baseline).
  LONG baseline = first.yTop - 1 - gpi::SystemFont().ascent;
  int dotColumns = 0;
  for (LONG x = first.xRight - dots; x < first.xRight; ++x) {
    bool ink = false;
    for (LONG y = baseline; y < first.yTop; ++y) ink |= ClientPel(x, y) == kBlue;
    dotColumns += ink;
  }
  EXPECT_GT(dotColumns, 0);
  EXPECT_LT(dotColumns, dots);
  std::vector<Line> lines = Lines(kBlue);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_LE(lines[0].right, edge);
}

// Shift+Tab from the top focuses the last row, far below the view: the
// page scrolls to it and draws it highlighted; End and Home find the rows
// at either end drawn where they belong.
TEST_F(HelpBigPageTest, TheRowsOfALongListAreThereWhereverItScrolls) {
  WinSendMsg(instance, HM_HELP_CONTENTS, MPVOID, MPVOID);
  Drain();
  ASSERT_EQ(CurrentOf(instance).links, kManyPanels);
  int last = help::testing::LinkTo(instance, kManyPanels);
  ASSERT_EQ(last, kManyPanels - 1);
  Key(driver::KeyTab, driver::ModShift);
  EXPECT_EQ(CurrentOf(instance).focusLink, last);
  EXPECT_EQ(CurrentOf(instance).scroll, CurrentOf(instance).maxScroll);
  RECTL box;
  ASSERT_TRUE(help::testing::LinkBox(instance, last, &box));
  RECTL page = help::testing::PageArea(instance);
  EXPECT_GE(box.yBottom, page.yBottom);
  EXPECT_EQ(ClientPel(box.xLeft + 1, box.yTop - 2), kDarkBlue);
  Key(driver::KeyHome);
  ASSERT_TRUE(help::testing::LinkBox(instance, 0, &box));
  EXPECT_LE(box.yTop, page.yTop);
  Key(driver::KeyEnd);
  Key(driver::KeyEnter);
  EXPECT_EQ(CurrentOf(instance).panel, kManyPanels);
}
