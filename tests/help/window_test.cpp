// The help window on the headless driver: what it shows, by pels.
#include "fixture.h"

namespace {

const char* kLibrary = R"(
@panel 100 1 First panel
@index first
Some text with a [link to the second](200) and *emphasis*.

== A heading
- one bullet
- another bullet
1. first step
2. second step

@panel 200 2 Second panel
@index second
Back to the [first](100).
)";

}  // namespace

TEST_F(HelpTest, Smoke) {
  ASSERT_NE(CreateInstance(WriteLibrary(kLibrary)), 0u);
  EXPECT_EQ(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID)), nullptr);
  Drain();
  SavePng("smoke.png");
}
