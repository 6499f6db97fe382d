// Test hooks of the graphics module.
#pragma once

namespace gpi::testing {

// Loads the system font from this file from now on (a missing file leaves
// no font at all); null goes back to the system font.
void UseFontFile(const char* path);
// Forgets the font, so the next text reads the glyph cache again.
void ReopenFont();
// Whether the font in use has opened FreeType.
bool FontUsesFreeType();

}  // namespace gpi::testing
