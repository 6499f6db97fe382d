// The pictures of the driver's pointers, drawn on a 16-pel grid (the size of
// the classic X pointers at 96 dpi) and magnified to the side asked for:
// every grid pel becomes a block, so at whole factors the picture is the
// grid's exactly, only larger. Pure code: pointer.cpp hands the result to
// the server.
#pragma once
#include <cstdint>
#include <vector>

#include "driver/driver.h"

namespace driver::x11 {

constexpr int32_t kPointerGrid = 16;

struct PointerPicture {
  int32_t side = 0;
  int32_t hotX = 0, hotY = 0;
  // side × side pels, rows from the top: 0xFF000000 ink, 0xFFFFFFFF its
  // white edge, 0 clear (premultiplied ARGB, as Render takes it).
  std::vector<uint32_t> argb;
};

// The picture of a cursor at side pels (at least 1); empty for a cursor
// without one.
PointerPicture DrawPointer(Cursor cursor, int32_t side);

// The side of the pictures for the desktop's cursor size (0: it names none)
// and resolution. A cursor size names a theme's pictures, 24 pels at the
// normal scale; with none, the resolution gives the scale.
int32_t PointerSide(uint32_t cursorSize, uint32_t dpi);

}  // namespace driver::x11
