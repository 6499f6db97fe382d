/*
 * Decodes and encodes UTF-8 one character at a time. Next does the decoding, and stepping back,
 * measuring, counting, cutting and cleaning all run on it, so they agree on boundaries even in
 * ill-formed text. Before the end of the text Next moves at least one byte, which is what makes
 * the loops finish.
 */
#include "utf8.h"

namespace utf8 {
namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The range the second byte of a sequence may take after this lead; the
// narrow ones exclude overlong forms, surrogates and values past U+10FFFF.
struct Lead {
  int length;  // 0: not a lead byte
  unsigned char low, high;
};

Lead LeadOf(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  // Continuation bytes, and C0 and C1, which could only start overlong forms.
  if (b < 0xC2) return {0, 0, 0};
  if (b < 0xE0) return {2, 0x80, 0xBF};
  // The exact leads must be tested before the wider range below. E0 80 would encode a value under
  // 0x800, and ED A0 would begin the surrogates at 0xD800.
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b < 0xF4) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

char32_t Next(std::string_view s, size_t* at) {
  // A NUL byte in the text also reads as 0, so loops test the position, not the result.
  if (*at >= s.size()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char first = byte(*at);
  const Lead lead = LeadOf(first);
  if (lead.length == 1) {
    ++*at;
    return first;
  }
  if (lead.length == 0) {
    ++*at;
    return kReplacement;
  }
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2 to 4. For C3 A9 that
  // gives 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t c = first & (0xFF >> (lead.length + 1));
  size_t i = *at + 1;
  for (int k = 1; k < lead.length; ++k, ++i) {
    // A byte that does not fit is left unread: E2 82 41 gives one U+FFFD for two bytes, then 'A'.
    const bool fits = i < s.size() && (k == 1 ? byte(i) >= lead.low && byte(i) <= lead.high : IsContinuation(byte(i)));
    if (!fits) {
      *at = i;  // the maximal subpart: what was read so far
      return kReplacement;
    }
    c = c << 6 | (byte(i) & 0x3F);
  }
  *at = i;
  return c;
}

size_t Previous(std::string_view s, size_t at) {
  if (at == 0) return 0;
  if (at > s.size()) at = s.size();
  for (size_t back = 4; back >= 2; --back) {
    // Keeps the unsigned subtraction from wrapping near the start.
    if (back > at) continue;
    size_t start = at - back;
    if (IsContinuation(static_cast<unsigned char>(s[start]))) continue;
    size_t end = start;
    Next(s, &end);
    // Only a start whose character ends exactly at `at` counts. Otherwise the last byte stands
    // alone, as ASCII or a stray byte.
    if (end == at) return start;
  }
  return at - 1;
}

size_t LengthAt(std::string_view s, size_t at) {
  size_t end = at;
  Next(s, &end);
  return end - at;
}

void Append(std::string* s, char32_t c) {
  // Must precede the length choice, so that the replacement takes the three-byte branch.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    s->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s->push_back(static_cast<char>(0xC0 | c >> 6));
    s->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s->push_back(static_cast<char>(0xE0 | c >> 12));
    s->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    s->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s->push_back(static_cast<char>(0xF0 | c >> 18));
    s->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    s->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    s->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Encode(char32_t c) {
  std::string s;
  Append(&s, c);
  return s;
}

size_t Count(std::string_view s) {
  size_t n = 0;
  for (size_t at = 0; at < s.size(); ++n) Next(s, &at);
  return n;
}

size_t Fit(std::string_view s, size_t bytes) {
  if (bytes >= s.size()) return s.size();
  size_t at = 0;
  while (at < bytes) {
    size_t next = at;
    // Decodes against the whole text, not the cut one, so a character crossing the limit shows its
    // full length: "aé" with 2 bytes fits 1.
    Next(s, &next);
    if (next > bytes) break;
    at = next;
  }
  return at;
}

size_t BytesOf(std::string_view s, size_t count) {
  size_t at = 0;
  for (size_t n = 0; n < count && at < s.size(); ++n) Next(s, &at);
  return at;
}

std::string Valid(std::string_view s) {
  std::string out;
  // Only a first guess: a stray byte grows to the three bytes of U+FFFD.
  out.reserve(s.size());
  for (size_t at = 0; at < s.size();) Append(&out, Next(s, &at));
  return out;
}

// Folding can change byte lengths, so offsets in the result need not match those in s.
std::string Folded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t at = 0; at < s.size();) Append(&out, Fold(Next(s, &at)));
  return out;
}

}  // namespace utf8
