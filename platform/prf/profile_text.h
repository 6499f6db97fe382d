// The profile file as lines. Reading keeps every line, parsed or not, so a
// write changes only the line of its key and leaves hand edits and damage
// where they were:
//
//   ; lodestat private profile      comment (';' first)
//   [lodestat]                      header: the application of the lines below
//   size percent=f6a80000           key=value, value in hex, two digits a byte
//
// A line that does not parse is skipped when reading. A header that does not
// parse ends the section above it: the keys below belong to no application
// until the next good header, so they are never filed under the wrong one.
// Of duplicate keys the last one wins, as a person appending a line expects.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prf {

// What a profile holds before its first key is written.
inline constexpr std::string_view kNewProfileText = "; lodestat private profile\n";

struct Line {
  enum class Kind { Blank, Comment, Key, Unparsed };
  Kind kind;
  std::string text;  // verbatim, without the line end
  std::string key;   // Key lines: decoded name and value
  std::string value;
};

struct Section {
  std::optional<std::string> app;     // none before the first header or after a bad one
  std::optional<std::string> header;  // the header line verbatim; none for the first section
  std::vector<Line> lines;
};

struct ProfileText {
  std::vector<Section> sections;
};

ProfileText ParseProfile(std::string_view text);
// An empty text is a profile not yet written: it starts as kNewProfileText.
ProfileText ParseProfileOrNew(std::string_view text);
std::string FormatProfile(const ProfileText& profile);  // LF line ends

const std::string* FindValue(const ProfileText& profile, std::string_view app, std::string_view key);
// Replaces the key's first line and drops its duplicates, or adds the key at
// the end of its application (the first section of it), or a new section.
void SetValue(ProfileText& profile, std::string_view app, std::string_view key, std::string_view value);

std::vector<std::string> ApplicationNames(const ProfileText& profile);  // first seen first
std::vector<std::string> KeyNames(const ProfileText& profile, std::string_view app);
// Lines a reader skips: bad headers, keys of no application, junk.
size_t UnparsedLineCount(const ProfileText& profile);

}  // namespace prf
