// Presenting: the core's pels (0x00RRGGBB words, or 8-bit indexes into a
// palette of them) reach the window through XShmPutImage from a shared
// segment the size of the window, or through XPutImage where MIT-SHM cannot
// attach (a remote display). When the pels are words in the server's pel
// format, XPutImage reads them in place; otherwise they are converted, in
// strips of a small buffer. A small present that comes while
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
// Pels converted at a time for the socket.
constexpr size_t kStripPels = 4096;

void DetachShm(Native& w) {
  if (w.shm.shmaddr) shmdt(w.shm.shmaddr);
  w.shm = XShmSegmentInfo{};
}

// A shared segment for an image of w x h; false (and MIT-SHM off for good)
// when the server cannot attach it.
bool AttachShm(Native& n, int32_t w, int32_t h) {
  XImage* image =
      XShmCreateImage(X().display, X().visual, unsigned(X().depth), ZPixmap, nullptr, &n.shm, unsigned(w), unsigned(h));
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

// Puts the rectangle (dx, dy, dw, dh) of the pels into the image at (ix, iy).
void CopyRows(XImage* image, Pels pixels, int32_t pitch, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t ix,
              int32_t iy) {
  for (int32_t row = 0; row < dh; ++row) {
    const size_t from = size_t(dy + row) * size_t(pitch) + size_t(dx);
    if (X().takesWords) {
      char* to = image->data + size_t(iy + row) * size_t(image->bytes_per_line) + size_t(ix) * 4;
      pixels.Read(from, size_t(dw), reinterpret_cast<uint32_t*>(to));
      continue;
    }
    for (int32_t col = 0; col < dw; ++col) XPutPixel(image, ix + col, iy + row, PelOf(pixels.At(from + size_t(col))));
  }
}

// Sends the caller's 0x00RRGGBB pels as they are. Xlib sends whole rows
// straight from them; a narrower rectangle it first copies into a scratch
// buffer it keeps, so a local display gets whole rows and a remote one the
// rectangle, the fewer bytes.
void PutInPlace(Native& n, const uint32_t* rgb, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy, int32_t dw,
                int32_t dh) {
  Display* d = X().display;
  XImage* image =
      XCreateImage(d, X().visual, unsigned(X().depth), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), 32, pitch * 4);
  if (!image) return;
  if (X().shm) dx = 0, dw = w;
  image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(rgb));
  XPutImage(d, n.xid, DefaultGC(d, X().screen), image, dx, dy, dx, dy, unsigned(dw), unsigned(dh));
  image->data = nullptr;
  XDestroyImage(image);
}

// Through the socket: indexed pels, or a server whose pel format is not the
// core's, go converted in strips of a small buffer.
void PutDirect(Native& n, Pels pixels, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy, int32_t dw,
               int32_t dh) {
  Display* d = X().display;
  if (pixels.rgb && X().takesWords) return PutInPlace(n, pixels.rgb, w, h, pitch, dx, dy, dw, dh);
  const int32_t rows = std::clamp<int32_t>(int32_t(kStripPels / size_t(dw)), 1, dh);
  XImage* strip =
      XCreateImage(d, X().visual, unsigned(X().depth), ZPixmap, 0, nullptr, unsigned(dw), unsigned(rows), 32, 0);
  if (!strip) return;
  strip->data = static_cast<char*>(calloc(size_t(strip->bytes_per_line), size_t(rows)));
  for (int32_t top = 0; top < dh && strip->data; top += rows) {
    const int32_t count = std::min(rows, dh - top);
    CopyRows(strip, pixels, pitch, dx, dy + top, dw, count, 0, 0);
    XPutImage(d, n.xid, DefaultGC(d, X().screen), strip, 0, 0, dx, dy + top, unsigned(dw), unsigned(count));
  }
  XDestroyImage(strip);
}

}  // namespace

bool TakesOurWords(Display* d, const Visual* v, int depth) {
  int count = 0, bits = 0;
  if (XPixmapFormatValues* formats = XListPixmapFormats(d, &count)) {
    for (int i = 0; i < count; ++i)
      if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    XFree(formats);
  }
  return bits == 32 && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
         ImageByteOrder(d) == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst);
}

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

void Present(uint32_t id, Pels pixels, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy, int32_t dw,
             int32_t dh) {
  Native* n = Find(id);
  if (!n || !Live() || pixels.Empty() || pitch < w || w <= 0 || h <= 0) return;
  int32_t right = std::min(dx + dw, w), bottom = std::min(dy + dh, h);
  dx = std::max(dx, 0), dy = std::max(dy, 0);
  dw = right - dx, dh = bottom - dy;
  if (dw <= 0 || dh <= 0) return;
  if (dx == 0 && dy == 0 && dw == w && dh == h) n->wholeSerial = NextRequest(X().display);
  if (n->image && (n->image->width != w || n->image->height != h)) DropImage(*n);
  if (!n->image || (n->shmBusy && size_t(w) * size_t(dh) <= kSocketPels)) {
    if (!n->image && X().shm) n->dueW = w, n->dueH = h;
    PutDirect(*n, pixels, w, h, pitch, dx, dy, dw, dh);
    XFlush(X().display);
    return;
  }
  AwaitShm(*n);
  CopyRows(n->image, pixels, pitch, dx, dy, dw, dh, dx, dy);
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
