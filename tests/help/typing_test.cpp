// Typing into the help window's search field as a German keyboard types:
// a dead key composed with the next letter and an umlaut key reach the
// field as their characters, and the panel that holds the words is found.
#include <string>

#include "fixture.h"
#include "support/keymap.h"

namespace {

using help::testing::CurrentOf;

TEST_F(HelpTest, CafeUeberTypedOnAGermanLayoutIsFound) {
  ASSERT_NE(CreateInstance(WriteLibrary("@panel 100 1 First\nNothing here.\n\n@panel 200 1 Second\n"
                                        "Le caf\xC3\xA9 \xC3\xBC"
                                        "ber alles.\n")),
            0u);
  WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID));
  Drain();
  RECTL b;
  ASSERT_TRUE(help::testing::ToolButton(instance, 4, &b));  // Search
  ClickClient((b.xLeft + b.xRight) / 2, (b.yBottom + b.yTop) / 2);
  Type("caf");
  keymap::Keyboard keyboard(keymap::De(), help::testing::FrameOf(instance));
  for (const char* key : {"AE12", "AD03", "SPCE", "AD11"}) ASSERT_TRUE(keyboard.Press(key)) << key;
  Drain();
  Type("ber");
  EXPECT_EQ(CurrentOf(instance).query,
            "caf\xC3\xA9 \xC3\xBC"
            "ber");
  EXPECT_EQ(CurrentOf(instance).links, 1) << "the panel holding the words is listed";
  EXPECT_EQ(help::testing::LinkTo(instance, 200), 0);
}

}  // namespace
