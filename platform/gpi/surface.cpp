/*
 * Holds a surface's pels as one-byte palette indexes while the palette has room, and as 32-bit RGB
 * afterwards; wide_ tells which of index_ and rgb_ is in use. Writers ask IndexFor for a colour's
 * index, and when a new colour finds the palette full, it widens the surface and they store RGB
 * instead. Resize starts again with indexes. Offsets count from the top row, and the methods that
 * take them leave range checks to their callers.
 */
#include "surface.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "pmgpi.h"

namespace gpi {

namespace {

// The order of the rows matters: ColorOfRgb takes the first match, so 0xFFFFFF gives CLR_WHITE and
// not CLR_BACKGROUND, and Resize hands out the first palette indexes in this order.
struct ColorRow {
  LONG index;
  uint32_t rgb;
};

// The classic display colours. CLR_BACKGROUND is the reset background
// (white) and CLR_NEUTRAL the reset foreground (black).
constexpr ColorRow kColors[] = {
    {CLR_BLACK, 0x000000},      {CLR_WHITE, 0xFFFFFF},    {CLR_BLUE, 0x0000FF},    {CLR_RED, 0xFF0000},
    {CLR_PINK, 0xFF00FF},       {CLR_GREEN, 0x00FF00},    {CLR_CYAN, 0x00FFFF},    {CLR_YELLOW, 0xFFFF00},
    {CLR_DARKGRAY, 0x808080},   {CLR_DARKBLUE, 0x000080}, {CLR_DARKRED, 0x800000}, {CLR_DARKPINK, 0x800080},
    {CLR_DARKGREEN, 0x008000},  {CLR_DARKCYAN, 0x008080}, {CLR_BROWN, 0x808000},   {CLR_PALEGRAY, 0xCCCCCC},
    {CLR_BACKGROUND, 0xFFFFFF}, {CLR_NEUTRAL, 0x000000},  {CLR_DEFAULT, 0x000000}, {CLR_FALSE, 0x000000},
    {CLR_TRUE, 0xFFFFFF},
};

}  // namespace

void Surface::Resize(int32_t w, int32_t h) {
  width = w < 0 ? 0 : w;
  height = h < 0 ? 0 : h;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  wide_ = false;
  std::vector<uint32_t>().swap(rgb_);
  // A new vector, so a surface that shrinks gives its memory back.
  index_ = std::vector<uint8_t>(n, 0);
  palette_.fill(0);
  lookup_.fill(0);
  // Every surface's palette starts with the colours of the colour indexes,
  // in one order, black first (every pel starts as index 0): a copy between
  // surfaces that hold no others copies the indexes as they are.
  colours_ = 0;
  // Forgets the last colour found, whose index belonged to the old palette. ~0u lies above
  // 0xFFFFFF, so no 24-bit RGB matches it.
  lastRgb_ = ~0u;
  uint8_t index;
  for (const ColorRow& row : kColors) IndexOf(row.rgb, &index);
}

uint32_t Surface::At(int32_t x, int32_t yUp) const {
  if (x < 0 || yUp < 0 || x >= width || yUp >= height) return 0;
  // Flips y, as rows are stored from the top: at height 10, yUp 0 is row 9.
  return Get(static_cast<size_t>(height - 1 - yUp) * width + x);
}

// Finds a colour in the palette or adds it. lookup_ is a hash table with linear probing that holds
// the index plus one, so 0 marks a free slot and the first colour is entered as 1. False means
// that the colour is new and the palette full; *index is then left unset.
bool Surface::IndexOf(uint32_t rgb, uint8_t* index) {
  if (rgb == lastRgb_) {
    *index = lastIndex_;
    return true;
  }
  constexpr size_t kMask = std::tuple_size_v<decltype(lookup_)> - 1;
  size_t slot = (rgb * 0x9E3779B1u) >> 23 & kMask;
  // Stops only at a match or a free slot, so lookup_ needs more slots than the palette has
  // colours.
  for (; lookup_[slot] != 0; slot = (slot + 1) & kMask) {
    if (palette_[lookup_[slot] - 1] == rgb) {
      lastRgb_ = rgb;
      lastIndex_ = static_cast<uint8_t>(lookup_[slot] - 1);
      *index = lastIndex_;
      return true;
    }
  }
  if (colours_ == palette_.size()) return false;
  palette_[colours_] = rgb;
  lookup_[slot] = static_cast<uint16_t>(++colours_);
  lastRgb_ = rgb;
  lastIndex_ = static_cast<uint8_t>(colours_ - 1);
  *index = lastIndex_;
  return true;
}

void Surface::Widen() {
  rgb_.resize(index_.size());
  for (size_t i = 0; i < index_.size(); ++i) rgb_[i] = palette_[index_[i]];
  std::vector<uint8_t>().swap(index_);
  wide_ = true;
}

// After false the surface is wide, whether it was so before or became so here, so callers can
// write to rgb_ without looking at wide_.
bool Surface::IndexFor(uint32_t rgb, uint8_t* index) {
  if (wide_) return false;
  if (IndexOf(rgb, index)) return true;
  Widen();
  return false;
}

void Surface::SetAny(size_t at, uint32_t rgb) {
  uint8_t index;
  if (IndexFor(rgb, &index))
    index_[at] = index;
  else
    rgb_[at] = rgb;
}

void Surface::Fill(size_t at, size_t n, uint32_t rgb) {
  uint8_t index;
  if (IndexFor(rgb, &index))
    std::fill_n(index_.data() + at, n, index);
  else
    std::fill_n(rgb_.data() + at, n, rgb);
}

void Surface::FillColumn(size_t top, size_t n, uint32_t rgb) {
  // The next row down lies width pels further on: at width 100, 205 is followed by 305 and 405.
  const size_t stride = static_cast<size_t>(width);
  uint8_t index;
  if (IndexFor(rgb, &index)) {
    for (size_t k = 0; k < n; ++k) index_[top + k * stride] = index;
  } else {
    for (size_t k = 0; k < n; ++k) rgb_[top + k * stride] = rgb;
  }
}

void Surface::Read(size_t at, size_t n, uint32_t* out) const {
  if (wide_) {
    std::copy_n(rgb_.data() + at, n, out);
    return;
  }
  const uint8_t* from = index_.data() + at;
  for (size_t i = 0; i < n; ++i) out[i] = palette_[from[i]];
}

void Surface::Write(size_t at, const uint32_t* rgb, size_t n) {
  // If the colour at i widens the surface, Widen has already converted the pels stored before it,
  // and the rest follow as RGB.
  size_t i = 0;
  for (uint8_t index; i < n && IndexFor(rgb[i], &index); ++i) index_[at + i] = index;
  // Wide from the start, or since the colour at i.
  if (wide_) std::copy_n(rgb + i, n - i, rgb_.data() + at + i);
}

void Surface::Move(size_t to, size_t from, size_t n) {
  if (wide_)
    std::memmove(rgb_.data() + to, rgb_.data() + from, n * sizeof(uint32_t));
  else
    std::memmove(index_.data() + to, index_.data() + from, n);
}

bool Surface::TranslateFrom(const Surface& src, size_t from, size_t to, size_t n, size_t rows) {
  const size_t srcStride = static_cast<size_t>(src.width), stride = static_cast<size_t>(width);
  // The source indexes the block uses, each then given its index here.
  std::array<uint8_t, 256> used{}, map{};
  for (size_t k = 0; k < rows; ++k) {
    const uint8_t* in = src.index_.data() + from + k * srcStride;
    for (size_t i = 0; i < n; ++i) used[in[i]] = 1;
  }
  // Each colour used gets its index before any pel is written, so a failure leaves the pels as
  // they were, though the palette may have gained colours.
  for (size_t c = 0; c < used.size(); ++c)
    if (used[c] && !IndexOf(src.palette_[c], &map[c])) return false;
  for (size_t k = 0; k < rows; ++k) {
    const uint8_t* in = src.index_.data() + from + k * srcStride;
    uint8_t* out = index_.data() + to + k * stride;
    for (size_t i = 0; i < n; ++i) out[i] = map[in[i]];
  }
  return true;
}

void Surface::CopyFrom(const Surface& src, size_t from, size_t to, size_t n, size_t rows) {
  const bool indexed = !wide_ && !src.wide_;
  // When the source's palette is the beginning of this one, equal indexes mean equal colours and
  // the bytes can be copied. memcpy needs blocks that do not overlap; Move allows for overlap.
  if (indexed && src.colours_ <= colours_ &&
      std::equal(src.palette_.begin(), src.palette_.begin() + src.colours_, palette_.begin())) {
    for (size_t k = 0; k < rows; ++k)
      std::memcpy(index_.data() + to + k * static_cast<size_t>(width),
                  src.index_.data() + from + k * static_cast<size_t>(src.width), n);
    return;
  }
  if (indexed && TranslateFrom(src, from, to, n, rows)) return;
  // A full palette here: the block goes by RGB.
  std::vector<uint32_t> row(n);
  // Also the way when either surface is wide. Write may widen this one part way through the block.
  for (size_t k = 0; k < rows; ++k) {
    src.Read(from + k * static_cast<size_t>(src.width), n, row.data());
    Write(to + k * static_cast<size_t>(width), row.data(), n);
  }
}

std::vector<uint32_t> Surface::Pels() const {
  std::vector<uint32_t> all(static_cast<size_t>(width) * static_cast<size_t>(height));
  Read(0, all.size(), all.data());
  return all;
}

// An index that is not in the table gives black.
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

// Tests the number alone, both ends included, without looking it up in kColors.
bool IsColorIndex(LONG color) { return color >= CLR_FALSE && color <= CLR_PALEGRAY; }

}  // namespace gpi
