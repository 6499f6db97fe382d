// Scaling a pixel map down for the desktop's icon sizes.
#pragma once
#include <cstdint>
#include <vector>

namespace rc {

// argb (0xAARRGGBB, top row first, w x h) shrunk to size x size by averaging
// the area each new pel covers, with alpha weighting so that transparent pels
// add no colour of their own at the edges.
std::vector<uint32_t> ScaleDown(const std::vector<uint32_t>& argb, int w, int h, int size);

}  // namespace rc
