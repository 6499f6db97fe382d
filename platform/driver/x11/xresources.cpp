/*
 * Turns resource text into checked settings. FindXResource walks the joined lines and hands back a
 * value's raw text; the converters accept a value only inside fixed limits. The public functions
 * return false on failure and leave their output untouched, so a default the caller stored there
 * beforehand survives.
 */
#include "driver/x11/xresources.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace driver::x11 {
namespace {

constexpr uint32_t kLowestDpi = 48, kHighestDpi = 480;
constexpr uint32_t kSmallestCursor = 8, kLargestCursor = 512;

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// The next logical line: physical lines joined where one ends in a backslash.
std::string NextLine(std::string_view text, size_t* at) {
  std::string line;
  while (*at < text.size()) {
    size_t end = text.find('\n', *at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(*at, end - *at);
    *at = end + 1;
    // The backslash and newline vanish with nothing in their place: "ab\" followed by "cd" gives
    // "abcd".
    if (piece.empty() || piece.back() != '\\') {
      line += piece;
      return line;
    }
    piece.remove_suffix(1);
    line += piece;
  }
  return line;
}

bool Number(const std::string& text, double* out) {
  std::string_view trimmed = TrimEnd(TrimStart(text));
  if (trimmed.empty()) return false;
  std::string s(trimmed);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a stale value would
  // refuse a good number.
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // "96dpi" fails because parsing stops before the end; "inf" parses whole but is not finite.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

bool FindXResource(std::string_view text, std::string_view name, std::string* value) {
  bool found = false;
  size_t at = 0;
  while (at < text.size()) {
    std::string line = NextLine(text, &at);
    std::string_view rest = TrimStart(line);
    if (rest.empty() || rest.front() == '!' || rest.front() == '#') continue;
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos || TrimEnd(rest.substr(0, colon)) != name) continue;
    *value = std::string(TrimStart(rest.substr(colon + 1)));
    found = true;
  }
  return found;
}

bool DpiFromResource(const std::string& value, uint32_t* dpi) {
  double v = 0;
  // The limits apply before rounding: 47.9 is refused although it would round to 48.
  if (!Number(value, &v) || v < kLowestDpi || v > kHighestDpi) return false;
  *dpi = static_cast<uint32_t>(std::lround(v));
  return true;
}

bool DpiFromXSettings(int32_t value, uint32_t* dpi) {
  // Checking the range first keeps the added 512 from overflowing; that half makes the division
  // round, so 98816 (96.5 * 1024) gives 97.
  if (value < int32_t(kLowestDpi * 1024) || value > int32_t(kHighestDpi * 1024)) return false;
  *dpi = static_cast<uint32_t>((value + 512) / 1024);
  return true;
}

bool CursorSizeFromResource(const std::string& value, uint32_t* size) {
  double v = 0;
  if (!Number(value, &v) || v < kSmallestCursor || v > kLargestCursor || v != std::floor(v)) return false;
  *size = static_cast<uint32_t>(v);
  return true;
}

}  // namespace driver::x11
