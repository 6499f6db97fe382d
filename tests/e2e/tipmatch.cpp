// tipmatch LINE...: finds the tooltip Lodestat shows (a mapped
// override-redirect window of class "lodestat") and checks that each LINE,
// drawn here with the platform's own system font, appears in its pels: the
// pels of the ink colour (black unless TIP_INK=RRGGBB says otherwise) in the
// place of the line are exactly those this drawing inks. A LINE may offer
// alternatives separated by '|'; any one matching is enough.
// Prints "x y w h" of the tooltip on the screen. Exit 0: every line found;
// 1: a line not found; 2: no tooltip shown.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../support/memoryps.h"

namespace {

struct Mask {
  int w = 0, h = 0;
  std::vector<bool> ink;  // rows top first
};

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;  // rows top first
};

Mask Draw(const std::string& text) {
  const LONG w = 12 * LONG(text.size()) + 16, h = 48;
  MemoryPS ps(w, h);
  ps.Fill(CLR_WHITE);
  GpiSetColor(ps.hps, CLR_BLACK);
  POINTL at = {4, 16};
  GpiCharStringAt(ps.hps, &at, LONG(text.size()), const_cast<PCH>(text.c_str()));
  std::vector<uint32_t> pels = ps.Pels();
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pels[size_t(y) * w + x] == 0)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  Mask m;
  if (x1 < 0) return m;
  m.w = x1 - x0 + 1, m.h = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) m.ink.push_back(pels[size_t(y) * w + x] == 0);
  return m;
}

bool MatchesAt(const Image& img, uint32_t ink, const Mask& m, int ox, int oy) {
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if ((img.rgb[size_t(oy + y) * img.w + ox + x] == ink) != m.ink[size_t(y) * m.w + x]) return false;
  return true;
}

bool Contains(const Image& img, uint32_t ink, const Mask& m) {
  if (m.w == 0 || m.w > img.w || m.h > img.h) return false;
  for (int oy = 0; oy + m.h <= img.h; ++oy)
    for (int ox = 0; ox + m.w <= img.w; ++ox)
      if (MatchesAt(img, ink, m, ox, oy)) return true;
  return false;
}

bool IsLodestat(Display* d, Window w) {
  XClassHint hint{};
  if (!XGetClassHint(d, w, &hint)) return false;
  bool ours = hint.res_name && std::strcmp(hint.res_name, "lodestat") == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return ours;
}

// The topmost mapped override-redirect window of ours.
Window FindTip(Display* d, XWindowAttributes* attrs) {
  Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr, found = 0;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &kids, &count)) return 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && a.override_redirect &&
        IsLodestat(d, kids[i]))
      found = kids[i], *attrs = a;
  }
  if (kids) XFree(kids);
  return found;
}

Image Grab(Display* d, Window w, const XWindowAttributes& a) {
  Image img;
  XImage* x = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!x) return img;
  img.w = a.width, img.h = a.height;
  for (int y = 0; y < img.h; ++y)
    for (int col = 0; col < img.w; ++col) img.rgb.push_back(uint32_t(XGetPixel(x, col, y)) & 0xFFFFFF);
  XDestroyImage(x);
  return img;
}

std::vector<std::string> Alternatives(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0, bar;
  while ((bar = line.find('|', start)) != std::string::npos)
    out.push_back(line.substr(start, bar - start)), start = bar + 1;
  out.push_back(line.substr(start));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XWindowAttributes a{};
  Window tip = FindTip(d, &a);
  if (!tip) return 2;
  std::printf("%d %d %d %d\n", a.x, a.y, a.width, a.height);
  Image img = Grab(d, tip, a);
  const char* inkText = std::getenv("TIP_INK");
  uint32_t ink = inkText ? uint32_t(std::strtoul(inkText, nullptr, 16)) : 0;
  int result = 0;
  for (int i = 1; i < argc; ++i) {
    bool found = false;
    for (const std::string& text : Alternatives(argv[i])) found = found || Contains(img, ink, Draw(text));
    if (!found) std::fprintf(stderr, "tipmatch: \"%s\" is not in the tooltip\n", argv[i]), result = 1;
  }
  XCloseDisplay(d);
  return result;
}
