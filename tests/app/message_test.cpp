/*
 * Checks the box that ShowMessage puts up and the alarm that goes with it. Each test makes one
 * call and then reads what the fixture recorded in boxes and the headless driver in its tones.
 * When the call asks for system error text, that text comes from the last error of anchorBlock, so
 * those tests set or clear it beforehand.
 */
#include <string>

#include "fixture.h"
#include "lodestat.h"
#include "message.h"

class ShowMessageTest : public ProgramTest {};

TEST_F(ShowMessageTest, PlainMessageHasNoCaptionAndSoundsTheAlarmFirst) {
  // Empties the list so that tonesBefore counts this call's alarm alone.
  driver::headless::ClearTones();
  ShowMessage(anchorBlock, HWND_DESKTOP, MSG_MEMORY_DC_FAILED, FALSE, MB_OK | MB_ERROR, TRUE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Could not create memory device context");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].id, 3u);
  EXPECT_EQ(boxes[0].style, (ULONG)(MB_OK | MB_ERROR));
  EXPECT_EQ(boxes[0].tonesBefore, 1u) << "one error alarm before the box";
}

TEST_F(ShowMessageTest, SystemErrorTextFollowsUnderErrorCaption) {
  win::testing::SetLastError(anchorBlock, PMERR_INVALID_CLASS, "Window class not registered.");
  ShowMessage(anchorBlock, HWND_DESKTOP, MSG_INIT_FAILED, TRUE, MB_OK | MB_ERROR, TRUE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Initialization failed.\nWindow class not registered.");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
}

TEST_F(ShowMessageTest, MissingErrorInformationIsSaid) {
  win::testing::ClearLastError(anchorBlock);
  ShowMessage(anchorBlock, HWND_DESKTOP, MSG_MAIN_WINDOW_FAILED, TRUE, MB_OK | MB_ERROR, TRUE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Failed to create main window.\nSystem Error message not retrievable.");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
}

TEST_F(ShowMessageTest, LongSystemErrorIsCutAt259Characters) {
  std::string longText(400, 'x');
  win::testing::SetLastError(anchorBlock, PMERR_INVALID_PARAMETER, longText.c_str());
  ShowMessage(anchorBlock, HWND_DESKTOP, MSG_INIT_FAILED, TRUE, MB_OK | MB_ERROR, TRUE);
  ASSERT_EQ(boxes.size(), 1u);
  // The limit covers the whole text: 22 characters of message and a line break make 23, which
  // leaves room for 236 of the 400 x's.
  EXPECT_EQ(boxes[0].text.size(), 259u);
  EXPECT_EQ(boxes[0].text.substr(0, 23), "Initialization failed.\n");
}

TEST_F(ShowMessageTest, UnknownIdSoundsTheAlarmWithoutABox) {
  driver::headless::ClearTones();
  // No message has the id 45. The alarm does not depend on finding the text, and the result 1
  // reports the failure.
  EXPECT_EQ(ShowMessage(anchorBlock, HWND_DESKTOP, 45, FALSE, MB_OK | MB_ERROR, TRUE), 1u);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(driver::headless::Tones().size(), 1u);
}
