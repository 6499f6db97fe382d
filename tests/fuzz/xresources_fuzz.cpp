// The root window's resource string, which any client of the display may
// write: any text parses without harm; a value found has no line break and
// no leading blank; a resolution or cursor size accepted is in its range;
// and a line added after the text, past a blank line, is the one that wins.
#include <cstdint>
#include <string>

#include "check.h"
#include "driver/x11/xresources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string value;
  if (driver::x11::FindXResource(text, "Xft.dpi", &value)) {
    FUZZ_CHECK(value.find('\n') == std::string::npos);
    FUZZ_CHECK(value.empty() || (value[0] != ' ' && value[0] != '\t'));
    uint32_t dpi = 0;
    if (driver::x11::DpiFromResource(value, &dpi)) FUZZ_CHECK(dpi >= 48 && dpi <= 480);
  }
  uint32_t cursor = 0;
  if (driver::x11::FindXResource(text, "Xcursor.size", &value) && driver::x11::CursorSizeFromResource(value, &cursor))
    FUZZ_CHECK(cursor >= 8 && cursor <= 512);
  FUZZ_CHECK(driver::x11::FindXResource(text + "\n\nXft.dpi:\t123\n", "Xft.dpi", &value));
  FUZZ_CHECK(value == "123");
  return 0;
}
