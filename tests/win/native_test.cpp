// What the window core tells the driver about native windows beyond their
// place and pels: owners (transient windows on the desktop), pull-downs as
// pop-ups, and the loss of the display.
#include "fixture.h"

namespace wintest {
namespace {

namespace hl = driver::headless;

class Native : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER, &client);
    ASSERT_NE(frame, 0u);
    Drain();
  }
  HWND frame = 0, client = 0;
};

TEST_F(Native, OwnedTopLevelWindowsNameTheOwnersTopLevelWindow) {
  EXPECT_EQ(hl::Window(frame).owner, 0u);
  uint32_t boxOwner = 99;
  win::testing::OnMessageBoxShown([&](HWND box) {
    boxOwner = hl::Window(box).owner;
    Key(driver::KeyEnter);
  });
  // Owned by the client, a child: the native owner is the frame around it.
  WinMessageBox(HWND_DESKTOP, client, "text", "caption", 1, MB_OK);
  EXPECT_EQ(boxOwner, frame);

  HWND other = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "other", WS_VISIBLE, 10, 10, 50, 50, HWND_DESKTOP, HWND_TOP, 7,
                               nullptr, nullptr);
  ASSERT_NE(other, 0u);
  EXPECT_EQ(hl::Window(other).owner, 0u) << "the desktop owns nothing on the desktop";
  EXPECT_TRUE(WinSetOwner(other, client));
  EXPECT_EQ(hl::Window(other).owner, frame);
  EXPECT_TRUE(WinSetOwner(other, NULLHANDLE));
  EXPECT_EQ(hl::Window(other).owner, 0u);
  EXPECT_FALSE(hl::Window(other).popup);
}

TEST_F(Native, PullDownsArePopUpsOfTheFrame) {
  HWND bar = WinWindowFromID(frame, FID_MENU);
  RECTL r;
  ASSERT_TRUE(win::testing::ItemRect(bar, 0, &r));
  Click(bar, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
  Drain();
  HWND pull = win::testing::OpenPullDown();
  ASSERT_NE(pull, 0u);
  EXPECT_TRUE(hl::Window(pull).popup);
  EXPECT_EQ(hl::Window(pull).owner, frame);
  EXPECT_FALSE(hl::Window(frame).popup);
}

MRESULT EXPENTRY PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A top-level window that is not a frame (a tooltip) floats: an overlay,
// neither a pop-up that holds the pointer nor a window the desktop focuses;
// showing it, even on top, leaves the active window and the focus alone.
TEST_F(Native, TopLevelWindowsThatAreNotFramesAreOverlays) {
  ASSERT_TRUE(WinRegisterClass(0, "Tip", PlainProc, 0, 0));
  HWND tip = WinCreateWindow(HWND_DESKTOP, "Tip", "", 0, 20, 20, 60, 20, client, HWND_TOP, 0, nullptr, nullptr);
  ASSERT_NE(tip, 0u);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  Drain();
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  uint32_t raises = hl::Window(frame).raises;
  WinSetWindowPos(tip, HWND_TOP, 30, 30, 60, 20, SWP_MOVE | SWP_SHOW | SWP_ZORDER);
  Drain();
  EXPECT_TRUE(hl::Window(tip).overlay);
  EXPECT_FALSE(hl::Window(tip).popup);
  EXPECT_FALSE(hl::Window(frame).overlay);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), focus);
  EXPECT_EQ(hl::Window(frame).raises, raises);
}

// Focus events come late: after the program activated the second frame, the
// window manager still reports the focus passing through the first. Each is
// followed, but none is answered with a request to raise and focus, which
// the manager would report back in turn, and on for ever.
TEST_F(Native, LateFocusEventsAreFollowedWithoutNewRequests) {
  HWND client2 = 0;
  HWND other = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, &client2, 300, 100);
  ASSERT_NE(other, 0u);
  WinSetActiveWindow(HWND_DESKTOP, other);
  Drain();
  uint32_t raisesFrame = hl::Window(frame).raises, raisesOther = hl::Window(other).raises;
  for (HWND top : {frame, other, frame, other}) {
    driver::Event e;
    e.type = driver::EventType::FocusGained;
    e.window = top;
    hl::Push(e);
  }
  Drain();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client2);
  EXPECT_EQ(hl::Window(frame).raises, raisesFrame);
  EXPECT_EQ(hl::Window(other).raises, raisesOther);
}

TEST_F(Native, ALostDisplayEndsTheLoopAndTheSessionFails) {
  driver::Event lost;
  lost.type = driver::EventType::DisplayLost;
  hl::Push(lost);
  QMSG q;
  int dispatched = 0;
  while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0) && dispatched < 1000) WinDispatchMsg(hab, &q), ++dispatched;
  EXPECT_LT(dispatched, 1000) << "WM_QUIT never came";
  // The windows can still be asked and destroyed: the shutdown reads them.
  SWP swp;
  EXPECT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_TRUE(WinDestroyWindow(frame));
  WinDestroyMsgQueue(hmq);
  hmq = 0;
  EXPECT_FALSE(WinTerminate(hab));
  EXPECT_EQ(WinGetLastError(hab), static_cast<ERRORID>(PMERR_DISPLAY_NOT_AVAILABLE));
  // The next session starts afresh.
  hab = WinInitialize(0);
  ASSERT_NE(hab, 0u);
  EXPECT_TRUE(WinTerminate(hab));
  hab = 0;
}

}  // namespace
}  // namespace wintest
