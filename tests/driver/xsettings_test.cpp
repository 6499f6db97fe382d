// The desktop's settings as the X11 driver reads them from bytes: both byte
// orders, settings of every type before the one wanted, and damaged data.
#include "driver/x11/xresources.h"
#include "driver/x11/xsettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using driver::x11::FindXSettingsInteger;

// Writes a settings block byte by byte: a 12-byte header (order byte, three zeros, serial, count),
// then one record per call. The count is whatever the caller declares and is not compared with the
// records added, which lets a test build a block that contradicts itself.
struct Builder {
  bool msb;
  std::vector<unsigned char> bytes;
  explicit Builder(bool msbFirst, uint32_t count) : msb(msbFirst) {
    bytes = {static_cast<unsigned char>(msbFirst ? 1 : 0), 0, 0, 0};
    Card(4, 7);  // serial
    Card(4, count);
  }
  // Appends v in the chosen byte order. With width 2, 321 (0x0141) becomes 01 41 when msb is set
  // and 41 01 otherwise.
  void Card(int width, uint32_t v) {
    for (int i = 0; i < width; ++i) {
      int shift = msb ? 8 * (width - 1 - i) : 8 * i;
      bytes.push_back((v >> shift) & 0xFF);
    }
  }
  // Pads the whole buffer, not the string, to a multiple of four. That works because each string
  // starts on such a boundary: the 19 characters of "Net/DoubleClickTime" get one zero. The
  // lengths written elsewhere leave the padding out.
  void Padded(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    while (bytes.size() % 4) bytes.push_back(0);
  }
  void Head(unsigned char type, const std::string& name) {
    bytes.push_back(type);
    bytes.push_back(0);
    Card(2, uint32_t(name.size()));
    Padded(name);
    Card(4, 1);  // last change
  }
  // The comma operator runs left to right, so the head's bytes come before the value's.
  void Integer(const std::string& name, int32_t v) { Head(0, name), Card(4, uint32_t(v)); }
  void String(const std::string& name, const std::string& v) { Head(1, name), Card(4, uint32_t(v.size())), Padded(v); }
  // Four 2-byte channels make 8 bytes, so the next record stays aligned without padding.
  void Colour(const std::string& name) { Head(2, name), Card(2, 1), Card(2, 2), Card(2, 3), Card(2, 4); }
};

TEST(XSettings, FindsTheIntegerAfterSettingsOfEveryTypeInBothByteOrders) {
  for (bool msb : {false, true}) {
    Builder b(msb, 4);
    // The wanted integer comes last, so the reader must step over a string, a colour and another
    // integer by their exact sizes to reach it.
    b.String("Net/ThemeName", "Adwaita-dark");
    b.Colour("Gtk/Colour");
    b.Integer("Net/DoubleClickDistance", 5);
    b.Integer("Net/DoubleClickTime", 321);
    int32_t value = 0;
    EXPECT_TRUE(FindXSettingsInteger(b.bytes.data(), b.bytes.size(), "Net/DoubleClickTime", &value)) << msb;
    EXPECT_EQ(value, 321) << msb;
    EXPECT_TRUE(FindXSettingsInteger(b.bytes.data(), b.bytes.size(), "Net/DoubleClickDistance", &value));
    EXPECT_EQ(value, 5);
    // A prefix of both integer names must not match; the whole name has to.
    EXPECT_FALSE(FindXSettingsInteger(b.bytes.data(), b.bytes.size(), "Net/DoubleClick", &value));
    EXPECT_FALSE(FindXSettingsInteger(b.bytes.data(), b.bytes.size(), "Net/ThemeName", &value)) << "not an integer";
  }
}

TEST(XSettings, DamagedDataIsNotRead) {
  Builder b(false, 1);
  b.Integer("Net/DoubleClickTime", 321);
  int32_t value = 0;
  // Every cut short of the whole fails, none reads past the end.
  for (size_t size = 0; size < b.bytes.size(); ++size) {
    // Each cut is copied to a vector of its own, so its size ends where the data ends instead of
    // running on into the rest of the block.
    std::vector<unsigned char> cut(b.bytes.begin(), b.bytes.begin() + long(size));
    EXPECT_FALSE(FindXSettingsInteger(cut.data(), cut.size(), "Net/DoubleClickTime", &value)) << size;
  }
  Builder lying(false, 3);  // says three settings, holds one
  lying.Integer("Other", 1);
  EXPECT_FALSE(FindXSettingsInteger(lying.bytes.data(), lying.bytes.size(), "Net/DoubleClickTime", &value));
  Builder badType(false, 1);
  // The name matches and four value bytes follow, so only the type, none of the 0, 1 and 2 written
  // above, can cause the refusal.
  badType.Head(9, "Net/DoubleClickTime");
  badType.Card(4, 321);
  EXPECT_FALSE(FindXSettingsInteger(badType.bytes.data(), badType.bytes.size(), "Net/DoubleClickTime", &value));
  Builder hugeName(false, 1);
  // A hand-made head: type 0, a filler byte, then a name length of 65535 with no name bytes behind
  // it.
  hugeName.bytes.push_back(0), hugeName.bytes.push_back(0);
  hugeName.Card(2, 0xFFFF);
  EXPECT_FALSE(FindXSettingsInteger(hugeName.bytes.data(), hugeName.bytes.size(), "x", &value));
  EXPECT_FALSE(FindXSettingsInteger(nullptr, 0, "x", &value));
}

}  // namespace

namespace {

using driver::x11::CursorSizeFromResource;
using driver::x11::DpiFromResource;
using driver::x11::DpiFromXSettings;
using driver::x11::FindXResource;

// Drops the result of FindXResource, so "(none)" comes back only if a failed search leaves value
// untouched.
std::string Resource(const std::string& text, const char* name) {
  std::string value = "(none)";
  FindXResource(text, name, &value);
  return value;
}

TEST(XResources, FindsTheNamedResourceAsTheDatabaseReadsIt) {
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {"Xft.dpi:\t144\n", "144"},
      {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", "192"},
      {"  Xft.dpi  :   120.5", "120.5"},          // blanks around the name and colon; no last newline
      {"Xft.dpi:\t96\nXft.dpi:\t144\n", "144"},   // the last one wins
      {"! Xft.dpi:\t144\nXft.dpi:\t96\n", "96"},  // a comment
      {"Xft.dpi:\t1\\\n44\n", "144"},             // a line that goes on
      {"Xft.dpix:\t144\nXft*dpi:\t144\n*dpi:\t144\n", "(none)"},
      {"Xft.dpi\t144\n", "(none)"},  // no colon
      {"", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resource(c.text, "Xft.dpi"), c.value) << c.text;
}

TEST(XResources, ResolutionsAndCursorSizesADesktopCouldMean) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t dpi;
  } dpis[] = {{"96", true, 96},    {"144", true, 144}, {"192.0", true, 192}, {" 120.4 ", true, 120},
              {"48", true, 48},    {"480", true, 480}, {"47", false, 0},     {"481", false, 0},
              {"96dpi", false, 0}, {"", false, 0},     {"nan", false, 0},    {"1e400", false, 0}};
  // The rows fix both ends of the range: 48 and 480 pass, 47 and 481 do not. Fractions are
  // accepted and 120.4 gives 120, but trailing text is refused.
  for (const Case& c : dpis) {
    // Reset for each row, so a refused row also shows that no number was left in dpi.
    uint32_t dpi = 0;
    EXPECT_EQ(DpiFromResource(c.text, &dpi), c.ok) << c.text;
    EXPECT_EQ(dpi, c.dpi) << c.text;
  }
  uint32_t dpi = 0;
  // XSettings counts in 1024ths of a dpi, so 147456 means 144.
  EXPECT_TRUE(DpiFromXSettings(144 * 1024, &dpi));
  EXPECT_EQ(dpi, 144u);
  EXPECT_TRUE(DpiFromXSettings(98304 + 600, &dpi));  // 96.6 rounds to 97
  EXPECT_EQ(dpi, 97u);
  EXPECT_FALSE(DpiFromXSettings(-1, &dpi)) << "-1 is the desktop's 'default'";
  EXPECT_FALSE(DpiFromXSettings(96, &dpi)) << "a plain 96 is 0.09 dpi";
  uint32_t size = 0;
  EXPECT_TRUE(CursorSizeFromResource("48", &size));
  EXPECT_EQ(size, 48u);
  EXPECT_FALSE(CursorSizeFromResource("4", &size));
  // Unlike a resolution, a cursor size with a fraction is refused.
  EXPECT_FALSE(CursorSizeFromResource("24.5", &size));
}

}  // namespace
