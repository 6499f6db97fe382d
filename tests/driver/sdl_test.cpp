// The SDL driver on a real X display: pels reach the screen exactly, and
// opening without a display fails with a reason.
#include <gtest/gtest.h>
#include <unistd.h>


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "driver/driver.h"
#include "signalwake.h"

namespace {

using namespace driver;

void ExitAfterOpenWithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  char why[256] = {};
  bool opened = sdlDriver.open(why, sizeof why);
  std::fprintf(stderr, "[%s]\n", why);
  std::exit(opened ? 1 : 0);
}

TEST(SdlDriver, OpenWithoutDisplayFailsWithAReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitAfterOpenWithoutDisplay(), ::testing::ExitedWithCode(0), "\\[cannot open display: .+\\]");
}

// The root window as raw RGB, read with ImageMagick's import.
std::vector<uint8_t> GrabScreen(int32_t w, int32_t h) {
  std::string path = "/tmp/lodestat-sdl-test-" + std::to_string(getpid()) + ".rgb";
  std::string command = "import -window root -depth 8 rgb:" + path + " 2>/dev/null";
  std::vector<uint8_t> rgb;
  if (std::system(command.c_str()) != 0) return rgb;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    rgb.resize(size_t(w) * size_t(h) * 3);
    rgb.resize(std::fread(rgb.data(), 1, rgb.size(), f));
    std::fclose(f);
  }
  std::remove(path.c_str());
  return rgb;
}

TEST(SdlDriver, PresentedPelsShowExactlyOnTheScreen) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display";
  Driver d = DriverWithDefaults(sdlDriver);
  char why[256] = {};
  ASSERT_TRUE(d.open(why, sizeof why)) << why;
  int32_t sw = 0, sh = 0;
  d.screen_size(&sw, &sh);
  ASSERT_GT(sw, 200);
  constexpr int32_t x0 = 40, y0 = 30, w = 64, h = 48;
  // Four quadrants in colours of the palette, and one odd pel.
  const uint32_t quadrant[4] = {0xFF0000, 0x00FF00, 0x000080, 0xCCCCCC};
  std::vector<uint32_t> image(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) image[size_t(y) * w + x] = quadrant[(y >= h / 2) * 2 + (x >= w / 2)];
  image[size_t(5) * w + 7] = 0x123456;
  ASSERT_TRUE(d.create_window(1, x0, y0, w, h, "Lodestat test"));
  d.show_window(1, true);
  // Present on every expose until the screen settles, as the core does.
  d.present(1, image.data(), w, h, w, 0, 0, w, h);
  Event e;
  for (int i = 0; i < 20 && d.wait_event(&e, 50);)
    if (e.type == EventType::Expose) d.present(1, image.data(), w, h, w, 0, 0, w, h);
  std::vector<uint8_t> screen = GrabScreen(sw, sh);
  d.close();
  ASSERT_EQ(screen.size(), size_t(sw) * sh * 3) << "import failed";
  auto at = [&](int32_t x, int32_t y) {
    const uint8_t* p = &screen[(size_t(y0 + y) * sw + x0 + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  };
  EXPECT_EQ(at(0, 0), 0xFF0000u);
  EXPECT_EQ(at(w - 1, 0), 0x00FF00u);
  EXPECT_EQ(at(0, h - 1), 0x000080u);
  EXPECT_EQ(at(w - 1, h - 1), 0xCCCCCCu);
  EXPECT_EQ(at(w / 2 - 1, h / 2), 0x000080u);  // the edge between quadrants
  EXPECT_EQ(at(w / 2, h / 2), 0xCCCCCCu);
  EXPECT_EQ(at(7, 5), 0x123456u);
}

// Rings wake() from the signal handler, as the platform's handler does.

bool WaitForWake(Driver& d) {
  Event e;
  for (int i = 0; i < 20 && d.wait_event(&e, 5000); ++i)
    if (e.type == EventType::Wake) return true;
  return false;
}

// Real X input, made by xdotool, and wake() from another thread and from a
// signal handler.
TEST(SdlDriver, InputAndWakeArriveAsDriverEvents) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display";
  Driver d = DriverWithDefaults(sdlDriver);
  char why[256] = {};
  ASSERT_TRUE(d.open(why, sizeof why)) << why;
  ASSERT_TRUE(d.create_window(7, 200, 150, 80, 60, "Lodestat input"));
  d.show_window(7, true);
  Event e;
  while (d.wait_event(&e, 100)) {
  }
  ASSERT_EQ(std::system("xdotool mousemove 230 170 click 3"), 0);
  bool down = false, up = false;
  for (int i = 0; i < 50 && !(down && up) && d.wait_event(&e, 100); ++i) {
    if (e.type == EventType::ButtonDown) {
      down = true;
      EXPECT_EQ(e.window, 7u);
      EXPECT_EQ(e.button, 2u);  // the right button is button 2
      EXPECT_EQ(e.x, 30);
      EXPECT_EQ(e.y, 20);
    }
    if (e.type == EventType::ButtonUp) up = down && e.button == 2;
  }
  EXPECT_TRUE(down && up);
  int32_t px = 0, py = 0;
  uint32_t buttons = 9;
  d.global_pointer(&px, &py, &buttons);
  EXPECT_EQ(px, 230);
  EXPECT_EQ(py, 170);
  EXPECT_EQ(buttons, 0u);

  std::thread waker([&d] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    d.wake();
  });
  EXPECT_TRUE(WaitForWake(d));
  waker.join();

  {
    WakeBySignal signal(d.wake, std::chrono::milliseconds(50));
    EXPECT_TRUE(WaitForWake(d));
  }
  d.close();
}

}  // namespace
