// Where the help manager looks for a library, and what creating an
// instance answers for each way the search or the record can fail.
#include <unistd.h>

#include <fstream>

#include "fixture.h"
#include "help/helpmgr.h"

namespace {

// Checks the order in which a library name is looked up, how HELP is split into directories, and
// what creating an instance answers on failure. The fixture makes three directories under the
// test's own, moves the process into one and names the other two in HELP. Tests then put one-byte
// files there and ask which path is found; only the creation test needs real libraries. Working
// directory and environment belong to the whole process, so TearDown puts back the one and unsets
// HELP.
class LibrarySearchTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    oldDir = std::filesystem::current_path();
    for (const char* d : {"cwd", "first", "second"}) std::filesystem::create_directory(dir / d);
    std::filesystem::current_path(dir / "cwd");
    setenv("HELP", ((dir / "first").string() + ":" + (dir / "second").string()).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("HELP");
    std::filesystem::current_path(oldDir);
    // These files lie in the program's own directory, outside the test's tree, so each is removed
    // by its full path.
    for (const std::string& f : besideExe) std::filesystem::remove(f);
    HelpTest::TearDown();
  }
  void Put(const std::filesystem::path& path) { std::ofstream(path) << "x"; }
  std::string ExeDir() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }
  std::filesystem::path oldDir;
  std::vector<std::string> besideExe;
};

}  // namespace

// The copies are added from the later places to the earlier ones, so each new file must win over
// those already there.
TEST_F(LibrarySearchTest, CurrentDirectoryThenHelpThenBesideTheProgramThenTheDataDirectory) {
  std::vector<std::string> dirs = help::SearchDirectories();
  ASSERT_EQ(dirs.size(), 6u);
  EXPECT_EQ(dirs[0], ".");
  EXPECT_EQ(dirs[1], (dir / "first").string());
  EXPECT_EQ(dirs[2], (dir / "second").string());
  EXPECT_EQ(dirs[3], ExeDir());
  EXPECT_EQ(dirs[4], ExeDir() + "/../share/lodestat");  // an installed program's own data directory
  EXPECT_EQ(std::filesystem::path(dirs[5]).filename(), "lodestat");

  // The process id keeps the name apart from that of another run sharing the program's directory.
  std::string name = "SEARCH-" + std::to_string(getpid()) + ".HLP";
  EXPECT_EQ(help::FindLibrary(name), "");
  besideExe.push_back(ExeDir() + "/" + name);
  Put(besideExe.back());
  EXPECT_EQ(help::FindLibrary(name), besideExe.back());
  Put(dir / "second" / name);
  EXPECT_EQ(help::FindLibrary(name), (dir / "second" / name).string());
  Put(dir / "first" / name);
  EXPECT_EQ(help::FindLibrary(name), (dir / "first" / name).string());
  Put(dir / "cwd" / name);
  // A hit in the current directory comes back as the bare name, without "./" before it.
  EXPECT_EQ(help::FindLibrary(name), name);
}

TEST_F(LibrarySearchTest, EmptyEntriesOfHelpAndDirectoriesNamedLikeTheLibraryAreSkipped) {
  // The value splits into an empty entry, "second" and two more empty ones; one directory from
  // HELP instead of two makes 5 instead of 6.
  setenv("HELP", (":" + (dir / "second").string() + "::").c_str(), 1);
  EXPECT_EQ(help::SearchDirectories().size(), 5u);
  // The current directory is searched first, so a lookup that only asked whether the name exists
  // would stop at this directory.
  std::filesystem::create_directory(dir / "cwd" / "LIB.HLP");
  Put(dir / "second" / "LIB.HLP");
  EXPECT_EQ(help::FindLibrary("LIB.HLP"), (dir / "second" / "LIB.HLP").string());
}

// HELP is split on ';' and on ':', as DPATH is.
TEST_F(LibrarySearchTest, HelpIsSplitOnSemicolonsAndColons) {
  // "third" is never created, yet it is listed: the list holds what HELP names, whether or not it
  // exists.
  setenv("HELP", ((dir / "first").string() + ";" + (dir / "second").string() + ":" + (dir / "third").string()).c_str(),
         1);
  std::vector<std::string> dirs = help::SearchDirectories();
  ASSERT_GE(dirs.size(), 4u);
  EXPECT_EQ(dirs[1], (dir / "first").string());
  EXPECT_EQ(dirs[2], (dir / "second").string());
  EXPECT_EQ(dirs[3], (dir / "third").string());
  Put(dir / "second" / "SEMI.HLP");
  EXPECT_EQ(help::FindLibrary("SEMI.HLP"), (dir / "second" / "SEMI.HLP").string());
}

TEST_F(LibrarySearchTest, CreationAnswersWhatWentWrong) {
  std::string good = WriteLibrary("@panel 1 1 One\nText.\n", "GOOD.HLP");
  ULONG code = 0;
  EXPECT_NE(CreateInstance(good, &code), 0u);
  EXPECT_EQ(code, 0u);
  WinDestroyHelpInstance(instance);
  // A library that can't be found still yields an instance, which must be destroyed; only the code
  // tells of the failure.
  EXPECT_NE(CreateInstance("MISSING.HLP", &code), 0u);
  EXPECT_EQ(code, ULONG(HMERR_LIBRARY_NOT_FOUND));
  WinDestroyHelpInstance(instance);
  std::vector<uint8_t> bytes = Compile("@panel 1 1 One\nText.\n");
  bytes[4] = 2;
  std::ofstream("OLD.HLP", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_NE(CreateInstance("OLD.HLP", &code), 0u);
  EXPECT_EQ(code, ULONG(HMERR_LIBRARY_VERSION));
  WinDestroyHelpInstance(instance);
  instance = 0;

  // A size 8 bytes short yields no instance at all, yet the code is still written into the record.
  HELPINIT init{sizeof(HELPINIT) - 8, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr, 0, const_cast<PSZ>(good.c_str())};
  EXPECT_EQ(WinCreateHelpInstance(hab, &init), 0u);  // the record of another build
  EXPECT_EQ(init.ulReturnCode, ULONG(HMERR_INVALID_INIT));
  EXPECT_EQ(WinCreateHelpInstance(hab, nullptr), 0u);
  int table = 0;
  init = HELPINIT{sizeof(HELPINIT), 0, nullptr, &table, 0, 0, 0, 0, nullptr, 0, const_cast<PSZ>(good.c_str())};
  HWND h = WinCreateHelpInstance(hab, &init);  // a table in memory, not a resource
  EXPECT_EQ(init.ulReturnCode, ULONG(HMERR_HELPTABLE_NOT_FOUND));
  WinDestroyHelpInstance(h);
  // 4242 is 0x1092, so the value is 0xffff1092: a high word of 0xffff marks the low word as a
  // resource id, not an address.
  init.phtHelpTable = reinterpret_cast<PVOID>(uintptr_t{0xffff0000u | 4242});
  h = WinCreateHelpInstance(hab, &init);  // no such resource
  EXPECT_EQ(init.ulReturnCode, ULONG(HMERR_HELPTABLE_NOT_FOUND));
  WinDestroyHelpInstance(h);
}
