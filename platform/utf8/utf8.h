// Text in the platform is UTF-8 everywhere: titles, control texts, labels,
// mount names, paths, the help library, message boxes, typed text. A
// character is one Unicode code point (char32_t). Bytes that do not form
// UTF-8 are never guessed at in another code page: each ill-formed piece
// reads as one U+FFFD, taken by its maximal subpart as Unicode recommends
// (a lead byte with the continuation bytes that may follow it), so a stray
// or cut-off byte never swallows the good character after it.
//
// Anything that steps, counts, cuts or erases text does it by character
// through these functions, never by byte.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// The character that starts at s[*at]; *at moves past it. At or beyond the
// end it answers 0 and leaves *at alone.
char32_t Next(std::string_view s, size_t* at);
// The start of the character that ends at `at` (0 stays 0); the inverse of
// Next on every boundary Next reaches from the start.
size_t Previous(std::string_view s, size_t at);
// Byte length of the character starting at `at` (0 at the end).
size_t LengthAt(std::string_view s, size_t at);
// Appends c encoded; a surrogate or a value beyond U+10FFFF appends U+FFFD.
void Append(std::string* s, char32_t c);
std::string Encode(char32_t c);
// The number of characters.
size_t Count(std::string_view s);
// The longest prefix of at most `bytes` bytes that ends on a character
// boundary: where a fixed-size buffer must cut, it cuts between characters.
size_t Fit(std::string_view s, size_t bytes);
// The first `count` characters (all when fewer), in bytes.
size_t BytesOf(std::string_view s, size_t count);
// s with every ill-formed piece replaced by U+FFFD.
std::string Valid(std::string_view s);
// Case folded for comparison (ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic), so "CAFÉ" and "café" meet in a search.
char32_t Fold(char32_t c);
std::string Folded(std::string_view s);

}  // namespace utf8
