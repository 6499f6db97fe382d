// Presenting: the core's pels (0x00RRGGBB words) reach the window through
// XShmPutImage from a shared segment the size of the window, or through
// XPutImage where MIT-SHM cannot attach (a remote display). When the
// server's pel format is the core's, XPutImage reads the caller's pels in
// place; otherwise each pel is converted. A small present that comes while
// the server still reads the segment goes by XPutImage too, rather than
// waiting a round trip for the segment: the first paint is a title bar, a
// menu, buttons and borders presented in a row. A large one waits: through
// the socket it would wait more, for the server to drain it.
//
// A window's first presents, and those after a change of size, go through
// the socket too: a new segment costs a round trip to attach and a page
// fault for every page on both sides, several times what the socket takes
// for one window's pels, and the first picture would wait for all of it.
// The segment is made when the program next waits.
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "driver/x11/x11_internal.h"

namespace driver::x11 {
namespace {

// What the socket takes without the server running first (a local
// socket buffers a few hundred KiB).
constexpr size_t kSocketPels = 16384;

bool SameFormat(const XImage* image) {
  const Visual* v = X().visual;
  return image->bits_per_pixel == 32 && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
         image->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
}

void DetachShm(Native& w) {
  if (w.shm.shmaddr) shmdt(w.shm.shmaddr);
  w.shm = XShmSegmentInfo{};
}

// A shared segment for an image of w x h; false (and MIT-SHM off for good)
// when the server cannot attach it.
bool AttachShm(Native& n, int32_t w, int32_t h) {
  XImage* image = XShmCreateImage(X().display, X().visual, unsigned(X().depth), ZPixmap, nullptr, &n.shm,
                                  unsigned(w), unsigned(h));
  if (!image) return false;
  n.shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
  void* at = n.shm.shmid >= 0 ? shmat(n.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (at == reinterpret_cast<void*>(-1)) at = nullptr;
  n.shm.shmaddr = image->data = static_cast<char*>(at);
  n.shm.readOnly = False;
  bool attached = false;
  if (at) {
    BeginTrap();
    XShmAttach(X().display, &n.shm);
    attached = EndTrap();
  }
  // Marked for removal at once: the segment goes when both sides detach,
  // even when the process ends abruptly.
  if (n.shm.shmid >= 0) shmctl(n.shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    DetachShm(n);
    X().shm = false;
    return false;
  }
  n.image = image;
  return true;
}


// Waits until the server has read the segment, so it may be written again.
// One image is in flight per window, so a completion already come in (the
// check reads what the socket holds) means it is read: no round trip then.
void AwaitShm(Native& n) {
  if (!n.shmBusy) return;
  XEvent e;
  if (!XCheckTypedWindowEvent(X().display, n.xid, ShmCompletionType(), &e)) {
    XSync(X().display, False);
    while (XCheckTypedWindowEvent(X().display, n.xid, ShmCompletionType(), &e)) {
    }
  }
  n.shmBusy = false;
  n.shmHeld = true;
}

void CopyRows(XImage* image, const uint32_t* pixels, int32_t pitch, int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
  bool same = SameFormat(image);
  for (int32_t row = dy; row < dy + dh; ++row) {
    const uint32_t* from = pixels + size_t(row) * size_t(pitch) + size_t(dx);
    if (same) {
      std::memcpy(image->data + size_t(row) * size_t(image->bytes_per_line) + size_t(dx) * 4, from, size_t(dw) * 4);
      continue;
    }
    for (int32_t col = 0; col < dw; ++col) XPutPixel(image, dx + col, row, from[col]);
  }
}

// A pel value in the visual's format for 0x00RRGGBB.
unsigned long PelOf(uint32_t rgb) {
  auto channel = [](uint32_t value8, unsigned long mask) {
    if (!mask) return 0ul;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
  };
  const Visual* v = X().visual;
  return channel((rgb >> 16) & 0xFF, v->red_mask) | channel((rgb >> 8) & 0xFF, v->green_mask) |
         channel(rgb & 0xFF, v->blue_mask);
}

// Without MIT-SHM: the caller's pels in place when the format allows,
// else a converted copy of the rectangle.
void PutDirect(Native& n, const uint32_t* pixels, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy,
               int32_t dw, int32_t dh) {
  Display* d = X().display;
  GC gc = DefaultGC(d, X().screen);
  XImage* image = XCreateImage(d, X().visual, unsigned(X().depth), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), 32,
                               pitch * 4);
  if (!image) return;
  if (SameFormat(image)) {
    image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
    XPutImage(d, n.xid, gc, image, dx, dy, dx, dy, unsigned(dw), unsigned(dh));
    image->data = nullptr;
    XDestroyImage(image);
    return;
  }
  image->data = nullptr;
  XDestroyImage(image);
  XImage* part = XCreateImage(d, X().visual, unsigned(X().depth), ZPixmap, 0, nullptr, unsigned(dw), unsigned(dh),
                              32, 0);
  if (!part) return;
  part->data = static_cast<char*>(calloc(size_t(part->bytes_per_line), size_t(dh)));
  for (int32_t row = 0; row < dh && part->data; ++row)
    for (int32_t col = 0; col < dw; ++col)
      XPutPixel(part, col, row, PelOf(pixels[size_t(dy + row) * size_t(pitch) + size_t(dx + col)]));
  if (part->data) XPutImage(d, n.xid, gc, part, 0, 0, dx, dy, unsigned(dw), unsigned(dh));
  XDestroyImage(part);
}

}  // namespace

void DropImage(Native& n) {
  if (!n.image) return;
  if (Live()) {
    AwaitShm(n);
    XShmDetach(X().display, &n.shm);
  }
  n.image->data = nullptr;
  XDestroyImage(n.image);
  n.image = nullptr;
  DetachShm(n);
}

void Present(uint32_t id, const uint32_t* pixels, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy,
             int32_t dw, int32_t dh) {
  Native* n = Find(id);
  if (!n || !Live() || !pixels || pitch < w || w <= 0 || h <= 0) return;
  int32_t right = std::min(dx + dw, w), bottom = std::min(dy + dh, h);
  dx = std::max(dx, 0), dy = std::max(dy, 0);
  dw = right - dx, dh = bottom - dy;
  if (dw <= 0 || dh <= 0) return;
  if (dx == 0 && dy == 0 && dw == w && dh == h) n->wholeSerial = NextRequest(X().display);
  if (n->image && (n->image->width != w || n->image->height != h)) DropImage(*n);
  if (!n->image || (n->shmBusy && size_t(w) * size_t(dh) <= kSocketPels)) {
    if (!n->image && X().shm) n->dueW = w, n->dueH = h;
    // Through the socket of a local display whole rows: Xlib sends those from
    // the caller's pels as they are, where a narrower rectangle would be
    // copied into a scratch buffer it keeps. A remote one gets the rectangle,
    // the fewer bytes.
    if (X().shm)
      PutDirect(*n, pixels, w, h, pitch, 0, dy, w, dh);
    else
      PutDirect(*n, pixels, w, h, pitch, dx, dy, dw, dh);
    XFlush(X().display);
    return;
  }
  AwaitShm(*n);
  CopyRows(n->image, pixels, pitch, dx, dy, dw, dh);
  XShmPutImage(X().display, n->xid, DefaultGC(X().display, X().screen), n->image, dx, dy, dx, dy, unsigned(dw),
               unsigned(dh), True);
  n->shmBusy = true;
  XFlush(X().display);
}

int ShmCompletionType() { return X().shm ? XShmGetEventBase(X().display) + ShmCompletion : 0; }

void ShmCompleted(const XEvent& e) {
  auto& done = reinterpret_cast<const XShmCompletionEvent&>(e);
  Native* n = Find(IdOf(done.drawable));
  if (!n || !n->shmBusy || !n->image) return;
  n->shmBusy = false;
  n->shmHeld = true;
}

void MakeDueSegments() {
  for (auto& [id, n] : X().windows) {
    if (n.dueW == 0) continue;
    if (!n.image && X().shm) AttachShm(n, n.dueW, n.dueH);
    n.dueW = n.dueH = 0;
  }
}

// Once the server has read a segment and the program waits, its pages go
// back to the system: the segment only carries pels to the server, and a
// gauge presents once a second. The next present faults in what it writes.
void ReleaseReadSegments() {
  for (auto& [id, n] : X().windows) {
    if (!n.shmHeld || n.shmBusy || !n.image) continue;
    n.shmHeld = false;
    madvise(n.image->data, size_t(n.image->bytes_per_line) * size_t(n.image->height), MADV_REMOVE);
  }
}

}  // namespace driver::x11
