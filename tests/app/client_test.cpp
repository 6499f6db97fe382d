/*
 * Drives the real client window through a headless window system and checks what its messages
 * leave behind: pane geometry, timer counters, profile entries and pels. The base fixture builds
 * the main windows afresh for each test, and the tests then send mouse, timer and command messages
 * straight to the window procedure or push input through the driver. Much of the state checked is
 * the program's own globals, such as sizePercent, dividerY and the redraw flags, so a test sets
 * them before it repaints. Painting happens when the queue is drained, so geometry and screen
 * contents are read after that. Derived fixtures change the start-up calibration or the desktop
 * resolution by acting before the windows exist.
 */
#include "fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "client.h"
#include "clientparts.h"
#include "dos/testing.h"
#include "drives.h"
#include "lodestat.h"
#include "samplersteps.h"
#include "startup.h"
#include "tooltip.h"

// Gives each test a running client of 200 by 101 pels with one drive, C:. At the share of 43254
// the divider then lies at 66, the number many tests below count on.
class ClientTest : public ProgramTest {
 protected:
  // The order matters. The drive must be mounted before creation, because creating the window
  // polls the disks and takes a sample at once. BeforeCreation runs between loading the settings
  // and creating the windows, so a derived fixture can still set what that first sample finds.
  // Boxes recorded while the settings load are dropped, so tests count their own alone.
  void SetUp() override {
    ProgramTest::SetUp();
    UseOneRootDrive();
    ASSERT_EQ(LoadSettings(anchorBlock), 0u);
    boxes.clear();
    BeforeCreation();
    ASSERT_TRUE(WinRegisterClass(anchorBlock, CLIENT_CLASS, ClientWndProc, CS_SIZEREDRAW, 0));
    CreateMainWindows();
    PlaceAndShowWindows();
    SizeClient(200, 101);
  }
  // The window goes first, since the base then closes the profile, the message queue and the
  // anchor block that it uses.
  void TearDown() override {
    WinDestroyWindow(frameWindow);
    ProgramTest::TearDown();
  }
  // A calibration from an earlier run: the first tick does not wait for a sampler.
  virtual void BeforeCreation() {
    calibration = 80000;
    calibrationCopy = 80000.0;
  }

  // Sizes the client itself and leaves the frame alone, so the client need not match the space
  // inside the frame. Draining the queue afterwards lets the paint at the new size finish before a
  // test looks.
  void SizeClient(LONG cx, LONG cy) {
    WinSetWindowPos(clientWindow, HWND_TOP, windowPosition.x, windowPosition.y, cx, cy, SWP_SIZE | SWP_MOVE);
    RunUntilIdle();
  }
  // Dispatches everything queued, paints included.
  static void RunUntilIdle() {
    QMSG msg;
    while (WinPeekMsg(anchorBlock, &msg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(anchorBlock, &msg);
  }
  // Calls the window procedure directly and returns its answer, with no queue or driver in
  // between. Coordinates are client pels with y counted up from the bottom edge.
  static MRESULT Mouse(ULONG msg, ULONG x, ULONG y) {
    return WinSendMsg(clientWindow, msg, MPFROM2SHORT(x, y), MPVOID);
  }
  // Stands for one timer second without waiting for it, so intervals can be counted exactly.
  static void Tick() { WinSendMsg(clientWindow, WM_TIMER, MPFROMSHORT(TIMER_ID), MPVOID); }
  // Invalidating sets no redraw flag. A test that wants the panes drawn anew must set redrawAll or
  // redrawDisks first, otherwise the paint just copies the memory bitmap.
  static void Repaint() {
    InvalidateClient();
    RunUntilIdle();
  }
  // What the frame shows on the screen.
  static std::vector<uint32_t> Screen() { return driver::headless::Framebuffer(frameWindow); }
};

// The CPU pane begins at the divider and the disk pane ends one pel below it: 66 gives 66 and 65.
// At share 0 the disk pane's top stays at 0 and does not become -1. With no drive shown the CPU
// pane starts at 0, yet dividerY keeps the place its share gives, so the split returns when drives
// are shown again.
TEST_F(ClientTest, PanesSplitAtTheDivider) {
  struct {
    ULONG sizePercent;
    bool drivesShown;
    LONG cpuBottom, diskTop;
    ULONG divider;
  } cases[] = {
      {43254, true, 66, 65, 66},                               // (101 * 43254) >> 16
      {0, true, 0, 0, 0},                                      // the CPU pane is the whole client
      {65536, true, 101, 100, 101}, {43254, false, 0, 0, 66},  // no drive shown: the CPU pane takes it all
      {65536, false, 0, 0, 101},
  };
  for (const auto& c : cases) {
    sizePercent = c.sizePercent;
    DiskOptions.allButFloppies = c.drivesShown ? 1 : 0;
    // C: is deselected by itself, so that allButFloppies alone decides whether it is shown.
    DiskOptions.selectedDrives[2] = 0;
    PollDisks(clientWindow);
    Repaint();
    SCOPED_TRACE(testing::Message() << c.sizePercent << (c.drivesShown ? " shown" : " none"));
    EXPECT_EQ(dividerY, c.divider);
    EXPECT_EQ(cpuPane.yBottom, c.cpuBottom);
    EXPECT_EQ(cpuPane.yTop, 101);
    EXPECT_EQ(cpuPane.xRight, 200);
    EXPECT_EQ(diskPane.yBottom, 0);
    EXPECT_EQ(diskPane.yTop, c.diskTop);
    EXPECT_EQ(graphWidth, 200u);
  }
}

// The grip reaches three pels to either side and includes its ends: around 66, both 63 and 69 show
// the sizing cursor, 62 and 70 the arrow.
TEST_F(ClientTest, DividerGripIsThreePels) {
  ASSERT_EQ(dividerY, 66u);
  struct {
    ULONG y;
    driver::Cursor cursor;
  } cases[] = {{66, driver::Cursor::SizeNS},
               {69, driver::Cursor::SizeNS},
               {63, driver::Cursor::SizeNS},
               {70, driver::Cursor::Arrow},
               {62, driver::Cursor::Arrow}};
  for (const auto& c : cases) {
    EXPECT_TRUE(LONGFROMMR(Mouse(WM_MOUSEMOVE, 10, c.y)));
    EXPECT_EQ(driver::headless::CurrentCursor(), c.cursor) << c.y;
  }
}

// Shares within about five percent of either end jump to it. Of 65536 that is 3276.8, so 3277
// becomes 0 and 3278 stays; at the top 62259 becomes 65536 and 62258 stays.
TEST_F(ClientTest, SnapThresholds) {
  struct {
    ULONG in, out;
  } cases[] = {{62258, 62258}, {62259, 65536}, {3278, 3278}, {3277, 0}, {43254, 43254}};
  for (auto c : cases) EXPECT_EQ(SnapToEdges(c.in), c.out) << c.in;
}

// With 1000 pels of height the shares are easy to follow. The divider goes to the pointer itself,
// although it was grabbed two pels higher: 500 * 65536 / 1000 is 32768. At 960 the share would be
// 62914, which is past the snap threshold and becomes 65536.
TEST_F(ClientTest, DragMovesTheDividerAndStoresItAtTheRelease) {
  SizeClient(200, 1000);
  Mouse(WM_MOUSEMOVE, 10, dividerY + 2);
  EXPECT_FALSE(LONGFROMMR(Mouse(WM_BUTTON1DOWN, 10, dividerY + 2)));
  Mouse(WM_MOUSEMOVE, 10, 500);
  EXPECT_EQ(sizePercent, 32768u);
  EXPECT_EQ(dividerY, 500u);
  Mouse(WM_MOUSEMOVE, 10, 960);
  EXPECT_EQ(sizePercent, 65536u) << "near the top edge the divider snaps to it";
  ULONG stored = 0, size = 4;
  PrfQueryProfileData(profileHandle, PROFILE_APP, "size percent", &stored, &size);
  EXPECT_EQ(stored, 43254u) << "nothing is stored before the release";
  Mouse(WM_BUTTON1UP, 10, 960);
  PrfQueryProfileData(profileHandle, PROFILE_APP, "size percent", &stored, &size);
  EXPECT_EQ(stored, 65536u);
  EXPECT_EQ(driver::headless::CurrentCursor(), driver::Cursor::Arrow);
  Mouse(WM_MOUSEMOVE, 10, 300);
  EXPECT_EQ(sizePercent, 65536u) << "after the release moves no longer drag";
}

// A new resolution while the monitor runs: the screen shows what a whole
// repaint at the new scale draws, even where the client keeps its size (a
// bare gauge, whose border is as wide at 100 dpi as at 96).
TEST_F(ClientTest, NewResolutionDrawsTheMonitorAgain) {
  ShowFrameControls(0);
  RunUntilIdle();
  SWP was;
  WinQueryWindowPos(clientWindow, &was);
  std::vector<uint32_t> before = Screen();
  driver::headless::ChangeDpi(100);
  RunUntilIdle();
  SWP now;
  WinQueryWindowPos(clientWindow, &now);
  ASSERT_EQ(now.cx, was.cx);
  ASSERT_EQ(now.cy, was.cy);
  std::vector<uint32_t> after = Screen();
  EXPECT_TRUE(after != before) << "the drive letter is drawn at the new size";
  // Without both flags the repaint would copy the same bitmap again and the comparison would prove
  // nothing.
  redrawAll = 1;
  redrawDisks = 1;
  Repaint();
  EXPECT_TRUE(Screen() == after) << "the screen is not what a whole repaint draws";
}

// The first shown top-level window of the program besides its frame.
static HWND ShownTip() {
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w != NULLHANDLE; w = WinQueryWindow(w, QW_NEXT))
    if (w != frameWindow && WinIsWindowVisible(w)) return w;
  return NULLHANDLE;
}

// An open tooltip at a new resolution is measured and placed again, as one
// opened afresh at that scale over the same point is.
TEST_F(ClientTest, OpenTooltipFollowsANewResolution) {
  WinSendMsg(frameWindow, WM_UPDATEFRAME, MPVOID, MPVOID);
  RunUntilIdle();
  POINTL screen = {60, cpuPane.yBottom + (cpuPane.yTop - cpuPane.yBottom) / 2};
  WinMapWindowPoints(clientWindow, HWND_DESKTOP, &screen, 1);
  // Rests the pointer over one fixed screen point and fires the tooltip's timer by hand. The point
  // is mapped back to the client on each call, because a new resolution may have moved the client
  // beneath it. The driver counts y down from the top of the screen, hence the flip.
  auto rest = [&] {
    POINTL p = screen;
    WinMapWindowPoints(HWND_DESKTOP, clientWindow, &p, 1);
    driver::headless::SetPointer(screen.x, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - screen.y, 0);
    Mouse(WM_MOUSEMOVE, ULONG(p.x), ULONG(p.y));
    WinSendMsg(clientWindow, WM_TIMER, MPFROMSHORT(TIP_TIMER_ID), MPVOID);
    RunUntilIdle();
    return ShownTip();
  };
  auto place = [](HWND w) {
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    return swp;
  };
  HWND tip = rest();
  ASSERT_NE(tip, NULLHANDLE);
  SWP small = place(tip);

  driver::headless::ChangeDpi(192);
  RunUntilIdle();
  ASSERT_EQ(ShownTip(), tip) << "the tooltip stays open";
  SWP got = place(tip);
  EXPECT_GT(got.cy, small.cy * 3 / 2);
  // Hiding and resting again gives the reference placement. The same window handle comes back, so
  // its earlier placement has to be copied into got before this.
  HideTooltip();
  ASSERT_EQ(rest(), tip);
  SWP want = place(tip);
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.cx, want.cx);
  EXPECT_EQ(got.cy, want.cy);
}

// A divider drag that a new resolution interrupts goes on: the divider
// follows the pointer in the client as it now lies, and the release stores it.
TEST_F(ClientTest, DividerDragGoesOnThroughANewResolution) {
  WinSendMsg(frameWindow, WM_UPDATEFRAME, MPVOID, MPVOID);
  RunUntilIdle();
  // Input as the desktop gives it: frame-relative, y down.
  auto push = [](driver::EventType type, LONG clientY) {
    POINTL p = {10, clientY};
    WinMapWindowPoints(clientWindow, frameWindow, &p, 1);
    SWP f;
    WinQueryWindowPos(frameWindow, &f);
    int32_t y = int32_t(f.cy - 1 - p.y);
    if (type == driver::EventType::MouseMove) driver::headless::PushMouseMove(frameWindow, p.x, y);
    if (type == driver::EventType::ButtonDown) driver::headless::PushButtonDown(frameWindow, p.x, y, 1);
    if (type == driver::EventType::ButtonUp) driver::headless::PushButtonUp(frameWindow, p.x, y, 1);
    RunUntilIdle();
  };
  LONG start = LONG(dividerY);
  push(driver::EventType::MouseMove, start);
  push(driver::EventType::ButtonDown, start);
  // The share is cut to a whole number and so is the position taken from it, which can lose a pel.
  // With 101 pels, 50 gives the share 32443, and that gives 49 again.
  push(driver::EventType::MouseMove, start - 40);
  // The paint lays the divider out again from the stored share: within a pel.
  ASSERT_NEAR(LONG(dividerY), start - 40, 1);

  driver::headless::ChangeDpi(192);
  RunUntilIdle();
  RECTL client;
  WinQueryWindowRect(clientWindow, &client);
  // A third of the height is a share of about 21845, far from both snap thresholds, so the divider
  // stays where the pointer leaves it.
  LONG to = client.yTop / 3;
  push(driver::EventType::MouseMove, to);
  push(driver::EventType::ButtonUp, to);
  EXPECT_NEAR(LONG(dividerY), to, 1);
  EXPECT_EQ(sizePercent, SnapToEdges(ULONG(to) * LOADUNIT_FULL / ULONG(client.yTop)));
  ULONG stored = 0, size = 4;
  PrfQueryProfileData(profileHandle, PROFILE_APP, "size percent", &stored, &size);
  EXPECT_EQ(stored, sizePercent);
}

// Creation has already done both jobs and set both counters to 0. With intervals of 5 and 3, the
// third tick polls and restarts the disk counter, and ticks four and five bring it to 2. The fifth
// tick samples and restarts the CPU counter.
TEST_F(ClientTest, FirstTickRunsBothJobsThenEachAtItsInterval) {
  EXPECT_EQ(cpuTickCount, 0) << "creation took a sample at once";
  EXPECT_EQ(diskTickCount, 0) << "creation polled at once";
  EXPECT_EQ(LoadHistory.historyIndex.load(), 1u);
  CpuDisplayOptions.cpuUpdateSeconds = 5;
  DiskDisplayOptions.diskCheckSeconds = 3;
  ULONG probes = dos::testing::ProbeCount(3);
  for (int i = 1; i <= 4; i++) Tick();
  EXPECT_EQ(LoadHistory.historyIndex.load(), 1u);
  EXPECT_EQ(dos::testing::ProbeCount(3), probes + 1) << "the third tick polled";
  Tick();
  EXPECT_EQ(LoadHistory.historyIndex.load(), 2u) << "the fifth tick sampled";
  EXPECT_EQ(cpuTickCount, 0);
  EXPECT_EQ(diskTickCount, 2);
}

TEST_F(ClientTest, DiskSettingsCommandPollsAtOnceAndCountsASecond) {
  LONG cpuTicks = cpuTickCount;
  ULONG probes = dos::testing::ProbeCount(3), probesOpen = 0;
  // The command does not return while the dialog is open, so this hook has to cancel it from
  // inside. The hook captures locals by reference and is therefore cleared before the test ends.
  win::testing::OnDialogShown([&](HWND dlg) {
    probesOpen = dos::testing::ProbeCount(3);
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DSET_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  });
  WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_DISKSETTINGS), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  win::testing::OnDialogShown({});
  EXPECT_EQ(probesOpen, probes);  // the dialog opened, loading polls nothing
  EXPECT_EQ(dos::testing::ProbeCount(3), probes + 1);
  EXPECT_EQ(diskTickCount, 0);
  EXPECT_EQ(cpuTickCount, cpuTicks + 1);
}

// A pink pel set in the memory bitmap behind the window's back serves as a marker. It survives a
// plain repaint and vanishes once the pane is really drawn again.
TEST_F(ClientTest, PaintWithoutRequestOnlyCopiesTheBitmap) {
  POINTL spot = {150, 90};
  GpiSetColor(memoryPS, CLR_PINK);
  GpiSetPel(memoryPS, &spot);
  Repaint();
  EXPECT_EQ(GpiQueryPel(memoryPS, &spot), CLR_PINK) << "nothing was redrawn";
  redrawAll = 1;
  Repaint();
  EXPECT_NE(GpiQueryPel(memoryPS, &spot), CLR_PINK) << "a requested redraw paints the pane again";
  GpiSetPel(memoryPS, &spot);
  SizeClient(201, 101);
  EXPECT_NE(GpiQueryPel(memoryPS, &spot), CLR_PINK) << "a new size gives a new bitmap";
  std::vector<uint32_t> resized = Screen();
  redrawAll = 1;
  redrawDisks = 1;
  Repaint();
  EXPECT_TRUE(resized == Screen()) << "the new bitmap was drawn whole before it reached the screen";
}

// Hidden controls are not destroyed: they are moved under HWND_OBJECT, and the second double click
// gives the same windows back to the frame.
TEST_F(ClientTest, DoubleClickTogglesTheFrameControls) {
  Mouse(WM_BUTTON1DBLCLK, 10, 90);
  EXPECT_EQ(CpuDisplayOptions.showTitleBar, 0u);
  for (HWND control : frameControls) EXPECT_EQ(WinQueryWindow(control, QW_PARENT), HWND_OBJECT);
  Mouse(WM_BUTTON1DBLCLK, 10, 90);
  EXPECT_EQ(CpuDisplayOptions.showTitleBar, 1u);
  for (HWND control : frameControls) EXPECT_EQ(WinQueryWindow(control, QW_PARENT), frameWindow);
}

// A click exactly on the divider does not count as below it. The report also has to wait until a
// running drag is released.
TEST_F(ClientTest, Button2DoubleClickReportsOnlyBelowTheDivider) {
  boxAnswer = MBID_CANCEL;
  EXPECT_FALSE(LONGFROMMR(Mouse(WM_BUTTON2DBLCLK, 100, dividerY)));
  EXPECT_TRUE(boxes.empty());
  Mouse(WM_MOUSEMOVE, 100, dividerY);
  Mouse(WM_BUTTON1DOWN, 100, dividerY);
  EXPECT_FALSE(LONGFROMMR(Mouse(WM_BUTTON2DBLCLK, 100, 20))) << "ignored while the divider is dragged";
  EXPECT_TRUE(boxes.empty());
  Mouse(WM_BUTTON1UP, 100, dividerY);
  EXPECT_TRUE(LONGFROMMR(Mouse(WM_BUTTON2DBLCLK, 100, 20)));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Drive Status for C:");
}

// The command only posts WM_CLOSE. SetUp left the queue empty, so it is the first message found,
// and WinGetMsg returns FALSE when it takes the WM_QUIT that follows.
TEST_F(ClientTest, ExitClosesThroughTheDefaultProcedure) {
  WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  QMSG msg;
  ASSERT_TRUE(WinPeekMsg(anchorBlock, &msg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.msg, (ULONG)WM_CLOSE);
  EXPECT_EQ(msg.hwnd, clientWindow);
  WinDispatchMsg(anchorBlock, &msg);
  EXPECT_FALSE(WinGetMsg(anchorBlock, &msg, NULLHANDLE, 0, 0)) << "WM_CLOSE became WM_QUIT";
}

TEST_F(ClientTest, FrameSitsAtItsStoredPlaceOnTheScreen) {
  driver::headless::WindowInfo native = driver::headless::Window(frameWindow);
  ASSERT_TRUE(native.exists);
  EXPECT_TRUE(native.visible);
  EXPECT_EQ(native.title, "Lodestat");
  EXPECT_EQ(native.x, 2);
  EXPECT_EQ(native.w, 320);
  EXPECT_EQ(native.h, 512);
  EXPECT_EQ(native.y, 1024 - 2 - 512) << "bottom edge 2 pels above the screen's";
}

// A first start: no calibration yet. The sampler is started only once the
// first tick sleeps waiting for it, so a tick that did not wait finds none.
class FirstStartTest : public ClientTest {
 protected:
  std::thread starter;
  std::atomic<bool> stopStarter{false};

  // Replaces the base's ready calibration with none and puts the clock under the test's control.
  // In this mode a sleep moves the clock forward, so time passes 5500 only if the first tick
  // really waits. The thread must be running before the windows are created, since creation blocks
  // in that wait.
  void BeforeCreation() override {
    SetCalibration(0);
    dos::testing::UseVirtualClock(5000);
    dos::testing::SetSleepMode(dos::testing::SleepMode::Advance);
    starter = std::thread([this] {
      // Sleeps in real time, so that watching the virtual clock does not itself advance it.
      while (!stopStarter && dos::testing::PeekClock() < 5500)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (stopStarter) return;
      MPAFFINITY all = {}, one = {};
      DosQueryThreadAffinity(AFNTY_THREAD, &all);
      // Picks the lowest processor this thread may use. The mask is held in 32-bit words, so
      // processor 35 would be bit 3 of mask[1].
      for (ULONG cpu = 0; cpu < 64 && one.mask[0] == 0 && one.mask[1] == 0; cpu++)
        if (all.mask[cpu / 32] & (1u << (cpu % 32))) one.mask[cpu / 32] = 1u << (cpu % 32);
      DosSetThreadAffinity(&one);  // one counting loop, inherited by the sampler
      dos::testing::AutoAdvance(1, 20);
      TID tid;
      DosCreateThread(&tid, SamplerThread, 0, CREATE_READY, 4096);
    });
  }
  // The flag is set before the join, or a clock that never reached 5500 would keep the thread
  // looping forever. Once it is joined no new sampler can start, so the sampler is stopped next,
  // before the real clock returns.
  void TearDown() override {
    stopStarter = true;
    starter.join();
    StopSampler();
    dos::testing::UseRealClock();
    ClientTest::TearDown();
  }
};

TEST_F(FirstStartTest, FirstSampleWaitsForTheStartUpCalibration) {
  EXPECT_NE(calibration.load(), 0u) << "the window was created before the sampler had a calibration";
  EXPECT_EQ(LoadHistory.historyIndex.load(), 1u);
}

// The drive letters on the bars are the system font's, so at twice the
// resolution they are twice the size on the screen, and twice as far from
// the bar's base: the same monitor, at 96 dpi and then at 192.
TEST_F(ClientTest, DriveLettersAtTwiceTheResolutionAreTwiceTheSize) {
  // The ink of the letters on the disk pane, in client pels from the bottom left.
  auto letterInk = [] {
    RunUntilIdle();
    SWP frame{};
    WinQueryWindowPos(frameWindow, &frame);
    POINTL origin{0, 0};
    WinMapWindowPoints(clientWindow, frameWindow, &origin, 1);
    std::vector<uint32_t> screen = Screen();
    // Starts inside out, so the first black pel sets all four edges. If none is found the left
    // edge stays beyond the right, which the callers' ASSERT_LE catches.
    RECTL ink{diskPane.xRight, diskPane.yTop, diskPane.xLeft - 1, diskPane.yBottom - 1};
    for (LONG y = diskPane.yBottom; y < diskPane.yTop; ++y)
      for (LONG x = diskPane.xLeft; x < diskPane.xRight; ++x) {
        // Window coordinates count up from the bottom and the frame's pels come row by row from
        // the top.
        LONG row = frame.cy - 1 - (origin.y + y);
        EXPECT_TRUE(row >= 0 && row < frame.cy && origin.x + x < frame.cx) << "the client is not all shown";
        if (screen[size_t(row) * size_t(frame.cx) + size_t(origin.x + x)] != 0x000000) continue;
        ink = RECTL{std::min(ink.xLeft, x), std::min(ink.yBottom, y), std::max(ink.xRight, x), std::max(ink.yTop, y)};
      }
    return ink;
  };
  // A frame large enough for the client at both.
  auto show = [this](LONG cx, LONG cy) {
    WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, 800, 800, SWP_SIZE | SWP_MOVE);
    SizeClient(cx, cy);
  };
  show(200, 101);
  const RECTL at96 = letterInk();
  ASSERT_LE(at96.xLeft, at96.xRight) << "no letter at 96 dpi";
  // The resolution is read when the session opens, so the whole fixture is taken down and set up
  // again at 192. The framework's own TearDown then ends this second session.
  TearDown();
  dpi_ = 192;
  SetUp();
  show(400, 202);
  const RECTL at192 = letterInk();
  ASSERT_LE(at192.xLeft, at192.xRight) << "no letter at 192 dpi";
  // The ink's edges are the outermost black pels themselves, so a width or height needs one more
  // than their difference.
  const LONG w96 = at96.xRight - at96.xLeft + 1, h96 = at96.yTop - at96.yBottom + 1;
  const LONG w192 = at192.xRight - at192.xLeft + 1, h192 = at192.yTop - at192.yBottom + 1;
  // Hinting fits each size to its own grid: a pel or two either way.
  EXPECT_NEAR(w192, 2 * w96, 2);
  EXPECT_NEAR(h192, 2 * h96, 2);
  EXPECT_NEAR(at192.xLeft - diskPane.xLeft, 2 * at96.xLeft, 2) << "from the side";
  EXPECT_NEAR(at192.yBottom - diskPane.yBottom, 2 * at96.yBottom, 2) << "from the base";
}

// The tooltip's frame is a window border wide: one pel at 96 dpi, two at 192.
class ScaledClient : public ClientTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // The resolution has to be set first, because the base SetUp opens the session with it.
  void SetUp() override {
    dpi_ = GetParam();
    ClientTest::SetUp();
  }
};

TEST_P(ScaledClient, TooltipFrameIsABorderWide) {
  // The scale rounded to a whole number: (96 + 48) / 96 is 1 and (192 + 48) / 96 is 2. It sizes
  // the client and is also the border width expected below.
  const LONG s = LONG(GetParam() + 48) / 96;
  WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, 800, 800, SWP_SIZE | SWP_MOVE);
  SizeClient(200 * s, 101 * s);
  POINTL at{50 * s, 20 * s}, screen = at;  // on the bar
  WinMapWindowPoints(clientWindow, HWND_DESKTOP, &screen, 1);
  driver::headless::SetPointer(screen.x, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - screen.y, 0);
  TooltipPointerMoved(at.x, at.y);
  TooltipTimer();
  RunUntilIdle();
  HWND tip = NULLHANDLE;
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w != NULLHANDLE; w = WinQueryWindow(w, QW_NEXT))
    if (WinQueryWindow(w, QW_OWNER) == clientWindow && WinIsWindowVisible(w)) tip = w;
  ASSERT_NE(tip, NULLHANDLE) << "no tooltip shown";
  SWP size{};
  WinQueryWindowPos(tip, &size);
  std::vector<uint32_t> pels = driver::headless::Framebuffer(tip);
  ASSERT_EQ(pels.size(), size_t(size.cx) * size_t(size.cy));
  // Counts pels inward from an edge for as long as they match the corner pel, which belongs to the
  // frame. The count is the border's thickness on that side, and the bounds check ends it at the
  // far edge if the colour never changes.
  auto run = [&](LONG x, LONG y, LONG dx, LONG dy) {  // top-left origin
    LONG n = 0;
    while (x >= 0 && y >= 0 && x < size.cx && y < size.cy && pels[size_t(y) * size_t(size.cx) + size_t(x)] == pels[0])
      ++n, x += dx, y += dy;
    return n;
  };
  EXPECT_EQ(run(0, size.cy / 2, 1, 0), s) << "left";
  EXPECT_EQ(run(size.cx - 1, size.cy / 2, -1, 0), s) << "right";
  EXPECT_EQ(run(size.cx / 4, 0, 0, 1), s) << "top";
  EXPECT_EQ(run(size.cx / 4, size.cy - 1, 0, -1), s) << "bottom";
  HideTooltip();
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledClient, ::testing::Values(96u, 192u));
