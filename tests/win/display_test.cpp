// WinQueryDisplayName: one name for the many spellings of one X display, so
// that two programs on it find that they share it; cut to the buffer.
#include <os2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string NameFor(const char* display) {
  if (display)
    setenv("DISPLAY", display, 1);
  else
    unsetenv("DISPLAY");
  CHAR name[64];
  WinQueryDisplayName(NULLHANDLE, sizeof name, name);
  return name;
}

TEST(DisplayName, OneNamePerDisplay) {
  const char* saved = std::getenv("DISPLAY");
  std::string keep = saved ? saved : "";
  struct {
    const char* display;
    const char* name;
  } cases[] = {
      {":0", ":0"},   {":0.0", ":0"},         {"unix:0.1", ":0"},
      {":12", ":12"}, {"host:3.0", "host:3"}, {"host.example:3", "host.example:3"},
      {nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NameFor(c.display), c.name) << (c.display ? c.display : "unset");
  setenv("DISPLAY", ":1234", 1);
  CHAR small[4];
  EXPECT_EQ(WinQueryDisplayName(NULLHANDLE, sizeof small, small), 3);
  EXPECT_STREQ(small, ":12");
  if (saved)
    setenv("DISPLAY", keep.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
