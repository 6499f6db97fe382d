// Random and mutated profile files: the parser must never crash, must keep
// every good line, and a write must change nothing but its own key.
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "prf/codec.h"
#include "prf/profile_text.h"

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Flattens a profile to its contents. Order is lost, so comparing two results says nothing about
// where keys stand, and a duplicated key counts once, with the value FindValue answers.
Values ValuesOf(const prf::ProfileText& profile) {
  Values values;
  for (const std::string& app : prf::ApplicationNames(profile))
    for (const std::string& key : prf::KeyNames(profile, app)) values[{app, key}] = *prf::FindValue(profile, app, key);
  return values;
}

class Random {
 public:
  // A fixed seed repeats the same draws on each run with the same standard library, so a failing
  // round number can be reproduced.
  explicit Random(unsigned seed) : engine_(seed) {}
  // Answers 0 to n - 1. n must be at least 1, since n - 1 would wrap around for zero.
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(engine_); }
  // Bytes that make structure likely, with any byte now and then.
  std::string Text(size_t length) {
    // The newline is listed three times to keep lines short, and the s suffix keeps the NUL at the
    // end in the alphabet.
    static const std::string kAlphabet = "[]=;% \t\r\n\n\n0123456789abcdefAFxyz%\0"s;
    std::string text;
    for (size_t i = 0; i < length; ++i)
      text += Below(8) == 0 ? static_cast<char>(Below(256)) : kAlphabet[Below(kAlphabet.size())];
    return text;
  }
  // One to six bytes from 1 to 255: the format can spell neither an empty name nor a NUL.
  std::string Name() {
    std::string name;
    for (size_t n = 1 + Below(6); n > 0; --n) name += static_cast<char>(1 + Below(255));
    return name;
  }
  // With no newline, "=" or "[" in it, junk stays one line that can be neither a key nor a header,
  // so it cannot change the keys around it.
  std::string Junk() {
    std::string junk;
    for (size_t n = Below(40); n > 0; --n) {
      char c = static_cast<char>(Below(256));
      if (c != '\n' && c != '=' && c != '[') junk += c;
    }
    return junk;
  }

 private:
  std::mt19937 engine_;
};

TEST(ProfileFuzz, RandomFilesReparseTheSameAndTakeWritesCleanly) {
  Random random(7);
  for (int round = 0; round < 4000; ++round) {
    std::string text = random.Text(random.Below(300));
    prf::ProfileText profile = prf::ParseProfile(text);
    Values before = ValuesOf(profile);

    prf::ProfileText again = prf::ParseProfile(prf::FormatProfile(profile));
    ASSERT_EQ(ValuesOf(again), before) << round;
    ASSERT_EQ(prf::UnparsedLineCount(again), prf::UnparsedLineCount(profile)) << round;

    // The condition groups as (empty or coin toss), so begin() is reached only when there is an
    // application to reuse.
    std::string app = before.empty() || random.Below(2) ? random.Name() : before.begin()->first.first;
    std::string key = random.Name(), value = random.Text(random.Below(8));
    prf::SetValue(profile, app, key, value);
    // The map takes the same change, whether the key is new or overwritten; any other difference
    // after the reparse is a side effect of SetValue.
    before[{app, key}] = value;
    ASSERT_EQ(ValuesOf(prf::ParseProfile(prf::FormatProfile(profile))), before) << round;
  }
}

struct Mutated {
  std::string text;
  Values expected;
};

// A valid file with damage whose effect is known: junk lines inserted, some
// keys spoilt, CRLF here and there, and now and then cut short.
Mutated MutatedFile(Random& random) {
  prf::ProfileText profile = prf::ParseProfile(prf::kNewProfileText);
  // The 30 keys cannot collide. Two names can be equal only if their numbers end in the same
  // digit, such as 2 and 12, and numbers 10 or 20 apart fall into different applications.
  for (int k = 0; k < 30; ++k)
    prf::SetValue(profile, "app " + std::to_string(k % 3), random.Name() + std::to_string(k),
                  random.Text(random.Below(12)));
  Values all = ValuesOf(profile);

  Mutated out;
  std::string app;
  for (std::string line; const prf::Section& section : profile.sections) {
    std::vector<std::string> lines;
    if (section.header) lines.push_back(*section.header);
    for (const prf::Line& l : section.lines) lines.push_back(l.text);
    for (size_t i = 0; i < lines.size(); ++i) {
      // Index 0 is the header, so lines[i] matches section.lines[i - 1]. Every line below a header
      // is a key here because SetValue alone put them there.
      bool isKey = section.header ? i > 0 : false;
      const prf::Line* parsed = isKey ? &section.lines[i - 1] : nullptr;
      line = lines[i];
      bool spoilt = isKey && random.Below(6) == 0;
      // Either character ruins the value: "0" makes the digit count odd, as in 0102 to 01020, and
      // "z" is no hex digit.
      if (spoilt) line += random.Below(2) ? "0" : "z";
      if (isKey && !spoilt) out.expected[{*section.app, parsed->key}] = parsed->value;
      if (random.Below(4) == 0) out.text += random.Junk() + "\n";
      out.text += line + (random.Below(3) == 0 ? "\r\n" : "\n");
    }
  }
  EXPECT_EQ(all.size(), 30u);
  if (random.Below(4) == 0) {
    size_t cut = random.Below(out.text.size());
    // A newline exactly at the cut counts, because the line before it is complete even without its
    // line end. In "[a]\nk=01\n" a cut at 8 keeps k, while a cut at 7 leaves "k=0" and k is no
    // longer expected.
    size_t lastWhole = out.text.rfind('\n', cut);
    std::string kept = lastWhole == std::string::npos ? "" : out.text.substr(0, lastWhole + 1);
    Values survivors;
    for (auto& [name, value] : ValuesOf(prf::ParseProfile(kept)))
      if (out.expected.count(name)) survivors[name] = value;
    out.text.resize(cut);
    out.expected = survivors;
  }
  return out;
}

TEST(ProfileFuzz, MutatedFilesKeepTheirGoodLines) {
  Random random(11);
  for (int round = 0; round < 600; ++round) {
    Mutated file = MutatedFile(random);
    Values found = ValuesOf(prf::ParseProfile(file.text));
    // The check runs one way only: keys found beyond the expected ones are accepted, such as one
    // whose value was cut to a shorter but valid length.
    for (const auto& [name, value] : file.expected) {
      auto it = found.find(name);
      ASSERT_TRUE(it != found.end()) << round << " " << name.first << "/" << prf::EscapeName(name.second);
      ASSERT_EQ(it->second, value) << round;
    }
  }
}

TEST(ProfileFuzz, RandomFilesThroughTheCalls) {
  prftest::ScratchDir dir;
  std::string path = dir / "p.ini";
  Random random(13);
  for (int round = 0; round < 60; ++round) {
    prftest::WriteText(path, random.Text(random.Below(2000)));
    Values before = ValuesOf(prf::ParseProfile(prftest::ReadText(path)));
    HINI ini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    ASSERT_TRUE(prftest::Write(ini, "lodestat", "size percent", "\xf6\xa8\x00\x00"s));
    before[{"lodestat", "size percent"}] = "\xf6\xa8\x00\x00"s;
    // Read before the close, so the file itself must already hold the new value beside all the old
    // ones.
    ASSERT_EQ(ValuesOf(prf::ParseProfile(prftest::ReadText(path))), before) << round;
    PrfCloseProfile(ini);
  }
}

}  // namespace
