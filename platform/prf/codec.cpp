/*
 * Turns names and values into text and back, keeping no state between calls. Names stay mostly
 * readable, with single bytes spelled as % and two hex digits, while values become hex throughout.
 * Both decoders give up at the first bad digit, so no half-decoded text gets out.
 */
#include "codec.h"

namespace prf {
namespace {

const char kLowerDigits[] = "0123456789abcdef";
const char kUpperDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsEscape(unsigned char c) {
  switch (c) {
    case '%':
    case '=':
    case '[':
    case ']':
    case ';':
      return true;
    default:
      // Bytes from 0x80 up pass unescaped, so UTF-8 names stay as they are.
      return c < 0x20 || c == 0x7f;
  }
}

}  // namespace

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // A one-byte name is both edges at once, so a lone space becomes %20.
    bool atEdge = i == 0 || i + 1 == name.size();
    if (NeedsEscape(c) || (atEdge && IsBlank(name[i]))) {
      out += '%';
      out += kUpperDigits[c >> 4];
      out += kUpperDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<std::string> UnescapeName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      if (text[i] == '\0') return std::nullopt;
      out += text[i];
      continue;
    }
    // i is below the size here, so the subtraction cannot wrap.
    if (text.size() - i < 3) return std::nullopt;
    int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::string EncodeHex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    // Where char is signed, a byte such as 0xff would otherwise index before the table.
    unsigned char c = static_cast<unsigned char>(b);
    out += kLowerDigits[c >> 4];
    out += kLowerDigits[c & 15];
  }
  return out;
}

std::optional<std::string> DecodeHex(std::string_view text) {
  // Empty text passes and decodes to an empty string, which is not the same as nothing.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out(text.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i) {
    int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<char>(hi * 16 + lo);
  }
  return out;
}

}  // namespace prf
