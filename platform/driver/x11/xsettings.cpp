// XSETTINGS: a byte-order byte, three pad bytes, a serial and a count, then
// per setting: type (0 integer, 1 string, 2 colour), a pad byte, the name's
// length and the name padded to 4, the serial of its last change, and the
// value (an INT32; a length and bytes padded to 4; four CARD16).
#include "driver/x11/xsettings.h"

#include <cstring>

namespace driver::x11 {
namespace {

struct Reader {
  const unsigned char* data;
  size_t size, at;
  bool msbFirst;

  bool Has(size_t n) const { return n <= size && at <= size - n; }
  bool Skip(size_t n) {
    if (!Has(n)) return false;
    at += n;
    return true;
  }
  bool Card(size_t width, uint32_t* out) {
    if (!Has(width)) return false;
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) {
      size_t byte = msbFirst ? i : width - 1 - i;
      v = v << 8 | data[at + byte];
    }
    at += width;
    *out = v;
    return true;
  }
};

size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

// Steps over one setting's value; an integer is read into value.
bool ReadValue(Reader& r, uint32_t type, uint32_t* value) {
  uint32_t length = 0;
  switch (type) {
    case 0:
      return r.Card(4, value);
    case 1:
      return r.Card(4, &length) && r.Skip(Padded(length));
    case 2:
      return r.Skip(8);
    default:
      return false;
  }
}

}  // namespace

bool FindXSettingsInteger(const unsigned char* data, size_t size, const char* name, int32_t* value) {
  if (!data || size < 12) return false;
  Reader r{data, size, 4, data[0] != 0};
  uint32_t serial = 0, count = 0;
  if (!r.Card(4, &serial) || !r.Card(4, &count)) return false;
  size_t wanted = std::strlen(name);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0, length = 0, changed = 0, v = 0;
    if (!r.Has(2)) return false;
    type = r.data[r.at];
    r.at += 2;
    if (!r.Card(2, &length) || !r.Has(Padded(length))) return false;
    bool match = length == wanted && std::memcmp(r.data + r.at, name, wanted) == 0;
    r.at += Padded(length);
    if (!r.Card(4, &changed) || !ReadValue(r, type, &v)) return false;
    if (match && type == 0) {
      *value = int32_t(v);
      return true;
    }
  }
  return false;
}

}  // namespace driver::x11
