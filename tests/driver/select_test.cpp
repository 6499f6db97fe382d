// The driver table's defaults and the choice of driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "driver/driver.h"

namespace {

using namespace driver;

// Checks how a driver table is completed and how the driver in use is chosen. DriverWithDefaults
// fills the empty entries and keeps the given ones; this function merely lends its address to
// recognise a kept one. The choice made from the environment holds for the life of the process, so
// those cases run in child processes, while Select can change it within one.
bool MarkedOpen(char*, size_t) { return false; }

TEST(DriverTable, DefaultsFillEveryEmptyEntryAndKeepTheGivenOnes) {
  Driver given{};
  given.name = "partial";
  given.open = MarkedOpen;
  Driver d = DriverWithDefaults(given);
  EXPECT_STREQ(d.name, "partial");
  EXPECT_EQ(d.open, MarkedOpen);
  // The entries have different signatures, so they are cast to one pointer type for the null check
  // alone and are not called through it. The list is kept by hand: a new entry in the table must
  // be added here to be checked.
  void (*const entries[])() = {
      reinterpret_cast<void (*)()>(d.close),
      reinterpret_cast<void (*)()>(d.screen_size),
      reinterpret_cast<void (*)()>(d.double_click_ms),
      reinterpret_cast<void (*)()>(d.create_window),
      reinterpret_cast<void (*)()>(d.destroy_window),
      reinterpret_cast<void (*)()>(d.set_window_rect),
      reinterpret_cast<void (*)()>(d.show_window),
      reinterpret_cast<void (*)()>(d.raise_window),
      reinterpret_cast<void (*)()>(d.set_title),
      reinterpret_cast<void (*)()>(d.set_icon),
      reinterpret_cast<void (*)()>(d.present),
      reinterpret_cast<void (*)()>(d.set_cursor),
      reinterpret_cast<void (*)()>(d.global_pointer),
      reinterpret_cast<void (*)()>(d.capture_pointer),
      reinterpret_cast<void (*)()>(d.wait_event),
      reinterpret_cast<void (*)()>(d.wake),
      reinterpret_cast<void (*)()>(d.beep),
      reinterpret_cast<void (*)()>(d.now_ms),
      reinterpret_cast<void (*)()>(d.minimize_window),
      reinterpret_cast<void (*)()>(d.restore_window),
      reinterpret_cast<void (*)()>(d.set_owner),
      reinterpret_cast<void (*)()>(d.set_popup),
  };
  for (size_t i = 0; i < std::size(entries); ++i) EXPECT_NE(entries[i], nullptr) << "entry " << i;
}

TEST(DriverTable, DefaultsAnswerAsAScreenWithoutInput) {
  Driver d = DriverWithDefaults(Driver{});
  Event e;
  EXPECT_FALSE(d.wait_event(&e, 0));
  // The 7s make sure that the default really writes its zeros.
  int32_t x = 7, y = 7, w = 0, h = 0;
  uint32_t buttons = 7;
  d.global_pointer(&x, &y, &buttons);
  EXPECT_EQ(x + y + int32_t(buttons), 0);
  d.screen_size(&w, &h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  EXPECT_EQ(d.double_click_ms(), 500u);
  EXPECT_TRUE(d.create_window(1, 0, 0, 1, 1, "w"));
}

// Current() chooses once, so each case runs in a fresh child process.
void ExitWithChoice(const char* env) {
  if (env)
    setenv("LODESTAT_DRIVER", env, 1);
  else
    unsetenv("LODESTAT_DRIVER");
  // Neither status is 0, so an ordinary exit cannot pass for an answer. 2 stands for any driver
  // but the headless one.
  std::exit(std::strcmp(Current().name, "headless") == 0 ? 1 : 2);
}

TEST(DriverChoice, EnvironmentNamesTheDriverElseX11) {
  // In this style the child runs the test program afresh, so it starts with no driver chosen.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithChoice("headless"), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(ExitWithChoice("x11"), ::testing::ExitedWithCode(2), "");
  EXPECT_EXIT(ExitWithChoice("no-such-driver"), ::testing::ExitedWithCode(2), "");
  EXPECT_EXIT(ExitWithChoice(nullptr), ::testing::ExitedWithCode(2), "");
}

TEST(DriverChoice, SelectWinsOverTheEnvironmentAndFillsDefaults) {
  // The environment names the other driver, so headless can only come from Select.
  setenv("LODESTAT_DRIVER", "x11", 1);
  Select("headless");
  EXPECT_STREQ(Current().name, "headless");
  // Filling in defaults must not replace an entry that the driver brings itself.
  EXPECT_EQ(Current().present, headlessDriver.present);
  // A later Select replaces the earlier one, even after Current was used.
  Select("x11");
  EXPECT_STREQ(Current().name, "x11");
}

}  // namespace
