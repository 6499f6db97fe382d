// The help compiler as the build runs it: a refused source must stop the
// build (exit code not 0) and leave no library behind to be shipped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class HelpCompilerTool : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    char pattern[] = "/tmp/lodestat-hc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  // Compiles `markup`; the exit code, and what it said on stderr in `said`.
  int Compile(const std::string& markup, const fs::path& output, std::string* said) {
    std::ofstream(dir / "help.txt") << markup;
    std::string command = std::string(LODESTAT_HC) + " -o '" + output.string() + "' '" + (dir / "help.txt").string() +
                          "' 2>'" + (dir / "stderr").string() + "'";
    int status = std::system(command.c_str());
    std::ifstream in(dir / "stderr");
    said->assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(HelpCompilerTool, ARefusedSourceFailsTheBuildAndWritesNoLibrary) {
  std::string said;
  EXPECT_EQ(Compile("@panel 5 1 A\nsee [b](6)\n", dir / "LODESTAT.HLP", &said), 1);
  EXPECT_NE(said.find("links to 6, which has no panel"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(dir / "LODESTAT.HLP"));
}

TEST_F(HelpCompilerTool, AGoodSourceWritesTheLibrary) {
  std::string said;
  EXPECT_EQ(Compile("@panel 5 1 A\nsee [b](6)\n@panel 6 1 B\nx\n", dir / "LODESTAT.HLP", &said), 0) << said;
  EXPECT_EQ(said, "");
  ASSERT_TRUE(fs::exists(dir / "LODESTAT.HLP"));
  EXPECT_GT(fs::file_size(dir / "LODESTAT.HLP"), 32u);
}

}  // namespace
