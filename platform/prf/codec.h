// How names and values are spelled in the profile file. Names are C strings,
// so they may hold any byte but NUL; values are any bytes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace prf {

// %XX for the bytes that would change a line's meaning: % = [ ] ; controls,
// and blanks at either end (the parser trims unescaped blanks).
std::string EscapeName(std::string_view name);
// Nothing for a malformed escape, an empty name or an escaped NUL.
std::optional<std::string> UnescapeName(std::string_view text);

std::string EncodeHex(std::string_view bytes);  // lowercase, two digits per byte
// Nothing unless an even count of hex digits (either case) and nothing else.
std::optional<std::string> DecodeHex(std::string_view text);

}  // namespace prf
