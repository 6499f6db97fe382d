// The XSETTINGS wire format (the desktop's published settings, one property
// of the settings manager's window), read without Xlib so it can be tested
// on bytes alone.
#pragma once
#include <cstddef>
#include <cstdint>

namespace driver::x11 {

// The integer setting named name in the settings data; false when the data
// does not hold it or is malformed.
bool FindXSettingsInteger(const unsigned char* data, size_t size, const char* name, int32_t* value);

}  // namespace driver::x11
