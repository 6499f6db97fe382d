// The desktop's resources as xrdb leaves them in the root window's
// RESOURCE_MANAGER property ("Xft.dpi:\t144\n" lines), and what the
// resolution settings mean, read without Xlib so they can be tested and
// fuzzed on text alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace driver::x11 {

// The value of the resource named exactly `name`; the last line that names
// it wins, as in the resource database. Blanks around the colon and at the
// value's start are not part of it; "!" lines are comments; a line ending
// in a backslash goes on in the next.
bool FindXResource(std::string_view text, std::string_view name, std::string* value);

// A resolution a desktop could mean, in dots per inch: 48 to 480; anything
// else is a broken setting and the caller's default stands.
bool DpiFromResource(const std::string& value, uint32_t* dpi);
// XSETTINGS "Xft/DPI" is 1024 times the resolution; -1 means "the default".
bool DpiFromXSettings(int32_t value, uint32_t* dpi);
// Xcursor.size: a cursor of 8 to 512 pels.
bool CursorSizeFromResource(const std::string& value, uint32_t* size);

}  // namespace driver::x11
