// The help window on the headless driver: wrapping, links, scrolling and
// the lists, checked by the pels on screen and by what the window says it
// shows.
#include <algorithm>
#include <functional>

#include "fixture.h"
#include "gpi/font.h"
#include "gpi/surface.h"
#include "utf8/utf8.h"
#include "win/core.h"
#include "win/testing.h"

namespace {

using help::testing::CurrentOf;
using help::testing::Shows;

// The tests depend on these counts: four panels, four index entries of which two lead to panel
// 100, and two links in panel 200, first to 100 and then to 300. Panel 300 is long enough to
// scroll at the sizes used, and panel 400 holds exactly 60 words.
const std::string kLibrary = R"(
@panel 100 1 First panel
@index first
@index Alpha entry
Some text with a [link to the second](200) and *emphasis*.

== A heading
- one bullet
1. first step

@panel 200 2 Second panel
@index second
Back to the [first](100), or on to the [third](300).

@panel 300 2 Third panel
@index zulu entry
)" + LongParagraph(1200) + "\n\n@panel 400 1 Words\n" +
                             LongParagraph(60) + "\n";

constexpr uint32_t kBlue = 0x0000FF, kDarkBlue = 0x000080, kWhite = 0xFFFFFF;

// Clusters of consecutive ink rows: the lines of text.
int TextLines(const std::vector<LONG>& rows) {
  int lines = 0;
  // Rows must be in ascending order. Rows 5, 6, 7, 20, 21 give two lines, because 20 is more than
  // one past 7; an empty list gives none. The test for i == 0 comes first so that rows[i - 1] is
  // not read before the start.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == 0 || rows[i] > rows[i - 1] + 1) ++lines;
  }
  return lines;
}

class HelpWindowTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    // A failed ASSERT in SetUp makes googletest skip the test body, so the tests can take the
    // instance for granted.
    ASSERT_NE(CreateInstance(WriteLibrary(kLibrary)), 0u);
  }
  // A null reply means the request was accepted; otherwise it holds an HMERR_ code. The queue is
  // drained before returning, so callers can look at the window straight away.
  MRESULT Display(USHORT panel) {
    MRESULT r = WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    Drain();
    return r;
  }
  // Buttons are counted from 0: Back, Forward, Contents, Index, Search. A failed ASSERT leaves
  // this helper but not the test that called it.
  void ClickButton(int index) {
    RECTL b;
    ASSERT_TRUE(help::testing::ToolButton(instance, index, &b));
    ClickClient((b.xLeft + b.xRight) / 2, (b.yBottom + b.yTop) / 2);
  }
  // The panel must be the target of a link in what the window shows now, since the link's box is
  // looked up afresh for each click.
  void ClickLink(USHORT panel) {
    int link = help::testing::LinkTo(instance, panel);
    RECTL box;
    ASSERT_TRUE(help::testing::LinkBox(instance, link, &box)) << "link to " << panel;
    ClickClient(box.xLeft + 3, (box.yBottom + box.yTop) / 2);
  }
  void SizeHelp(LONG cx, LONG cy) {
    HWND f = help::testing::FrameOf(instance);
    SWP swp;
    WinQueryWindowPos(f, &swp);
    // Without SWP_MOVE the position arguments are ignored. Presentation Manager measures from the
    // bottom left, so that corner stays put and the window grows or shrinks at its top and right.
    WinSetWindowPos(f, HWND_TOP, swp.x, swp.y, cx, cy, SWP_SIZE);
    Drain();
  }
  // The page's pels, row by row from the top, without the scroll bar.
  std::vector<std::vector<uint32_t>> PageRows() {
    RECTL page = help::testing::PageArea(instance);
    std::vector<std::vector<uint32_t>> rows;
    // y grows upwards and yTop is exclusive, so the topmost row is yTop - 1 and becomes rows[0].
    for (LONG y = page.yTop - 1; y >= page.yBottom; --y) {
      std::vector<uint32_t> row;
      for (LONG x = page.xLeft; x < page.xRight; ++x) row.push_back(ClientPel(x, y));
      rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace

TEST_F(HelpWindowTest, OpensBesideTheProgramWithThePanelsTitle) {
  EXPECT_EQ(Display(100), nullptr);
  HWND f = help::testing::FrameOf(instance);
  ASSERT_NE(f, 0u);
  EXPECT_TRUE(WinIsWindowVisible(f));
  EXPECT_EQ(driver::headless::Window(f).title, "Test Help");
  SWP app, helpPos;
  WinQueryWindowPos(frame, &app);
  WinQueryWindowPos(f, &helpPos);
  EXPECT_EQ(helpPos.x, app.x + app.cx + 8);
  // y is the bottom edge, so y + cy is the top: the two windows are aligned at their tops.
  EXPECT_EQ(helpPos.y + helpPos.cy, app.y + app.cy);
  EXPECT_EQ(CurrentOf(instance).title, "First panel");
  // The title is drawn in dark blue at the top of the page, the text in black below it.
  std::vector<LONG> rows = InkRows();
  ASSERT_FALSE(rows.empty());
  RECTL page = help::testing::PageArea(instance);
  bool titleInk = false;
  // Ink rows count down from the top of the page, so row r lies at yTop - 1 - r. The sample is
  // taken 3 rows below the first ink, inside the title's letters, and one dark blue pel anywhere
  // in that row is enough.
  for (LONG x = page.xLeft; x < page.xRight; ++x) titleInk |= ClientPel(x, page.yTop - 1 - rows[0] - 3) == kDarkBlue;
  EXPECT_TRUE(titleInk);
  SavePng("first.png");
}

TEST_F(HelpWindowTest, TextWrapsInsideTheMarginsAtEveryWidth) {
  Display(300);
  int lines[2];
  LONG widths[2] = {520, 300};
  for (int i = 0; i < 2; ++i) {
    SizeHelp(widths[i], 560);
    RECTL page = help::testing::PageArea(instance);
    // Nothing is drawn in the right margin of the page.
    for (LONG y = page.yBottom; y < page.yTop; ++y) {
      for (LONG x = page.xRight - 9; x < page.xRight; ++x) ASSERT_EQ(ClientPel(x, y), kWhite) << x << "," << y;
    }
    lines[i] = TextLines(InkRows());
  }
  // 400 words fill the whole page at both widths; the narrower page holds
  // the same lines, each shorter, so the document is longer.
  EXPECT_GT(lines[0], 20);
  // The height is 560 both times, so the number of visible lines depends on the height alone and
  // not on the width.
  EXPECT_EQ(lines[0], lines[1]);
  SizeHelp(520, 560);
  LONG wide = CurrentOf(instance).maxScroll;
  SizeHelp(300, 560);
  // Text 300 wide instead of 520 should run about 1.7 times as long. Asking for more than 1.5
  // leaves room for the margins, which do not shrink, and for ragged line ends.
  EXPECT_GT(CurrentOf(instance).maxScroll, wide * 3 / 2);
}

TEST_F(HelpWindowTest, LinesHoldAsManyWholeWordsAsFit) {
  // 60 words of equal width ("word10" to "word69"; the digits share one
  // advance): a line holds k words when k words and k - 1 spaces fit.
  Display(400);
  LONG word = gpi::TextWidth("word10", 6), space = gpi::TextWidth(" ", 1);
  // The formula below needs words of equal width, so that premise is checked first.
  ASSERT_EQ(gpi::TextWidth("word69", 6), word);
  for (LONG cx : {520, 333, 170}) {
    SCOPED_TRACE(cx);
    SizeHelp(cx, 700);
    // k words need k * word + (k - 1) * space, which fits as long as k is at most (width + space)
    // / (word + space). With word 40, space 5 and width 200 that is 205 / 45 = 4: four words take
    // 175, five would take 220.
    LONG k = (help::testing::TextWidthOfPage(instance) + space) / (word + space);
    ASSERT_GT(k, 0);
    // Rounds 60 / k up. For k = 7 it gives 66 / 7 = 9: eight full lines and one of four words. The
    // count comes from the screen, so the window has to be tall enough to show the whole
    // paragraph.
    EXPECT_EQ(TextLines(InkRows()) - 1, (60 + k - 1) / k);  // less the title's line
  }
}

TEST_F(HelpWindowTest, LinksAreBlueAndClickingOneFollowsItAndBackReturns) {
  Display(100);
  int link = help::testing::LinkTo(instance, 200);
  RECTL box;
  ASSERT_TRUE(help::testing::LinkBox(instance, link, &box));
  // Each comparison adds 0 or 1, so this counts the blue pels in the link's box. More than 20
  // shows drawn text rather than a stray pel.
  int blue = 0;
  for (LONG x = box.xLeft; x < box.xRight; ++x)
    for (LONG y = box.yBottom; y < box.yTop; ++y) blue += ClientPel(x, y) == kBlue;
  EXPECT_GT(blue, 20);
  ClickLink(200);
  EXPECT_EQ(CurrentOf(instance).panel, 200);
  EXPECT_EQ(CurrentOf(instance).title, "Second panel");
  ClickLink(300);
  EXPECT_EQ(CurrentOf(instance).panel, 300);
  ClickButton(0);  // Back
  EXPECT_EQ(CurrentOf(instance).panel, 200);
  ClickButton(0);
  EXPECT_EQ(CurrentOf(instance).panel, 100);
  // Both steps back are used up, yet Forward still knows panel 200: going back does not discard
  // the panels that were left.
  EXPECT_EQ(CurrentOf(instance).backSteps, 0);
  ClickButton(1);  // Forward
  EXPECT_EQ(CurrentOf(instance).panel, 200);
  // A press on a link released elsewhere follows nothing.
  RECTL second;
  ASSERT_TRUE(help::testing::LinkBox(instance, help::testing::LinkTo(instance, 300), &second));
  HWND top = help::testing::FrameOf(instance);
  POINTL p{second.xLeft + 2, (second.yBottom + second.yTop) / 2};
  // The box is in client coordinates, but the driver is given events for the frame window, so the
  // point is mapped first.
  WinMapWindowPoints(help::testing::ClientOf(instance), top, &p, 1);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  // The driver counts y from the top and Presentation Manager from the bottom, hence cy - 1 - y:
  // in a window 560 high, y = 0 becomes 559. The release below adds 60, which puts it lower on the
  // screen, off the link.
  driver::headless::PushButtonDown(top, p.x, swp.cy - 1 - p.y, 1);
  driver::headless::PushButtonUp(top, p.x, swp.cy - 1 - p.y + 60, 1);
  Drain();
  EXPECT_EQ(CurrentOf(instance).panel, 200);
}

TEST_F(HelpWindowTest, TabHighlightsTheNextLinkAndEnterFollowsIt) {
  Display(200);
  Key(driver::KeyTab);
  // The first Tab selects link 0, the one to panel 100. The second moves to link 1, and Shift+Tab
  // returns to 0, which is why Enter then opens panel 100.
  EXPECT_EQ(CurrentOf(instance).focusLink, 0);
  RECTL box;
  ASSERT_TRUE(help::testing::LinkBox(instance, 0, &box));
  // A point near the corner of the box shows the highlight behind the letters rather than the
  // letters themselves.
  EXPECT_EQ(ClientPel(box.xLeft + 1, box.yTop - 2), kDarkBlue);
  Key(driver::KeyTab);
  EXPECT_EQ(CurrentOf(instance).focusLink, 1);
  Key(driver::KeyTab, driver::ModShift);
  EXPECT_EQ(CurrentOf(instance).focusLink, 0);
  Key(driver::KeyEnter);
  EXPECT_EQ(CurrentOf(instance).panel, 100);
  Key(driver::KeyBackspace);
  EXPECT_EQ(CurrentOf(instance).panel, 200);
}

// A panel with a link above and below a paragraph longer than the window.
class HelpLongPanelTest : public HelpWindowTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    ASSERT_NE(CreateInstance(WriteLibrary("@panel 10 1 Long\nSee [the start](20).\n\n" + LongParagraph(1500) +
                                          "\n\nOn to [the end](20).\n@panel 20 1 End\nx\n")),
              0u);
  }
};

TEST_F(HelpLongPanelTest, TabScrollsTheFocusedLinkIntoView) {
  Display(10);
  ASSERT_GT(CurrentOf(instance).maxScroll, 0);
  RECTL box;
  ASSERT_FALSE(help::testing::LinkBox(instance, 1, &box)) << "the last link must start below the page";
  Key(driver::KeyTab);
  EXPECT_EQ(CurrentOf(instance).focusLink, 0);
  EXPECT_EQ(CurrentOf(instance).scroll, 0);
  Key(driver::KeyTab);
  EXPECT_EQ(CurrentOf(instance).focusLink, 1);
  EXPECT_GT(CurrentOf(instance).scroll, 0);
  EXPECT_TRUE(help::testing::LinkBox(instance, 1, &box)) << "Tab left the link below the page";
  LONG atTheEnd = CurrentOf(instance).scroll;
  Key(driver::KeyTab, driver::ModShift);
  EXPECT_EQ(CurrentOf(instance).focusLink, 0);
  EXPECT_TRUE(help::testing::LinkBox(instance, 0, &box)) << "Shift+Tab left the link above the page";
  EXPECT_LT(CurrentOf(instance).scroll, atTheEnd);
}

TEST_F(HelpWindowTest, KeysAndTheScrollBarScrollByPels) {
  Display(300);
  ASSERT_GT(CurrentOf(instance).maxScroll, 0);
  LONG lh = help::testing::LineHeightOfPage();
  std::vector<std::vector<uint32_t>> before = PageRows();
  Key(driver::KeyDown);
  EXPECT_EQ(CurrentOf(instance).scroll, lh);
  // Row y must now equal the earlier row y + lh, compared over the full page width. The last lh
  // rows have nothing to compare with, as they have just come into view.
  std::vector<std::vector<uint32_t>> after = PageRows();
  // Every row moved up by one line.
  for (size_t y = 0; y + lh < before.size(); ++y) ASSERT_EQ(after[y], before[y + lh]) << "row " << y;
  Key(driver::KeyEnd);
  EXPECT_EQ(CurrentOf(instance).scroll, CurrentOf(instance).maxScroll);
  RECTL bar = help::testing::ScrollBar(instance), thumb = help::testing::Thumb(instance);
  // The arrows at both ends are as high as the bar is wide. The thumb therefore stops w above the
  // bottom at the end of the text and w below the top at its start.
  LONG w = bar.xRight - bar.xLeft;
  EXPECT_EQ(thumb.yBottom, bar.yBottom + w);
  Key(driver::KeyHome);
  EXPECT_EQ(CurrentOf(instance).scroll, 0);
  thumb = help::testing::Thumb(instance);
  EXPECT_EQ(thumb.yTop, bar.yTop - w);
  Key(driver::KeyPageDown);
  // One page step, measured here so that the clicks below can be checked as sums of pages and
  // lines.
  LONG page = CurrentOf(instance).scroll;
  EXPECT_GT(page, 10 * lh);
  // The scroll bar: its down arrow steps a line, the track below the thumb a page.
  ClickClient((bar.xLeft + bar.xRight) / 2, bar.yBottom + w / 2);
  EXPECT_EQ(CurrentOf(instance).scroll, page + lh);
  // The thumb moved with the last click, so its place is read again before aiming just below it.
  thumb = help::testing::Thumb(instance);
  ClickClient((bar.xLeft + bar.xRight) / 2, thumb.yBottom - 2);
  // The three steps add up: a page by key, a line by the arrow, a page by the track. The up arrow
  // then takes the line off again and leaves 2 * page.
  EXPECT_EQ(CurrentOf(instance).scroll, 2 * page + lh);
  ClickClient((bar.xLeft + bar.xRight) / 2, bar.yTop - w / 2);
  EXPECT_EQ(CurrentOf(instance).scroll, 2 * page);
}

TEST_F(HelpWindowTest, DraggingTheThumbScrolls) {
  Display(300);
  RECTL thumb = help::testing::Thumb(instance);
  HWND top = help::testing::FrameOf(instance);
  POINTL p{(thumb.xLeft + thumb.xRight) / 2, (thumb.yBottom + thumb.yTop) / 2};
  WinMapWindowPoints(help::testing::ClientOf(instance), top, &p, 1);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  // Turned into the driver's count from the top, so adding 2000 below drags downwards, far past
  // the end of the track. The scroll position must stop at maxScroll.
  int32_t y = swp.cy - 1 - p.y;
  driver::headless::PushButtonDown(top, p.x, y, 1);
  driver::headless::PushMouseMove(top, p.x, y + 2000);
  driver::headless::PushButtonUp(top, p.x, y + 2000, 1);
  Drain();
  EXPECT_EQ(CurrentOf(instance).scroll, CurrentOf(instance).maxScroll);
}

TEST_F(HelpWindowTest, ContentsIndexAndSearchList) {
  Display(100);
  ClickButton(2);  // Contents
  EXPECT_EQ(CurrentOf(instance).shows, Shows::kContents);
  // Contents holds one link for each of the library's four panels.
  EXPECT_EQ(CurrentOf(instance).links, 4);
  RECTL first, second;
  ASSERT_TRUE(help::testing::LinkBox(instance, help::testing::LinkTo(instance, 100), &first));
  ASSERT_TRUE(help::testing::LinkBox(instance, help::testing::LinkTo(instance, 200), &second));
  EXPECT_GT(second.xLeft, first.xLeft);  // level 2 below level 1
  EXPECT_LT(second.yTop, first.yTop);
  ClickButton(3);  // Index: sorted whatever the case
  EXPECT_EQ(CurrentOf(instance).shows, Shows::kIndex);
  // The sorted order is "Alpha entry", "first", "second", "zulu entry". Entries 0 and 1 both lead
  // to panel 100, and LinkTo answers with the first of them.
  ASSERT_EQ(CurrentOf(instance).links, 4);
  RECTL alpha, zulu;
  ASSERT_TRUE(help::testing::LinkBox(instance, 0, &alpha));
  ASSERT_TRUE(help::testing::LinkBox(instance, 3, &zulu));
  EXPECT_GT(alpha.yTop, zulu.yTop);
  EXPECT_EQ(help::testing::LinkTo(instance, 100), 0);  // "Alpha entry"
  EXPECT_EQ(help::testing::LinkTo(instance, 300), 3);  // "zulu entry"
  ClickLink(300);
  EXPECT_EQ(CurrentOf(instance).panel, 300);
  ClickButton(4);  // Search
  EXPECT_EQ(CurrentOf(instance).shows, Shows::kSearch);
  // Typed in capitals while the library has "second" in small letters and "Second" in a title, so
  // the search must ignore case.
  Type("SECOND");
  EXPECT_EQ(CurrentOf(instance).query, "SECOND");
  // "Second panel" by its title, "First panel" by "link to the second".
  EXPECT_EQ(CurrentOf(instance).links, 2);
  EXPECT_EQ(help::testing::LinkTo(instance, 300), -1);
  SavePng("search.png");
  // The first Tab selects the result for panel 100 and the second the one for panel 200.
  Key(driver::KeyTab);
  Key(driver::KeyTab);
  Key(driver::KeyEnter);
  EXPECT_EQ(CurrentOf(instance).panel, 200);
  // The query survived the visit to panel 200. Backspace now takes off its last letter instead of
  // going back a panel, so "SECOND" becomes "SECON" and then "SECONx", which matches nothing.
  ClickButton(4);
  Key(driver::KeyBackspace);
  Type("x");
  EXPECT_EQ(CurrentOf(instance).query, "SECONx");
  EXPECT_EQ(CurrentOf(instance).links, 0);
}

// Search is blind to case both ways: a word typed in lower case finds the
// panels where it stands in capitals, and the other way round.
class HelpSearchCaseTest : public HelpWindowTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    ASSERT_NE(CreateInstance(WriteLibrary("@panel 10 1 Paths\nLodestat looks in each directory of DPATH.\n"
                                          "@panel 20 1 Files\nthe profile, lodestat.ini, is read at start-up.\n"
                                          "@panel 30 1 Other\nNothing of the kind.\n")),
              0u);
  }
};

TEST_F(HelpSearchCaseTest, AWordIsFoundWhateverItsCase) {
  struct {
    const char* query;
    std::vector<USHORT> found;
  } cases[] = {
      {"dpath", {10}},        {"DPATH", {10}},        {"dPaTh", {10}},
      {"LODESTAT.INI", {20}}, {"lodestat", {10, 20}}, {"NOTHING", {30}},
  };
  Display(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    ClickButton(4);  // Search, with an empty field
    for (size_t i = CurrentOf(instance).query.size(); i > 0; --i) Key(driver::KeyBackspace);
    Type(c.query);
    ASSERT_EQ(CurrentOf(instance).query, c.query);
    EXPECT_EQ(CurrentOf(instance).links, (int)c.found.size());
    for (USHORT panel : c.found) EXPECT_NE(help::testing::LinkTo(instance, panel), -1) << panel;
  }
}

TEST_F(HelpWindowTest, EscHidesAndTheNextRequestShowsItWhereItWas) {
  Display(100);
  HWND f = help::testing::FrameOf(instance);
  WinSetWindowPos(f, HWND_TOP, 600, 100, 400, 300, SWP_MOVE | SWP_SIZE);
  Drain();
  Key(driver::KeyEscape);
  EXPECT_FALSE(WinIsWindowVisible(f));
  Display(200);
  // The same handle shows that Esc hid the window and did not destroy it, which is how its place
  // and size are kept.
  EXPECT_EQ(help::testing::FrameOf(instance), f);
  EXPECT_TRUE(WinIsWindowVisible(f));
  SWP swp;
  WinQueryWindowPos(f, &swp);
  EXPECT_EQ(swp.x, 600);
  EXPECT_EQ(swp.cx, 400);
  // A request brings a minimized window back.
  WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  Drain();
  ASSERT_TRUE(driver::headless::Window(f).minimized);
  Display(100);
  EXPECT_FALSE(driver::headless::Window(f).minimized);
  // The desktop's close button hides it too.
  driver::headless::PushCloseRequest(f);
  Drain();
  EXPECT_FALSE(WinIsWindowVisible(f));
  // Closing the help window must leave the program's own frame alone.
  EXPECT_TRUE(WinIsWindow(hab, frame));
}

TEST_F(HelpWindowTest, RequestsAndTheirAnswers) {
  EXPECT_EQ(Display(999), MRFROMLONG(HMERR_PANEL_NOT_FOUND));
  EXPECT_EQ(help::testing::FrameOf(instance), 0u);  // nothing opened for it
  EXPECT_EQ(Display(100), nullptr);
  EXPECT_EQ(Display(999), MRFROMLONG(HMERR_PANEL_NOT_FOUND));
  EXPECT_EQ(CurrentOf(instance).panel, 100);  // a refused request leaves the window as it was
  // 0x10064 has 100 in its low 16 bits. Cut to 16 bits it would open an existing panel, so the
  // full number has to be checked.
  EXPECT_EQ(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMLONG(0x10064), MPVOID), MRFROMLONG(HMERR_PANEL_NOT_FOUND));
  EXPECT_EQ(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMP("First panel"), MPFROMSHORT(HM_PANELNAME)),
            MRFROMLONG(HMERR_NOT_SUPPORTED));
  EXPECT_EQ(WinSendMsg(instance, HM_HELP_INDEX, MPVOID, MPVOID), nullptr);
  EXPECT_EQ(CurrentOf(instance).shows, Shows::kIndex);
  EXPECT_EQ(WinSendMsg(instance, HM_HELP_CONTENTS, MPVOID, MPVOID), nullptr);
  EXPECT_EQ(CurrentOf(instance).shows, Shows::kContents);
  // A request with no panel number at all opens the help on using help and is not an error.
  EXPECT_EQ(WinSendMsg(instance, HM_DISPLAY_HELP, MPVOID, MPVOID), nullptr);
  EXPECT_EQ(CurrentOf(instance).shows, Shows::kUsingHelp);
  EXPECT_EQ(CurrentOf(instance).title, "Using help");
  // The help manager's own panels link among themselves.
  ClickLink(2);
  EXPECT_EQ(CurrentOf(instance).shows, Shows::kUsingHelp);
  // Panel 2 is one of the help manager's own; the numbers in the test library start at 100.
  EXPECT_EQ(CurrentOf(instance).panel, 2);
  EXPECT_EQ(WinSendMsg(instance, HM_DISMISS_WINDOW, MPVOID, MPVOID), nullptr);
  EXPECT_FALSE(WinIsWindowVisible(help::testing::FrameOf(instance)));
}

TEST_F(HelpWindowTest, F1InTheHelpWindowShowsUsingHelp) {
  Display(100);
  Key(driver::KeyF1);
  EXPECT_EQ(CurrentOf(instance).shows, Shows::kUsingHelp);
}

TEST_F(HelpWindowTest, DestroyingTheInstanceTakesItsWindow) {
  Display(100);
  HWND f = help::testing::FrameOf(instance);
  EXPECT_TRUE(WinDestroyHelpInstance(instance));
  EXPECT_FALSE(WinIsWindow(hab, f));
  EXPECT_FALSE(WinDestroyHelpInstance(instance));
  // This null comes from sending to a window that is gone and does not mean that the request was
  // accepted.
  EXPECT_EQ(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPVOID), nullptr);  // no window any more
  // The handle was destroyed above, so the fixture must not keep it.
  instance = 0;
}

namespace {

// "enabled" or "disabled" for the rows of the Go pull-down, as drawn:
// black text or gray text.
std::string GoMenuRows(HWND helpFrame) {
  RECTL bar;
  HWND menu = WinWindowFromID(helpFrame, FID_MENU);
  EXPECT_TRUE(win::testing::ItemRect(menu, 1, &bar));
  POINTL at{(bar.xLeft + bar.xRight) / 2, (bar.yBottom + bar.yTop) / 2};
  WinMapWindowPoints(menu, helpFrame, &at, 1);
  SWP swp;
  WinQueryWindowPos(helpFrame, &swp);
  driver::headless::PushButtonDown(helpFrame, at.x, swp.cy - 1 - at.y, 1);
  driver::headless::PushButtonUp(helpFrame, at.x, swp.cy - 1 - at.y, 1);
  QMSG m;
  while (WinPeekMsg(0, &m, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(0, &m);
  HWND pull = win::testing::OpenPullDown();
  EXPECT_NE(pull, 0u);
  WinQueryWindowPos(pull, &swp);
  std::string rows;
  for (ULONG i = 0; i < 2; ++i) {
    RECTL r;
    EXPECT_TRUE(win::testing::ItemRect(pull, i, &r));
    int black = 0, gray = 0;
    for (LONG x = r.xLeft; x < r.xRight; ++x)
      for (LONG y = r.yBottom; y < r.yTop; ++y) {
        uint32_t p = driver::headless::Pixel(pull, x, swp.cy - 1 - y);
        black += p == 0x000000, gray += p == 0x808080;
      }
    rows += i ? " " : "";
    rows += black > 10 && gray == 0 ? "enabled" : gray > 10 && black == 0 ? "disabled" : "unclear";
  }
  return rows;
}

TEST_F(HelpWindowTest, TheGoMenuOffersBackAndForwardExactlyAsTheButtons) {
  Display(100);
  HWND helpFrame = help::testing::FrameOf(instance);
  const struct {
    const char* step;
    std::function<void()> act;
    const char* rows;
  } steps[] = {
      {"first panel", [] {}, "disabled disabled"},
      {"a link followed", [&] { ClickLink(200); }, "enabled disabled"},
      {"back", [&] { ClickButton(0); }, "disabled enabled"},
      {"forward", [&] { ClickButton(1); }, "enabled disabled"},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(GoMenuRows(helpFrame), s.rows) << s.step;
    win::CloseMenus();
    Drain();
  }
}

// Black label pels in a tool button: an enabled one has them, a disabled
// one is drawn in grey.
int BlackPelsOfButton(HWND instance, int i) {
  RECTL b;
  EXPECT_TRUE(help::testing::ToolButton(instance, i, &b));
  HWND top = help::testing::FrameOf(instance);
  WinMapWindowPoints(help::testing::ClientOf(instance), top, reinterpret_cast<POINTL*>(&b), 2);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  int black = 0;
  for (LONG x = b.xLeft + 3; x < b.xRight - 3; ++x)
    for (LONG y = b.yBottom + 3; y < b.yTop - 3; ++y) black += driver::headless::Pixel(top, x, swp.cy - 1 - y) == 0;
  return black;
}

// The Back and Forward buttons are drawn enabled exactly when there is a
// place to go, and the Go menu with them; following a link after Back drops
// what was ahead, so Forward then has nowhere to go.
TEST_F(HelpWindowTest, BackAndForwardAreEnabledOnlyWithAPlaceToGo) {
  Display(200);
  HWND top = help::testing::FrameOf(instance);
  auto expect = [&](const char* step, USHORT panel, bool back, bool forward) {
    SCOPED_TRACE(step);
    EXPECT_EQ(CurrentOf(instance).panel, panel);
    EXPECT_EQ(CurrentOf(instance).backSteps > 0, back);
    EXPECT_EQ(CurrentOf(instance).forwardSteps > 0, forward);
    EXPECT_EQ(BlackPelsOfButton(instance, 0) > 0, back) << "Back button";
    EXPECT_EQ(BlackPelsOfButton(instance, 1) > 0, forward) << "Forward button";
    EXPECT_EQ(GoMenuRows(top), std::string(back ? "enabled" : "disabled") + (forward ? " enabled" : " disabled"));
    win::CloseMenus();
  };
  expect("the first panel", 200, false, false);
  ClickLink(300);
  expect("after a link", 300, true, false);
  ClickButton(0);
  expect("after Back", 200, false, true);
  ClickLink(100);
  expect("a new link after Back", 100, true, false);
  ClickButton(1);  // nothing ahead: stays
  EXPECT_EQ(CurrentOf(instance).panel, 100);
  Key(driver::KeyRight, driver::ModAlt);
  EXPECT_EQ(CurrentOf(instance).panel, 100);
  ClickButton(0);
  expect("Back to where the link was followed", 200, false, true);
  ClickButton(1);
  EXPECT_EQ(CurrentOf(instance).panel, 100);
}

}  // namespace

// Text beyond ASCII: typed characters reach the Search field whole, the
// search matches without regard to case in any script it folds, and
// Backspace takes back one character, not one byte.
TEST_F(HelpTest, SearchFindsTypedNonAsciiWordsWhateverTheirCase) {
  const std::string library =
      "@panel 100 1 Caf\xC3\xA9 \xC3\xBC"
      "ber\nDonn\xC3\xA9"
      "es-\xD0\xA4 ici.\n\n"
      "@panel 200 1 Plain\nNothing here.\n";
  ASSERT_NE(CreateInstance(WriteLibrary(library, "UTF8.HLP")), 0u);
  WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID));
  Drain();
  RECTL b;
  ASSERT_TRUE(help::testing::ToolButton(instance, 4, &b));  // Search
  ClickClient((b.xLeft + b.xRight) / 2, (b.yBottom + b.yTop) / 2);
  Type(
      "CAF\xC3\x89 \xC3\x9C"
      "BER");
  EXPECT_EQ(CurrentOf(instance).query,
            "CAF\xC3\x89 \xC3\x9C"
            "BER");
  EXPECT_EQ(CurrentOf(instance).links, 1);
  EXPECT_EQ(help::testing::LinkTo(instance, 100), 0);
  for (int i = 0; i < 5; ++i) Key(driver::KeyBackspace);  // "BER", "Ü" and the blank
  EXPECT_EQ(CurrentOf(instance).query, "CAF\xC3\x89");
  Key(driver::KeyBackspace);
  EXPECT_EQ(CurrentOf(instance).query, "CAF");
  for (int i = 0; i < 3; ++i) Key(driver::KeyBackspace);
  Type("\xD1\x84");  // ф finds the Ф of the body
  EXPECT_EQ(CurrentOf(instance).links, 1);
  // The field holds 64 characters, however many bytes they take.
  for (int i = 0; i < 70; ++i) Type("\xC3\xA9");
  EXPECT_EQ(utf8::Count(CurrentOf(instance).query), 64u);
}

// A help window asked to be larger than the screen, by the program or by
// the desktop, is no larger than the screen, nor is its surface; it still
// shows the panel and scrolls, and it shrinks back as before.
TEST_F(HelpWindowTest, AWindowSizedBeyondTheScreenIsBoundedByIt) {
  Display(300);
  HWND f = help::testing::FrameOf(instance);
  const LONG screenW = 1280, screenH = 1024;
  auto bounded = [&](const char* how) {
    SWP swp;
    WinQueryWindowPos(f, &swp);
    EXPECT_EQ(swp.cx, screenW) << how;
    EXPECT_EQ(swp.cy, screenH) << how;
    const gpi::Surface* surface = win::Find(f)->surface.get();
    ASSERT_NE(surface, nullptr);
    EXPECT_LE(surface->width, screenW) << how;
    EXPECT_LE(surface->height, screenH) << how;
    EXPECT_EQ(driver::headless::Window(f).w, screenW) << how;
    EXPECT_EQ(driver::headless::Window(f).h, screenH) << how;
    std::vector<LONG> rows = InkRows();
    ASSERT_FALSE(rows.empty()) << how;
    EXPECT_GT(TextLines(rows), 30) << how;
    Key(driver::KeyEnd);
    EXPECT_GT(CurrentOf(instance).scroll, 0) << how;
    Key(driver::KeyHome);
  };
  SizeHelp(30000, 30000);
  bounded("WinSetWindowPos");

  SizeHelp(520, 560);
  driver::Event resized;
  resized.type = driver::EventType::Resized;
  resized.window = f;
  resized.w = 4000, resized.h = 3000;  // the headless screen holds a copy of the native window's pels
  driver::headless::Push(resized);
  Drain();
  bounded("the desktop's resize");

  SizeHelp(520, 560);
  EXPECT_EQ(win::Find(f)->surface->width, 520);
  EXPECT_EQ(win::Find(f)->surface->height, 560);
  EXPECT_FALSE(InkRows().empty());
}

// At the desktop's resolution the window is the 96-dpi one magnified: the
// page's margin, the pad of a line and of a tool button, the rule under the
// title and the scroll arrow (16 pels at 96 dpi) measured on screen.
// A new resolution while the window shows a long page: the frame keeps its
// size, the screen shows the page as a window laid out afresh at that size
// shows it, and the reader stays at the same share of the page.
TEST_F(HelpWindowTest, NewResolutionLaysThePageOutAgain) {
  Display(300);
  HWND f = help::testing::FrameOf(instance);
  SWP was;
  WinQueryWindowPos(f, &was);
  help::testing::Current before = CurrentOf(instance);
  ASSERT_GT(before.maxScroll, 0);
  for (int i = 0; i < 4; ++i) Key(driver::KeyPageDown);
  Drain();
  LONG scroll = CurrentOf(instance).scroll;
  ASSERT_GT(scroll, 0);
  RECTL page = help::testing::PageArea(instance);
  LONG share = scroll * 1000 / (before.maxScroll + page.yTop - page.yBottom);

  driver::headless::ChangeDpi(192);
  Drain();
  SWP now;
  WinQueryWindowPos(f, &now);
  EXPECT_EQ(now.cx, was.cx);
  EXPECT_EQ(now.cy, was.cy);
  help::testing::Current after = CurrentOf(instance);
  page = help::testing::PageArea(instance);
  LONG newShare = after.scroll * 1000 / (after.maxScroll + page.yTop - page.yBottom);
  EXPECT_NEAR(newShare, share, 30) << "scrolled to " << after.scroll << " of " << after.maxScroll;
  std::vector<uint32_t> shown = driver::headless::Framebuffer(f);
  // Laid out afresh: a size and back, at the same place.
  SizeHelp(now.cx + 40, now.cy);
  SizeHelp(now.cx, now.cy);
  help::testing::Current fresh = CurrentOf(instance);
  EXPECT_EQ(fresh.maxScroll, after.maxScroll);
  ASSERT_EQ(fresh.scroll, after.scroll);
  EXPECT_TRUE(driver::headless::Framebuffer(f) == shown) << "the screen is not the page laid out afresh";
}

class ScaledHelpWindowTest : public HelpWindowTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    dpi_ = GetParam();
    HelpWindowTest::SetUp();
  }
};

TEST_P(ScaledHelpWindowTest, PaddingLinesAndArrowsFollowTheResolution) {
  const LONG dpi = LONG(GetParam()), s = (dpi + 48) / 96;
  auto at = [dpi](LONG pels) { return (pels * dpi + 48) / 96; };
  Display(300);
  const LONG font = gpi::SystemFont().height;
  EXPECT_EQ(help::testing::LineHeightOfPage() - font, at(3)) << "a line's pad";
  RECTL back;
  ASSERT_TRUE(help::testing::ToolButton(instance, 0, &back));
  EXPECT_LE(std::abs(back.yTop - back.yBottom - font - at(6)), 1) << "a tool button's pad, within rounding";
  RECTL page = help::testing::PageArea(instance);
  LONG firstInk = page.xRight;
  for (LONG y = page.yTop - 1; y > page.yTop - 4 * font; --y) {
    for (LONG x = page.xLeft; x < firstInk; ++x) {
      uint32_t p = ClientPel(x, y);
      if (p != kWhite && p != 0xCCCCCC) firstInk = x;
    }
  }
  EXPECT_LE(std::abs(firstInk - page.xLeft - at(10)), s) << "the page's margin";
  LONG rule = 0;
  for (LONG y = page.yTop - 1; y > page.yTop - 4 * font; --y) rule += ClientPel(page.xLeft + at(12), y) == 0xCCCCCC;
  EXPECT_EQ(rule, s) << "the rule under the title";
  RECTL bar = help::testing::ScrollBar(instance);
  LONG w = bar.xRight - bar.xLeft, arrow = 0;
  for (LONG y = bar.yTop - w + 2 * s; y < bar.yTop - 2 * s; ++y)
    for (LONG x = bar.xLeft + 2 * s; x < bar.xRight - 2 * s; ++x) arrow += ClientPel(x, y) == 0x000000;
  EXPECT_EQ(arrow, 16 * s * s) << "the up arrow";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledHelpWindowTest, ::testing::Values(96u, 144u, 192u));
