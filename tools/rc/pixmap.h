// Text pixel maps: a palette of up to 16 colours named by one character each
// (or "none" for a transparent pel), then the rows, top row first:
//
//   ; comment
//   size 64 64
//   hotspot 32 32      (x from the left, y from the bottom, as the API counts)
//   color . none
//   color k 000000
//   pixels
//   ..kk..
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct Pixmap {
  int width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<uint32_t> palette;     // 0x00RRGGBB, at most 16
  std::vector<uint8_t> index;        // per pel, into palette
  std::vector<uint8_t> transparent;  // per pel, 1 = masked out
};

// Throws Error with the map's own line numbers.
Pixmap ReadPixmap(const std::string& path);

}  // namespace rc
