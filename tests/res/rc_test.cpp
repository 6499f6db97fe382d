// The resource compiler: its expressions, its error messages with the
// script's own line numbers, and the tool's exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pixmap.h"
#include "script.h"

namespace {

// Exercises the resource compiler in process through rc::Parse and rc::ReadPixmap, and then as a
// built tool run by the shell. Scripts and pixel maps are short literals; helpers turn a thrown
// rc::Error into its text, so a table of cases can compare whole messages, with "" standing for
// success. Files go to the test's temporary directory, which most scripts also get as their search
// directory, so a map that a script names must be written before the script is parsed.
std::string Dir() { return ::testing::TempDir(); }

// The unnamed stream is destroyed at the end of its statement, so the text is flushed and closed
// before the path is handed out. A file of the same name is replaced.
std::string Write(const std::string& name, const std::string& text) {
  std::string path = Dir() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

// The message of the first error, or "" when the script compiles.
std::string ErrorOf(const std::string& script) {
  try {
    // The script is passed as text, and "bad.rc" is the name its messages carry until a line
    // marker gives another. An exception other than rc::Error is not caught here and fails the
    // test.
    rc::Parse(script, "bad.rc", {Dir()});
  } catch (const rc::Error& e) {
    return e.what();
  }
  return "";
}

TEST(Rc, BadScriptsAreReportedAtTheirLine) {
  // The last case names ok.pxm and expects no error, so the file must exist before the loop runs.
  Write("ok.pxm", "size 1 1\ncolor k 000000\npixels\nk\n");
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"MENU 1 BEGIN\nEND\nWIDGET 3\n", "bad.rc:3: error: expected a resource statement, found 'WIDGET'"},
      {"MENU 1 BEGIN\n  MENUITEM \"a\", 1\n", "bad.rc:3: error: missing END"},
      {"MENU 1 BEGIN\n  MENUITEM \"a\", IDM_NOPE\nEND\n",
       "bad.rc:2: error: unknown name 'IDM_NOPE' (not defined by the headers)"},
      {"MENU 1 BEGIN\n  MENUITEM \"a\", 70000\nEND\n", "bad.rc:2: error: identifier out of range: 70000"},
      {"MENU 1 BEGIN\n  MENUITEM \"a\" 1\nEND\n", "bad.rc:2: error: expected ',', found '1'"},
      {"MENU 1 BEGIN\nEND\n\nMENU 1 BEGIN\nEND\n", "bad.rc:4: error: resource 1 of this type defined twice"},
      {"MESSAGETABLE BEGIN\n 41, \"a\"\n 41, \"b\"\nEND\n", "bad.rc:3: error: message 41 defined twice"},
      {"MESSAGETABLE BEGIN\n 41, \"open\nEND\n", "bad.rc:2: error: unterminated string"},
      {"DLGTEMPLATE 9 BEGIN DIALOG \"t\", 9, 0, 0, 9, 9, 0, 0 BEGIN\n CONTROL \"x\", 1, 0, 0, 1, 1, 5, 0\nEND END\n",
       "bad.rc:2: error: a class must be a WC_ class or a name in quotes"},
      {"DLGTEMPLATE 9 BEGIN DIALOG \"t\", 9, 0, 40000, 9, 9, 0, 0 BEGIN END END\n",
       "bad.rc:1: error: coordinate out of range: 40000"},
      {"BITMAP 2 \"missing.pxm\"\n", "bad.rc:1: error: pixel map not found: missing.pxm"},
      {"HELPSUBTABLE 5 BEGIN\n HELPSUBITEM 0, 7\nEND\n", "bad.rc:2: error: window id out of range: 0"},
      {"MENU 1 BEGIN\n MENUITEM \"a\", 4 / (2 - 2)\nEND\n", "bad.rc:2: error: division by zero"},
      {"MENU 1 BEGIN\n MENUITEM \"a\", 4 $ 2\nEND\n", "bad.rc:2: error: unexpected character '$'"},
      {"MENU 1 BEGIN\n MENUITEM \"a\", 09\nEND\n", "bad.rc:2: error: bad number: 09"},
      // The preprocessor's line markers lead back to the script it read.
      {"# 1 \"res/lodestat.rc\"\n# 30 \"res/lodestat.rc\"\nMENU 1 BEGIN\nBOGUS\n",
       "res/lodestat.rc:31: error: expected MENUITEM, SUBMENU or END, found 'BOGUS'"},
      {"#pragma pack(push, 2)\nPOINTER 1 \"ok.pxm\"\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.script), c.error) << c.script;
}

TEST(Rc, ExpressionsReduceToTheValuesTheHeadersMean) {
  rc::Script s = rc::Parse(
      "DLGTEMPLATE 9 BEGIN DIALOG \"t\", 9, -5, 0, 9, 9, 0x80000000u | 0x00010000u, (1 << 4) | 2 BEGIN\n"
      "  CONTROL \"a\", -1, (2 + 3) * 4, 20 / 3, 010, 0, ((PCSZ)(uintptr_t)0xffff0003u), ~0xffffff00 & 0xff\n"
      "END END\n",
      "x.rc", {Dir()});
  // The ASSERTs on sizes stop the test before an element that is not there is indexed.
  ASSERT_EQ(s.dialogs.size(), 1u);
  const rc::DialogItem& frame = s.dialogs[0].second;
  EXPECT_EQ(frame.x, -5);
  // 0x80000000 | 0x00010000; the top bit must survive, so the value has to be held unsigned.
  EXPECT_EQ(frame.style, 0x80010000u);
  // (1 << 4) | 2 is 16 + 2, or 0x12.
  EXPECT_EQ(frame.frameFlags, 0x12u);
  ASSERT_EQ(frame.children.size(), 1u);
  const rc::DialogItem& c = frame.children[0];
  // The id -1 is kept as its low 16 bits.
  EXPECT_EQ(c.id, 0xffff);
  EXPECT_EQ(c.x, 20);
  // Division drops the remainder: 20 / 3 is 6.
  EXPECT_EQ(c.y, 6);
  EXPECT_EQ(c.cx, 8) << "a leading 0 is octal, as in the headers' C";
  // The two casts before the number must be accepted and leave its value unchanged.
  EXPECT_EQ(c.classAtom, 0xffff0003u);
  // ~ binds tighter than &: ~0xffffff00 is 0xff, and masking that with 0xff keeps it.
  EXPECT_EQ(c.style, 0xffu);
}

TEST(Rc, SubmenusAlwaysCarryTheSubmenuStyle) {
  // The submenu gives no style of its own, while its item spells out both style and attribute, 1
  // and 0x4000.
  rc::Script s = rc::Parse("MENU 1 BEGIN SUBMENU \"~A\", 20 BEGIN MENUITEM \"b\", 21, 1, 0x4000 END END", "x.rc", {});
  ASSERT_EQ(s.menus.size(), 1u);
  const rc::MenuItem& pullDown = s.menus[0].second.at(0);
  EXPECT_EQ(pullDown.style, 0x0011) << "text and submenu";
  EXPECT_EQ(pullDown.submenu.at(0).attribute, 0x4000);
}

std::string PixmapError(const std::string& text) {
  try {
    rc::ReadPixmap(Write("map.pxm", text));
  } catch (const rc::Error& e) {
    std::string m = e.what();
    // The message starts with the temporary directory's path, so it is cut to begin at the file
    // name and the expected texts hold on any machine. A message without that name makes substr
    // throw, which fails the test too.
    return m.substr(m.find("map.pxm:"));
  }
  return "";
}

TEST(Rc, BadPixelMapsAreReportedAtTheirLine) {
  std::string seventeen;
  for (int i = 0; i < 17; ++i)
    seventeen += "color " + std::string(1, char('a' + i)) + " 00000" + char('0' + i % 10) + "\n";
  const struct {
    std::string map;
    const char* error;
  } cases[] = {
      {"size 2 1\n" + seventeen + "pixels\naa\n", "map.pxm:18: error: more than 16 colours"},
      {"size 2 2\ncolor k 000000\npixels\nkk\nk\n", "map.pxm:5: error: row has 1 pels, width is 2"},
      {"size 2 1\ncolor k 000000\npixels\nkx\n", "map.pxm:4: error: undefined colour 'x'"},
      {"size 2 3\ncolor k 000000\npixels\nkk\n", "map.pxm:4: error: has 1 rows, height is 3"},
      {"size 1 1\ncolor k 000000\npixels\nk\nk\n", "map.pxm:5: error: more rows than the height"},
      {"size 2 2\nhotspot 2 0\ncolor k 000000\npixels\nkk\nkk\n", "map.pxm:6: error: hot spot outside the image"},
      {"size 1 1\ncolor k 00zz00\npixels\nk\n", "map.pxm:2: error: colour must be six hex digits or none: 00zz00"},
      {"size 1 1\ncolor k 000000\ncolor k ffffff\n", "map.pxm:3: error: colour 'k' defined twice"},
      {"color k 000000\npixels\n", "map.pxm:2: error: pixels before size"},
      // Sixteen colours and a transparent pel: the mask is not a colour.
      {"size 2 1\n" + seventeen.substr(0, seventeen.rfind("color")) + "color . none\npixels\na.\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PixmapError(c.map), c.error) << c.map;
}

// std::system returns a wait status, not the exit code, so it is unpacked here. A command that did
// not exit normally gives -1, which matches none of the codes expected below.
int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as "", so a search in the result fails instead of the helper.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Rc, ToolExitsNonZeroOnABadScriptAndWritesNothing) {
  std::string bad = Write("bad.rc", "MENU 1 BEGIN\n  MENUITEM \"a\", 1,\nEND\n");
  std::string out = Dir() + "/bad_out.cpp", err = Dir() + "/bad_err.txt";
  // Output left by an earlier run would otherwise look as if the tool had written it for the bad
  // script.
  std::filesystem::remove(out);
  EXPECT_EQ(Shell(std::string(LODESTAT_RC) + " -o " + out + " " + bad + " 2>" + err), 1);
  EXPECT_NE(Slurp(err).find("bad.rc:3: error: expected a value, found 'END'"), std::string::npos) << Slurp(err);
  EXPECT_FALSE(std::filesystem::exists(out));

  std::string good = Write("good.rc", "MESSAGETABLE BEGIN 41, \"hello\" END\nDLGINCLUDE 1 \"x.h\"\n");
  EXPECT_EQ(Shell(std::string(LODESTAT_RC) + " -o " + out + " " + good), 0);
  std::string source = Slurp(out);
  // The one message makes one resource and the DLGINCLUDE the second.
  EXPECT_NE(source.find("programResourceCount = 2;"), std::string::npos) << source;
  // Without arguments the tool exits with 2, which sets wrong usage apart from the 1 of a bad
  // script.
  EXPECT_EQ(Shell(std::string(LODESTAT_RC) + " 2>/dev/null"), 2) << "usage";
}

}  // namespace
