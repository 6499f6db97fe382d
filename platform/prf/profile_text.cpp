/*
 * Turns profile text into sections of lines and back again, and finds, sets and lists keys in that
 * form. A parsed line carries its raw text next to the decoded key and value: lookups read the
 * decoded fields, while FormatProfile writes only the raw text. A change must therefore update
 * both, as SetValue does. Key lines arise only in sections whose header decoded, so sections
 * without an application take no part in lookups.
 */
#include "profile_text.h"

#include <algorithm>
#include <unordered_set>

#include "codec.h"

namespace prf {
namespace {

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Nothing when the header is malformed.
std::optional<std::string> ParseHeader(std::string_view trimmed) {
  // The caller has already seen the leading '['. Anything after the closing bracket, as in "[a]
  // x", makes the header malformed; blanks inside the brackets are dropped before decoding.
  if (trimmed.size() < 2 || trimmed.back() != ']') return std::nullopt;
  return UnescapeName(Trim(trimmed.substr(1, trimmed.size() - 2)));
}

Line ParseLine(std::string_view text, bool inApplication) {
  Line line{Line::Kind::Unparsed, std::string(text), {}, {}};
  std::string_view trimmed = Trim(text);
  if (trimmed.empty()) {
    line.kind = Line::Kind::Blank;
    return line;
  }
  if (trimmed.front() == ';') {
    line.kind = Line::Kind::Comment;
    return line;
  }
  // The first '=' splits the line, so in "a=b=00" the value part is "b=00". A name or value that
  // fails to decode leaves the line Unparsed with its text kept.
  size_t eq = trimmed.find('=');
  if (!inApplication || eq == std::string_view::npos) return line;
  auto key = UnescapeName(Trim(trimmed.substr(0, eq)));
  auto value = DecodeHex(Trim(trimmed.substr(eq + 1)));
  if (!key || !value) return line;
  line.kind = Line::Kind::Key;
  line.key = std::move(*key);
  line.value = std::move(*value);
  return line;
}

std::string KeyLineText(std::string_view key, std::string_view value) {
  return EscapeName(key) + "=" + EncodeHex(value);
}

bool IsKey(const Line& line, std::string_view key) { return line.kind == Line::Kind::Key && line.key == key; }

void AddToSection(Section& section, std::string_view key, std::string_view value) {
  auto& lines = section.lines;
  // The reverse search stops at the last line that is not blank, and base() is the position just
  // after it. With a key followed by two blanks the new key goes to index 1, so the blanks still
  // separate the sections. If nothing is filled, it goes to the front.
  auto lastFilled =
      std::find_if(lines.rbegin(), lines.rend(), [](const Line& l) { return l.kind != Line::Kind::Blank; });
  lines.insert(lastFilled.base(), Line{Line::Kind::Key, KeyLineText(key, value), std::string(key), std::string(value)});
}

}  // namespace

ProfileText ParseProfile(std::string_view text) {
  ProfileText profile;
  // The section without a header comes first, so back() below is valid even when the text starts
  // with a key or a comment.
  profile.sections.emplace_back();
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view trimmed = Trim(raw);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // A bad header still opens a section, with no application but with its raw text, so
      // FormatProfile can write it back.
      profile.sections.push_back(Section{ParseHeader(trimmed), std::string(raw), {}});
      continue;
    }
    Section& current = profile.sections.back();
    current.lines.push_back(ParseLine(raw, current.app.has_value()));
  }
  return profile;
}

ProfileText ParseProfileOrNew(std::string_view text) { return ParseProfile(text.empty() ? kNewProfileText : text); }

std::string FormatProfile(const ProfileText& profile) {
  std::string out;
  for (const Section& section : profile.sections) {
    // Each line gets a '\n', so a last line that lacked one gains it.
    if (section.header) out += *section.header + '\n';
    for (const Line& line : section.lines) out += line.text + '\n';
  }
  return out;
}

// The scan runs on after a match so that the last duplicate wins, even across repeated sections.
// The pointer leads into the profile and may dangle once that changes; null means no such key.
const std::string* FindValue(const ProfileText& profile, std::string_view app, std::string_view key) {
  const std::string* found = nullptr;
  for (const Section& section : profile.sections) {
    // An empty optional differs from every string, the empty one included.
    if (section.app != app) continue;
    for (const Line& line : section.lines)
      if (IsKey(line, key)) found = &line.value;
  }
  return found;
}

void SetValue(ProfileText& profile, std::string_view app, std::string_view key, std::string_view value) {
  bool replaced = false;
  Section* firstOfApp = nullptr;
  for (Section& section : profile.sections) {
    if (section.app != app) continue;
    if (!firstOfApp) firstOfApp = &section;
    auto& lines = section.lines;
    for (auto it = lines.begin(); it != lines.end();) {
      if (!IsKey(*it, key)) {
        ++it;
      } else if (replaced) {
        // A later duplicate would win in FindValue and hide the new value, so it must go: with
        // size=01 and size=02, setting 03 rewrites the first and erases the second. erase returns
        // the next line, hence no increment.
        it = lines.erase(it);
      } else {
        it->text = KeyLineText(key, value);
        it->value = std::string(value);
        replaced = true;
        ++it;
      }
    }
  }
  if (replaced) return;
  if (!firstOfApp) {
    profile.sections.push_back(Section{std::string(app), "[" + EscapeName(app) + "]", {}});
    // Taken after push_back, which may move the sections.
    firstOfApp = &profile.sections.back();
  }
  AddToSection(*firstOfApp, key, value);
}

std::vector<std::string> ApplicationNames(const ProfileText& profile) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const Section& section : profile.sections)
    if (section.app && seen.insert(*section.app).second) names.push_back(*section.app);
  return names;
}

// Keys are listed where they first appear, although their value comes from the last duplicate.
std::vector<std::string> KeyNames(const ProfileText& profile, std::string_view app) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const Section& section : profile.sections) {
    if (section.app != app) continue;
    for (const Line& line : section.lines)
      if (line.kind == Line::Kind::Key && seen.insert(line.key).second) names.push_back(line.key);
  }
  return names;
}

size_t UnparsedLineCount(const ProfileText& profile) {
  size_t count = 0;
  for (const Section& section : profile.sections) {
    // The first section has neither header nor application and is not counted itself. "[bad"
    // followed by "a=01" and a comment counts 2.
    if (section.header && !section.app) ++count;
    for (const Line& line : section.lines) count += line.kind == Line::Kind::Unparsed;
  }
  return count;
}

}  // namespace prf
