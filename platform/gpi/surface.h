// What the window core needs from graphics: pixel surfaces for native windows
// and presentation spaces that draw into part of one, plus the system font.
// A surface holds 0x00RRGGBB pels, top row first; all API coordinates are
// bottom-left origin and are converted here, nowhere else.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "os2def.h"

namespace gpi {

// While no more than 256 colours have been drawn on a surface (the window
// core's sixteen, their XOR mixes, small images) its pels are kept as 8-bit
// indexes into a palette of those colours: a quarter of the memory, and
// every colour still comes back exactly. The 257th colour turns it into
// 0x00RRGGBB pels until the next Resize.
class Surface {
 public:
  int32_t width = 0;  // set by Resize only
  int32_t height = 0;

  void Resize(int32_t w, int32_t h);          // keeps nothing: every pel black
  uint32_t At(int32_t x, int32_t yUp) const;  // y counted from the bottom row

  // Pels by offset in storage order: row * width + x, row 0 at the top.
  uint32_t Get(size_t at) const { return wide_ ? rgb_[at] : palette_[index_[at]]; }
  void Set(size_t at, uint32_t rgb) {
    if (!wide_ && rgb == lastRgb_) {
      index_[at] = lastIndex_;
      return;
    }
    SetAny(at, rgb);
  }
  void Fill(size_t at, size_t n, uint32_t rgb);
  void FillColumn(size_t top, size_t n, uint32_t rgb);  // n pels down from offset top
  void Read(size_t at, size_t n, uint32_t* out) const;
  void Write(size_t at, const uint32_t* rgb, size_t n);
  // Copies n pels from one offset to another; the two runs may overlap.
  void Move(size_t to, size_t from, size_t n);
  // Copies `rows` rows of n pels from another surface, row k from offset
  // from + k * src.width to offset to + k * width.
  void CopyFrom(const Surface& src, size_t from, size_t to, size_t n, size_t rows);
  std::vector<uint32_t> Pels() const;  // every pel, top row first

  // The storage, for presenting: indexes and their palette while indexed,
  // else 0x00RRGGBB pels (the other pointers are then null).
  const uint8_t* Indexes() const { return wide_ ? nullptr : index_.data(); }
  const uint32_t* Palette() const { return wide_ ? nullptr : palette_.data(); }
  const uint32_t* RgbPels() const { return wide_ ? rgb_.data() : nullptr; }

 private:
  bool IndexOf(uint32_t rgb, uint8_t* index);  // false once no index is left
  // The colour's index while the surface is indexed; false when it is wide,
  // made so by this colour if no index was left.
  bool IndexFor(uint32_t rgb, uint8_t* index);
  void SetAny(size_t at, uint32_t rgb);
  // CopyFrom between indexed surfaces; false when this palette cannot take
  // the source's colours.
  bool TranslateFrom(const Surface& src, size_t from, size_t to, size_t n, size_t rows);
  void Widen();

  bool wide_ = false;
  std::vector<uint8_t> index_;
  std::vector<uint32_t> rgb_;
  std::array<uint32_t, 256> palette_{};
  uint32_t colours_ = 0;
  // Open addressing from colour to palette slot + 1; 0 is free.
  std::array<uint16_t, 512> lookup_{};
  // The colour last stored and its index, the answer most stores want.
  uint32_t lastRgb_ = ~0u;  // no colour yet
  uint8_t lastIndex_ = 0;
};

// RGB shown for a colour index (CLR_*); unknown indexes show black.
uint32_t RgbOfColor(LONG color);
// The colour index showing rgb, or CLR_NOINDEX when none does.
LONG ColorOfRgb(uint32_t rgb);
// True for the indexes GpiSetColor accepts (CLR_FALSE to CLR_PALEGRAY).
bool IsColorIndex(LONG color);

// A presentation space drawing onto `surface`: its (0, 0) lies at `origin`
// (surface coordinates, y up) and nothing is drawn outside `clip` (surface
// coordinates, y up, right and top exclusive). Used for window painting.
HPS CreateSurfacePS(Surface* surface, POINTL origin, RECTL clip);
void SetSurfacePSClip(HPS hps, POINTL origin, RECTL clip);
void DestroySurfacePS(HPS hps);

// The pels of the bitmap selected into hps, or of its surface; null if none.
const Surface* SurfaceOf(HPS hps);

// The system font: DejaVu Sans, or the sans-serif face fontconfig matches,
// rendered by FreeType at one size.
struct FontInfo {
  int32_t ascent;   // pels above the baseline
  int32_t descent;  // pels below it, positive
  int32_t height;   // ascent + descent
  int32_t aveCharWidth;
  int32_t emHeight;
};
const FontInfo& SystemFont();
int32_t TextWidth(const char* text, int32_t length);

// Draws a w x h image (0xAARRGGBB, top row first; alpha 0 is transparent, any
// other alpha opaque) with its lower-left corner at (x, y) of hps.
void DrawImage(HPS hps, const uint32_t* argb, int32_t w, int32_t h, LONG x, LONG y);

// Where GpiLoadBitmap finds bitmap resources: fills a w x h image
// (0xAARRGGBB, top row first) for resource id of module hmod. The module that
// owns the resources installs it; until then GpiLoadBitmap fails.
using ImageSource = bool (*)(HMODULE hmod, ULONG id, std::vector<uint32_t>* argb, int32_t* w, int32_t* h);
void SetImageSource(ImageSource source);

}  // namespace gpi
