// What the window core needs from graphics: pixel surfaces for native windows
// and presentation spaces that draw into part of one, plus the system font.
// A surface stores 0x00RRGGBB pels, top row first; all API coordinates are
// bottom-left origin and are converted here, nowhere else.
#pragma once
#include <cstdint>
#include <vector>

#include "os2def.h"

namespace gpi {

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pels;  // width * height, row 0 at the top
  void Resize(int32_t w, int32_t h);  // keeps nothing
  uint32_t At(int32_t x, int32_t yUp) const;  // y counted from the bottom row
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
  int32_t ascent;       // pels above the baseline
  int32_t descent;      // pels below it, positive
  int32_t height;       // ascent + descent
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
