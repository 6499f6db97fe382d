// UTF-8 as the platform reads it: well-formed text, ill-formed and cut-off
// sequences (each maximal subpart one U+FFFD), stepping back, cutting to a
// byte budget and case folding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utf8/utf8.h"

namespace {

// Checks the UTF-8 functions against bytes spelled out by hand. One table pairs byte strings with
// the characters they must decode to and serves both the forward test and the backward one, so a
// row added there is tried in both directions. Cutting, encoding and case folding have their own
// rows further down.
constexpr char32_t R = utf8::kReplacement;

std::vector<char32_t> Decode(const std::string& s) {
  std::vector<char32_t> out;
  // The loop has no step of its own: Next moves at, and must do so by at least one byte even on
  // ill-formed input, or this would never end.
  for (size_t at = 0; at < s.size();) out.push_back(utf8::Next(s, &at));
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<char32_t> characters;
};

// Some literals are split because a hex escape swallows the hex digits after it: in "\xA9es" the e
// would join the number. For E2 82 C3 A9, the first two bytes are a good start cut short and give
// one U+FFFD, then C3 A9 gives E9. In F4 90 80 80 the 90 cannot follow F4, so each byte counts
// alone and gives four.
const Case kCases[] = {
    {"ascii", "Lodestat", {'L', 'o', 'd', 'e', 's', 't', 'a', 't'}},
    {"label",
     "Donn\xC3\xA9"
     "es-\xD0\xA4",
     {'D', 'o', 'n', 'n', 0xE9, 'e', 's', '-', 0x424}},
    {"three bytes", "\xE2\x82\xAC", {0x20AC}},
    {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
    {"last scalar", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    {"code page 437 e acute", "Donn\x82s", {'D', 'o', 'n', 'n', R, 's'}},
    {"latin-1 e acute", "caf\xE9", {'c', 'a', 'f', R}},
    {"lone continuation",
     "a\x80"
     "b",
     {'a', R, 'b'}},
    {"two continuations", "\x80\xBF", {R, R}},
    {"cut two-byte at the end", "ab\xC3", {'a', 'b', R}},
    {"cut three-byte at the end", "\xE2\x82", {R}},
    {"cut four-byte before a letter",
     "\xF0\x9F\x98"
     "x",
     {R, 'x'}},
    {"cut sequence before a good one", "\xE2\x82\xC3\xA9", {R, 0xE9}},
    {"overlong slash", "\xC0\xAF", {R, R}},
    {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}},
    {"surrogate", "\xED\xA0\x80", {R, R, R}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"never a lead", "\xF5\xFF\xFE", {R, R, R}},
    {"zero byte inside", std::string("a\0b", 3), {'a', 0, 'b'}},
};

TEST(Utf8, DecodesEachCaseAsItsCharacters) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Decode(c.bytes), c.characters) << c.name;
    EXPECT_EQ(utf8::Count(c.bytes), c.characters.size()) << c.name;
    // Valid text comes back as the characters, each ill-formed piece as U+FFFD.
    std::string expected;
    // Each U+FFFD takes three bytes, so repaired text can be longer than its source: "ab\xC3"
    // grows from 3 bytes to 5.
    for (char32_t ch : c.characters) utf8::Append(&expected, ch);
    EXPECT_EQ(utf8::Valid(c.bytes), expected) << c.name;
  }
}

TEST(Utf8, PreviousStepsBackOverTheBoundariesNextStepsOver) {
  for (const Case& c : kCases) {
    // Offsets where characters begin, plus the end. E2 82 C3 A9 gives 0, 2, 4, and Previous must
    // lead from 4 to 2 and from 2 to 0.
    std::vector<size_t> bounds{0};
    for (size_t at = 0; at < c.bytes.size();) {
      utf8::Next(c.bytes, &at);
      bounds.push_back(at);
    }
    for (size_t k = bounds.size() - 1; k > 0; --k)
      EXPECT_EQ(utf8::Previous(c.bytes, bounds[k]), bounds[k - 1]) << c.name << " at " << bounds[k];
    // At the start there is nothing to step over, and the offset stays 0.
    EXPECT_EQ(utf8::Previous(c.bytes, 0), 0u);
  }
}

TEST(Utf8, CutsOnlyBetweenCharacters) {
  const std::string label =
      "Donn\xC3\xA9"
      "es-\xD0\xA4";  // 11 bytes
  // The accented e takes bytes 4 and 5, and the Cyrillic letter bytes 9 and 10. A budget of 5 or
  // 10 would split one of them, so the fit drops to 4 or 9; a budget beyond the text gives its
  // length.
  const struct { size_t budget, fit; } rows[] = {{0, 0}, {4, 4}, {5, 4}, {6, 6}, {10, 9}, {11, 11}, {40, 11}};
  for (const auto& r : rows) EXPECT_EQ(utf8::Fit(label, r.budget), r.fit) << r.budget;
  // Five characters are four of one byte and one of two. Asking for more than there are gives the
  // whole length.
  EXPECT_EQ(utf8::BytesOf(label, 5), 6u);
  EXPECT_EQ(utf8::BytesOf(label, 99), label.size());
  EXPECT_EQ(utf8::LengthAt(label, 4), 2u);
  EXPECT_EQ(utf8::LengthAt(label, label.size()), 0u);
}

TEST(Utf8, EncodesEveryLengthAndReplacesWhatIsNoCharacter) {
  EXPECT_EQ(utf8::Encode('A'), "A");
  EXPECT_EQ(utf8::Encode(0xE9), "\xC3\xA9");
  EXPECT_EQ(utf8::Encode(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(utf8::Encode(0x1F600), "\xF0\x9F\x98\x80");
  // A surrogate, and below it the first value past U+10FFFF: neither is a character, so both
  // become U+FFFD.
  EXPECT_EQ(utf8::Encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8::Encode(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8, FoldsCaseForSearch) {
  EXPECT_EQ(utf8::Folded("CAF\xC3\x89 \xC3\x9C"
                         "BER"),
            "caf\xC3\xA9 \xC3\xBC"
            "ber");
  // The two capitals lie at different distances from their small letters: 0x424 to 0x444, but
  // 0x401 to 0x451.
  EXPECT_EQ(utf8::Folded("\xD0\xA4\xD0\x81"), "\xD1\x84\xD1\x91");                  // Ф Ё
  // Capital and final sigma both fold to the ordinary small one, so a search finds either form.
  EXPECT_EQ(utf8::Folded("\xCE\xA3\xCF\x82"), "\xCF\x83\xCF\x83");                  // Σ ς
  // The multiplication sign sits among the Latin-1 capitals but has no case, so it must stay as it
  // is.
  EXPECT_EQ(utf8::Folded("\xC5\x81\xC5\xBD\xC3\x97"), "\xC5\x82\xC5\xBE\xC3\x97");  // Ł Ž ×
  EXPECT_EQ(utf8::Folded("\xC5\x82"), "\xC5\x82");
}

}  // namespace
