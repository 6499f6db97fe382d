// One line: id parent major:minor root mount-point options [optional...] -
// fstype source super-options. Fields are blank-separated; blanks, tabs,
// newlines and backslashes inside a field come as octal escapes.
#include "dos/mountinfo.h"

#include <cstdio>

namespace dos {
namespace {

std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape is a backslash and three octal digits. The first digit stops at 3, so the value
    // fits a byte: \040 gives 0*64 + 4*8 + 0 = 32, a blank. A backslash without three such digits
    // after it is kept as it is.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
      int value = 0;
      bool octal = true;
      for (size_t k = 1; k <= 3; ++k) {
        char c = field[i + k];
        if (c < '0' || c > '7') octal = false;
        value = value * 8 + (c - '0');
      }
      if (octal) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The fields are views into the caller's line, so they hold only while its text does. A run of
// blanks counts as one separator, and no empty field comes out.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t pos = 0;
  while (pos < line.size()) {
    size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    pos = end;
  }
  return fields;
}

bool ParseLine(std::string_view line, MountEntry* entry) {
  std::vector<std::string_view> fields = Fields(line);
  // Fields 0 to 5 are fixed and the optional ones vary in number, so the type and source are found
  // from the "-". In "36 35 98:0 / /mnt rw shared:1 - ext4 /dev/sda1 rw" the dash is field 7, the
  // type 8 and the source 9.
  size_t dash = 6;
  while (dash < fields.size() && fields[dash] != "-") ++dash;
  if (fields.size() < 7 || dash + 2 >= fields.size()) return false;
  // sscanf needs a terminating zero, which a view does not have.
  std::string device(fields[2]);
  if (std::sscanf(device.c_str(), "%u:%u", &entry->major, &entry->minor) != 2) return false;
  entry->mountPoint = Unescape(fields[4]);
  entry->fsType = Unescape(fields[dash + 1]);
  entry->source = Unescape(fields[dash + 2]);
  return !entry->mountPoint.empty() && entry->mountPoint[0] == '/';
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  while (!text.empty()) {
    size_t end = text.find('\n');
    // Without a final newline `end` is npos and substr takes the rest, so the last line is still
    // parsed.
    std::string_view line = text.substr(0, end);
    MountEntry entry;
    if (ParseLine(line, &entry)) entries.push_back(std::move(entry));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return entries;
}

}  // namespace dos
