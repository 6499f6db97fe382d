// The XSETTINGS property, which any client of the display may write: any
// bytes read without harm, and the same bytes carried as a string setting
// before an integer hide nothing, in either byte order.
#include <cstdint>
#include <vector>

#include "check.h"
#include "driver/x11/xsettings.h"

namespace {

void Card(std::vector<unsigned char>* out, bool msb, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) out->push_back((v >> (msb ? 8 * (width - 1 - i) : 8 * i)) & 0xFF);
}

void Padded(std::vector<unsigned char>* out, const unsigned char* data, size_t size) {
  out->insert(out->end(), data, data + size);
  while (out->size() % 4) out->push_back(0);
}

// Two settings: a string holding the input, then Xft/DPI = 147456.
std::vector<unsigned char> Carrying(const uint8_t* data, size_t size, bool msb) {
  std::vector<unsigned char> out = {static_cast<unsigned char>(msb ? 1 : 0), 0, 0, 0};
  Card(&out, msb, 4, 1);
  Card(&out, msb, 4, 2);
  const unsigned char name[] = "Net/ThemeName", dpi[] = "Xft/DPI";
  out.push_back(1), out.push_back(0), Card(&out, msb, 2, sizeof name - 1), Padded(&out, name, sizeof name - 1);
  Card(&out, msb, 4, 0), Card(&out, msb, 4, uint32_t(size)), Padded(&out, data, size);
  out.push_back(0), out.push_back(0), Card(&out, msb, 2, sizeof dpi - 1), Padded(&out, dpi, sizeof dpi - 1);
  Card(&out, msb, 4, 0), Card(&out, msb, 4, 147456);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t value = 0;
  driver::x11::FindXSettingsInteger(data, size, "Xft/DPI", &value);
  driver::x11::FindXSettingsInteger(data, size, "Net/DoubleClickTime", &value);
  for (bool msb : {false, true}) {
    std::vector<unsigned char> carried = Carrying(data, size, msb);
    value = 0;
    FUZZ_CHECK(driver::x11::FindXSettingsInteger(carried.data(), carried.size(), "Xft/DPI", &value));
    FUZZ_CHECK(value == 147456);
  }
  return 0;
}
