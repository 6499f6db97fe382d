// The menu bar and its pull-downs, with the program's own menu resource:
// "~Settings" (22 21 23 25 24 10) and "~Help" (31 32 33, separator, 34).
#include "fixture.h"

#include <cstdlib>

#include "gpi/font.h"
#include "win/draw.h"

namespace wintest {
namespace {

// Works the menu bar and its pull-downs by mouse and keyboard and checks which WM_COMMAND, if any,
// reaches the client. The fixture builds a frame, finds its menu bar and clears the message
// record, so Commands returns what the test itself has caused. ClickItem aims at an item by its
// index, while OpenPullDown tells which pull-down is up, or 0 for none. The last parameter of a
// command tells a choice by pointer, TRUE, from one by key, FALSE.
class Menu : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX, &client);
    ASSERT_NE(frame, 0u);
    bar = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(bar, 0u);
    Drain();
    ClearSeen();
  }
  // Clicks the middle of an item. The index counts from 0 and includes separators. A failed ASSERT
  // leaves this helper and not the test that called it.
  void ClickItem(HWND menu, ULONG index) {
    RECTL r;
    ASSERT_TRUE(win::testing::ItemRect(menu, index, &r));
    Click(menu, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    Drain();
  }
  std::vector<Seen> Commands() {
    std::vector<Seen> out;
    for (const auto& s : SeenBy(client)) {
      if (s.msg == WM_COMMAND) out.push_back(s);
    }
    return out;
  }
  HWND frame = 0, client = 0, bar = 0;
};

TEST_F(Menu, ClickOpensThePullDownBelowTheItemAndAChoiceIsACommand) {
  ClickItem(bar, 0);
  HWND pull = win::testing::OpenPullDown();
  ASSERT_NE(pull, 0u);
  SWP p, f;
  WinQueryWindowPos(pull, &p);
  WinQueryWindowPos(frame, &f);
  RECTL item;
  win::testing::ItemRect(bar, 0, &item);
  // The bar's own (0, 0) is its lower left corner. Mapped to the desktop, it can be compared with
  // the pull-down's position there.
  POINTL barOrigin{0, 0};
  WinMapWindowPoints(bar, HWND_DESKTOP, &barOrigin, 1);
  EXPECT_EQ(p.x, barOrigin.x + item.xLeft);
  EXPECT_EQ(p.y + p.cy, barOrigin.y);  // hangs from the bar's lower edge
  // The first item is 22, since the resource order and not the number decides the index.
  ClickItem(pull, 0);
  EXPECT_EQ(win::testing::OpenPullDown(), 0u);
  const Step want[] = {{WM_COMMAND, kPosted, 22, MAKEULONG(CMDSRC_MENU, TRUE)}, kEnd};  // "~Disk Settings"
  EXPECT_TRUE(SequenceIs(Commands(), want));
}

TEST_F(Menu, AltMnemonicOpensAndALetterChooses) {
  driver::headless::PushKeyDown(frame, 's', driver::ModAlt);
  Drain();
  // Checked before the letter is pushed, because without an open pull-down a plain x would be no
  // menu choice.
  ASSERT_NE(win::testing::OpenPullDown(), 0u);
  Key('x');  // E~xit
  Drain();
  EXPECT_EQ(win::testing::OpenPullDown(), 0u);
  const Step want[] = {{WM_COMMAND, kPosted, 10, MAKEULONG(CMDSRC_MENU, FALSE)}, kEnd};
  EXPECT_TRUE(SequenceIs(Commands(), want));
}

// The keys are queued in one go and must be worked off in order. The bar is entered on its first
// item, so one Right reaches "~Help".
TEST_F(Menu, KeyboardWalksTheBarAndSkipsTheSeparator) {
  Key(driver::KeyF10);
  Key(driver::KeyRight);  // ~Help
  Key(driver::KeyEnter);  // opens it on its first item, 31
  Key(driver::KeyDown);   // 32
  Key(driver::KeyDown);   // 33
  Key(driver::KeyDown);   // the separator is skipped: 34
  Key(driver::KeyEnter);
  Drain();
  const Step want[] = {{WM_COMMAND, kPosted, 34, MAKEULONG(CMDSRC_MENU, FALSE)}, kEnd};
  EXPECT_TRUE(SequenceIs(Commands(), want));
}

TEST_F(Menu, LoneAltEntersTheBarAndEscapeLeavesWithoutACommand) {
  // Alt pressed and released with no other key between enters the bar, unlike Alt with a mnemonic,
  // which opens a pull-down directly.
  driver::headless::PushKeyDown(frame, driver::KeyAlt, driver::ModAlt);
  driver::headless::PushKeyUp(frame, driver::KeyAlt);
  Key(driver::KeyDown);  // opens Settings
  Drain();
  ASSERT_NE(win::testing::OpenPullDown(), 0u);
  Key(driver::KeyEscape);  // back to the bar
  // Draining between the two Escapes allows a check that the first closes the pull-down.
  Drain();
  EXPECT_EQ(win::testing::OpenPullDown(), 0u);
  Key(driver::KeyEscape);  // out of the menu: keys reach the client again
  driver::headless::PushKeyDown(frame, 'q');
  Drain();
  EXPECT_TRUE(Commands().empty());
  bool charSeen = false;
  // The low word of the second WM_CHAR parameter holds the character. Seeing it in the client
  // proves that the menu has let go of the keyboard.
  for (const auto& s : SeenBy(client)) charSeen |= s.msg == WM_CHAR && SHORT1FROMMP(s.mp2) == 'q';
  EXPECT_TRUE(charSeen);
}

// One Escape closes the pull-down and the next leaves the bar. Nothing left over from the mouse
// click may then keep Alt+S from opening the menu again.
TEST_F(Menu, AfterEscapingAClickedMenuAltMnemonicStillWorks) {
  ClickItem(bar, 0);
  Key(driver::KeyEscape);
  Key(driver::KeyEscape);
  driver::headless::PushKeyDown(frame, 's', driver::ModAlt);
  driver::headless::PushKeyUp(frame, 's', driver::ModAlt);
  Key('x');
  Drain();
  const Step want[] = {{WM_COMMAND, kPosted, 10, MAKEULONG(CMDSRC_MENU, FALSE)}, kEnd};
  EXPECT_TRUE(SequenceIs(Commands(), want));
}

TEST_F(Menu, PressOutsideClosesWithoutCommand) {
  ClickItem(bar, 1);
  ASSERT_NE(win::testing::OpenPullDown(), 0u);
  // As y counts upwards, this point lies near the client's lower left, away from the pull-down
  // that hangs from the bar.
  Click(client, 50, 50);
  Drain();
  EXPECT_EQ(win::testing::OpenPullDown(), 0u);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Menu, PressOnTheBarAndReleaseOverAnItemChoosesIt) {
  RECTL item;
  win::testing::ItemRect(bar, 0, &item);
  // Just the press is pushed, so the pull-down has to open without waiting for the release.
  PushMouse(driver::EventType::ButtonDown, bar, item.xLeft + 5, 5, 1);
  Drain();
  HWND pull = win::testing::OpenPullDown();
  ASSERT_NE(pull, 0u);
  RECTL row;
  // Index 2 in the order 22, 21, 23 is the item with the command 23.
  win::testing::ItemRect(pull, 2, &row);  // "C~PU Settings"
  POINTL at{row.xLeft + 10, row.yBottom + 3};
  // The events below are given relative to the bar, so the point is mapped into its coordinates.
  // It lies below the bar, which makes its y negative.
  WinMapWindowPoints(pull, bar, &at, 1);
  // The native press keeps the events on the frame's window.
  PushMouse(driver::EventType::MouseMove, bar, at.x, at.y);
  PushMouse(driver::EventType::ButtonUp, bar, at.x, at.y, 1);
  Drain();
  const Step want[] = {{WM_COMMAND, kPosted, 23, MAKEULONG(CMDSRC_MENU, TRUE)}, kEnd};
  EXPECT_TRUE(SequenceIs(Commands(), want));
}

TEST_F(Menu, BarAndPullDownPels) {
  RECTL first;
  win::testing::ItemRect(bar, 0, &first);
  SWP b;
  WinQueryWindowPos(bar, &b);
  POINTL origin{0, 0};
  WinMapWindowPoints(bar, frame, &origin, 1);
  EXPECT_EQ(PelAt(frame, origin.x + b.cx - 3, origin.y + b.cy / 2), kPaleGray);  // right of the items
  // The mnemonic underline: a dark run under the first letter, below the text.
  bool underline = false;
  for (LONG y = origin.y + 1; y < origin.y + b.cy / 2 && !underline; ++y) {
    int dark = 0;
    for (LONG x = origin.x + first.xLeft + 8; x < origin.x + first.xLeft + 14; ++x)
      dark += PelAt(frame, x, y) == kBlack;
    underline = dark >= 5;
  }
  EXPECT_TRUE(underline);
  ClickItem(bar, 1);
  HWND pull = win::testing::OpenPullDown();
  ASSERT_NE(pull, 0u);
  RECTL sep;
  ASSERT_TRUE(win::testing::ItemRect(pull, 3, &sep));
  LONG mid = (sep.yBottom + sep.yTop) / 2;
  EXPECT_EQ(PelAt(pull, 20, mid), 0x808080u);
  EXPECT_EQ(PelAt(pull, 20, mid - 1), kWhite);
  EXPECT_EQ(PelAt(pull, 0, 0), kBlack);  // the raised border's dark edge
}

// The pull-down at the desktop's resolution: its rows and its separator's
// lines grow with the scale, as the 96-dpi pull-down magnified.
struct PullSize {
  LONG cx, cy, darkRows;
};

class ScaledMenu : public Menu, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    dpi_ = GetParam();
    Menu::SetUp();
  }
  PullSize HelpPullDown() {
    ClickItem(bar, 1);
    HWND pull = win::testing::OpenPullDown();
    EXPECT_NE(pull, 0u);
    SWP p{};
    WinQueryWindowPos(pull, &p);
    RECTL sep{};
    EXPECT_TRUE(win::testing::ItemRect(pull, 3, &sep));
    LONG dark = 0;
    for (LONG y = sep.yBottom; y < sep.yTop; ++y) dark += PelAt(pull, p.cx / 2, y) == 0x808080u;
    return PullSize{p.cx, p.cy, dark};
  }
};

TEST_P(ScaledMenu, PullDownIsThe96DpiOneMagnified) {
  const uint32_t dpi = GetParam();
  const PullSize got = HelpPullDown();
  // Four text rows and a separator: at 96 dpi 36 pels besides the text
  // (bevels, row padding, the separator row), magnified with the scale.
  const LONG besideText = got.cy - 4 * gpi::SystemFont().height;
  const LONG want = (36 * LONG(dpi) + 48) / 96;
  EXPECT_LE(std::abs(besideText - want), 2) << besideText << " pels besides the text, not about " << want;
  EXPECT_EQ(got.darkRows, LONG(dpi / 96 + (dpi % 96 >= 48)));  // the groove's dark line, one 96-dpi pel thick
}

// The mnemonic's underline: the rows black across the whole of the "S" of
// "~Settings" (its ink leaves the side bearings free), a 96-dpi pel thick.
TEST_P(ScaledMenu, MnemonicUnderlineIsA96DpiPelThick) {
  const LONG s = (LONG(GetParam()) + 48) / 96;
  RECTL first;
  win::testing::ItemRect(bar, 0, &first);
  POINTL origin{0, 0};
  WinMapWindowPoints(bar, frame, &origin, 1);
  LONG left = origin.x + first.xLeft + (first.xRight - first.xLeft - win::TextWidthOf("~Settings")) / 2;
  LONG width = win::TextWidthOf("S"), rows = 0;
  for (LONG y = origin.y + first.yBottom; y < origin.y + first.yTop; ++y) {
    LONG black = 0;
    for (LONG x = left; x < left + width; ++x) black += PelAt(frame, x, y) == kBlack;
    rows += black == width;
  }
  EXPECT_EQ(rows, s);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledMenu, ::testing::Values(96u, 144u, 192u));

}  // namespace
}  // namespace wintest
