#include "surface.h"

#include "pmgpi.h"

namespace gpi {

void Surface::Resize(int32_t w, int32_t h) {
  width = w < 0 ? 0 : w;
  height = h < 0 ? 0 : h;
  pels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

uint32_t Surface::At(int32_t x, int32_t yUp) const {
  if (x < 0 || yUp < 0 || x >= width || yUp >= height) return 0;
  return pels[static_cast<size_t>(height - 1 - yUp) * width + x];
}

namespace {

struct ColorRow {
  LONG index;
  uint32_t rgb;
};

// The classic display colours. CLR_BACKGROUND is the reset background
// (white) and CLR_NEUTRAL the reset foreground (black).
constexpr ColorRow kColors[] = {
    {CLR_BLACK, 0x000000},    {CLR_WHITE, 0xFFFFFF},       {CLR_BLUE, 0x0000FF},      {CLR_RED, 0xFF0000},
    {CLR_PINK, 0xFF00FF},     {CLR_GREEN, 0x00FF00},       {CLR_CYAN, 0x00FFFF},      {CLR_YELLOW, 0xFFFF00},
    {CLR_DARKGRAY, 0x808080}, {CLR_DARKBLUE, 0x000080},    {CLR_DARKRED, 0x800000},   {CLR_DARKPINK, 0x800080},
    {CLR_DARKGREEN, 0x008000}, {CLR_DARKCYAN, 0x008080},   {CLR_BROWN, 0x808000},     {CLR_PALEGRAY, 0xCCCCCC},
    {CLR_BACKGROUND, 0xFFFFFF}, {CLR_NEUTRAL, 0x000000},   {CLR_DEFAULT, 0x000000},   {CLR_FALSE, 0x000000},
    {CLR_TRUE, 0xFFFFFF},
};

}  // namespace

uint32_t RgbOfColor(LONG color) {
  for (const ColorRow& row : kColors)
    if (row.index == color) return row.rgb;
  return 0x000000;
}

LONG ColorOfRgb(uint32_t rgb) {
  // The first row with this RGB is the index a reader expects back.
  for (const ColorRow& row : kColors)
    if (row.rgb == (rgb & 0xFFFFFF)) return row.index;
  return CLR_NOINDEX;
}

bool IsColorIndex(LONG color) { return color >= CLR_FALSE && color <= CLR_PALEGRAY; }

}  // namespace gpi
