// The desktop's settings: the double-click time (Net/DoubleClickTime), the
// resolution (Xft/DPI, else Xft.dpi among the root window's resources, else
// 96) and the cursor size (Xcursor.size, else Gtk/CursorThemeSize, else
// none), from the XSETTINGS manager where the desktop runs one. Read at the
// first question, not at start: the first paint does not need the double
// click time. From then on settingswatch.cpp reports every change of the
// places they come from, and the double-click time and the resolution are
// read again; the cursor size stays as first read, since the cursors made
// from it stay too.
#include "driver/x11/x11_internal.h"

#include <X11/Xatom.h>

#include <climits>
#include <string>
#include <vector>

#include "driver/x11/xresources.h"
#include "driver/x11/xsettings.h"

namespace driver::x11 {
namespace {

constexpr uint32_t kDefaultMs = 500, kDefaultDpi = 96;
// Values a user could mean; anything else is a broken setting.
constexpr int32_t kShortestMs = 100, kLongestMs = 5000;

struct Known {
  bool read = false;
  uint32_t doubleClickMs = kDefaultMs, dpi = kDefaultDpi, cursorSize = 0;
};
Known known;

// The bytes of a property of 8-bit format; empty when it is missing.
std::vector<unsigned char> Property(::Window w, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  BeginTrap();
  int status = XGetWindowProperty(X().display, w, property, 0, LONG_MAX / 4, False, type, &actual, &format, &count,
                                  &after, &data);
  bool clean = EndTrap();
  std::vector<unsigned char> bytes;
  if (clean && status == Success && format == 8 && data) bytes.assign(data, data + count);
  if (data) XFree(data);
  return bytes;
}

std::vector<unsigned char> XSettingsBytes() {
  ::Window owner = SettingsOwner();
  if (!owner) return {};
  return Property(owner, X().atoms.xsettingsSettings, X().atoms.xsettingsSettings);
}

std::string Resources() {
  std::vector<unsigned char> bytes = Property(X().root, XA_RESOURCE_MANAGER, XA_STRING);
  return std::string(bytes.begin(), bytes.end());
}

bool XSettingsInteger(const std::vector<unsigned char>& bytes, const char* name, int32_t* value) {
  return !bytes.empty() && FindXSettingsInteger(bytes.data(), bytes.size(), name, value);
}

void ReadAll(Known* k) {
  std::vector<unsigned char> xsettings = XSettingsBytes();
  std::string resources = Resources();
  int32_t v = 0;
  std::string text;
  if (XSettingsInteger(xsettings, "Net/DoubleClickTime", &v) && v >= kShortestMs && v <= kLongestMs)
    k->doubleClickMs = uint32_t(v);
  if (!(XSettingsInteger(xsettings, "Xft/DPI", &v) && DpiFromXSettings(v, &k->dpi)) &&
      FindXResource(resources, "Xft.dpi", &text))
    DpiFromResource(text, &k->dpi);
  if (!(FindXResource(resources, "Xcursor.size", &text) && CursorSizeFromResource(text, &k->cursorSize)) &&
      XSettingsInteger(xsettings, "Gtk/CursorThemeSize", &v))
    CursorSizeFromResource(std::to_string(v), &k->cursorSize);
}

const Known& Settings() {
  if (!known.read && Live()) {
    // Watched before the first read, so no change after it goes unseen.
    WatchSettings();
    ReadAll(&known);
  }
  known.read = true;
  return known;
}

}  // namespace

uint32_t DoubleClickMs() { return Settings().doubleClickMs; }
uint32_t DesktopDpi() { return Settings().dpi; }
uint32_t CursorSize() { return Settings().cursorSize; }

bool RereadSettings() {
  if (!known.read || !Live()) return false;
  Known now;
  ReadAll(&now);
  bool dpiChanged = now.dpi != known.dpi;
  known.doubleClickMs = now.doubleClickMs;
  known.dpi = now.dpi;
  return dpiChanged;
}

void ForgetSettings() {
  known = Known{};
  ForgetSettingsWatch();
}

}  // namespace driver::x11
