// The system font's file as fontconfig answers it. fontconfig is loaded only
// when this is asked, which is where the font is not at its usual place:
// linked in, it would load and relocate, with expat, before every start.
#pragma once
#include <string>

namespace gpi {

// The file and face index of the sans-serif face fontconfig matches; false
// when fontconfig is missing or matches nothing.
bool FontconfigSansFile(std::string* path, int* index);
// The file and face index of the face fontconfig prefers for a character
// beside the sans-serif one; false when no installed face has it.
bool FontconfigFileFor(char32_t c, std::string* path, int* index);

}  // namespace gpi
