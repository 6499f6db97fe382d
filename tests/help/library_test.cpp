// The help compiler's refusals, and the reader against the compiler's output
// and against files damaged in the ways a disk or a careless copy damages them.
#include <gtest/gtest.h>

#include "compiler.h"
#include "library.h"
#include "library_format.h"

namespace {

std::vector<std::string> Errors(const std::string& markup, const std::vector<hc::Need>& needs = {}) {
  std::vector<uint8_t> bytes;
  hc::Diagnostics diag;
  bool ok = hc::CompileHelp(markup, "src", needs, &bytes, &diag);
  // Checked on every call: the compiler reports success exactly when it lists no error.
  EXPECT_EQ(ok, diag.errors.empty());
  return diag.errors;
}

std::vector<uint8_t> Compiled(const std::string& markup) {
  std::vector<uint8_t> bytes;
  hc::Diagnostics diag;
  EXPECT_TRUE(hc::CompileHelp(markup, "src", {}, &bytes, &diag)) << (diag.errors.empty() ? "" : diag.errors[0]);
  return bytes;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  // Low byte first, as the file stores its numbers: 0x10000000 is written as 00 00 00 10.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The damage tests depend on this text's shape: panel 10 comes first and 20 second, each links to
// the other, and the link in panel 10 is the first in its body.
const char* kGood = R"(
@panel 10 1 Ten
@index ten
Plain, *emphasised* and [linked *bold*](20).
- item
1. step

@panel 20 2 Twenty
== Heading
Back to [ten](10).
)";

}  // namespace

TEST(HelpCompiler, RefusesWhatCannotShip) {
  struct {
    const char* what;
    std::string markup;
    // Panels that have to exist, each with the place that names it; the error starts with that
    // place.
    std::vector<hc::Need> needs;
    const char* error;  // a part of the first error
  } cases[] = {
      {"two panels, one number", "@panel 5 1 A\nx\n@panel 5 1 B\ny\n", {}, "two panels are numbered 5"},
      {"a dangling link", "@panel 5 1 A\nsee [b](6)\n", {}, "links to 6, which has no panel"},
      {"an index entry without panel", "@index lost\n@panel 5 1 A\nx\n", {}, "@index before the first @panel"},
      {"a panel the program names",
       "@panel 5 1 A\nx\n",
       {{3000, "lodestat.h:142"}},
       "lodestat.h:142: names panel 3000"},
      {"a panel the help table names", "@panel 5 1 A\nx\n", {{3101, "lodestat.i:240"}}, "names panel 3101"},
      {"panel number 0", "@panel 0 1 A\nx\n", {}, "@panel wants a number"},
      {"level out of range", "@panel 5 7 A\nx\n", {}, "@panel wants a number"},
      {"no title", "@panel 5 1\nx\n", {}, "@panel 5 has no title"},
      {"open emphasis", "@panel 5 1 A\n*never closed\n", {}, "emphasis \"*\" left open"},
      {"a link without target", "@panel 5 1 A\n[text] here\n", {}, "without its \"](panel)\""},
      {"a link to no number", "@panel 5 1 A\n[text](abc)\n", {}, "no panel number"},
      {"a stray bracket", "@panel 5 1 A\nan ] alone\n", {}, "a stray \"]\""},
      {"bytes that are not UTF-8", "@panel 5 1 A\nLatin-1 caf\xe9\n", {}, "not UTF-8 text"},
      {"a UTF-8 sequence cut short", "@panel 5 1 A\nsnow \xe2\x98\n", {}, "not UTF-8 text"},
      {"a control character", "@panel 5 1 A\nbell \x07\n", {}, "not UTF-8 text"},
      {"an unknown command", "@panel 5 1 A\n@pnael 6 1 B\n", {}, "unknown command \"@pnael\""},
      {"text before any panel", "loose text\n@panel 5 1 A\nx\n", {}, "text before the first @panel"},
      {"no panels at all", "# only a comment\n", {}, "no panels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors = Errors(c.markup, c.needs);
    // An assertion ends the whole test, so a case without errors also stops the cases after it; a
    // wrong message below lets them run on.
    ASSERT_FALSE(errors.empty());
    // Only the first error is compared, and only in part, so a case may cause further errors
    // without failing.
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
}

TEST(HelpCompiler, ErrorsNameTheLine) {
  std::vector<std::string> errors = Errors("@panel 5 1 A\n\nfine\n\nbad *emphasis\n");
  ASSERT_EQ(errors.size(), 1u);
  // Blank lines count: the open emphasis stands on the fifth line, after the panel, a blank,
  // "fine" and another blank.
  EXPECT_EQ(errors[0].rfind("src:5: ", 0), 0u) << errors[0];
}

// In the header only the PANEL_ names count, in decimal or hex (0x0BC2 is 3010), so HELP_TABLE is
// passed over. In the script a HELPITEM needs its third number, as the second is the id of a
// subtable, and a HELPSUBITEM needs its second.
TEST(HelpCompiler, NeedsComeFromTheHeaderAndTheHelpTable) {
  std::string header = "#define PANEL_GENERAL 3000\n#define HELP_TABLE 3001\n#define PANEL_EXIT 0x0BC2\n";
  std::string script =
      "HELPTABLE 3001\nBEGIN\n  HELPITEM 1, 3002, 3000\nEND\nHELPSUBTABLE 3002\n"
      "BEGIN\n  HELPSUBITEM 10, 3010\n  HELPSUBITEM 20, 3020\nEND\n";
  std::vector<uint16_t> got;
  for (const hc::Need& n : hc::NeedsOf(header, "h")) got.push_back(n.panel);
  for (const hc::Need& n : hc::NeedsOf(script, "s")) got.push_back(n.panel);
  // The first two come from the header, the rest from the script, in the order they stand; 3000
  // and 3010 appear twice because each naming place is kept for its own error message.
  EXPECT_EQ(got, (std::vector<uint16_t>{3000, 3010, 3000, 3010, 3020}));
  // Entry 1 of the script is the first HELPSUBITEM, on its seventh line.
  EXPECT_EQ(hc::NeedsOf(script, "s")[1].where, "s:7");
}

TEST(HelpLibrary, ReadsBackWhatWasCompiled) {
  std::vector<uint8_t> bytes = Compiled(kGood);
  help::Library lib;
  ASSERT_EQ(help::ReadLibrary(bytes.data(), bytes.size(), &lib), help::ReadResult::kOk);
  ASSERT_EQ(lib.panels.size(), 2u);
  const help::Panel& ten = lib.panels[0];
  EXPECT_EQ(ten.number, 10);
  EXPECT_EQ(ten.level, 1);
  EXPECT_EQ(ten.title, "Ten");
  ASSERT_EQ(ten.blocks.size(), 3u);
  EXPECT_EQ(ten.blocks[1].kind, help::format::kBullet);
  EXPECT_EQ(ten.blocks[2].kind, help::format::kNumbered);
  const std::vector<help::Span>& s = ten.blocks[0].spans;
  // A new span starts wherever emphasis or link changes: "Plain, ", "emphasised", " and ", "linked
  // ", "bold" and ".". The bold word inside the link makes a span of its own that carries both.
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].text, "Plain, ");
  EXPECT_TRUE(s[1].emphasis);
  EXPECT_EQ(s[1].text, "emphasised");
  EXPECT_EQ(s[3].text, "linked ");
  EXPECT_EQ(s[3].link, 20);
  EXPECT_FALSE(s[3].emphasis);
  EXPECT_EQ(s[4].text, "bold");
  EXPECT_EQ(s[4].link, 20);
  EXPECT_TRUE(s[4].emphasis);
  EXPECT_EQ(s[5].text, ".");
  EXPECT_EQ(s[5].link, 0);
  EXPECT_EQ(lib.panels[1].blocks[0].kind, help::format::kHeading);
  ASSERT_EQ(lib.index.size(), 1u);
  // The @index line names no panel; it belongs to the one it stands under.
  EXPECT_EQ(lib.index[0].panel, 10);
}

// The cases write at fixed places: the magic at byte 0, the version at 4, the panel count at 12
// and the panel table's offset at 16. Panel records follow the header, with the number at 0, the
// title's offset at 4 and the body's length at 16. A change to the format has to be carried over
// here. The duplicate case sets the second record's number from 20 to 10.
TEST(HelpLibrary, RefusesDamagedFiles) {
  const std::vector<uint8_t> good = Compiled(kGood);
  struct {
    const char* what;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*damage)(std::vector<uint8_t>&);
    help::ReadResult result;
  } cases[] = {
      {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 7); }, help::ReadResult::kBadSize},
      {"padded", [](std::vector<uint8_t>& b) { b.push_back(0); }, help::ReadResult::kBadSize},
      {"only half a header", [](std::vector<uint8_t>& b) { b.resize(16); }, help::ReadResult::kTooShort},
      {"another version", [](std::vector<uint8_t>& b) { b[4] = 2; }, help::ReadResult::kBadVersion},
      {"not a library", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, help::ReadResult::kBadMagic},
      {"panel table past the end", [](std::vector<uint8_t>& b) { Put32(b, 16, static_cast<uint32_t>(b.size())); },
       help::ReadResult::kBadTable},
      {"a huge panel count", [](std::vector<uint8_t>& b) { Put32(b, 12, 0x10000000); }, help::ReadResult::kBadTable},
      {"a title offset past the end",
       [](std::vector<uint8_t>& b) { Put32(b, help::format::kHeaderSize + 4, 0xfffffff0u); },
       help::ReadResult::kBadTable},
      {"a body longer than the file",
       [](std::vector<uint8_t>& b) { Put32(b, help::format::kHeaderSize + 16, 0x7fffffffu); },
       help::ReadResult::kBadTable},
      {"two panels, one number",
       [](std::vector<uint8_t>& b) { b[help::format::kHeaderSize + help::format::kPanelRecordSize] = 10; },
       help::ReadResult::kBadPanel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy, so no damage carries over to the next.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    help::Library lib;
    EXPECT_EQ(help::ReadLibrary(bytes.data(), bytes.size(), &lib), c.result);
    // A refusal leaves nothing half read: the library stays empty even when the fault is found
    // after the header was accepted.
    EXPECT_TRUE(lib.panels.empty());
  }
}

TEST(HelpLibrary, RefusesALinkToAPanelItLacks) {
  std::vector<uint8_t> bytes = Compiled(kGood);
  // The link's target is the two bytes after the link code in panel 10's body.
  size_t body = bytes[help::format::kHeaderSize + 12] | bytes[help::format::kHeaderSize + 13] << 8;
  // The search relies on panel 10 holding a link; without one in the sample text it would run on
  // past the body.
  size_t at = body;
  while (bytes[at] != help::format::kLinkStart) ++at;
  // The target was 20 and now names a panel that does not exist. Sizes, offsets and panel numbers
  // are untouched, so only the check of links can refuse the file.
  bytes[at + 1] = 99;
  help::Library lib;
  EXPECT_EQ(help::ReadLibrary(bytes.data(), bytes.size(), &lib), help::ReadResult::kBadLink);
}
