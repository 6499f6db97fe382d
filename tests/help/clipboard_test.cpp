// Copy and paste in the help window: lines marked by a drag become the
// primary selection and show marked; Ctrl+C copies them, or the whole page;
// Ctrl+V, Shift+Insert and the middle button paste into the search field.
#include <string>

#include "fixture.h"

namespace {

using driver::Selection;
using help::testing::CurrentOf;

// LongParagraph numbers its words from 10, so sixty of them run from word10 to word69; the
// whole-page copy is checked for the first, a middle one and the last.
const std::string kLibrary = "@panel 400 1 Words\n" + LongParagraph(60) + "\n";
constexpr uint32_t kDarkBlue = 0x000080;

class HelpClipboardTest : public HelpTest {
 protected:
  // The base SetUp has to run first: CreateInstance and WriteLibrary need the session, the frame
  // and the directory it makes. The final Drain lets the page be painted before a test reads its
  // pels.
  void SetUp() override {
    HelpTest::SetUp();
    ASSERT_NE(CreateInstance(WriteLibrary(kLibrary)), 0u);
    WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(400), MPFROMSHORT(HM_RESOURCEID));
    Drain();
  }
  // A pointer event at a client point of the help window.
  void Mouse(driver::EventType type, LONG x, LONG yUp, uint32_t button = 1) {
    HWND top = help::testing::FrameOf(instance);
    POINTL p{x, yUp};
    WinMapWindowPoints(help::testing::ClientOf(instance), top, &p, 1);
    SWP swp;
    WinQueryWindowPos(top, &swp);
    // Window points count y up from the bottom, the driver counts it down from the top. In a frame
    // 200 pels high, y 0 becomes 199 and y 199 becomes 0.
    int32_t y = swp.cy - 1 - p.y;
    if (type == driver::EventType::ButtonDown) driver::headless::PushButtonDown(top, p.x, y, button);
    if (type == driver::EventType::MouseMove) driver::headless::PushMouseMove(top, p.x, y);
    if (type == driver::EventType::ButtonUp) driver::headless::PushButtonUp(top, p.x, y, button);
    Drain();
  }
  // Client y (up) of the middle of the n-th line of text on the page.
  LONG LineMiddle(int n) {
    RECTL page = help::testing::PageArea(instance);
    std::vector<LONG> rows = InkRows();
    std::vector<std::pair<LONG, LONG>> lines;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i == 0 || rows[i] > rows[i - 1] + 1) lines.push_back({rows[i], rows[i]});
      lines.back().second = rows[i];
    }
    EXPECT_GT(lines.size(), size_t(n));
    return page.yTop - 1 - (lines[n].first + lines[n].second) / 2;
  }
  // Reads every second column, which halves the slow pel reads. The title has the same colour as
  // the mark, so a count means something only against one taken with nothing marked.
  int MarkedPels() {
    RECTL page = help::testing::PageArea(instance);
    int n = 0;
    for (LONG y = page.yBottom; y < page.yTop; y += 1)
      for (LONG x = page.xLeft; x < page.xRight; x += 2) n += ClientPel(x, y) == kDarkBlue;
    return n;
  }
};

TEST_F(HelpClipboardTest, DraggedLinesBecomeThePrimarySelectionAndCtrlCCopiesThem) {
  RECTL page = help::testing::PageArea(instance);
  LONG x = page.xLeft + 20;
  int unmarked = MarkedPels();  // the title's dark blue
  Mouse(driver::EventType::ButtonDown, x, LineMiddle(2));
  Mouse(driver::EventType::MouseMove, x + 30, LineMiddle(3));
  Mouse(driver::EventType::ButtonUp, x + 30, LineMiddle(3));
  std::string marked = driver::headless::SelectionText(Selection::Primary);
  // One newline and no second one means exactly two lines; the second search starts just after the
  // first hit.
  ASSERT_NE(marked.find('\n'), std::string::npos) << "two lines: " << marked;
  EXPECT_EQ(marked.find('\n', marked.find('\n') + 1), std::string::npos) << "no more than two: " << marked;
  // A find for position 0 only: the text has to begin with a word, however far into the line the
  // drag began.
  EXPECT_EQ(marked.rfind("word", 0), 0u) << marked;
  EXPECT_GT(MarkedPels(), unmarked + 100) << "the marked lines do not show";
  Key('c', driver::ModCtrl);
  EXPECT_EQ(driver::headless::SelectionText(Selection::Clipboard), marked);

  // A click without a drag drops the mark; Ctrl+C then copies the whole page.
  Mouse(driver::EventType::ButtonDown, x, LineMiddle(2));
  Mouse(driver::EventType::ButtonUp, x, LineMiddle(2));
  EXPECT_EQ(MarkedPels(), unmarked);
  // The upper-case letter with Shift held must work as the lower-case one did above.
  Key('C', driver::ModCtrl | driver::ModShift);
  std::string page_text = driver::headless::SelectionText(Selection::Clipboard);
  // The whole-page copy starts with the title on a line of its own.
  EXPECT_EQ(page_text.rfind("Words\n", 0), 0u) << page_text.substr(0, 40);
  for (const char* word : {"word10", "word40", "word69"}) EXPECT_NE(page_text.find(word), std::string::npos) << word;
  EXPECT_EQ(driver::headless::SelectionText(Selection::Primary), marked) << "the primary stays until a new mark";
}

TEST_F(HelpClipboardTest, PasteIntoTheSearchField) {
  RECTL b;
  ASSERT_TRUE(help::testing::ToolButton(instance, 4, &b));
  ClickClient((b.xLeft + b.xRight) / 2, (b.yBottom + b.yTop) / 2);
  ASSERT_EQ(CurrentOf(instance).shows, help::testing::Shows::kSearch);
  driver::headless::SetSelection(Selection::Clipboard, "word1\n");
  Key('v', driver::ModCtrl);
  // The field is a single line, so a pasted newline turns into a space; the tab below does too.
  EXPECT_EQ(CurrentOf(instance).query, "word1 ");
  driver::headless::SetSelection(Selection::Clipboard, "caf\xC3\xA9\t");
  Key(driver::KeyInsert, driver::ModShift);
  EXPECT_EQ(CurrentOf(instance).query, "word1 caf\xC3\xA9 ");
  // Drops earlier tones, so that the single tone counted below can come only from the empty paste.
  driver::headless::ClearTones();
  driver::headless::SetSelection(Selection::Clipboard, "");
  Key('v', driver::ModCtrl);
  EXPECT_EQ(CurrentOf(instance).query, "word1 caf\xC3\xA9 ");
  EXPECT_EQ(driver::headless::Tones().size(), 1u) << "an empty clipboard pastes nothing, with the alarm";
  Key(driver::KeyBackspace);
  // Thirteen backspaces with the one above, for a query of eleven characters: the two bytes of the
  // accented letter go as one, and the surplus presses find the field already empty.
  for (int i = 0; i < 12; ++i) Key(driver::KeyBackspace);
  EXPECT_EQ(CurrentOf(instance).query, "");
  // The clipboard is still empty here, so the text that button 3 pastes can only be the primary
  // selection.
  driver::headless::SetSelection(Selection::Primary, "word2");
  RECTL field = help::testing::SearchField(instance);
  Mouse(driver::EventType::ButtonDown, field.xLeft + 5, (field.yBottom + field.yTop) / 2, 3);
  Mouse(driver::EventType::ButtonUp, field.xLeft + 5, (field.yBottom + field.yTop) / 2, 3);
  EXPECT_EQ(CurrentOf(instance).query, "word2");
  // No word on the page is exactly word2; word20 to word29 begin with it, and the one panel is
  // listed once for them all.
  EXPECT_EQ(CurrentOf(instance).links, 1) << "the results follow the paste";
  driver::headless::SetSelection(Selection::Clipboard, std::string(100, 'x'));
  Key('v', driver::ModCtrl);
  // The field already holds the 5 characters of word2, so only 59 of the 100 fit.
  EXPECT_EQ(CurrentOf(instance).query.size(), 64u) << "the field holds 64 characters";
}

}  // namespace
