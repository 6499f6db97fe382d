// Stored placements at start-up: whatever the profile holds (huge, negative
// or off-screen values, a screen since made smaller), the frame comes up no
// larger than the screen, no smaller than its smallest size, with its title
// bar on the screen, and the client inside it.
#include <climits>

#include "fixture.h"

#include "client.h"
#include "startup.h"

namespace {

class PlacementTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UseOneRootDrive();
    ASSERT_EQ(LoadSettings(anchorBlock), 0u);
    calibration = 80000;  // no wait for a sampler in the first tick
    calibrationCopy = 80000.0;
    ASSERT_TRUE(WinRegisterClass(anchorBlock, CLIENT_CLASS, ClientWndProc, CS_SIZEREDRAW, 0));
  }
  static LONG Sys(LONG index) { return WinQuerySysValue(HWND_DESKTOP, index); }
};

TEST_F(PlacementTest, StoredPlacementsComeUpOnTheScreen) {
  const LONG cxScreen = Sys(SV_CXSCREEN), cyScreen = Sys(SV_CYSCREEN);
  const LONG smallest = 2 * Sys(SV_CYTITLEBAR) + 2 * Sys(SV_CXSIZEBORDER);
  const LONG shown = smallest + Sys(SV_CYTITLEBAR);  // across, at either side
  const LONG lowestY = Sys(SV_CYTITLEBAR) + Sys(SV_CYSIZEBORDER);
  struct {
    const char* what;
    LONG x, y, cx, cy;  // stored
    LONG wantX, wantY, wantCx, wantCy;
  } cases[] = {
      {"on the screen", 2, 2, 320, 512, 2, 2, 320, 512},
      {"huge", 0, 0, 100000, 100000, 0, 0, cxScreen, cyScreen},
      {"largest", 0, 0, INT_MAX, INT_MAX, 0, 0, cxScreen, cyScreen},
      {"right of the screen", 3000, 100, 320, 512, cxScreen - shown, 100, 320, 512},
      {"above the screen", 100, 2000, 320, 512, 100, cyScreen - 512, 320, 512},
      {"far left and below", -5000, -5000, 320, 512, shown - 320, lowestY - 512, 320, 512},
      {"negative size", 10, 10, -50, 0, 10, 10, smallest, smallest},
      {"smallest values", INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, lowestY - smallest, smallest, smallest},
  };
  for (const auto& c : cases) {
    framePosition.x = c.x, framePosition.y = c.y, framePosition.cx = c.cx, framePosition.cy = c.cy;
    windowPosition.x = c.x, windowPosition.y = c.y, windowPosition.cx = c.cx, windowPosition.cy = c.cy;
    CreateMainWindows();
    PlaceAndShowWindows();
    SWP frame, client;
    WinQueryWindowPos(frameWindow, &frame);
    WinQueryWindowPos(clientWindow, &client);
    EXPECT_EQ(frame.x, c.wantX) << c.what;
    EXPECT_EQ(frame.y, c.wantY) << c.what;
    EXPECT_EQ(frame.cx, c.wantCx) << c.what;
    EXPECT_EQ(frame.cy, c.wantCy) << c.what;
    EXPECT_GE(client.x, 0) << c.what;
    EXPECT_GE(client.y, 0) << c.what;
    EXPECT_LE(client.x + client.cx, frame.cx) << c.what;
    EXPECT_LE(client.y + client.cy, frame.cy) << c.what;
    WinDestroyWindow(frameWindow);
  }
}

// The exit stores the place a maximised frame is restored to, and the
// client's place inside it, also when the frame is minimised as well; a
// minimised frame is not shown again for it.
TEST_F(PlacementTest, TheExitStoresThePlaceAFrameIsRestoredTo) {
  struct {
    const char* what;
    ULONG states[2];  // applied in order
    bool onScreen;    // after the placements are read
  } cases[] = {
      {"maximised", {SWP_MAXIMIZE, 0}, true},
      {"maximised, then minimised", {SWP_MAXIMIZE, SWP_MINIMIZE}, false},
      {"minimised", {SWP_MINIMIZE, 0}, false},
  };
  const LONG border = Sys(SV_CXSIZEBORDER);
  for (const auto& c : cases) {
    framePosition.x = 200, framePosition.y = 150, framePosition.cx = 320, framePosition.cy = 512;
    CreateMainWindows();
    PlaceAndShowWindows();
    for (ULONG fl : c.states)
      if (fl) WinSetWindowPos(frameWindow, NULLHANDLE, 0, 0, 0, 0, fl);
    StoreRestoredPlacement();
    EXPECT_EQ(framePosition.x, 200) << c.what;
    EXPECT_EQ(framePosition.y, 150) << c.what;
    EXPECT_EQ(framePosition.cx, 320) << c.what;
    EXPECT_EQ(framePosition.cy, 512) << c.what;
    EXPECT_TRUE(framePosition.fl & SWP_SHOW) << c.what;
    // The client as the restored frame lays it out, inside its border, below its title and menu bars.
    EXPECT_EQ(windowPosition.x, border) << c.what;
    EXPECT_EQ(windowPosition.y, border) << c.what;
    EXPECT_EQ(windowPosition.cx, 320 - 2 * border) << c.what;
    EXPECT_EQ(windowPosition.cy, 512 - 2 * border - Sys(SV_CYTITLEBAR) - Sys(SV_CYMENU)) << c.what;
    driver::headless::WindowInfo shown = driver::headless::Window(frameWindow);
    EXPECT_EQ(shown.visible && !shown.minimized, c.onScreen) << c.what;
    WinDestroyWindow(frameWindow);
  }
}

}  // namespace
