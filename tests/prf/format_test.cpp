// The profile file as text: spelling of names and values, order of keys,
// damaged files, and what a write does to lines it does not understand.
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "prf/codec.h"
#include "prf/profile_text.h"

namespace {

using prftest::Query;
using prftest::ReadText;
using prftest::ScratchDir;
using prftest::Write;
using prftest::WriteText;

// One pair is checked both ways: writing name must put onDisk in the file, and unescaping onDisk
// must give name back.
struct NameCase {
  std::string name;
  std::string onDisk;
};

// Blanks around a name are trimmed when a file is read, so only the outermost blank at each end is
// escaped: "  both  " keeps its inner blanks and becomes "%20 both %20". A lone blank is first and
// last at once, yet yields a single %20. A tab is escaped even in mid-name, while bytes above 0x7f
// stay as they are.
const NameCase kNames[] = {
    {"plain name", "plain name"},
    {"100%", "100%25"},
    {"a=b", "a%3Db"},
    {"[x]", "%5Bx%5D"},
    {";semi;", "%3Bsemi%3B"},
    {"cr\rlf\n", "cr%0Dlf%0A"},
    {" lead", "%20lead"},
    {"trail ", "trail%20"},
    {"  both  ", "%20 both %20"},
    {" ", "%20"},
    {"tab\there", "tab%09here"},
    {"caf\xc3\xa9", "caf\xc3\xa9"},
};

TEST(ProfileFormat, EveryNameRoundTripsAndIsEscapedOnDisk) {
  ScratchDir dir;
  HINI ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
  ASSERT_NE(ini, NULLHANDLE);
  // Each name serves as application and as key, so one row covers its spelling both in a header
  // and in a key line.
  for (const NameCase& c : kNames) ASSERT_TRUE(Write(ini, c.name.c_str(), c.name.c_str(), "\x01"));
  PrfCloseProfile(ini);

  std::string text = ReadText(dir / "p.ini");
  ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.onDisk);
    // The leading newline pins the header to the start of a line. Even the first application has
    // one before it, because a new file begins with a comment line.
    EXPECT_NE(text.find("\n[" + c.onDisk + "]\n" + c.onDisk + "=01\n"), std::string::npos);
    EXPECT_EQ(Query(ini, c.name.c_str(), c.name.c_str()), "\x01");
    EXPECT_EQ(prf::UnescapeName(c.onDisk), c.name);
  }
  PrfCloseProfile(ini);
}

TEST(ProfileFormat, MalformedSpellingsAreRejected) {
  // The s suffix keeps the NUL inside "a\0b"; as a plain literal it would shrink to "a", which is
  // a valid name. An empty name and an escaped NUL are refused as well.
  for (const std::string& bad : {""s, "%"s, "%2"s, "a%zz"s, "%00"s, "a\0b"s})
    EXPECT_FALSE(prf::UnescapeName(bad)) << bad;
  // "0" and "012" fail for their odd length. "0g" and "+1" have an even length, so they must fail
  // on the character itself.
  for (const char* bad : {"0", "012", "0g", "01 02", "+1"}) EXPECT_FALSE(prf::DecodeHex(bad)) << bad;
  EXPECT_EQ(prf::DecodeHex("AbCd00"), "\xab\xcd\x00"s);
  // Unlike an empty name, an empty value is legal: it decodes to zero bytes, which is not the same
  // as a failed decode.
  EXPECT_EQ(prf::DecodeHex(""), "");
  EXPECT_EQ(prf::EncodeHex("\x00\x7f\xff"s), "007fff");
}

TEST(ProfileFormat, NewFileAndFirstWritesReadAsDocumented) {
  ScratchDir dir;
  HINI ini = PrfOpenProfile(0, (dir / "lodestat.ini").c_str());
  ASSERT_NE(ini, NULLHANDLE);
  // Opening a missing file creates it at once, with the comment line and before any write.
  EXPECT_EQ(ReadText(dir / "lodestat.ini"), "; lodestat private profile\n");
  // Without the s suffix this value would end at its first zero byte and be stored as "01" instead
  // of 14 bytes, or 28 digits.
  Write(ini, "lodestat", "color table", "\x01\x00\x09\x00\x02\x00\x00\x00\x06\x00\x05\x00\x04\x00"s);
  Write(ini, "lodestat", "size percent", "\xf6\xa8\x00\x00"s);
  // The file is read while the handle is still open, so each write must reach the disk by itself
  // and not wait for the close.
  EXPECT_EQ(ReadText(dir / "lodestat.ini"),
            "; lodestat private profile\n"
            "[lodestat]\n"
            "color table=0100090002000000060005000400\n"
            "size percent=f6a80000\n");
  PrfCloseProfile(ini);
}

TEST(ProfileFormat, KeysStayInTheOrderFirstWritten) {
  // The list is deliberately unsorted ("num cpu data" comes before "avg cpu total"), so an
  // implementation that sorts its keys fails here.
  const std::vector<std::string> keys = {
      "calibration value", "cpu data",          "num cpu data",    "avg cpu total",        "user cpu total",
      "avg cpu mult",      "num samples",       "color table",     "disk display options", "cpu display options",
      "disk options",      "processor options", "window position", "frame position",       "size percent"};
  ScratchDir dir;
  HINI ini = PrfOpenProfile(0, (dir / "lodestat.ini").c_str());
  for (const std::string& key : keys) Write(ini, "lodestat", key.c_str(), "\x00\x00\x00\x00"s);
  Write(ini, "other", "x", "\x01");
  Write(ini, "lodestat", "calibration value", "\x01\x02\x03\x04");  // rewritten in place
  PrfCloseProfile(ini);

  prf::ProfileText profile = prf::ParseProfile(ReadText(dir / "lodestat.ini"));
  // The first key was written again last of all; removing and appending it would have moved it to
  // the end of this list.
  EXPECT_EQ(prf::KeyNames(profile, "lodestat"), keys);
  EXPECT_EQ(prf::ApplicationNames(profile), (std::vector<std::string>{"lodestat", "other"}));
  EXPECT_EQ(*prf::FindValue(profile, "lodestat", "calibration value"), "\x01\x02\x03\x04");
}

// An empty string and no value are different expectations: the first wants a key with zero bytes,
// the second a query that fails.
struct Expect {
  const char* app;
  const char* key;
  std::optional<std::string> value;  // none: the key must read as missing
};

struct DamageCase {
  const char* what;
  std::string text;
  std::vector<Expect> expect;
};

std::vector<DamageCase> DamageCases() {
  std::string manyKeys = "[a]\n";
  // Values are the number's own digits as bytes, so key 59999 is stored as 3539393939 and must
  // read back as "59999".
  for (int i = 0; i < 60000; ++i)
    manyKeys += "key " + std::to_string(i) + "=" + prf::EncodeHex(std::to_string(i)) + "\n";
  // A header that does not parse still ends the section before it: after "[b" the key k2 belongs
  // to neither a nor b, until [c] opens a new section. A key line that fails to parse does not
  // hide a good one, so k=02 is found after k%zz=01.
  return {
      {"binary junk", "[a]\nk1=01\n\x01\x02\xff\xfe junk\nk2=02\n", {{"a", "k1", "\x01"}, {"a", "k2", "\x02"}}},
      {"truncated last line", "[a]\nk1=01\nk2=0", {{"a", "k1", "\x01"}, {"a", "k2", std::nullopt}}},
      {"odd or bad hex",
       "[a]\nk1=012\nk2=0g\nk3=0304\n",
       {{"a", "k1", std::nullopt}, {"a", "k2", std::nullopt}, {"a", "k3", "\x03\x04"}}},
      {"line without =", "[a]\nno equals here\nk=01\n", {{"a", "k", "\x01"}}},
      {"keys before any header", "k0=01\n[a]\nk=02\n", {{"a", "k0", std::nullopt}, {"a", "k", "\x02"}}},
      {"duplicate keys, last wins", "[a]\nk=01\nk=02\n", {{"a", "k", "\x02"}}},
      {"CRLF line ends", "[a]\r\nk=0102\r\nj=03\r\r\n", {{"a", "k", "\x01\x02"}, {"a", "j", "\x03"}}},
      {"NUL bytes", "[a]\nk\0=01\n\0\0\0\nk2=02\n"s, {{"a", "k2", "\x02"}}},
      {"bad header orphans its keys",
       "[a]\nk=01\n[b\nk2=02\n[c]\nk3=03\n",
       {{"a", "k", "\x01"}, {"a", "k2", std::nullopt}, {"b", "k2", std::nullopt}, {"c", "k3", "\x03"}}},
      {"bad escape in a name", "[a]\nk%zz=01\nk=02\n", {{"a", "k", "\x02"}}},
      {"blanks around names and values", "  [ a ]  \n\t k  =  01  \n", {{"a", "k", "\x01"}}},
      {"empty value", "[a]\nk=\n", {{"a", "k", ""}}},
      {"application split in two", "[a]\nk=01\n[b]\nx=05\n[a]\nk2=02\n", {{"a", "k2", "\x02"}, {"b", "x", "\x05"}}},
      {"huge line", "[a]\n" + std::string(8 << 20, 'x') + "\nk=01\n", {{"a", "k", "\x01"}}},
      {"megabytes of keys", manyKeys, {{"a", "key 0", "0"}, {"a", "key 59999", "59999"}}},
  };
}

TEST(ProfileFormat, DamagedFileKeepsEveryLineThatParses) {
  ScratchDir dir;
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.what);
    WriteText(dir / "p.ini", c.text);
    HINI ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
    ASSERT_NE(ini, NULLHANDLE);
    for (const Expect& e : c.expect)
      EXPECT_EQ(Query(ini, e.app, e.key), e.value.value_or("<missing>")) << e.app << "/" << e.key;
    PrfCloseProfile(ini);
  }
}

// Unparsed lines are kept verbatim so that a slip in a hand edit can still be
// seen and mended; a write touches only its own key's line.
TEST(ProfileFormat, WriteKeepsUnparsedLinesAndChangesOnlyItsKey) {
  // The expected text is the whole file, which shows what a write may touch. A new key goes after
  // the section's last line that is not blank, so "# note" stays above it and the blank lines
  // below. Collapsing duplicates removes the later key line but leaves its [a] header standing
  // empty. Line ends are the exception to leaving other lines alone: the CRLF after [a] turns into
  // LF too.
  struct Case {
    const char* what;
    std::string before;
    const char* key;
    std::string after;
  } cases[] = {
      {"replace in place", "; mine\n[a]\nk=01\n\x01junk\nj=02\n\n[b]\nz=09\n", "k",
       "; mine\n[a]\nk=ff\n\x01junk\nj=02\n\n[b]\nz=09\n"},
      {"new key after the last line, before trailing blanks", "[a]\nk=01\n# note\n\n\n[b]\n", "n",
       "[a]\nk=01\n# note\nn=ff\n\n\n[b]\n"},
      {"new key not under a bad header", "[a]\nk=01\n[b\nq=02\n", "n", "[a]\nk=01\nn=ff\n[b\nq=02\n"},
      {"duplicates collapse to the first", "[a]\nk=01\nx=05\n[a]\nk=02\n", "k", "[a]\nk=ff\nx=05\n[a]\n"},
      {"CRLF becomes LF", "[a]\r\nk=01\r\n", "k", "[a]\nk=ff\n"},
      {"empty file gets the comment", "", "k", "; lodestat private profile\n[a]\nk=ff\n"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(dir / "p.ini", c.before);
    HINI ini = PrfOpenProfile(0, (dir / "p.ini").c_str());
    // No row holds ff beforehand, so finding it in the file or in the query proves that this write
    // put it there.
    ASSERT_TRUE(Write(ini, "a", c.key, "\xff"));
    EXPECT_EQ(ReadText(dir / "p.ini"), c.after);
    EXPECT_EQ(Query(ini, "a", c.key), "\xff");
    PrfCloseProfile(ini);
  }
}

}  // namespace
