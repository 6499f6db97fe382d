// The drive report in a real message box on the headless display: Retry is
// the default button and queries again, Esc cancels.
#include <gtest/gtest.h>

#include <string>

#include "driver/headless/headless.h"
#include "drivestatus.h"
#include "drivetable.h"
#include "rawanswers.h"
#include "win/testing.h"

using namespace disktest;

namespace {

class StatusBoxOnScreen : public ::testing::Test {
 protected:
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  void SetUp() override {
    driver::Select("headless");
    driver::headless::Reset();
    driver::headless::SetClock(1000);
    hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    hmq = WinCreateMsgQueue(hab, 0);
    ResetDisks();
    ClearRaw();
    DiskDisplayOptions.vertical = 1;
    SetDrive('C', 100, 0);
    CountShown();
  }
  void TearDown() override {
    win::testing::OnMessageBoxShown({});
    ClearRaw();
    if (hmq) WinDestroyMsgQueue(hmq);
    if (hab) WinTerminate(hab);
  }
};

TEST_F(StatusBoxOnScreen, EnterRetriesAndEscapeCancels) {
  RawDrive& c = Raw('C');
  c.label = "SYSTEM";
  c.volumeRc = ERROR_NOT_READY;
  std::vector<std::string> titles;
  win::testing::OnMessageBoxShown([&](HWND frame) {
    CHAR title[64] = {};
    WinQueryWindowText(frame, sizeof title, title);
    titles.push_back(title);
    uint32_t window = driver::headless::RaisedWindow();
    if (titles.size() == 1) {
      c.volumeRc = NO_ERROR;  // a medium put in while the box is up
      driver::headless::PushKeyDown(window, driver::KeyEnter);
      driver::headless::PushKeyUp(window, driver::KeyEnter);
    } else {
      driver::headless::PushKeyDown(window, driver::KeyEscape);
      driver::headless::PushKeyUp(window, driver::KeyEscape);
    }
  });
  ShowDriveStatus(NULLHANDLE, 0, 0, 200, 100, 100, 50);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], "Drive Status for C:");
  EXPECT_EQ(titles[1], "Drive Status for C:");
  // The second box was built from fresh queries.
  size_t volumeQueries = 0;
  for (const std::string& call : Calls()) volumeQueries += call == "volser C";
  EXPECT_EQ(volumeQueries, 2u);
}

}  // namespace
