// The frame window: layout with and without its controls, positions,
// title bar colours, the system menu, closing from outside, tracking.
#include <csignal>

#include "fixture.h"

namespace wintest {
namespace {

constexpr ULONG kMainFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_TASKLIST | FCF_ICON;
// The client is left out on purpose: it stays in the frame and takes over the room these four give
// up.
constexpr ULONG kControls[4] = {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, FID_MENU};

class Frame : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    frame = MakeFrame(kMainFlags, &client);
    ASSERT_NE(frame, 0u);
    Drain();
    ClearSeen();
  }
  RECTL RectOf(HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  }
  RECTL RectOfChild(ULONG id) { return RectOf(WinWindowFromID(frame, id)); }
  LONG BlackDownTheMiddle(RECTL button, LONG bevel) {
    LONG n = 0;
    for (LONG y = button.yBottom + bevel; y < button.yTop - bevel; ++y) {
      n += PelAt(frame, (button.xLeft + button.xRight) / 2, y) == kBlack;
    }
    return n;
  }
  // The glyph on the maximise button: Maximize is a window with its title
  // line (three lines down the middle), Restore two windows (four).
  const char* MaxButtonGlyph() {
    RECTL both = RectOfChild(FID_MINMAX);
    LONG half = (both.xRight - both.xLeft) / 2;
    LONG lines = BlackDownTheMiddle(RECTL{both.xLeft + half, both.yBottom, both.xRight, both.yTop}, 2);
    return lines == 3 ? "maximize" : lines == 4 ? "restore" : "neither";
  }
  // What the desktop does to the native window, as the driver reports it.
  void Desktop(driver::EventType type, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0) {
    driver::Event e;
    e.type = type;
    e.window = frame;
    e.x = x, e.y = y, e.w = w, e.h = h;
    driver::headless::Push(e);
  }
  void Park(HWND to, HWND* controls) {
    for (int i = 0; i < 4; ++i) WinSetParent(controls[i], to, FALSE);
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(55), MPVOID);
  }
  HWND frame = 0, client = 0;
};

// Compares with EXPECT rather than ASSERT, so one call reports every edge that is off. Failures
// point into this function, and what tells which rectangle was meant.
void ExpectRect(const RECTL& got, const RECTL& want, const char* what) {
  EXPECT_EQ(got.xLeft, want.xLeft) << what;
  EXPECT_EQ(got.yBottom, want.yBottom) << what;
  EXPECT_EQ(got.xRight, want.xRight) << what;
  EXPECT_EQ(got.yTop, want.yTop) << what;
}

// The expected edges are built up from the system values. If t were 20, the system menu would span
// x 4 to 24, the title bar 24 to 356 and the min/max buttons, two squares of t, 356 to 396.
TEST_F(Frame, LaysOutControlsInsideTheSizingBorder) {
  LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  LONG t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  LONG m = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  // Other tests write the border as a plain 4, in numbers such as 396 and 496, so a different
  // width has to stop here first.
  ASSERT_EQ(b, 4);
  ASSERT_GT(t, 10);
  struct {
    ULONG id;
    RECTL want;
  } rows[] = {
      {FID_SYSMENU, {b, 300 - b - t, b + t, 300 - b}},
      {FID_TITLEBAR, {b + t, 300 - b - t, 400 - b - 2 * t, 300 - b}},
      {FID_MINMAX, {400 - b - 2 * t, 300 - b - t, 400 - b, 300 - b}},
      {FID_MENU, {b, 300 - b - t - m, 400 - b, 300 - b - t}},
      {FID_CLIENT, {b, b, 400 - b, 300 - b - t - m}},
  };
  // The temporary string lives until the call has returned, so its c_str() stays valid throughout
  // ExpectRect.
  for (const auto& r : rows) ExpectRect(RectOfChild(r.id), r.want, std::to_string(r.id).c_str());
}

TEST_F(Frame, ParkedControlsLeaveOnlyTheBorderAndComeBack) {
  HWND controls[4];
  for (int i = 0; i < 4; ++i) controls[i] = WinWindowFromID(frame, kControls[i]);
  RECTL before = RectOf(client);
  Park(HWND_OBJECT, controls);
  // With no title bar or menu the client reaches the border on all sides: 400 - 4 = 396 and 300 -
  // 4 = 296.
  ExpectRect(RectOf(client), RECTL{4, 4, 396, 296}, "client without controls");
  for (HWND c : controls) {
    EXPECT_EQ(WinQueryWindow(c, QW_PARENT), HWND_OBJECT);
    EXPECT_FALSE(WinIsWindowVisible(c));
  }
  // WM_SIZE carries the old size first and the new one second, here 396 - 4 = 392 by 296 - 4 =
  // 292.
  const Step hidden[] = {
      {WM_SIZE, kSent, MAKEULONG(before.xRight - before.xLeft, before.yTop - before.yBottom), MAKEULONG(392, 292)},
      {WM_PAINT, kPosted},  // CS_SIZEREDRAW, after the queue is empty
      {WM_ERASEBACKGROUND, kSent},
      kEnd,
  };
  // WM_PAINT comes out of the message loop, so the queue must be drained before comparing. The
  // comparison must also come before the second Park, which resizes the client again.
  Drain();
  EXPECT_TRUE(SequenceIs(SeenBy(client), hidden));

  Park(frame, controls);
  ExpectRect(RectOf(client), before, "client with controls");
  for (HWND c : controls) EXPECT_TRUE(WinIsWindowVisible(c));
  Drain();
  // Height 293 lies three pels below the border's inner edge at 296, which is inside the title
  // bar.
  EXPECT_EQ(PelAt(frame, 200, 300 - 4 - 3), kDarkBlue);  // the title bar is drawn again
}

TEST_F(Frame, SetWindowPosMovesTheNativeWindowAndRelaysTheFrame) {
  // Without SWP_ZORDER the HWND_TOP argument has no effect; just the move and the size count.
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 30, 40, 500, 350, SWP_MOVE | SWP_SIZE));
  driver::headless::WindowInfo info = driver::headless::Window(frame);
  EXPECT_EQ(info.x, 30);
  // The screen is 1024 high, so the expected native y is 1024 - 40 - 350 = 634.
  EXPECT_EQ(info.y, 1024 - 40 - 350);  // the driver counts from the top
  EXPECT_EQ(info.w, 500);
  EXPECT_EQ(info.h, 350);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, 30);
  EXPECT_EQ(swp.y, 40);
  EXPECT_EQ(swp.cx, 500);
  EXPECT_EQ(swp.cy, 350);
  EXPECT_EQ(swp.hwnd, frame);
  EXPECT_TRUE(swp.fl & SWP_SHOW);
  // The client's right edge, 500 - 4 = 496, shows that the size change alone relaid the frame,
  // with no WM_UPDATEFRAME from the test.
  EXPECT_EQ(RectOf(client).xRight, 496);
  // Nine fields of four bytes. The build stops here if a handle or a long were to become eight
  // bytes wide.
  static_assert(sizeof(SWP) == 36);
}

TEST_F(Frame, MaximizeRestoreAndMinimize) {
  // The zero position and size are ignored, because neither SWP_MOVE nor SWP_SIZE is given.
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
  EXPECT_EQ(swp.cx, 1280);
  EXPECT_EQ(swp.cy, 1024);
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE);
  WinQueryWindowPos(frame, &swp);
  EXPECT_FALSE(swp.fl & SWP_MAXIMIZE);
  // Restoring has to bring back the placement from before maximizing, so the frame must keep it
  // while it fills the screen.
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.cx, 400);
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  EXPECT_TRUE(driver::headless::Window(frame).minimized);
  WinQueryWindowPos(frame, &swp);
  EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
  EXPECT_EQ(swp.cx, 400);  // a minimized frame keeps its normal placement
}

// The desktop's own maximise: the frame is maximised as by its button (the
// button turns into Restore, Restore takes it back to where it was), but
// the desktop places it. Its restore takes the state away, and the place
// comes from the desktop.
TEST_F(Frame, TheDesktopsMaximizeAndRestoreAreTheFrames) {
  const driver::headless::WindowInfo before = driver::headless::Window(frame);
  ASSERT_STREQ(MaxButtonGlyph(), "maximize");
  // A desktop that places the frame, and paints it, before it says it maximised it.
  Desktop(driver::EventType::Resized, 0, 0, 1280, 1000);
  Desktop(driver::EventType::Moved, 0, 0);
  Drain();
  Desktop(driver::EventType::Maximized, before.x, before.y, before.w, before.h);
  Drain();
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
  EXPECT_EQ(swp.cx, 1280);
  EXPECT_EQ(swp.cy, 1000);
  EXPECT_STREQ(MaxButtonGlyph(), "restore");
  EXPECT_FALSE(driver::headless::Window(frame).maximized);  // the desktop is not told what it did

  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Drain();
  WinQueryWindowPos(frame, &swp);
  EXPECT_FALSE(swp.fl & SWP_MAXIMIZE);
  ExpectRect(RectOf(frame), RECTL{100, 100, 500, 400}, "restored");
  EXPECT_STREQ(MaxButtonGlyph(), "maximize");

  // Maximised by the desktop and restored by it.
  Desktop(driver::EventType::Maximized, before.x, before.y, before.w, before.h);
  Desktop(driver::EventType::Resized, 0, 0, 1280, 1024);
  Drain();
  EXPECT_STREQ(MaxButtonGlyph(), "restore");
  Desktop(driver::EventType::Resized, 0, 0, 300, 200);
  Drain();
  Desktop(driver::EventType::Unmaximized);
  Drain();
  WinQueryWindowPos(frame, &swp);
  EXPECT_FALSE(swp.fl & SWP_MAXIMIZE);
  EXPECT_EQ(swp.cx, 300);
  EXPECT_STREQ(MaxButtonGlyph(), "maximize");
}

// The frame's own maximise and restore tell the desktop; the desktop's word
// that it keeps the frame maximised, which is our own request coming back,
// changes nothing, and the frame restores to where it was.
TEST_F(Frame, OurMaximizeTellsTheDesktopAndItsEchoKeepsTheRestorePlace) {
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Drain();
  EXPECT_TRUE(driver::headless::Window(frame).maximized);
  Desktop(driver::EventType::Maximized, 0, 0, 1280, 1024);
  Drain();
  EXPECT_STREQ(MaxButtonGlyph(), "restore");
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Drain();
  EXPECT_FALSE(driver::headless::Window(frame).maximized);
  ExpectRect(RectOf(frame), RECTL{100, 100, 500, 400}, "restored");
  // A desktop restore of a frame that is not maximised is no news either.
  Desktop(driver::EventType::Unmaximized);
  Drain();
  ExpectRect(RectOf(frame), RECTL{100, 100, 500, 400}, "after a stray restore");

  // A frame maximised before it first shows is shown maximised.
  FRAMECDATA fcd{sizeof(FRAMECDATA), kMainFlags, 0, 1};
  HWND hidden = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Later", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 2, &fcd, nullptr);
  WinSetWindowPos(hidden, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  WinShowWindow(hidden, TRUE);
  EXPECT_TRUE(driver::headless::Window(hidden).maximized);
  WinDestroyWindow(hidden);
}

TEST_F(Frame, TitleBarIsDarkBlueWhenActiveAndPaleGrayWhenNot) {
  RECTL title = RectOfChild(FID_TITLEBAR);
  LONG y = title.yBottom + 2, x = title.xLeft + 3;
  EXPECT_EQ(PelAt(frame, x, y), kDarkBlue);
  // Where the text falls depends on the font, so the whole title bar is searched and one white pel
  // is enough.
  bool whiteText = false;
  for (LONG tx = title.xLeft; tx < title.xRight; ++tx) {
    for (LONG ty = title.yBottom; ty < title.yTop; ++ty) whiteText |= PelAt(frame, tx, ty) == kWhite;
  }
  EXPECT_TRUE(whiteText);
  HWND other = 0;
  // The second frame starts at x 600, beyond the first one's right edge at 500, so it cannot cover
  // the pels that are read again below.
  HWND second = MakeFrame(kMainFlags, &other, 600, 100, 300, 200);
  WinSetActiveWindow(HWND_DESKTOP, second);
  Drain();
  EXPECT_EQ(PelAt(frame, x, y), kPaleGray);
  // This frame is 200 high, so its title bar is read at 200 - 4 - 2 = 194.
  EXPECT_EQ(PelAt(second, 100, 200 - 4 - 2), kDarkBlue);
}

TEST_F(Frame, TaskListTitleAndIcon) {
  driver::headless::WindowInfo info = driver::headless::Window(frame);
  EXPECT_EQ(info.title, "Frame");
  EXPECT_EQ(info.iconW, 64);
  EXPECT_EQ(info.iconH, 64);
  WinSetWindowText(frame, "Renamed");
  EXPECT_EQ(driver::headless::Window(frame).title, "Renamed");
  char text[16];
  // The returned length leaves out the terminating zero: "Renamed" has 7 letters. Setting the
  // frame's text must reach its title bar control as well.
  EXPECT_EQ(WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof text, text), 7);
  EXPECT_STREQ(text, "Renamed");
}

TEST_F(Frame, SystemMenuCloseReachesTheClientAsClose) {
  HWND sys = WinWindowFromID(frame, FID_SYSMENU);
  Click(sys, 3, 3);
  Drain();
  HWND pull = win::testing::OpenPullDown();
  ASSERT_NE(pull, 0u);
  RECTL close;
  ASSERT_TRUE(win::testing::ItemRect(pull, 6, &close));
  Click(pull, close.xLeft + 5, close.yBottom + 3);
  Drain();
  EXPECT_EQ(win::testing::OpenPullDown(), 0u);
  const Step frameWants[] = {
      {WM_SYSCOMMAND, kPosted, SC_CLOSE, MAKEULONG(CMDSRC_MENU, TRUE)},  // the menu choice
      kEnd,
  };
  std::vector<Seen> f;
  for (const auto& s : SeenBy(frame)) {
    if (s.msg == WM_SYSCOMMAND) f.push_back(s);
  }
  EXPECT_TRUE(SequenceIs(f, frameWants));
  const Step clientWants[] = {
      {WM_MOUSEMOVE, kPosted, kAny, kAny, true},
      {WM_CLOSE, kPosted, 0, 0},  // SC_CLOSE
      kEnd,
  };
  std::vector<Seen> c;
  for (const auto& s : SeenBy(client)) {
    if (s.msg != WM_PAINT && s.msg != WM_ERASEBACKGROUND && s.msg != WM_ACTIVATE && s.msg != WM_SETFOCUS)
      c.push_back(s);
  }
  EXPECT_TRUE(SequenceIs(c, clientWants));
}

TEST_F(Frame, EveryWayOutArrivesAsCloseToTheClient) {
  struct Way {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the frame comes in
    // as the argument.
    void (*trigger)(HWND frame);
  } ways[] = {
      {"desktop close request", [](HWND f) { driver::headless::PushCloseRequest(f); }},
      {"session end", [](HWND) { driver::headless::PushQuit(); }},
      {"SIGTERM", [](HWND) { std::raise(SIGTERM); }},
      {"SIGINT", [](HWND) { std::raise(SIGINT); }},
      {"SIGHUP", [](HWND) { std::raise(SIGHUP); }},
  };
  for (const auto& way : ways) {
    ClearSeen();
    way.trigger(frame);
    QMSG q;
    bool quit = false;
    // Drain cannot be used here, as the test needs to see WinGetMsg return FALSE for WM_QUIT. The
    // limit of 50 turns a stream of messages without a quit into a failed expectation.
    for (int i = 0; i < 50 && !quit; ++i) {
      quit = !WinGetMsg(hab, &q, 0, 0, 0);
      if (!quit) WinDispatchMsg(hab, &q);
    }
    EXPECT_TRUE(quit) << way.name;
    std::vector<Seen> closes;
    for (const auto& s : SeenBy(client)) {
      if (s.msg == WM_CLOSE) closes.push_back(s);
    }
    const Step want[] = {{WM_CLOSE, kPosted, 0, 0}, kEnd};
    EXPECT_TRUE(SequenceIs(closes, want)) << way.name;
  }
}

TEST_F(Frame, TrackFrameMoveFollowsThePointerUntilRelease) {
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  WinStartTimer(hab, client, 4, 10);
  // The three events are queued before anything is dispatched, so the release is already waiting
  // when tracking begins. The pointer goes 30 right and 20 down, which takes the frame from (100,
  // 100) to (130, 80).
  PushMouse(driver::EventType::ButtonDown, title, 20, 5, 1);
  PushMouse(driver::EventType::MouseMove, title, 50, -15);
  PushMouse(driver::EventType::ButtonUp, title, 50, -15, 1);
  Drain();
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_EQ(swp.x, 130);
  EXPECT_EQ(swp.y, 80);
  EXPECT_EQ(driver::headless::Window(frame).x, 130);
  EXPECT_FALSE(driver::headless::PointerCaptured());
}

TEST_F(Frame, SizingBorderDragResizesAndSetsEdgePointers) {
  // The frame is 400 wide, so x 399 is the last column of its right border. The point (0, 0)
  // further down is the bottom left corner, which wants the diagonal pointer.
  PushMouse(driver::EventType::MouseMove, frame, 399, 150);
  Drain();
  EXPECT_EQ(driver::headless::CurrentCursor(), driver::Cursor::SizeWE);
  PushMouse(driver::EventType::MouseMove, frame, 0, 0);
  Drain();
  EXPECT_EQ(driver::headless::CurrentCursor(), driver::Cursor::SizeNESW);
  // Dragging the right edge from 399 to 449 adds 50 to the width and leaves x at 100. The client
  // then ends at 450 - 4 = 446.
  PushMouse(driver::EventType::ButtonDown, frame, 399, 150, 1);
  PushMouse(driver::EventType::MouseMove, frame, 449, 150);
  PushMouse(driver::EventType::ButtonUp, frame, 449, 150, 1);
  Drain();
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_EQ(swp.cx, 450);
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(RectOf(client).xRight, 446);
}

TEST_F(Frame, TitleDoubleClickMaximizesAndRestores) {
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  Click(title, 30, 5);
  Click(title, 30, 5);
  Drain();
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
  // Lets the double click time run out, so that the next click starts a new pair and is not joined
  // to the last one.
  driver::headless::AdvanceClock(1000);
  title = WinWindowFromID(frame, FID_TITLEBAR);
  Click(title, 30, 5);
  Click(title, 30, 5);
  Drain();
  WinQueryWindowPos(frame, &swp);
  EXPECT_FALSE(swp.fl & SWP_MAXIMIZE);
  EXPECT_EQ(swp.cx, 400);
}

TEST_F(Frame, SavePictures) {
  // Pictures are written on request, so an ordinary run leaves no files behind.
  const char* dir = std::getenv("LODESTAT_PNG_OUT");
  if (!dir) GTEST_SKIP() << "set LODESTAT_PNG_OUT to save pictures";
  EXPECT_TRUE(driver::headless::SavePng(frame, (std::string(dir) + "/frame.png").c_str()));
  Click(WinWindowFromID(frame, FID_MENU), 20, 5);
  Drain();
  HWND pull = win::testing::OpenPullDown();
  ASSERT_NE(pull, 0u);
  EXPECT_TRUE(driver::headless::SavePng(pull, (std::string(dir) + "/pulldown.png").c_str()));
}

// The min/max glyphs at the desktop's resolution: their lines are as many
// pels wide as a 96-dpi pel is. Down the middle of each button, inside its
// bevel: the minimize bar is two lines; the maximize window its outline
// above and below and its title line, three.
class ScaledFrame : public Frame, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    dpi_ = GetParam();
    Frame::SetUp();
  }
};

TEST_P(ScaledFrame, MinMaxGlyphLinesFollowTheResolution) {
  const LONG s = (LONG(GetParam()) + 48) / 96;
  RECTL both = RectOfChild(FID_MINMAX);
  LONG half = (both.xRight - both.xLeft) / 2;
  RECTL min{both.xLeft, both.yBottom, both.xLeft + half, both.yTop};
  RECTL max{both.xLeft + half, both.yBottom, both.xLeft + 2 * half, both.yTop};
  EXPECT_EQ(BlackDownTheMiddle(min, 2 * s), 2 * s);
  EXPECT_EQ(BlackDownTheMiddle(max, 2 * s), 3 * s);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledFrame, ::testing::Values(96u, 144u, 192u));

}  // namespace
}  // namespace wintest
