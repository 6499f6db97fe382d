// A minimal PNG writer (8-bit RGBA, one zlib stream), so images can be looked at.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// argb: 0xAARRGGBB, top row first. Each pel is drawn as a scale x scale block.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb, int scale = 1);

}  // namespace rc
