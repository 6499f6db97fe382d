// The desktop's double-click time: Net/DoubleClickTime from the XSETTINGS
// manager where the desktop runs one, 500 ms otherwise. Read at the first
// question, not at start: the first paint does not need it.
#include "driver/x11/x11_internal.h"

#include <X11/Xatom.h>

#include <climits>

#include "driver/x11/xsettings.h"

namespace driver::x11 {
namespace {

constexpr uint32_t kDefaultMs = 500;
// Values a user could mean; anything else is a broken setting.
constexpr int32_t kShortestMs = 100, kLongestMs = 5000;
uint32_t known = 0;

uint32_t ReadDoubleClickMs() {
  Display* d = X().display;
  ::Window owner = XGetSelectionOwner(d, X().atoms.xsettings);
  if (!owner) return kDefaultMs;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  BeginTrap();
  int status = XGetWindowProperty(d, owner, X().atoms.xsettingsSettings, 0, LONG_MAX / 4, False,
                                  X().atoms.xsettingsSettings, &type, &format, &count, &after, &data);
  bool clean = EndTrap();
  int32_t ms = 0;
  bool found = clean && status == Success && format == 8 &&
               FindXSettingsInteger(data, size_t(count), "Net/DoubleClickTime", &ms);
  if (data) XFree(data);
  return found && ms >= kShortestMs && ms <= kLongestMs ? uint32_t(ms) : kDefaultMs;
}

}  // namespace

uint32_t DoubleClickMs() {
  if (!known) known = Live() ? ReadDoubleClickMs() : kDefaultMs;
  return known;
}

void ForgetSettings() { known = 0; }

}  // namespace driver::x11
