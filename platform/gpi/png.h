// Writes a surface as an 8-bit RGB PNG, for screenshots and for looking at
// what tests drew.
#pragma once
#include "surface.h"

namespace gpi {

bool WritePng(const Surface& surface, const char* path);

}  // namespace gpi
