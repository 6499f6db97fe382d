// The headless driver: scripted input, waiting and waking, presented pixels.
#include "driver/headless/headless.h"
#include "signalwake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace driver;
namespace hl = driver::headless;

// Drives the headless driver through its function table, while the hl:: functions inject input and
// read back what the driver recorded. Pushed input queues up and comes out of wait_event; calls on
// the table show up in Window, Framebuffer, Presents and Tones. That state belongs to the process
// and not to one Driver value, so the fixture resets it both before opening and after closing. A
// test that closes the driver itself has to open it again before using windows or input.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset();
    d = DriverWithDefaults(headlessDriver);
    char why[64] = {};
    ASSERT_TRUE(d.open(why, sizeof why)) << why;
  }
  void TearDown() override {
    d.close();
    hl::Reset();
  }
  Driver d{};
};

// One row of the fields compared per event. The window is left out because it follows from the
// type: 0 for Quit, 3 for the rest.
struct Expected {
  EventType type;
  int32_t x, y;
  uint32_t button, buttons, key, mods;
  const char* text;
};

TEST_F(Headless, EventsComeBackInPushOrderWithTheirFields) {
  ASSERT_TRUE(d.create_window(3, 100, 200, 50, 40, "w"));
  hl::PushMouseMove(3, 5, 6);
  // Button n holds bit n - 1 of buttons. Pressing 1 gives 1, pressing 2 as well gives 3, and
  // releasing 1 leaves 2; a move carries the buttons held at that moment.
  hl::PushButtonDown(3, 7, 8, 1);
  hl::PushMouseMove(3, 9, 10);  // drags with button 1 held
  hl::PushButtonDown(3, 9, 10, 2);
  hl::PushButtonUp(3, 9, 10, 1);
  hl::PushKeyDown(3, KeyF1, ModShift);
  hl::PushKeyUp(3, 'a');
  hl::PushText(3, "a\xC3\xA9");  // "a", then the two bytes of one character
  hl::PushCloseRequest(3);
  hl::PushQuit();
  // Ten pushes make eleven events, because the pushed text is split into one Text event per
  // character.
  const Expected expected[] = {
      {EventType::MouseMove, 5, 6, 0, 0, 0, 0, ""},    {EventType::ButtonDown, 7, 8, 1, 1, 0, 0, ""},
      {EventType::MouseMove, 9, 10, 0, 1, 0, 0, ""},   {EventType::ButtonDown, 9, 10, 2, 3, 0, 0, ""},
      {EventType::ButtonUp, 9, 10, 1, 2, 0, 0, ""},    {EventType::KeyDown, 0, 0, 0, 0, KeyF1, ModShift, ""},
      {EventType::KeyUp, 0, 0, 0, 0, 'a', 0, ""},      {EventType::Text, 0, 0, 0, 0, 0, 0, "a"},
      {EventType::Text, 0, 0, 0, 0, 0, 0, "\xC3\xA9"}, {EventType::CloseRequest, 0, 0, 0, 0, 0, 0, ""},
      {EventType::Quit, 0, 0, 0, 0, 0, 0, ""},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    const Expected& want = expected[i];
    Event e;
    // A timeout of 0 only polls. The assertion ends the test at the first missing event, so the
    // fields below are never read from an event that did not arrive.
    ASSERT_TRUE(d.wait_event(&e, 0));
    EXPECT_EQ(e.type, want.type);
    EXPECT_EQ(e.window, want.type == EventType::Quit ? 0u : 3u);
    EXPECT_EQ(e.x, want.x);
    EXPECT_EQ(e.y, want.y);
    EXPECT_EQ(e.button, want.button);
    EXPECT_EQ(e.buttons, want.buttons);
    EXPECT_EQ(e.key, want.key);
    EXPECT_EQ(e.mods, want.mods);
    EXPECT_STREQ(e.text, want.text);
  }
  Event e;
  // The queue has to be empty now, which catches a surplus event such as a third Text.
  EXPECT_FALSE(d.wait_event(&e, 0));
}

TEST_F(Headless, GlobalPointerFollowsPushedMouseInScreenCoordinates) {
  ASSERT_TRUE(d.create_window(1, 100, 200, 50, 40, "w"));
  int32_t x = -1, y = -1;
  uint32_t buttons = 99;
  // The pointer follows the push itself; no wait_event is needed. Window position plus offset
  // gives 100 + 5 and 200 + 6, and button 3 is bit 2, hence 4.
  hl::PushButtonDown(1, 5, 6, 3);
  d.global_pointer(&x, &y, &buttons);
  EXPECT_EQ(x, 105);
  EXPECT_EQ(y, 206);
  EXPECT_EQ(buttons, 4u);
  // Offsets may lie outside the window: 100 - 20 = 80 and 200 + 60 = 260.
  hl::PushButtonUp(1, -20, 60, 3);  // released outside the window
  d.global_pointer(&x, &y, &buttons);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 260);
  EXPECT_EQ(buttons, 0u);
}

TEST_F(Headless, WaitWithNothingPendingWaitsForTheTimeout) {
  auto start = std::chrono::steady_clock::now();
  Event e;
  EXPECT_FALSE(d.wait_event(&e, 60));
  // Only the lower bound is checked, since a loaded machine may wake late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

TEST_F(Headless, ManualClockStampsEventsAndPassesWaitsAtOnce) {
  hl::SetClock(1000);
  EXPECT_EQ(d.now_ms(), 1000u);
  Event e;
  auto start = std::chrono::steady_clock::now();
  // With the clock set by hand the wait adds its whole timeout to the clock, 1000 + 250000, and
  // returns at once. The ten real seconds allowed are far below the 250 a true wait would take.
  EXPECT_FALSE(d.wait_event(&e, 250000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(d.now_ms(), 251000u);
  hl::AdvanceClock(5);
  // Window 1 was never created, yet its event is delivered. It bears the manual time, 251000 + 5.
  hl::PushCloseRequest(1);
  ASSERT_TRUE(d.wait_event(&e, 100));
  EXPECT_EQ(e.time, 251005u);
  EXPECT_EQ(d.now_ms(), 251005u);  // an event was there: no time passed
}

TEST_F(Headless, WakeAndPushFromAnotherThreadEndAnEndlessWait) {
  // The delay lets the wait below begin first. The result does not hang on it, as a wake that
  // comes before the wait is kept for it.
  std::thread waker([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    d.wake();
  });
  Event e;
  ASSERT_TRUE(d.wait_event(&e, -1));
  EXPECT_EQ(e.type, EventType::Wake);
  waker.join();

  std::thread pusher([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    hl::PushQuit();
  });
  ASSERT_TRUE(d.wait_event(&e, -1));
  EXPECT_EQ(e.type, EventType::Quit);
  pusher.join();
}

TEST_F(Headless, WakesBeforeTheWaitCoalesceIntoOne) {
  d.wake();
  // A pending wake is a state and not a count, so the second call adds nothing.
  d.wake();
  Event e;
  ASSERT_TRUE(d.wait_event(&e, 0));
  EXPECT_EQ(e.type, EventType::Wake);
  EXPECT_FALSE(d.wait_event(&e, 0));
}

TEST_F(Headless, WakeFromASignalHandlerEndsTheWait) {
  Event e;
  // Declared outside the block so that the signal thread is joined and the old handler restored
  // before the result is judged.
  bool woke;
  {
    WakeBySignal signal(d.wake, std::chrono::milliseconds(30));
    woke = d.wait_event(&e, 20000);
  }
  ASSERT_TRUE(woke);
  EXPECT_EQ(e.type, EventType::Wake);
}

TEST_F(Headless, PresentCopiesTheClippedRectangleOnly) {
  // The pitch is larger than the width, so code that stepped rows by the width would read the
  // wrong pels.
  constexpr int32_t w = 8, h = 6, pitch = 10;
  uint32_t image[pitch * h];
  // Values start at 1 to differ from an untouched 0. The top byte is set to show that it does not
  // reach the framebuffer.
  for (int32_t i = 0; i < pitch * h; ++i) image[i] = 0xAB000000u | uint32_t(i + 1);
  ASSERT_TRUE(d.create_window(2, 0, 0, w, h, "w"));
  // Covers columns 2 to 4 of rows 1 and 2. The first pel copied is 1 * 10 + 2 + 1 = 13.
  d.present(2, image, w, h, pitch, 2, 1, 3, 2);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(hl::Pixel(2, x, y), inside ? uint32_t(y * pitch + x + 1) : 0u) << x << "," << y;
    }
  // Clipping leaves 2 by 2 here and 1 by 2 for the next present. The third has nothing left and is
  // not recorded, so three presents remain with areas 6, 4 and 2.
  d.present(2, image, w, h, pitch, 6, 4, 10, 10);  // runs off the bottom right
  d.present(2, image, w, h, pitch, -3, -2, 4, 4);  // starts above and left
  d.present(2, image, w, h, pitch, 8, 0, 5, 5);    // wholly outside
  EXPECT_EQ(hl::Pixel(2, 7, 5), uint32_t(5 * pitch + 7 + 1));
  EXPECT_EQ(hl::Pixel(2, 0, 0), 1u);
  EXPECT_EQ(hl::Pixel(2, 8, 0), hl::kNoPixel);
  auto presents = hl::Presents();
  ASSERT_EQ(presents.size(), 3u);
  EXPECT_EQ(presents[1].x, 6);
  EXPECT_EQ(presents[1].w, 2);
  EXPECT_EQ(presents[2].h, 2);
  EXPECT_EQ(hl::PresentedArea(), uint64_t(6 + 4 + 2));
}

TEST_F(Headless, WindowRecordMirrorsTheCalls) {
  // A copy of the table still reaches the same driver, so closing through d closes it for this
  // copy too.
  Driver closed = d;
  ASSERT_TRUE(d.create_window(5, 10, 20, 4, 3, "first"));
  // An id already in use is refused.
  EXPECT_FALSE(d.create_window(5, 0, 0, 1, 1, "again"));
  uint32_t image[12];
  for (uint32_t i = 0; i < 12; ++i) image[i] = i + 1;
  d.present(5, image, 4, 3, 4, 0, 0, 4, 3);
  d.set_window_rect(5, 30, 40, 2, 5);  // keeps the pels that still fit
  d.set_title(5, "second");
  d.show_window(5, true);
  d.raise_window(5);
  d.minimize_window(5);
  const uint32_t icon[] = {0xFF112233, 0x00445566};
  d.set_icon(5, icon, 2, 1);
  hl::WindowInfo info = hl::Window(5);
  EXPECT_TRUE(info.exists);
  EXPECT_EQ(info.x, 30);
  EXPECT_EQ(info.y, 40);
  EXPECT_EQ(info.w, 2);
  EXPECT_EQ(info.h, 5);
  EXPECT_EQ(info.title, "second");
  EXPECT_TRUE(info.visible);
  EXPECT_TRUE(info.minimized);
  EXPECT_EQ(info.raises, 1u);
  EXPECT_EQ(hl::RaisedWindow(), 5u);
  EXPECT_EQ(hl::Icon(5), std::vector<uint32_t>(std::begin(icon), std::end(icon)));
  // Going from 4 by 3 to 2 by 5 keeps the first two pels of each old row by position, and the two
  // added rows are 0.
  EXPECT_EQ(hl::Framebuffer(5), (std::vector<uint32_t>{1, 2, 5, 6, 9, 10, 0, 0, 0, 0}));
  d.restore_window(5);
  EXPECT_FALSE(hl::Window(5).minimized);
  d.destroy_window(5);
  EXPECT_FALSE(hl::Window(5).exists);
  // Destroying the raised window also clears the record of which one is raised.
  EXPECT_EQ(hl::RaisedWindow(), 0u);
  d.close();
  EXPECT_FALSE(closed.create_window(6, 0, 0, 1, 1, "after close"));
  char why[8];
  ASSERT_TRUE(d.open(why, sizeof why));
}

TEST_F(Headless, PushedResizeAndMoveChangeTheWindow) {
  ASSERT_TRUE(d.create_window(4, 0, 0, 10, 10, "w"));
  Event moved;
  moved.type = EventType::Moved;
  moved.window = 4;
  moved.x = 300;
  moved.y = 400;
  // Push changes the window at once, before the event is taken from the queue, which is why the
  // record can be read ahead of wait_event. The new framebuffer has 30 * 20 = 600 pels.
  hl::Push(moved);
  Event resized;
  resized.type = EventType::Resized;
  resized.window = 4;
  resized.w = 30;
  resized.h = 20;
  hl::Push(resized);
  hl::WindowInfo info = hl::Window(4);
  EXPECT_EQ(info.x, 300);
  EXPECT_EQ(info.y, 400);
  EXPECT_EQ(info.w, 30);
  EXPECT_EQ(hl::Framebuffer(4).size(), 600u);
  Event e;
  ASSERT_TRUE(d.wait_event(&e, 0));
  EXPECT_EQ(e.type, EventType::Moved);
}

TEST_F(Headless, OpenFailsWhileAskedToWithTheReason) {
  d.close();
  // The failure lasts until it is cleared with nullptr, so both opens below fail.
  hl::FailOpen("no display here");
  char why[64] = {};
  EXPECT_FALSE(d.open(why, sizeof why));
  EXPECT_STREQ(why, "no display here");
  EXPECT_FALSE(hl::IsOpen());
  char tiny[4];
  EXPECT_FALSE(d.open(tiny, sizeof tiny));
  // The reason is cut to fit: three characters and the terminating zero in four bytes.
  EXPECT_STREQ(tiny, "no ");
  hl::FailOpen(nullptr);
  EXPECT_TRUE(d.open(why, sizeof why));
  EXPECT_TRUE(hl::IsOpen());
}

TEST_F(Headless, CloseDropsWindowsAndInputButKeepsSettings) {
  hl::SetScreenSize(800, 600);
  hl::SetDoubleClickMs(250);
  ASSERT_TRUE(d.create_window(1, 0, 0, 10, 10, "w"));
  hl::PushQuit();
  d.close();
  char why[8];
  ASSERT_TRUE(d.open(why, sizeof why));
  EXPECT_FALSE(hl::Window(1).exists);
  EXPECT_EQ(hl::PendingEvents(), 0u);
  int32_t w = 0, h = 0;
  d.screen_size(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(d.double_click_ms(), 250u);
  // Closing keeps the settings; only Reset brings back the defaults, and it does so while the
  // driver is open.
  hl::Reset();
  d.screen_size(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
  EXPECT_EQ(d.double_click_ms(), 500u);
}

TEST_F(Headless, BeepsAndCursorAreRecorded) {
  // The pitch in hertz comes first, then the length in milliseconds.
  d.beep(60, 100);
  d.beep(1000, 5);
  auto tones = hl::Tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hz, 60u);
  EXPECT_EQ(tones[0].ms, 100u);
  EXPECT_EQ(tones[1].hz, 1000u);
  d.set_cursor(Cursor::SizeNS);
  d.capture_pointer(true);
  EXPECT_EQ(hl::CurrentCursor(), Cursor::SizeNS);
  EXPECT_TRUE(hl::PointerCaptured());
}

}  // namespace
