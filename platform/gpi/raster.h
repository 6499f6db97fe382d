// The software raster: clipped primitives on a surface. A Target is a surface
// seen through a presentation space: an origin added to every point and a
// clip rectangle. Points arrive as 64-bit values, so no input coordinate can
// overflow on its way here; nothing is ever written outside the clip.
#pragma once
#include <cstdint>

#include "surface.h"

namespace gpi {

struct Target {
  Surface* surface = nullptr;
  int64_t originX = 0, originY = 0;
  // Surface coordinates, y up, right and top exclusive, within the surface.
  int32_t clipLeft = 0, clipBottom = 0, clipRight = 0, clipTop = 0;

  bool Empty() const { return surface == nullptr || clipLeft >= clipRight || clipBottom >= clipTop; }
};

// A target over the whole of surface, origin at its lower-left corner.
Target WholeSurface(Surface* surface);
// Narrows the clip to the rectangle (PS coordinates, right and top exclusive).
void IntersectClip(Target* t, int64_t left, int64_t bottom, int64_t right, int64_t top);

// Points and rectangles are in presentation space coordinates (y up).
void SetPel(const Target& t, int64_t x, int64_t y, uint32_t rgb);
bool PelAt(const Target& t, int64_t x, int64_t y, uint32_t* rgb);  // false outside the clip
// Fills the rectangle with both corners included, in any corner order.
void FillBox(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb);
void OutlineBox(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb);
// A one-pel line with both end points drawn. The same pels whichever end
// comes first.
void DrawLine(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb);

}  // namespace gpi
