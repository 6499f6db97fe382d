/*
 * Draws a pointer as a square of 32-bit ARGB pels, starting from small character grids kept as
 * constants. DrawPointer has ShapeOf pick or derive the grid and its hot spot, then scales both to
 * the side asked for. PointerSide works that side out beforehand from the desktop's cursor size or
 * its resolution. Nothing here talks to the X server or keeps state between calls, so the same
 * arguments give the same picture.
 */
#include "driver/x11/pointerpicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace driver::x11 {
namespace {

// TwoColourCursor in pointer.cpp tests pels against these very values: 0xFF000000 is drawn as ink,
// and any pel other than 0 goes into the mask. Another ink value here would turn that cursor's ink
// white. All three are fully opaque or fully clear, so their colours are the same with or without
// premultiplied alpha.
constexpr uint32_t kInk = 0xFF000000u, kEdge = 0xFFFFFFFFu, kClear = 0;

// 'X' ink, '.' white edge or fill, anything else clear. Rows may be shorter
// than the grid; the rest is clear.
struct Shape {
  // Each row needs a string, "" for a blank one: a row left out would be a null pointer, which
  // GridOf hands to strlen.
  std::array<const char*, kPointerGrid> rows;
  // Column and row of the hot spot in grid pels, counted from 0 at the top left.
  int32_t hotX, hotY;
};

constexpr Shape kArrow = {{
                              "X",
                              "XX",
                              "X.X",
                              "X..X",
                              "X...X",
                              "X....X",
                              "X.....X",
                              "X......X",
                              "X.......X",
                              "X........X",
                              "X.....XXXXX",
                              "X..X..X",
                              "X.X X..X",
                              "XX  X..X",
                              "X    X..X",
                              "      XX",
                          },
                          0,
                          0};

// Also the source of SizeWE, which ShapeOf turns on its side, so an edit here changes both
// pointers.
constexpr Shape kSizeNS = {{
                               "       X",
                               "      X.X",
                               "     X...X",
                               "    X.....X",
                               "   X.......X",
                               "   XXXX.XXXX",
                               "      X.X",
                               "      X.X",
                               "      X.X",
                               "   XXXX.XXXX",
                               "   X.......X",
                               "    X.....X",
                               "     X...X",
                               "      X.X",
                               "       X",
                               "",
                           },
                           7,
                           7};

// SizeNESW is this shape mirrored over 15 columns, so no row may be longer than that: a 16th
// character would stay where it is.
constexpr Shape kSizeNWSE = {{
                                 "XXXXXX",
                                 "X....X",
                                 "X...X",
                                 "X....X",
                                 "X.X...X",
                                 "XX X...X",
                                 "X   X...X",
                                 "     X...X",
                                 "      X...X   X",
                                 "       X...X XX",
                                 "        X...X.X",
                                 "         X....X",
                                 "          X...X",
                                 "         X....X",
                                 "         XXXXXX",
                                 "",
                             },
                             7,
                             7};

constexpr Shape kMove = {{
                             "       X",
                             "      X.X",
                             "     X...X",
                             "    XXX.XXX",
                             "   X  X.X  X",
                             "  XX  X.X  XX",
                             " X.XXXX.XXXX.X",
                             "X.............X",
                             " X.XXXX.XXXX.X",
                             "  XX  X.X  XX",
                             "   X  X.X  X",
                             "    XXX.XXX",
                             "     X...X",
                             "      X.X",
                             "       X",
                             "",
                         },
                         7,
                         7};

constexpr Shape kText = {{
                             ".......",
                             ".XX.XX.",
                             "...X...",
                             "  .X.",
                             "  .X.",
                             "  .X.",
                             "  .X.",
                             "  .X.",
                             "  .X.",
                             "  .X.",
                             "  .X.",
                             "  .X.",
                             "  .X.",
                             "...X...",
                             ".XX.XX.",
                             ".......",
                         },
                         3,
                         8};

constexpr Shape kWait = {{
                             "XXXXXXXXXXX",
                             "X.........X",
                             "XXXXXXXXXXX",
                             " X.......X",
                             " X.XXXXX.X",
                             "  X.XXX.X",
                             "   X.X.X",
                             "    X.X",
                             "    X.X",
                             "   X...X",
                             "  X..X..X",
                             " X..XXX..X",
                             " X.XXXXX.X",
                             "XXXXXXXXXXX",
                             "X.........X",
                             "XXXXXXXXXXX",
                         },
                         5,
                         8};

using Grid = std::array<std::array<char, kPointerGrid>, kPointerGrid>;

// Pads each row with blanks to the full width, so the later steps can index any cell. A row longer
// than the grid is cut, and the terminating null is not copied.
Grid GridOf(const Shape& s) {
  Grid g{};
  for (int32_t y = 0; y < kPointerGrid; ++y) {
    g[y].fill(' ');
    size_t n = std::min<size_t>(std::strlen(s.rows[y]), kPointerGrid);
    std::memcpy(g[y].data(), s.rows[y], n);
  }
  return g;
}

// The east-west shapes are the north-south ones on their side, and the
// north-east one the north-west one in a mirror.
Grid Transposed(Grid g) {
  // Only the cells below the diagonal are visited, so each pair is swapped once; a pass over the
  // whole grid would swap them all back.
  for (int32_t y = 0; y < kPointerGrid; ++y)
    for (int32_t x = 0; x < y; ++x) std::swap(g[y][x], g[x][y]);
  return g;
}

// Column x goes to width - 1 - x and the columns from width on stay put. The width must not exceed
// kPointerGrid, or the reversal runs past the row.
Grid Mirrored(Grid g, int32_t width) {
  for (auto& row : g) std::reverse(row.begin(), row.begin() + width);
  return g;
}

struct GridShape {
  Grid grid;
  int32_t hotX = 0, hotY = 0;
};

GridShape Plain(const Shape& s) { return {GridOf(s), s.hotX, s.hotY}; }

// Gives nullopt for a value without a case. DrawPointer then returns an empty picture, and
// CursorAt in pointer.cpp returns 0 for it.
std::optional<GridShape> ShapeOf(Cursor cursor) {
  switch (cursor) {
    case Cursor::Arrow:
      return Plain(kArrow);
    case Cursor::SizeNS:
      return Plain(kSizeNS);
    case Cursor::SizeWE:
      // Rows and columns trade places, so the hot spot's coordinates do too.
      return GridShape{Transposed(GridOf(kSizeNS)), kSizeNS.hotY, kSizeNS.hotX};
    case Cursor::SizeNWSE:
      return Plain(kSizeNWSE);
    case Cursor::SizeNESW:
      // The shape is 15 pels wide, so its mirror keeps the middle column.
      return GridShape{Mirrored(GridOf(kSizeNWSE), 15), 14 - kSizeNWSE.hotX, kSizeNWSE.hotY};
    case Cursor::Move:
      return Plain(kMove);
    case Cursor::Text:
      return Plain(kText);
    case Cursor::Wait:
      return Plain(kWait);
  }
  return std::nullopt;
}

uint32_t PelOf(char c) { return c == 'X' ? kInk : c == '.' ? kEdge : kClear; }

// The middle of grid pel n's block at side pels.
int32_t Magnified(int32_t n, int32_t side) { return ((2 * n + 1) * side) / (2 * kPointerGrid); }

}  // namespace

PointerPicture DrawPointer(Cursor cursor, int32_t side) {
  PointerPicture p;
  std::optional<GridShape> shape = ShapeOf(cursor);
  // The empty argb is how callers learn that nothing was drawn; the check also keeps a side of 0
  // from the divisions below.
  if (side < 1 || !shape) return p;
  const GridShape& s = *shape;
  p.side = side;
  // The hot spot goes to the middle of its magnified block. With a grid of 16 and a side of 24,
  // column 7 gives 15 * 24 / 32 = 11, and pel 11 is indeed drawn from column 11 * 16 / 24 = 7.
  p.hotX = Magnified(s.hotX, side);
  p.hotY = Magnified(s.hotY, side);
  p.argb.resize(size_t(side) * size_t(side));
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
      p.argb[size_t(y) * size_t(side) + size_t(x)] = PelOf(s.grid[y * kPointerGrid / side][x * kPointerGrid / side]);
  return p;
}

// A cursor size of 0 counts as unset and the resolution decides, itself taken as 96 when 0. Adding
// half the divisor rounds to the nearest. With a grid of 16, a cursor size of 48 gives 780 / 24 =
// 32, and 144 dpi without a size gives 2352 / 96 = 24.
int32_t PointerSide(uint32_t cursorSize, uint32_t dpi) {
  constexpr int64_t kThemeSize = 24, kBaseDpi = 96, kLargest = 256;
  int64_t side = cursorSize ? (int64_t(cursorSize) * kPointerGrid + kThemeSize / 2) / kThemeSize
                            : (int64_t(dpi ? dpi : kBaseDpi) * kPointerGrid + kBaseDpi / 2) / kBaseDpi;
  // The sums are done in 64 bits so that a huge setting reaches this clamp without overflowing.
  // SideOnThisServer may still lower the result to what the server can show.
  return int32_t(std::clamp<int64_t>(side, kPointerGrid / 2, kLargest));
}

}  // namespace driver::x11
