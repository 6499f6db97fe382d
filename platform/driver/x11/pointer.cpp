// Pointers and the pointer grab. The pointers are our own pictures
// (pointerpicture.cpp) at the desktop's cursor size, made at their first
// use: in colour through the Render extension where the server has it
// (libXrender is opened then, not at start), else as a two-colour cursor of
// the core protocol. A pull-down grabs the pointer while it shows, so a
// press anywhere else reaches us and closes the menu; capture_pointer grabs
// for the window the pointer was last on.
#include "driver/x11/x11_internal.h"

#include <X11/extensions/Xrender.h>
#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "driver/x11/pointerpicture.h"

namespace driver::x11 {
namespace {

constexpr long kPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

constexpr size_t cursorCount = size_t(Cursor::Wait) + 1;
::Cursor cursors[cursorCount] = {};
size_t current = 0;

struct Render {
  decltype(&XRenderQueryExtension) queryExtension;
  decltype(&XRenderFindStandardFormat) findStandardFormat;
  decltype(&XRenderCreatePicture) createPicture;
  decltype(&XRenderFreePicture) freePicture;
  decltype(&XRenderCreateCursor) createCursor;
};

template <typename F>
bool Bind(void* library, const char* name, F* to) {
  *to = reinterpret_cast<F>(dlsym(library, name));
  return *to != nullptr;
}

bool LoadRender(Render* r) {
  void* library = dlopen("libXrender.so.1", RTLD_LAZY | RTLD_LOCAL);
  return library && Bind(library, "XRenderQueryExtension", &r->queryExtension) &&
         Bind(library, "XRenderFindStandardFormat", &r->findStandardFormat) &&
         Bind(library, "XRenderCreatePicture", &r->createPicture) &&
         Bind(library, "XRenderFreePicture", &r->freePicture) && Bind(library, "XRenderCreateCursor", &r->createCursor);
}

// Whether this server has Render: asked at the first pointer of a
// connection, forgotten when it closes.
enum class ServerRender { Unasked, Has, Lacks };
ServerRender serverRender = ServerRender::Unasked;

// Render where both the library and the server have it.
const Render* RenderOfServer() {
  static Render render{};
  static bool loaded = LoadRender(&render);
  if (!loaded) return nullptr;
  if (serverRender == ServerRender::Unasked) {
    int event = 0, error = 0;
    bool has = render.queryExtension(X().display, &event, &error) &&
               render.findStandardFormat(X().display, PictStandardARGB32);
    serverRender = has ? ServerRender::Has : ServerRender::Lacks;
  }
  return serverRender == ServerRender::Has ? &render : nullptr;
}

::Cursor ColourCursor(const Render& r, const PointerPicture& p) {
  Display* d = X().display;
  unsigned side = unsigned(p.side);
  Pixmap pixmap = XCreatePixmap(d, X().root, side, side, 32);
  GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XImage* image = XCreateImage(d, nullptr, 32, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(p.argb.data())), side, side, 32, 0);
  ::Cursor cursor = 0;
  if (image) {
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, side, side);
    image->data = nullptr;  // the picture's own
    XDestroyImage(image);
    Picture picture = r.createPicture(d, pixmap, r.findStandardFormat(d, PictStandardARGB32), 0, nullptr);
    cursor = r.createCursor(d, picture, unsigned(p.hotX), unsigned(p.hotY));
    r.freePicture(d, picture);
  }
  XFreeGC(d, gc);
  XFreePixmap(d, pixmap);
  return cursor;
}

// One bit a pel, rows padded to bytes, the first pel in the lowest bit.
std::vector<char> Bits(const PointerPicture& p, bool (*set)(uint32_t)) {
  size_t stride = (size_t(p.side) + 7) / 8;
  std::vector<char> bits(stride * size_t(p.side), 0);
  for (int32_t y = 0; y < p.side; ++y)
    for (int32_t x = 0; x < p.side; ++x)
      if (set(p.argb[size_t(y) * size_t(p.side) + size_t(x)]))
        bits[size_t(y) * stride + size_t(x) / 8] |= char(1 << (x % 8));
  return bits;
}

::Cursor TwoColourCursor(const PointerPicture& p) {
  Display* d = X().display;
  std::vector<char> ink = Bits(p, [](uint32_t pel) { return pel == 0xFF000000u; });
  std::vector<char> shown = Bits(p, [](uint32_t pel) { return pel != 0; });
  unsigned side = unsigned(p.side);
  Pixmap source = XCreateBitmapFromData(d, X().root, ink.data(), side, side);
  Pixmap mask = XCreateBitmapFromData(d, X().root, shown.data(), side, side);
  XColor black{}, white{};
  white.red = white.green = white.blue = 0xFFFF;
  black.flags = white.flags = DoRed | DoGreen | DoBlue;
  ::Cursor cursor = XCreatePixmapCursor(d, source, mask, &black, &white, unsigned(p.hotX), unsigned(p.hotY));
  XFreePixmap(d, source);
  XFreePixmap(d, mask);
  return cursor;
}

// The side the desktop asks for, within what the server can show.
int32_t SideOnThisServer() {
  int32_t side = PointerSide(CursorSize(), DesktopDpi());
  unsigned bestW = 0, bestH = 0;
  if (XQueryBestCursor(X().display, X().root, unsigned(side), unsigned(side), &bestW, &bestH) && bestW && bestH)
    side = std::min({side, int32_t(bestW), int32_t(bestH)});
  return side;
}

::Cursor CursorAt(size_t index) {
  if (cursors[index]) return cursors[index];
  PointerPicture p = DrawPointer(Cursor(index), SideOnThisServer());
  if (p.argb.empty()) return 0;
  const Render* render = RenderOfServer();
  cursors[index] = render ? ColourCursor(*render, p) : TwoColourCursor(p);
  return cursors[index];
}

bool Grab(::Window xid) {
  return XGrabPointer(X().display, xid, True, unsigned(kPointerMask), GrabModeAsync, GrabModeAsync, 0, 0,
                      CurrentTime) == GrabSuccess;
}

}  // namespace

void SetCursor(Cursor cursor) {
  size_t index = size_t(cursor);
  if (index >= cursorCount || !Live()) return;
  if (index == current && cursors[index]) return;
  current = index;
  ::Cursor shape = CursorAt(index);
  for (auto& [id, w] : X().windows) XDefineCursor(X().display, w.xid, shape);
  XFlush(X().display);
}

// New windows show the arrow until the core asks for another: no cursor
// font is opened for a window nobody points at.
void DefineCursorOn(::Window xid) {
  if (cursors[current]) XDefineCursor(X().display, xid, cursors[current]);
}

void GlobalPointer(int32_t* x, int32_t* y, uint32_t* buttons) {
  int rx = 0, ry = 0, wx, wy;
  unsigned state = 0;
  ::Window rootReturn, child;
  if (Live()) XQueryPointer(X().display, X().root, &rootReturn, &child, &rx, &ry, &wx, &wy, &state);
  if (x) *x = rx;
  if (y) *y = ry;
  if (buttons) *buttons = ButtonsOf(state);
}

uint32_t ButtonsOf(unsigned state) {
  return ((state & Button1Mask) ? 1u : 0u) | ((state & Button3Mask) ? 2u : 0u) | ((state & Button2Mask) ? 4u : 0u);
}

void CapturePointer(bool on) {
  if (!Live() || X().popupGrab) return;
  X().captured = false;
  Native* w = Find(X().pointerWindow);
  if (on && w && w->mapped) X().captured = Grab(w->xid);
  if (!X().captured) XUngrabPointer(X().display, CurrentTime);
  XFlush(X().display);
}

void GrabForPopup(uint32_t id) {
  Native* w = Find(id);
  if (!w || !Grab(w->xid)) return;
  X().popupGrab = id;
}

void ReleasePopup(uint32_t id) {
  if (X().popupGrab != id || !id) return;
  X().popupGrab = 0;
  XUngrabPointer(X().display, CurrentTime);
  XFlush(X().display);
}

// A new resolution: the pointers are drawn again at the side it asks for,
// and the one shown is put on every window.
void RemakeCursors() {
  if (!Live()) return;
  bool shown = cursors[current] != 0;
  for (::Cursor& c : cursors) {
    if (c) XFreeCursor(X().display, c);
    c = 0;
  }
  if (!shown) return;
  ::Cursor shape = CursorAt(current);
  for (auto& [id, w] : X().windows) XDefineCursor(X().display, w.xid, shape);
}

void FreeCursors() {
  for (::Cursor c : cursors)
    if (c) XFreeCursor(X().display, c);
  ForgetCursors();
}

// After a loss too, when none could be freed: the next connection makes its own.
void ForgetCursors() {
  for (::Cursor& c : cursors) c = 0;
  current = 0;
  serverRender = ServerRender::Unasked;
}

}  // namespace driver::x11
