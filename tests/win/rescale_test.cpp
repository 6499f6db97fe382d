// A change of the desktop's resolution while windows are open: each open
// window looks as if it had been made at the new scale (the oracle is the
// same window made afresh after the change), frames keep their size in
// device pels, dialogs and boxes their top-left corner, and nothing the
// user typed or opened is lost.
#include <string>
#include <vector>

#include "fixture.h"
#include "lodestat.h"
#include "win/dialog.h"

namespace wintest {
namespace {

class Rescale : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    // Room for every dialog at 192 dpi where its template puts it.
    driver::headless::SetScreenSize(2560, 2048);
  }
  // Drains the queue after the change, so that a caller can read positions straight away and finds
  // whatever the change posted already handled.
  void ChangeDpi(uint32_t dpi) {
    driver::headless::ChangeDpi(dpi);
    Drain();
  }
};

// The result of the query is dropped; with swp zeroed first, a failed query gives zeros rather
// than stray values.
SWP PosOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return swp;
}

// The origin is at the bottom left and y is the lower edge, so a window that grows downward from a
// fixed top must lower its y. At y 600 and 200 high the top is 800; grown to 400 high, y has to
// become 400.
LONG TopOf(const SWP& s) { return s.y + s.cy; }

MRESULT PlainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefDlgProc(hwnd, msg, mp1, mp2); }

// Each dialog is changed from 96 to 192 dpi while open, then compared with the same template
// loaded afresh at 192, control by control.
TEST_F(Rescale, OpenDialogIsPlacedAsIfBuiltAtTheNewScale) {
  for (ULONG id : {IDD_DISKDISPLAY, IDD_DISKSETTINGS, IDD_CPUSETTINGS, IDD_COLORS, IDD_CPUDISPLAY, IDD_PRODUCTINFO}) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, PlainDlgProc, NULLHANDLE, id, nullptr);
    ASSERT_NE(dlg, NULLHANDLE) << id;
    WinShowWindow(dlg, TRUE);
    // Moved by the user, so the template's place alone cannot be the answer.
    WinSetWindowPos(dlg, 0, 40, 600, 0, 0, SWP_MOVE);
    // Kept for a comparison of handles after the change: the dialog must move and resize the
    // controls it has, since new ones would lose their contents.
    std::vector<HWND> controls = win::ControlsOf(dlg);
    ASSERT_FALSE(controls.empty());
    WinSetWindowText(controls.front(), "12");
    // Read back rather than taken as "12", because the first control differs from dialog to dialog
    // and may show something else than it was given.
    char typed[64] = "";
    WinQueryWindowText(controls.front(), sizeof typed, typed);
    SWP before = PosOf(dlg);

    ChangeDpi(192);
    SWP after = PosOf(dlg);
    EXPECT_EQ(after.x, before.x) << id;
    EXPECT_EQ(TopOf(after), TopOf(before)) << id;
    EXPECT_EQ(win::ControlsOf(dlg), controls) << id;
    char text[64] = "";
    WinQueryWindowText(controls.front(), sizeof text, text);
    EXPECT_STREQ(text, typed) << id;

    HWND fresh = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, PlainDlgProc, NULLHANDLE, id, nullptr);
    ASSERT_NE(fresh, NULLHANDLE);
    SWP want = PosOf(fresh);
    // Keeps the oracle honest: if neither dialog had scaled, the equalities below would still
    // hold. A dialog 300 wide must come out wider than 450.
    EXPECT_GT(after.cx, before.cx * 3 / 2) << id;
    EXPECT_EQ(after.cx, want.cx) << id;
    EXPECT_EQ(after.cy, want.cy) << id;
    std::vector<HWND> wanted = win::ControlsOf(fresh);
    // An assertion that stops the test, since the loop below indexes both lists by the same i.
    ASSERT_EQ(wanted.size(), controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
      SWP got = PosOf(controls[i]), exp = PosOf(wanted[i]);
      EXPECT_EQ(got.x, exp.x) << id << " control " << i;
      EXPECT_EQ(got.y, exp.y) << id << " control " << i;
      EXPECT_EQ(got.cx, exp.cx) << id << " control " << i;
      EXPECT_EQ(got.cy, exp.cy) << id << " control " << i;
    }
    WinDestroyWindow(fresh);
    WinDestroyWindow(dlg);
    // The next dialog must be opened at 96 again, or its change to 192 would be none and the check
    // on growth would fail.
    ChangeDpi(96);
  }
}

// Rows of the active title bar's dark blue down a column of the frame.
LONG DarkBlueRows(HWND frame, LONG x) {
  // Rows run from the frame's bottom to its top. A pel of another color, such as caption text, is
  // not counted, so the caller's column must miss the text and the buttons.
  SWP s = PosOf(frame);
  LONG rows = 0;
  for (LONG y = 0; y < s.cy; ++y) rows += driver::headless::Pixel(frame, x, y) == kDarkBlue;
  return rows;
}

TEST_F(Rescale, FrameKeepsItsSizeAndItsBarsGrow) {
  HWND client = 0;
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SIZEBORDER,
                         &client, 100, 100, 500, 400);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  Drain();
  SWP before = PosOf(frame);
  LONG x = before.cx / 2;
  LONG title96 = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  EXPECT_EQ(DarkBlueRows(frame, x), title96);
  SWP menu96 = PosOf(WinWindowFromID(frame, FID_MENU));

  ChangeDpi(192);
  SWP after = PosOf(frame);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.cy, before.cy);
  LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), menuH = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  // The height follows the font, so it need not double exactly; two pels are allowed. A bar of 20
  // must reach at least 38.
  EXPECT_GE(title, 2 * title96 - 2);
  EXPECT_EQ(DarkBlueRows(frame, x), title);
  SWP menu = PosOf(WinWindowFromID(frame, FID_MENU));
  EXPECT_EQ(menu.cy, menuH);
  EXPECT_GE(menu.cy, 2 * menu96.cy - 2);
  SWP c = PosOf(client);
  EXPECT_EQ(c.x, border);
  // The client gets what the unchanged frame leaves. With borders of 8 and two bars of 40, a frame
  // 400 high leaves 400 - 16 - 40 - 40 = 304.
  EXPECT_EQ(c.cy, after.cy - 2 * border - title - menuH);

  // Back at 96 every bar is as it was.
  ChangeDpi(96);
  EXPECT_EQ(DarkBlueRows(frame, x), title96);
  EXPECT_EQ(PosOf(WinWindowFromID(frame, FID_MENU)).cy, menu96.cy);
}

TEST_F(Rescale, OpenPullDownTakesItsNewSizeUnderItsItem) {
  HWND client = 0;
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_MENU | FCF_SIZEBORDER, &client, 100, 100, 500, 400);
  HWND bar = WinWindowFromID(frame, FID_MENU);
  // Asks for the item's rectangle at every call, so the same click finds the item at either scale.
  auto open = [&] {
    RECTL item{};
    EXPECT_TRUE(win::testing::ItemRect(bar, 1, &item));
    Click(bar, (item.xLeft + item.xRight) / 2, (item.yBottom + item.yTop) / 2);
    Drain();
    return win::testing::OpenPullDown();
  };
  HWND pull = open();
  ASSERT_NE(pull, NULLHANDLE);
  SWP small = PosOf(pull);

  ChangeDpi(192);
  ASSERT_EQ(win::testing::OpenPullDown(), pull) << "the menu stays open";
  // Taken before Escape closes the menu; the fresh pull-down to compare with can be opened after
  // that.
  SWP got = PosOf(pull);
  EXPECT_GT(got.cy, small.cy * 3 / 2);
  // As the same pull-down opened afresh at this scale.
  Key(driver::KeyEscape);
  Drain();
  HWND again = open();
  ASSERT_NE(again, NULLHANDLE);
  SWP want = PosOf(again);
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.cx, want.cx);
  EXPECT_EQ(got.cy, want.cy);
}

TEST_F(Rescale, MessageBoxIsLaidOutAgainKeepingItsCorner) {
  const char* text = "A text long enough to wrap over more than one line of the box, so that the wrap follows the font.";
  SWP before{}, after{}, want{};
  // WinMessageBox does not return until the box is answered, so the move, the change of scale and
  // both measurements happen in this callback. Enter then ends the box with its default button,
  // OK.
  win::testing::OnMessageBoxShown([&](HWND box) {
    WinSetWindowPos(box, 0, 30, 500, 0, 0, SWP_MOVE);
    before = PosOf(box);
    ChangeDpi(192);
    after = PosOf(box);
    Key(driver::KeyEnter);
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Caption", 1, MB_OKCANCEL | MB_INFORMATION), MBID_OK);
  win::testing::OnMessageBoxShown([&](HWND box) {
    want = PosOf(box);
    Key(driver::KeyEnter);
  });
  // The scale is still 192 here, so this second box, left where it was put, gives the size wanted.
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Caption", 1, MB_OKCANCEL | MB_INFORMATION);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(TopOf(after), TopOf(before));
  EXPECT_GT(after.cy, before.cy * 3 / 2);
  EXPECT_EQ(after.cx, want.cx);
  EXPECT_EQ(after.cy, want.cy);
}

TEST_F(Rescale, TheSameResolutionAgainChangesNothing) {
  HWND client = 0;
  MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
  Drain();
  // Forgets the messages from making the frame, so that what is seen below stems from the event.
  ClearSeen();
  driver::Event e;
  e.type = driver::EventType::ScaleChanged;
  // No ChangeDpi goes before the event, so the resolution is the one the windows already have, and
  // they must not be told of new system values.
  driver::headless::Push(e);
  Drain();
  for (const Seen& s : SeenBy(0)) EXPECT_NE(s.msg, ULONG(WM_SYSVALUECHANGED)) << Describe(s);
}

}  // namespace
}  // namespace wintest
