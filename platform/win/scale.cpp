// The desktop's scale: one source for every size the platform draws at. The
// classic sizes are pels at 96 dpi; the desktop's resolution (read from the
// driver when the session opens) turns each into device pels, and the
// system font's pel size follows it, so dialog units, bars and boxes
// measured from the font grow with it. The program's own pels (the CPU
// graph's one column per sample, stored placements) are device pels and do
// not scale.
#include "core.h"
#include "gpi/font.h"

namespace win {
namespace {

constexpr uint32_t kBaseDpi = 96;
uint32_t dpi = kBaseDpi;

}  // namespace

void SetDesktopDpi(uint32_t desktopDpi) {
  dpi = desktopDpi ? desktopDpi : kBaseDpi;
  gpi::UseFontSize(Scaled(gpi::kFontPixelSize), static_cast<int32_t>(dpi));
}

uint32_t DesktopDpi() { return dpi; }

LONG Scaled(LONG pelsAt96) {
  if (pelsAt96 <= 0) return pelsAt96;
  LONG scaled = static_cast<LONG>((int64_t(pelsAt96) * dpi + kBaseDpi / 2) / kBaseDpi);
  return scaled < 1 ? 1 : scaled;
}

LONG LinesWidth(LONG lines) { return lines * Scaled(1); }

LONG WholeScale() {
  LONG factor = static_cast<LONG>(dpi / kBaseDpi);
  return factor < 1 ? 1 : factor;
}

}  // namespace win
