// WinQueryDisplayName: the X display the drivers connect to, written the one
// way for its many spellings (":0", ":0.0" and "unix:0" are the same display;
// the screen number is left off, since a program on another screen of the
// display is still on it).
#include <os2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string DisplayName() {
  const char* variable = std::getenv("DISPLAY");
  std::string name = variable ? variable : "";
  size_t colon = name.rfind(':');
  if (colon == std::string::npos) return name;
  size_t dot = name.find('.', colon);
  if (dot != std::string::npos) name.erase(dot);
  if (name.compare(0, colon, "unix") == 0) name.erase(0, colon);
  return name;
}

}  // namespace

extern "C" LONG WinQueryDisplayName(HAB hab, LONG cchBufferMax, PCH pchBuffer) {
  (void)hab;
  if (pchBuffer == nullptr || cchBufferMax <= 0) return 0;
  std::string name = DisplayName();
  size_t length = std::min(name.size(), (size_t)cchBufferMax - 1);
  std::memcpy(pchBuffer, name.data(), length);
  pchBuffer[length] = '\0';
  return (LONG)length;
}
