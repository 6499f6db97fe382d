// Test hooks of the graphics module.
#pragma once

namespace gpi::testing {

// Loads the system font from this file from now on (a missing file leaves
// no font at all); null goes back to the system font.
void UseFontFile(const char* path);

}  // namespace gpi::testing
