// Profiles behind long paths: one in a directory of 250 characters, here or
// along DPATH, is found and used; one whose full path the system cannot
// take is reported as fatal and left as it is, never replaced by defaults.
#include <string.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "lodestat.h"

namespace {

class LongPathTest : public ProgramTest {
 protected:
  static std::string Contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(LongPathTest, ProfileInALongDirectoryIsUsed) {
  struct {
    const char* where;
    size_t length;
    bool alongDpath;
  } cases[] = {{"current directory", 250, false}, {"DPATH directory", 250, true}};
  for (const auto& c : cases) {
    std::filesystem::path longDir = dir / std::string(c.length, c.alongDpath ? 'p' : 'c');
    std::filesystem::create_directory(longDir);
    StoreULong((longDir / "lodestat.ini").string(), "size percent", 1000);
    std::filesystem::current_path(c.alongDpath ? dir : longDir);
    if (c.alongDpath) setenv("DPATH", longDir.c_str(), 1);
    boxes.clear();
    ASSERT_EQ(LoadSettings(anchorBlock), 0u) << c.where;
    EXPECT_TRUE(boxes.empty()) << c.where;
    EXPECT_EQ(std::filesystem::path(profilePath), longDir / "lodestat.ini") << c.where;
    EXPECT_EQ(sizePercent, 1000u) << c.where;
    PrfCloseProfile(profileHandle);
    profileHandle = NULLHANDLE;
    unsetenv("DPATH");
    std::filesystem::current_path(dir);
  }
}

TEST_F(LongPathTest, ProfileBeyondThePathLimitIsFatalAndKept) {
  const std::string step(200, 'd');
  for (int depth = 0; depth < 25; depth++) {
    ASSERT_EQ(mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(chdir(step.c_str()), 0);
  }
  // Written by hand: no full path of it can be formed.
  std::ofstream("lodestat.ini") << "[lodestat]\nsize percent=e8030000\n";
  const std::string before = Contents("lodestat.ini");
  EXPECT_EQ(LoadSettings(anchorBlock), (ULONG)MSG_INI_NOT_CREATED);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(profileHandle, NULLHANDLE);
  EXPECT_EQ(Contents("lodestat.ini"), before);
  std::filesystem::current_path(dir);
  // rm walks a tree deeper than any single path can name.
  EXPECT_EQ(std::system(("rm -rf " + (dir / step).string()).c_str()), 0);
}

}  // namespace
