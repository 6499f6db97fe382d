// A minimal PNG writer: 8-bit RGB, no filtering, one zlib stream.
#pragma once
#include <cstdint>

namespace driver::headless {

// Writes w x h pels (0x00RRGGBB, top row first, pitch in pels) to path.
// False when w or h is not positive or the file cannot be written.
bool WritePng(const char* path, const uint32_t* pels, int32_t w, int32_t h, int32_t pitch);

}  // namespace driver::headless
