// DosSearchPath over a small directory tree.
#include <os2.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a small tree of directories under the temp directory, makes one of them the current
// directory and checks which file DosSearchPath picks and what it leaves in the caller's buffer.
// The fixture's tests pass the directory list through LODESTAT_TEST_PATH or directly as an
// argument, and compare results with absolute paths under the tree. The current directory and that
// variable belong to the whole process, so each test has to put back what it changed. The last
// test runs without the fixture and does its own cleanup.
constexpr ULONG kProfileSearch = SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS;

struct SearchPath : ::testing::Test {
  fs::path root, oldCwd;
  void SetUp() override {
    oldCwd = fs::current_path();
    root = fs::temp_directory_path() / ("dos-search-" + std::to_string(getpid()));
    for (const char* dir : {"cwd", "one", "two", "three"}) fs::create_directories(root / dir);
    Touch("cwd/here.ini");
    // The searched name is only a prefix of this one, so a match here would show that names are
    // not compared whole.
    Touch("one/only-two.ini.not");
    Touch("two/only-two.ini");
    Touch("three/only-two.ini");
    Touch("secret.ini");
    fs::create_directories(root / "one/dir.ini");  // a directory is not a match
    fs::current_path(root / "cwd");
  }
  void TearDown() override {
    // Leave the tree before deleting it, since the current directory is inside it.
    fs::current_path(oldCwd);
    fs::remove_all(root);
    unsetenv("LODESTAT_TEST_PATH");
  }
  void Touch(const char* name) { std::ofstream(root / name) << "x"; }
  std::string In(const char* name) { return (root / name).string(); }
};

TEST_F(SearchPath, Table) {
  // Both separators are used in one list, so "two" is found only if ';' and ':' each end an entry.
  setenv("LODESTAT_TEST_PATH", (In("one") + ";" + In("two") + ":" + In("three")).c_str(), 1);
  struct Case {
    ULONG flags;
    const char* name;
    APIRET expected;
    std::string path;
  } cases[] = {
      {kProfileSearch, "here.ini", NO_ERROR, In("cwd/here.ini")},
      {kProfileSearch, "only-two.ini", NO_ERROR, In("two/only-two.ini")},  // first along the list
      {SEARCH_ENVIRONMENT, "here.ini", ERROR_FILE_NOT_FOUND, ""},          // the cwd only when asked
      {kProfileSearch, "missing.ini", ERROR_FILE_NOT_FOUND, ""},
      {kProfileSearch, "dir.ini", ERROR_FILE_NOT_FOUND, ""},
      {SEARCH_ENVIRONMENT, "../secret.ini", ERROR_FILE_NOT_FOUND, ""},  // one/.. holds it: not looked at
      {kProfileSearch, "../secret.ini", NO_ERROR, In("secret.ini")},    // as given, from the cwd
  };
  for (const Case& c : cases) {
    // The preset text shows that a failed search leaves the buffer as it was.
    char buffer[512] = "untouched";
    EXPECT_EQ(c.expected, DosSearchPath(c.flags, "LODESTAT_TEST_PATH", c.name, (PBYTE)buffer, sizeof buffer)) << c.name;
    EXPECT_EQ(c.expected == NO_ERROR ? c.path : "untouched", buffer) << c.name;
  }
}

TEST_F(SearchPath, RelativeListEntriesAnswerAbsolutePaths) {
  // Empty entries come first and must not end the search; "../two" counts from root/cwd and so
  // names root/two.
  setenv("LODESTAT_TEST_PATH", ";;../two", 1);
  char buffer[512];
  ASSERT_EQ(NO_ERROR,
            DosSearchPath(kProfileSearch, "LODESTAT_TEST_PATH", "only-two.ini", (PBYTE)buffer, sizeof buffer));
  EXPECT_EQ(In("two/only-two.ini"), buffer);
  // With SEARCH_PATH the second argument is the list itself, not the name of a variable.
  ASSERT_EQ(NO_ERROR,
            DosSearchPath(SEARCH_PATH, (In("three") + ";").c_str(), "only-two.ini", (PBYTE)buffer, sizeof buffer));
  EXPECT_EQ(In("three/only-two.ini"), buffer);
}

TEST_F(SearchPath, UnsetVariableAndSmallBuffer) {
  char buffer[512];
  EXPECT_EQ(ERROR_ENVVAR_NOT_FOUND,
            DosSearchPath(kProfileSearch, "LODESTAT_TEST_PATH", "missing.ini", (PBYTE)buffer, sizeof buffer));
  EXPECT_EQ(NO_ERROR, DosSearchPath(kProfileSearch, "LODESTAT_TEST_PATH", "here.ini", (PBYTE)buffer, sizeof buffer))
      << "the current directory is searched before the variable is needed";
  std::string full = In("cwd/here.ini");
  // A size equal to the path's length leaves no room for the terminating null; one byte more is
  // enough.
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW,
            DosSearchPath(kProfileSearch, "LODESTAT_TEST_PATH", "here.ini", (PBYTE)buffer, full.size()));
  EXPECT_EQ(NO_ERROR, DosSearchPath(kProfileSearch, "LODESTAT_TEST_PATH", "here.ini", (PBYTE)buffer, full.size() + 1));
}

}  // namespace

// A file in a directory deeper than the system's path limit is there, and
// is reported as too long a path, never as missing.
TEST(SearchPathLimit, FileBeyondThePathLimitIsTooLongNotMissing) {
  fs::path oldCwd = fs::current_path();
  fs::path root = fs::temp_directory_path() / ("dos-search-deep-" + std::to_string(getpid()));
  fs::create_directories(root);
  fs::current_path(root);
  const std::string step(200, 'd');
  // 25 steps of 201 characters, slash included, make 5025, beyond Linux's 4096-byte limit. Going
  // down one relative step at a time keeps each call's own path short.
  for (int depth = 0; depth < 25; depth++) {
    ASSERT_EQ(mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(chdir(step.c_str()), 0);
  }
  std::ofstream("deep.ini") << "x";
  static char buffer[CCHMAXPATH];
  EXPECT_EQ(ERROR_BUFFER_OVERFLOW,
            DosSearchPath(kProfileSearch, "LODESTAT_TEST_PATH", "deep.ini", (PBYTE)buffer, sizeof buffer));
  // A name that is not there still counts as missing at this depth, so the overflow above comes
  // from the file that was found.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            DosSearchPath(SEARCH_CUR_DIRECTORY, nullptr, "none.ini", (PBYTE)buffer, sizeof buffer));
  ASSERT_EQ(chdir(oldCwd.c_str()), 0);
  // rm walks a tree deeper than any single path can name.
  EXPECT_EQ(std::system(("rm -rf " + root.string()).c_str()), 0);
}
