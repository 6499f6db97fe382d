// lodestat-ini as a person runs it: output, exit codes and messages.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using prftest::ReadText;
using prftest::ScratchDir;
using prftest::WriteText;

// One finished run of the tool, filled by Tool from the wait status and the two capture files.
// exitCode is -1 when the command did not exit normally, so it cannot match an expected code.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Wraps an argument in single quotes for the shell. A quote inside closes the string, adds an
// escaped quote and reopens it, so a'b becomes 'a'\''b'. An empty argument becomes '' and still
// counts as one, which the tests with an empty value or section need.
std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ToolRun Tool(const ScratchDir& dir, const std::vector<std::string>& args) {
  std::string command = Quoted(LODESTAT_INI_TOOL);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  // Each run overwrites out and err in the scratch directory, so both are read back before Tool
  // returns. With input from /dev/null the tool cannot wait for a keyboard.
  command += " >" + Quoted(dir / "out") + " 2>" + Quoted(dir / "err") + " </dev/null";
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "out"), ReadText(dir / "err")};
}

TEST(LodestatIni, SetThenReadBack) {
  ScratchDir dir;
  std::string ini = dir / "lodestat.ini";
  EXPECT_EQ(Tool(dir, {"set", ini, "lodestat", "size percent", "F6A80000"}).exitCode, 0);
  // The equals sign in this key would end the key early in the file, so it is stored and shown as
  // %3D, while the empty value gives a length of 0 in the dump.
  EXPECT_EQ(Tool(dir, {"set", ini, "lodestat", "a=b", ""}).exitCode, 0);
  EXPECT_EQ(Tool(dir, {"set", ini, "other", "x", "01"}).exitCode, 0);

  ToolRun get = Tool(dir, {"get", ini, "lodestat", "size percent"});
  EXPECT_EQ(get.exitCode, 0);
  EXPECT_EQ(get.out, "f6a80000\n");

  ToolRun dump = Tool(dir, {"dump", ini});
  EXPECT_EQ(dump.exitCode, 0);
  // Tab-separated section, key, byte count and hex: f6a80000 is eight digits, hence 4.
  EXPECT_EQ(dump.out,
            "lodestat\tsize percent\t4\tf6a80000\n"
            "lodestat\ta%3Db\t0\t\n"
            "other\tx\t1\t01\n");

  ToolRun list = Tool(dir, {"list", ini});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.out, "[lodestat]\nsize percent\na%3Db\n[other]\nx\n");
  EXPECT_EQ(ReadText(ini), "; lodestat private profile\n[lodestat]\nsize percent=f6a80000\na%3Db=\n[other]\nx=01\n");
}

TEST(LodestatIni, FailuresExitWithTheirCodeAndSayWhy) {
  ScratchDir dir;
  std::string ini = dir / "lodestat.ini";
  WriteText(ini, "[lodestat]\nk=01\n");
  std::string missingFile = dir / "none.ini";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"get", ini, "lodestat", "missing"}, 1},
      {{"get", ini, "missing", "k"}, 1},
      {{"get", missingFile, "lodestat", "k"}, 1},
      {{"list", missingFile}, 1},
      {{}, 2},
      {{"frobnicate", ini}, 2},
      {{"get", ini, "lodestat"}, 2},
      {{"set", ini, "lodestat", "k", "012"}, 2},
      {{"set", ini, "lodestat", "k", "zz"}, 2},
      {{"set", ini, "", "k", "01"}, 2},
  };
  // Code 1 goes with a key, section or file that is not there, code 2 with arguments the tool
  // cannot accept, such as the three hex digits of 012, which make no whole number of bytes.
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    ToolRun run = Tool(dir, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
  EXPECT_EQ(ReadText(ini), "[lodestat]\nk=01\n");      // no failed set touched it
  EXPECT_FALSE(std::filesystem::exists(missingFile));  // reading never creates
}

}  // namespace
