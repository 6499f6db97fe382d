// The X11 driver on a real X server (the one in DISPLAY, or one of the
// test's own), checked from a second connection as another client sees it:
// place and properties, pels read back with XGetImage, real input from
// xdotool, the desktop's requests, cursors, owners and pop-ups, wake-ups,
// the desktop's double-click time and the bell.
#include "driver/driver.h"
#include <gtest/gtest.h>

// Xlib defines Expose (and None, Bool, ...) as macros: the driver's names come first.
constexpr driver::EventType kExpose = driver::EventType::Expose;

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <fstream>
#include <functional>
#include <vector>

#include "signalwake.h"

namespace {

using namespace driver;
using driver::EventType;

// A DISPLAY that is set but empty counts as none. PresentsWithoutSharedMemory relies on this when
// it puts back an empty string.
bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// Runs as a child process. Exit code 0 means that open failed, as wanted, and 1 that it succeeded.
// The reason goes to stderr because EXPECT_EXIT matches its pattern there, and the brackets mark
// where the reason starts and ends.
void ExitAfterOpenWithoutDisplay() {
  unsetenv("DISPLAY");
  char why[256] = {};
  bool opened = x11Driver.open(why, sizeof why);
  std::fprintf(stderr, "[%s]\n", why);
  std::exit(opened ? 1 : 0);
}

TEST(X11DriverAlone, OpenWithoutDisplayFailsWithAReason) {
  // The child is a process of its own, so its unsetenv leaves DISPLAY in place for the tests that
  // follow.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitAfterOpenWithoutDisplay(), ::testing::ExitedWithCode(0), "\\[cannot open display .+\\]");
}

// Four quadrants and one odd pel: edges and exact colours show on read-back.
constexpr int32_t kW = 64, kH = 48;
std::vector<uint32_t> TestImage() {
  // Listed as upper left, upper right, lower left, lower right. The index is twice the lower half
  // plus the right half: x 40, y 10 gives 0 * 2 + 1, the green one.
  const uint32_t quadrant[4] = {0xFF0000, 0x00FF00, 0x000080, 0xCCCCCC};
  std::vector<uint32_t> image(size_t(kW) * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) image[size_t(y) * kW + x] = quadrant[(y >= kH / 2) * 2 + (x >= kW / 2)];
  // Lies inside the red quadrant, off both axes of symmetry, so a swapped or shifted coordinate
  // shows.
  image[size_t(5) * kW + 7] = 0x123456;
  return image;
}

class X11Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp at once and the test body does not run, but TearDown still does.
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display";
    d = DriverWithDefaults(x11Driver);
    char why[256] = {};
    ASSERT_TRUE(d.open(why, sizeof why)) << why;
    peer = XOpenDisplay(nullptr);
    ASSERT_NE(peer, nullptr);
  }
  void TearDown() override {
    // After a skip, d is still the empty table and peer is null, hence both checks.
    if (d.close) d.close();
    if (peer) XCloseDisplay(peer);
  }

  // Waits at least ms for driver events, and on while they keep coming (a
  // loaded machine delivers late), presenting again on every expose as the
  // core does.
  std::vector<Event> Pump(int ms) {
    std::vector<Event> got;
    Event e;
    auto now = [] { return std::chrono::steady_clock::now(); };
    // last starts at the call, so even a quiet Pump(20) watches for about 150 ms. If Pump(200)
    // gets its last event at 190 ms, it returns at about 340 ms.
    auto end = now() + std::chrono::milliseconds(ms), last = now();
    // Bounds the wait when events never stop: Pump(100) ends after about 3.1 s at the latest.
    auto giveUp = end + std::chrono::seconds(3);
    while (now() < giveUp && (now() < end || now() - last < std::chrono::milliseconds(150))) {
      if (!d.wait_event(&e, 20)) continue;
      last = now();
      // The picture is taken to be kW by kH whichever window was exposed. A test with a window of
      // another size must leave image empty.
      if (e.type == kExpose && !image.empty()) d.present(e.window, image.data(), kW, kH, kW, 0, 0, kW, kH);
      got.push_back(e);
    }
    return got;
  }

  // Our top-level window titled title, as the server lists it.
  ::Window Titled(const char* title) {
    ::Window root, parent, *children = nullptr, found = 0;
    unsigned count = 0;
    // Lists the direct children of the root only, so a window that a manager has put inside a
    // frame is not found.
    XQueryTree(peer, DefaultRootWindow(peer), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      // XFetchName reads WM_NAME, so title must be given in Latin-1. The first match ends the
      // search, and 0 means that none matched.
      if (XFetchName(peer, children[i], &name) && name && std::strcmp(name, title) == 0) found = children[i];
      if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
  }

  ::Window Shown(uint32_t id, int32_t x, int32_t y, const char* title) {
    // Set before the window exists, so that Pump can answer its first expose.
    image = TestImage();
    EXPECT_TRUE(d.create_window(id, x, y, kW, kH, title));
    d.show_window(id, true);
    d.present(id, image.data(), kW, kH, kW, 0, 0, kW, kH);
    Pump(150);
    ::Window w = Titled(title);
    XWindowAttributes a{};
    // Mapping may lag behind on a loaded machine, and reading pels needs a viewable window. Each
    // round takes at least 150 ms, so this allows 15 s or more. When the title was not found, w is
    // 0 and the loop is skipped; callers assert on the result.
    for (int i = 0; w && i < 100 && XGetWindowAttributes(peer, w, &a) && a.map_state != IsViewable; ++i) Pump(20);
    return w;
  }

  // The window must be viewable and the pel on the screen, or the server answers with an error.
  // The top byte is masked off, so the failure value 0xFFFFFFFF can equal no real pel.
  uint32_t Pel(::Window w, int x, int y) {
    XImage* got = XGetImage(peer, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!got) return 0xFFFFFFFF;
    uint32_t pel = uint32_t(XGetPixel(got, 0, 0)) & 0xFFFFFF;
    XDestroyImage(got);
    return pel;
  }

  std::vector<unsigned char> Property(::Window w, const char* name, Atom* type = nullptr) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> bytes;
    XGetWindowProperty(peer, w, XInternAtom(peer, name, False), 0, 1 << 20, False, AnyPropertyType, &actual, &format,
                       &count, &after, &data);
    if (data) {
      size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
      bytes.assign(data, data + count * unit);
      XFree(data);
    }
    if (type) *type = actual;
    return bytes;
  }

  // Empty until SetUp fills it; TearDown tells the two states apart by close.
  Driver d{};
  Display* peer = nullptr;
  // What Pump presents again on an expose. Tests that draw change it in place, so a late expose
  // repaints the newest state.
  std::vector<uint32_t> image;
};

// Takes the way of reading a pel as a function, so the same checks serve a window read directly
// and one read through the root window. The corners show a picture that is cut or shifted, the
// middle pair a wrong edge.
void ExpectTestImage(const std::function<uint32_t(int, int)>& pel) {
  EXPECT_EQ(pel(0, 0), 0xFF0000u);
  EXPECT_EQ(pel(kW - 1, 0), 0x00FF00u);
  EXPECT_EQ(pel(0, kH - 1), 0x000080u);
  EXPECT_EQ(pel(kW - 1, kH - 1), 0xCCCCCCu);
  EXPECT_EQ(pel(kW / 2 - 1, kH / 2), 0x000080u);  // the edge between quadrants
  EXPECT_EQ(pel(kW / 2, kH / 2), 0xCCCCCCu);
  EXPECT_EQ(pel(7, 5), 0x123456u);
}

TEST_F(X11Driver, WindowShowsAtItsPlaceWithItsPelsAndTheDesktopProperties) {
  // The result is of no use here: Shown looks for the UTF-8 title, while WM_NAME holds the Latin-1
  // form, so the window is looked up again below.
  Shown(1, 40, 30, "Lodestat t\xC3\xA9st");
  // WM_NAME holds Latin-1, _NET_WM_NAME UTF-8.
  ::Window w = Titled("Lodestat t\xE9st");
  ASSERT_NE(w, 0u);
  XWindowAttributes a{};
  XGetWindowAttributes(peer, w, &a);
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(a.x, 40);
  EXPECT_EQ(a.y, 30);
  EXPECT_EQ(a.width, kW);
  EXPECT_EQ(a.height, kH);
  ExpectTestImage([&](int x, int y) { return Pel(w, x, y); });

  XClassHint cls{};
  ASSERT_TRUE(XGetClassHint(peer, w, &cls));
  EXPECT_STREQ(cls.res_name, "lodestat");
  EXPECT_STREQ(cls.res_class, "Lodestat");
  XFree(cls.res_name), XFree(cls.res_class);
  std::vector<unsigned char> name = Property(w, "_NET_WM_NAME");
  EXPECT_EQ(std::string(name.begin(), name.end()), "Lodestat t\xC3\xA9st");
  std::vector<unsigned char> pid = Property(w, "_NET_WM_PID");
  // One item of format 32, hence the size of one long.
  ASSERT_EQ(pid.size(), sizeof(long));
  EXPECT_EQ(*reinterpret_cast<long*>(pid.data()), long(getpid()));
  std::vector<unsigned char> motif = Property(w, "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5 * sizeof(long));
  EXPECT_EQ(reinterpret_cast<long*>(motif.data())[0] & 2, 2);  // decorations given
  EXPECT_EQ(reinterpret_cast<long*>(motif.data())[2], 0);      // and none
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(peer, w, &protocols, &count));
  // Exactly one protocol is expected, so a driver that announces a further one needs a change
  // here.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(protocols[0], XInternAtom(peer, "WM_DELETE_WINDOW", False));
  XFree(protocols);

  const uint32_t argb[4] = {0xFF000000, 0xFFFFFFFF, 0x80FF0000, 0};
  d.set_icon(1, argb, 2, 2);
  // Two moves in a row: the echo of the first arrives after the second was asked.
  d.set_window_rect(1, 290, 190, kW, kH);
  d.set_window_rect(1, 300, 200, kW, kH);
  std::vector<Event> events = Pump(100);
  std::vector<unsigned char> icon = Property(w, "_NET_WM_ICON");
  // Width and height come before the four pels, which makes 6 items. Item 4 is therefore the third
  // pel, 0x80FF0000. The cast below drops whatever the long holds above 32 bits.
  ASSERT_EQ(icon.size(), 6 * sizeof(long));
  EXPECT_EQ(reinterpret_cast<long*>(icon.data())[0], 2);
  EXPECT_EQ(uint32_t(reinterpret_cast<long*>(icon.data())[4]), 0x80FF0000u);
  XGetWindowAttributes(peer, w, &a);
  EXPECT_EQ(a.x, 300);
  EXPECT_EQ(a.y, 200);
  for (const Event& e : events) EXPECT_NE(e.type, EventType::Moved) << "our own move is no move by the desktop";
}

// The first of two presents in a row goes through the shared segment; the
// second comes while the server may still read it and takes the other way.
// Both land, in order, and nothing outside them changes.
TEST_F(X11Driver, PresentsInARowLandInOrder) {
  ::Window w = Shown(1, 40, 30, "in a row");
  ASSERT_NE(w, 0u);
  // Paints the columns x0 up to but not including x1, and the rows likewise, whereas present takes
  // a corner and a size: 10, 10, 30, 20 here is 10, 10, 20, 10 there.
  auto fill = [&](int x0, int y0, int x1, int y1, uint32_t rgb) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) image[size_t(y) * kW + x] = rgb;
  };
  fill(10, 10, 30, 20, 0x00FFFF);
  d.present(1, image.data(), kW, kH, kW, 10, 10, 20, 10);
  fill(20, 15, 40, 23, 0xFF00FF);
  // No wait may come between the two presents, or the server could be done with the first and the
  // second would not take the other way.
  d.present(1, image.data(), kW, kH, kW, 20, 15, 20, 8);
  Pump(100);
  XSync(peer, False);
  EXPECT_EQ(Pel(w, 12, 12), 0x00FFFFu);
  // This pel lies in both rectangles, so it shows the second colour only if the second present
  // landed last. The pel at 38, 22 is in the second alone. Those at 9, 12 and 25, 23 lie just
  // outside and must keep the red.
  EXPECT_EQ(Pel(w, 25, 17), 0xFF00FFu);
  EXPECT_EQ(Pel(w, 38, 22), 0xFF00FFu);
  EXPECT_EQ(Pel(w, 9, 12), 0xFF0000u);
  EXPECT_EQ(Pel(w, 25, 23), 0xFF0000u);
  ExpectTestImage([&](int x, int y) { return Pel(w, x, y); });
}

// This process's System V shared segments: how many, and their resident KiB.
struct Segments {
  int count = 0;
  long kib = 0;
};
// Reads the process's own memory map. Each mapping there has a header line followed by lines of
// fields, and inSegment remembers whether the latest header was that of a shared segment. If the
// file cannot be opened, both counts stay 0.
Segments SharedSegments() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inSegment = false;
  Segments s;
  while (std::getline(smaps, line)) {
    size_t space = line.find(' ');
    // A header begins with an address range such as 7f10-7f20, while the first word of a field
    // line, such as Rss:, has no dash.
    if (space != std::string::npos && line.substr(0, space).find('-') != std::string::npos) {
      inSegment = line.find("/SYSV") != std::string::npos;
      s.count += inSegment;
    } else if (inSegment && line.rfind("Rss:", 0) == 0) {
      // stol skips the blanks before the number and stops at the unit after it.
      s.kib += std::stol(line.substr(4));
    }
  }
  return s;
}

// Indexed pels, as the core keeps a window of few colours, land exactly:
// the first present goes through the socket in strips, the one after the
// wait through the shared segment. The window is larger than one strip, and
// every row differs, so a strip put at the wrong rows shows.
TEST_F(X11Driver, IndexedPelsLandThroughTheSocketAndTheSegment) {
  constexpr int32_t w = 203, h = 101;
  // The window is made without Shown, so image stays empty and Pump presents nothing itself.
  // Otherwise an expose would put the 64 by 48 picture over the indexed pels.
  ASSERT_TRUE(d.create_window(6, 30, 40, w, h, "indexed"));
  d.show_window(6, true);
  Pump(100);
  ::Window win = Titled("indexed");
  ASSERT_NE(win, 0u);
  const uint32_t palette[4] = {0x000080, 0xFFFF00, 0x008080, 0xCCCCCC};
  std::vector<uint8_t> index(size_t(w) * h);
  auto shownAsIndexed = [&](int shift) {
    // The index steps every 7 columns and on each row: x 14, y 3, shift 1 gives (2 + 3 + 1) % 4 =
    // 2, the colour 0x008080. Going from shift 0 to 1 changes every pel, so the second round
    // cannot pass on what the first left behind.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) index[size_t(y) * w + x] = uint8_t((x / 7 + y + shift) % 4);
    d.present(6, Pels(index.data(), palette), w, h, w, 0, 0, w, h);
    // Besides giving the present time to land, this is the wait at which the driver makes the
    // segment counted below.
    Pump(100);
    XSync(peer, False);
    XImage* got = XGetImage(peer, win, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!got) return false;
    int wrong = 0;
    // Counts the wrong pels instead of expecting each one, so a failure gives one message and not
    // 20503.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) wrong += (XGetPixel(got, x, y) & 0xFFFFFF) != palette[index[size_t(y) * w + x]];
    XDestroyImage(got);
    EXPECT_EQ(wrong, 0) << "pels wrong with shift " << shift;
    return wrong == 0;
  };
  // The count covers the whole process, so a segment that an earlier test left attached would show
  // here too.
  EXPECT_EQ(SharedSegments().count, 0) << "the first present is to go through the socket";
  EXPECT_TRUE(shownAsIndexed(0));
  EXPECT_EQ(SharedSegments().count, 1) << "the segment is made at the wait";
  EXPECT_TRUE(shownAsIndexed(1));
}

// A window's first present goes through the socket; its segment is made when
// the program waits, and between presents it holds no pages.
TEST_F(X11Driver, TheSharedSegmentHoldsNoPagesWhileWaiting) {
  ::Window w = Shown(1, 40, 30, "idle segment");
  ASSERT_NE(w, 0u);
  // Shown has already presented once and waited, which is when the segment is made.
  EXPECT_EQ(SharedSegments().count, 1) << "no segment made at the wait after the first present";
  d.present(1, image.data(), kW, kH, kW, 0, 0, kW, kH);
  Pump(100);
  // Rss counts resident pages only, so a segment may stay attached and still give 0 here.
  EXPECT_EQ(SharedSegments().kib, 0);
  // The pels must have reached the window although the pages they passed through are gone.
  ExpectTestImage([&](int x, int y) { return Pel(w, x, y); });
}

TEST_F(X11Driver, MovesAndSizesByTheDesktopArriveAsEvents) {
  ::Window w = Shown(2, 100, 100, "moved");
  ASSERT_NE(w, 0u);
  XMoveResizeWindow(peer, w, 250, 180, 90, 70);
  // Pushes the request out of peer's buffer and waits until the server has handled it; until then
  // the driver has nothing to report.
  XSync(peer, False);
  bool moved = false, resized = false;
  // Each flag is overwritten by every event of its kind, so the last Moved and the last Resized
  // must carry the final place and size.
  for (const Event& e : Pump(200)) {
    if (e.type == EventType::Moved) moved = e.window == 2 && e.x == 250 && e.y == 180;
    if (e.type == EventType::Resized) resized = e.window == 2 && e.w == 90 && e.h == 70;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(resized);
}

TEST_F(X11Driver, CloseRequestArrivesFromTheDesktop) {
  ::Window w = Shown(3, 60, 60, "closing");
  ASSERT_NE(w, 0u);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(peer, "WM_DELETE_WINDOW", False));
  // With an empty event mask the server delivers the message to the client that created the
  // window, here the driver.
  XSendEvent(peer, w, False, NoEventMask, &e);
  XSync(peer, False);
  bool closed = false;
  for (const Event& got : Pump(150)) closed = closed || (got.type == EventType::CloseRequest && got.window == 3);
  EXPECT_TRUE(closed);
}

// The test's own connection plays a window manager that keeps the
// maximised state: the root names it and lists the state, and it hears the
// requests sent to the root. Undone at the end, so later tests see none.
class FakeManager {
 public:
  explicit FakeManager(Display* peer) : peer_(peer), root_(DefaultRootWindow(peer)) {
    state = XInternAtom(peer, "_NET_WM_STATE", False);
    vert = XInternAtom(peer, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    horz = XInternAtom(peer, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    check_ = XCreateSimpleWindow(peer, root_, 0, 0, 1, 1, 0, 0, 0);
    Announce(true);
    XSelectInput(peer, root_, SubstructureNotifyMask);
    XSync(peer, False);
  }
  ~FakeManager() {
    Announce(false);
    XSelectInput(peer_, root_, NoEventMask);
    XDestroyWindow(peer_, check_);
    XSync(peer_, False);
  }
  void Announce(bool on) {
    Atom checkAtom = XInternAtom(peer_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom supported = XInternAtom(peer_, "_NET_SUPPORTED", False);
    if (!on) {
      XDeleteProperty(peer_, root_, checkAtom);
      XDeleteProperty(peer_, root_, supported);
      XSync(peer_, False);
      return;
    }
    long self = long(check_);
    long atoms[3] = {long(state), long(vert), long(horz)};
    XChangeProperty(peer_, check_, checkAtom, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&self, 1);
    XChangeProperty(peer_, root_, checkAtom, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&self, 1);
    XChangeProperty(peer_, root_, supported, XA_ATOM, 32, PropModeReplace, (unsigned char*)atoms, 3);
    XSync(peer_, False);
  }
  // The window's _NET_WM_STATE, as the manager writes it.
  void SetState(::Window w, std::vector<long> atoms) {
    XChangeProperty(peer_, w, state, XA_ATOM, 32, PropModeReplace, (unsigned char*)atoms.data(), int(atoms.size()));
    XSync(peer_, False);
  }
  // The next _NET_WM_STATE request sent to the root within ms; type 0 when none came.
  XClientMessageEvent Request(int ms) {
    XEvent e{};
    for (int waited = 0; waited < ms; waited += 10) {
      // The message names our window, not the root it went to.
      while (XCheckTypedEvent(peer_, ClientMessage, &e))
        if (e.xclient.message_type == state) return e.xclient;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return XClientMessageEvent{};
  }
  Atom state = 0, vert = 0, horz = 0;

 private:
  Display* peer_;
  ::Window root_, check_ = 0;
};

bool ManagerRuns(Display* peer) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(peer, DefaultRootWindow(peer), XInternAtom(peer, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                     XA_WINDOW, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  return count > 0;
}

std::vector<Event> OfType(const std::vector<Event>& events, EventType a, EventType b) {
  std::vector<Event> got;
  for (const Event& e : events)
    if (e.type == a || e.type == b) got.push_back(e);
  return got;
}

TEST_F(X11Driver, OurMaximisedStateGoesToAManagerThatKeepsOne) {
  if (ManagerRuns(peer)) GTEST_SKIP() << "a window manager runs: the end-to-end tests cover it";
  ::Window w = Shown(20, 100, 120, "told");
  ASSERT_NE(w, 0u);
  {
    FakeManager manager(peer);
    d.set_maximized(20, true);
    Pump(50);  // the driver sends what it asked when it next waits
    XClientMessageEvent asked = manager.Request(1000);
    ASSERT_EQ(asked.message_type, manager.state);
    EXPECT_EQ(asked.window, w);
    EXPECT_EQ(asked.data.l[0], 1);  // add
    EXPECT_EQ(Atom(asked.data.l[1]), manager.vert);
    EXPECT_EQ(Atom(asked.data.l[2]), manager.horz);
    // Our own state coming back is no news.
    manager.SetState(w, {long(manager.vert), long(manager.horz)});
    EXPECT_TRUE(OfType(Pump(150), EventType::Maximized, EventType::Unmaximized).empty());
    d.set_maximized(20, false);
    Pump(50);
    asked = manager.Request(1000);
    EXPECT_EQ(asked.data.l[0], 0);  // remove
    manager.SetState(w, {});
    EXPECT_TRUE(OfType(Pump(150), EventType::Maximized, EventType::Unmaximized).empty());
    // A window maximised before it maps carries the state for the manager to read.
    d.create_window(22, 300, 200, kW, kH, "carried");
    d.set_maximized(22, true);
    d.show_window(22, true);
    Pump(50);
    EXPECT_EQ(manager.Request(100).type, 0);
    std::vector<unsigned char> carried = Property(Titled("carried"), "_NET_WM_STATE");
    ASSERT_EQ(carried.size(), 2 * sizeof(long));
    EXPECT_EQ(Atom(reinterpret_cast<const long*>(carried.data())[0]), manager.vert);
    EXPECT_EQ(Atom(reinterpret_cast<const long*>(carried.data())[1]), manager.horz);
    // Without a manager that keeps the state nobody is asked.
    manager.Announce(false);
    d.set_maximized(20, true);
    Pump(50);
    EXPECT_EQ(manager.Request(200).type, 0);
  }
}

TEST_F(X11Driver, TheManagersMaximisedStateArrivesWithThePlaceToRestore) {
  if (ManagerRuns(peer)) GTEST_SKIP() << "a window manager runs: the end-to-end tests cover it";
  ::Window w = Shown(21, 100, 120, "followed");
  ASSERT_NE(w, 0u);
  FakeManager manager(peer);
  int32_t screenW = 0, screenH = 0;
  d.screen_size(&screenW, &screenH);
  const std::vector<long> maximized = {long(manager.vert), long(manager.horz)};
  // Each change is on the driver's connection once XSync returned: a short pump finds it.
  auto states = [&] { return OfType(Pump(60), EventType::Maximized, EventType::Unmaximized); };
  auto expectMaximized = [&](const std::vector<Event>& got, const char* what) {
    ASSERT_EQ(got.size(), 1u) << what;
    EXPECT_EQ(got[0].type, EventType::Maximized) << what;
    EXPECT_EQ(got[0].window, 21u) << what;
    EXPECT_EQ(got[0].x, 100) << what;
    EXPECT_EQ(got[0].y, 120) << what;
    EXPECT_EQ(got[0].w, kW) << what;
    EXPECT_EQ(got[0].h, kH) << what;
  };
  // A manager that places the window first and then sets the state, and one that does it the other way round.
  XMoveResizeWindow(peer, w, 0, 0, unsigned(screenW), unsigned(screenH));
  XSync(peer, False);
  Pump(100);
  manager.SetState(w, maximized);
  expectMaximized(states(), "placed first");
  manager.SetState(w, {});
  XMoveResizeWindow(peer, w, 100, 120, kW, kH);
  XSync(peer, False);
  std::vector<Event> got = states();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, EventType::Unmaximized);
  manager.SetState(w, maximized);
  expectMaximized(states(), "state first");
  manager.SetState(w, {});
  ASSERT_EQ(states().size(), 1u);
  // Maximised one way only is not maximised.
  manager.SetState(w, {long(manager.vert)});
  manager.SetState(w, {long(manager.horz)});
  EXPECT_TRUE(states().empty());
  // A manager drops the state of a window that is withdrawn; that is no restore.
  manager.SetState(w, maximized);
  ASSERT_EQ(states().size(), 1u);
  d.show_window(21, false);
  Pump(50);
  manager.SetState(w, {});
  EXPECT_TRUE(states().empty());
}

// The keys the program and its dialogs, menus and help window act on, as the
// X server sends them.
struct KeyCase {
  const char* xdotool;
  uint32_t key;
  uint32_t mods;
  const char* text;  // the key event's UTF-8, "" for a named key
};
const KeyCase keyCases[] = {
    {"Tab", KeyTab, 0, ""},
    {"shift+Tab", KeyTab, ModShift, ""},
    {"Left", KeyLeft, 0, ""},
    {"Right", KeyRight, 0, ""},
    {"Up", KeyUp, 0, ""},
    {"Down", KeyDown, 0, ""},
    {"Return", KeyEnter, 0, ""},
    {"Escape", KeyEscape, 0, ""},
    {"space", KeySpace, 0, ""},
    {"F1", KeyF1, 0, ""},
    {"F10", KeyF10, 0, ""},
    {"KP_Enter", KeyEnter, 0, ""},
    {"alt+Left", KeyLeft, ModAlt, ""},
    {"alt+Right", KeyRight, ModAlt, ""},
    {"Prior", KeyPageUp, 0, ""},
    {"Next", KeyPageDown, 0, ""},
    {"Home", KeyHome, 0, ""},
    {"End", KeyEnd, 0, ""},
    {"BackSpace", KeyBackspace, 0, ""},
    {"Delete", KeyDelete, 0, ""},
    {"Insert", KeyInsert, 0, ""},
    {"5", '5', 0, "5"},
    {"a", 'a', 0, "a"},
    {"shift+a", 'A', ModShift, "A"},
    {"shift+1", '!', ModShift, "!"},
    {"ctrl+v", 'v', ModCtrl, "v"},
    {"alt+s", 's', ModAlt, "s"},
};

// The key presses xdotool made, without the modifier keys themselves.
std::vector<Event> KeyDowns(const std::vector<Event>& events) {
  std::vector<Event> downs;
  for (const Event& e : events) {
    if (e.type == EventType::KeyDown && e.key != KeyShift && e.key != KeyCtrl && e.key != KeyAlt) downs.push_back(e);
  }
  return downs;
}

TEST_F(X11Driver, KeysArriveAsNamedKeysOrTypedCharacters) {
  ::Window w = Shown(4, 200, 150, "keys");
  ASSERT_NE(w, 0u);
  d.raise_window(4);
  Pump(100);
  std::string command = "xdotool key --delay 5";
  for (const KeyCase& k : keyCases) command += std::string(" ") + k.xdotool;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<Event> downs = KeyDowns(Pump(600));
  ASSERT_EQ(downs.size(), std::size(keyCases));
  for (size_t i = 0; i < downs.size(); ++i) {
    EXPECT_EQ(downs[i].window, 4u) << keyCases[i].xdotool;
    EXPECT_EQ(downs[i].key, keyCases[i].key) << keyCases[i].xdotool;
    EXPECT_EQ(downs[i].mods, keyCases[i].mods) << keyCases[i].xdotool;
    EXPECT_STREQ(downs[i].text, keyCases[i].text) << keyCases[i].xdotool;
  }
}

// The characters follow the server's layout: Shift, Caps Lock, AltGr, and
// a dead key composed with the next one by the input method.
TEST_F(X11Driver, TypedCharactersAreTheLayouts) {
  if (std::system("command -v setxkbmap >/dev/null") != 0) GTEST_SKIP() << "needs setxkbmap";
  struct {
    const char* layout;
    const char* xdotool;
    const char* typed;
  } cases[] = {
      {"us", "shift+1 shift+2 shift+3 shift+9 shift+0 shift+semicolon shift+slash shift+5 shift+equal", "!@#():?%+"},
      {"us", "Caps_Lock a shift+b Caps_Lock c", "Abc"},
      {"de", "shift+7 shift+8 shift+ssharp ISO_Level3_Shift+q ISO_Level3_Shift+e", "/(?@\u20ac"},
      {"de", "udiaeresis shift+odiaeresis", "\u00fc\u00d6"},
      {"de", "dead_acute e dead_circumflex a", "\u00e9\u00e2"},
  };
  ::Window w = Shown(5, 200, 150, "layouts");
  ASSERT_NE(w, 0u);
  for (const auto& c : cases) {
    ASSERT_EQ(std::system((std::string("setxkbmap ") + c.layout).c_str()), 0);
    d.close();
    char why[256] = {};
    ASSERT_TRUE(d.open(why, sizeof why)) << why;  // the keymap as a client starting now finds it
    w = Shown(5, 200, 150, "layouts");
    d.raise_window(5);
    Pump(100);
    ASSERT_EQ(std::system((std::string("xdotool key --delay 5 ") + c.xdotool).c_str()), 0);
    std::string typed;
    for (const Event& e : KeyDowns(Pump(400)))
      if (IsCharacter(e.key)) typed += e.text;
    EXPECT_EQ(typed, c.typed) << c.layout << ": " << c.xdotool;
  }
  if (std::system("setxkbmap us") != 0) ADD_FAILURE() << "setxkbmap us";
}

// The clipboard between the driver and another client: ours is answered as
// UTF-8, theirs read as UTF-8 while the driver waits for it.
TEST_F(X11Driver, SelectionsGoBothWays) {
  ::Window w = Shown(6, 200, 150, "selections");
  ASSERT_NE(w, 0u);
  Atom clipboard = XInternAtom(peer, "CLIPBOARD", False), utf8 = XInternAtom(peer, "UTF8_STRING", False);
  Atom property = XInternAtom(peer, "PEER_PASTE", False);
  ::Window peerWindow = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
  d.write_selection(Selection::Clipboard, "caf\xC3\xA9 42");
  Pump(50);
  XConvertSelection(peer, clipboard, utf8, property, peerWindow, CurrentTime);
  XFlush(peer);
  std::string pasted;
  for (int i = 0; i < 50 && pasted.empty(); ++i) {
    Pump(20);  // the driver answers while it waits for events
    XEvent e;
    if (!XCheckTypedWindowEvent(peer, peerWindow, SelectionNotify, &e) || e.xselection.property == 0) continue;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(peer, peerWindow, property, 0, 1024, True, AnyPropertyType, &type, &format, &n, &after, &data);
    if (data) pasted.assign(reinterpret_cast<char*>(data), n), XFree(data);
  }
  EXPECT_EQ(pasted, "caf\xC3\xA9 42");

  // The other client takes PRIMARY and answers from a thread of its own.
  XSetSelectionOwner(peer, XA_PRIMARY, peerWindow, CurrentTime);
  XSync(peer, False);
  std::thread holder([&] {
    for (int i = 0; i < 100; ++i) {
      XEvent e;
      if (!XCheckTypedWindowEvent(peer, peerWindow, SelectionRequest, &e)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify, reply.requestor = r.requestor, reply.selection = r.selection;
      reply.target = r.target, reply.time = r.time, reply.property = 0;
      if (r.target == utf8) {
        const char text[] = "\xC3\xBC 17";
        XChangeProperty(peer, r.requestor, r.property, utf8, 8, PropModeReplace, (const unsigned char*)text, 5);
        reply.property = r.property;
      }
      XSendEvent(peer, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
      XFlush(peer);
      return;
    }
  });
  std::string primary = d.read_selection(Selection::Primary);
  holder.join();
  EXPECT_EQ(primary, "\xC3\xBC 17");
  XDestroyWindow(peer, peerWindow);
  XSync(peer, False);
}

TEST_F(X11Driver, PointerInputArrivesWindowRelative) {
  ::Window w = Shown(7, 200, 150, "pointer");
  ASSERT_NE(w, 0u);
  // With the window at 200, 150 the click at 230, 170 is 30, 20 inside it, and the last move to
  // 235, 172 is 35, 22. xdotool calls the right button 3.
  ASSERT_EQ(std::system("xdotool mousemove 230 170 click 3 mousemove 235 172"), 0);
  bool down = false, up = false, moved = false;
  for (const Event& e : Pump(300)) {
    if (e.type == EventType::ButtonDown) {
      down = e.window == 7 && e.button == 2 && e.x == 30 && e.y == 20 && e.buttons == 2;  // right is button 2
    }
    // Counts only after a correct press, so the order of the two is checked as well. By then the
    // release has left the set of held buttons.
    if (e.type == EventType::ButtonUp) up = down && e.button == 2 && e.buttons == 0;
    if (e.type == EventType::MouseMove && e.x == 35 && e.y == 22) moved = true;
  }
  EXPECT_TRUE(down);
  EXPECT_TRUE(up);
  EXPECT_TRUE(moved);
  int32_t px = 0, py = 0;
  // Starts at a value that must not remain, so an output left unwritten is noticed.
  uint32_t buttons = 9;
  d.global_pointer(&px, &py, &buttons);
  // Unlike the events, this position is relative to the screen, so the window's 200, 150 is not
  // taken off.
  EXPECT_EQ(px, 235);
  EXPECT_EQ(py, 172);
  EXPECT_EQ(buttons, 0u);
}

// The cursor the server shows over the window, as pels.
std::vector<unsigned long> ShownCursor(Display* peer) {
  XFixesCursorImage* c = XFixesGetCursorImage(peer);
  if (!c) return {};
  // The pels lie in the same allocation as the structure, so they are copied before the one XFree.
  std::vector<unsigned long> pels(c->pixels, c->pixels + size_t(c->width) * c->height);
  // The size is appended so that two cursors with equal pels but different shapes compare as
  // different.
  pels.push_back(c->width), pels.push_back(c->height);
  XFree(c);
  return pels;
}

TEST_F(X11Driver, CursorChangesOverOurWindows) {
  ::Window w = Shown(8, 400, 300, "cursor");
  ASSERT_NE(w, 0u);
  XWarpPointer(peer, 0, w, 0, 0, 0, 0, 10, 10);
  XSync(peer, False);
  d.set_cursor(driver::Cursor::Arrow);
  Pump(50);
  std::vector<unsigned long> arrow = ShownCursor(peer);
  d.set_cursor(driver::Cursor::SizeNS);
  Pump(50);
  std::vector<unsigned long> sizeNS = ShownCursor(peer);
  d.set_cursor(driver::Cursor::Arrow);
  Pump(50);
  ASSERT_FALSE(arrow.empty());
  EXPECT_NE(arrow, sizeNS);
  EXPECT_EQ(ShownCursor(peer), arrow);
}

TEST_F(X11Driver, OwnedWindowsAreTransientAndPopUpsHoldThePointer) {
  image = TestImage();
  ::Window owner = Shown(10, 100, 100, "owner");
  ASSERT_TRUE(d.create_window(11, 120, 120, kW, kH, "owned"));
  d.set_owner(11, 10);
  d.show_window(11, true);
  ASSERT_TRUE(d.create_window(12, 500, 500, kW, kH, "popup"));
  // Comes before show_window, because a window manager looks at override_redirect when the window
  // is mapped.
  d.set_popup(12);
  d.set_owner(12, 10);
  d.show_window(12, true);
  d.present(12, image.data(), kW, kH, kW, 0, 0, kW, kH);
  Pump(150);
  ::Window owned = Titled("owned"), popup = Titled("popup"), transientFor = 0;
  ASSERT_TRUE(owner && owned && popup);
  ASSERT_TRUE(XGetTransientForHint(peer, owned, &transientFor));
  EXPECT_EQ(transientFor, owner);
  XWindowAttributes a{};
  XGetWindowAttributes(peer, popup, &a);
  EXPECT_TRUE(a.override_redirect);
  // The server lets one client at a time grab the pointer, so a refusal to peer shows that the
  // driver holds it.
  EXPECT_EQ(XGrabPointer(peer, DefaultRootWindow(peer), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                         CurrentTime),
            AlreadyGrabbed);

  // A press outside all our windows is the owner's, outside its area.
  ASSERT_EQ(std::system("xdotool mousemove 900 50 click 1"), 0);
  bool outside = false;
  for (const Event& e : Pump(200))
    if (e.type == EventType::ButtonDown) outside = e.window == 10 && e.x == 800 && e.y == -50;
  EXPECT_TRUE(outside);

  // Owner 0 takes the relation away, and the hint must then be gone from the window.
  d.set_owner(11, 0);
  d.show_window(12, false);
  Pump(50);
  EXPECT_FALSE(XGetTransientForHint(peer, owned, &transientFor));
  // Now the grab succeeds, which shows that hiding the pop-up released the pointer. It must be
  // given back at once, or peer would keep the pointer from everyone else.
  EXPECT_EQ(XGrabPointer(peer, DefaultRootWindow(peer), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                         CurrentTime),
            GrabSuccess);
  XUngrabPointer(peer, CurrentTime);
  XSync(peer, False);
}

// Passes over up to 20 waits' worth of other events, such as late exposes. A wait that stays quiet
// for 5 s ends it with false.
bool WaitForWake(Driver& d) {
  Event e;
  for (int i = 0; i < 20 && d.wait_event(&e, 5000); ++i)
    if (e.type == EventType::Wake) return true;
  return false;
}

TEST_F(X11Driver, WakeArrivesFromAnotherThreadAndASignal) {
  std::thread waker([this] {
    // The delay lets the main thread enter its wait first, so the wake has to interrupt a wait
    // already under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    d.wake();
  });
  EXPECT_TRUE(WaitForWake(d));
  waker.join();
  {
    // The block ends its life before the last check: the destructor joins the sending thread and
    // puts the old handler back.
    WakeBySignal signal(d.wake, std::chrono::milliseconds(50));
    EXPECT_TRUE(WaitForWake(d));
  }
  // A wait with nothing to report times out without a Wake.
  Event e;
  // Also shows that neither wake above was left over to be reported twice.
  EXPECT_FALSE(d.wait_event(&e, 30));
}

// Settings data with one integer, as a settings manager publishes it.
std::vector<unsigned char> DoubleClickSetting(int32_t ms) {
  // Little-endian, one setting; the name's 19 bytes padded to 20.
  std::string data(
      "\0\0\0\0"
      "\1\0\0\0"
      "\1\0\0\0"
      "\0\0\x13\0"
      "Net/DoubleClickTime\0"
      "\0\0\0\0",
      40);
  for (int i = 0; i < 4; ++i) data += char((uint32_t(ms) >> (8 * i)) & 0xFF);
  return std::vector<unsigned char>(data.begin(), data.end());
}

TEST_F(X11Driver, DoubleClickTimeIsTheDesktopsWhereItPublishesOne) {
  // Holds where no settings manager runs on the display, and shows the fallback before one is put
  // up.
  EXPECT_EQ(d.double_click_ms(), 500u);
  // The setting is published while the driver is closed, so that the open below finds it in place.
  // TearDown closes the driver opened there.
  d.close();
  ::Window manager = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
  Atom settings = XInternAtom(peer, "_XSETTINGS_SETTINGS", False);
  std::vector<unsigned char> data = DoubleClickSetting(321);
  XChangeProperty(peer, manager, settings, settings, 8, PropModeReplace, data.data(), int(data.size()));
  // Claimed after the property is written, so whoever finds the owner also finds its data.
  XSetSelectionOwner(peer, XInternAtom(peer, "_XSETTINGS_S0", False), manager, CurrentTime);
  XSync(peer, False);
  char why[256] = {};
  ASSERT_TRUE(d.open(why, sizeof why)) << why;
  EXPECT_EQ(d.double_click_ms(), 321u);
  // The selection goes with its owner window, so later tests find no settings manager again.
  XDestroyWindow(peer, manager);
  XSync(peer, False);
}

// Settings data with one integer named name, little-endian, serial 1.
std::vector<unsigned char> IntegerSetting(const std::string& name, int32_t value) {
  std::string data("\0\0\0\0\1\0\0\0\1\0\0\0", 12);
  data += std::string("\0\0", 2) + char(name.size() & 0xFF) + char(name.size() >> 8) + name;
  data.append((4 - name.size() % 4) % 4, '\0');
  data.append("\0\0\0\0", 4);  // the serial of its last change
  for (int i = 0; i < 4; ++i) data += char((uint32_t(value) >> (8 * i)) & 0xFF);
  return std::vector<unsigned char>(data.begin(), data.end());
}

// The resolution is followed while running: Xft.dpi among the root's
// resources, then a settings manager that comes, changes its Xft/DPI and
// goes. One event for each new resolution, none for a change that keeps it.
TEST_F(X11Driver, EveryNewResolutionArrivesOnce) {
  ::Window root = DefaultRootWindow(peer);
  auto resources = [&](const std::string& text) {
    XChangeProperty(peer, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    XSync(peer, False);
  };
  Atom settings = XInternAtom(peer, "_XSETTINGS_SETTINGS", False);
  auto publish = [&](::Window manager, int32_t dpi) {
    std::vector<unsigned char> data = IntegerSetting("Xft/DPI", dpi * 1024);
    XChangeProperty(peer, manager, settings, settings, 8, PropModeReplace, data.data(), int(data.size()));
    XSync(peer, False);
  };
  auto changes = [&] {
    int n = 0;
    for (const Event& e : Pump(300)) n += e.type == EventType::ScaleChanged;
    return n;
  };
  EXPECT_EQ(d.dpi(), 96u);
  resources("Xft.dpi:\t144\n");
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(d.dpi(), 144u);
  resources("Xft.dpi:\t144\nXft.antialias:\t1\n");
  EXPECT_EQ(changes(), 0) << "the resolution stayed";

  // A manager takes the selection and says so on the root; its setting wins.
  ::Window manager = XCreateSimpleWindow(peer, root, 0, 0, 1, 1, 0, 0, 0);
  publish(manager, 192);
  Atom selection = XInternAtom(peer, "_XSETTINGS_S0", False);
  XSetSelectionOwner(peer, selection, manager, CurrentTime);
  XEvent m{};
  m.xclient.type = ClientMessage;
  m.xclient.window = root;
  m.xclient.message_type = XInternAtom(peer, "MANAGER", False);
  m.xclient.format = 32;
  m.xclient.data.l[0] = CurrentTime;
  m.xclient.data.l[1] = long(selection);
  m.xclient.data.l[2] = long(manager);
  XSendEvent(peer, root, False, StructureNotifyMask, &m);
  XSync(peer, False);
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(d.dpi(), 192u);
  publish(manager, 120);
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(d.dpi(), 120u);
  publish(manager, 120);
  EXPECT_EQ(changes(), 0) << "the same setting written again";

  // The manager goes: the resources hold again.
  XDestroyWindow(peer, manager);
  XSync(peer, False);
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(d.dpi(), 144u);
  XDeleteProperty(peer, root, XA_RESOURCE_MANAGER);
  XSync(peer, False);
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(d.dpi(), 96u);
}

// The pointer over our window follows a new resolution at once.
TEST_F(X11Driver, ThePointerFollowsANewResolution) {
  ::Window root = DefaultRootWindow(peer);
  auto side = [&] {
    XFixesCursorImage* c = XFixesGetCursorImage(peer);
    int got = c ? int(c->width) : 0;
    if (c) XFree(c);
    return got;
  };
  Shown(1, 0, 0, "pointer");
  XWarpPointer(peer, 0, root, 0, 0, 0, 0, 10, 10);
  XSync(peer, False);
  d.set_cursor(driver::Cursor::Arrow);
  Pump(100);
  EXPECT_EQ(d.dpi(), 96u);
  EXPECT_EQ(side(), 16);
  const char* resources = "Xft.dpi: 192\n";
  XChangeProperty(peer, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources), int(std::strlen(resources)));
  XSync(peer, False);
  Pump(300);
  EXPECT_EQ(side(), 32);
  XDeleteProperty(peer, root, XA_RESOURCE_MANAGER);
  XSync(peer, False);
  Pump(300);
  EXPECT_EQ(side(), 16);
}

TEST_F(X11Driver, TheBellRingsAndIsPutBack) {
  // Pitch and duration belong to the whole server and not to one client, so peer can see whether
  // the driver put them back.
  XKeyboardState before{};
  XGetKeyboardControl(peer, &before);
  d.beep(880, 120);
  std::thread other([this] { d.beep(440, 50); });  // handed to the next wait
  other.join();
  Pump(50);
  XKeyboardState after{};
  XGetKeyboardControl(peer, &after);
  EXPECT_EQ(after.bell_pitch, before.bell_pitch);
  EXPECT_EQ(after.bell_duration, before.bell_duration);
}

// A server of the test's own: by default started without MIT-SHM as a
// remote display is, and 24 bits deep; render false leaves Render out too.
struct PrivateServer {
  pid_t pid = 0;
  std::string display;
  explicit PrivateServer(int depth = 24, bool shm = false, bool render = true) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string screen = "640x480x" + std::to_string(depth);
    std::vector<const char*> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp"};
    if (!shm) args.insert(args.end(), {"-extension", "MIT-SHM"});
    if (!render) args.insert(args.end(), {"-extension", "RENDER"});
    args.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 3);
      execvp("Xvfb", const_cast<char* const*>(args.data()));
      _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n > 0) display = ":" + std::to_string(std::atoi(number));
  }
  ~PrivateServer() {
    if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
  }
};

// A pel read back from the server as 0x00RRGGBB: a colormap cell's colour
// where the visual looks pels up (8 bits deep), else each channel widened
// from the visual's bits.
uint32_t RgbOf(Display* peer, unsigned long pel, const Visual* v) {
  if (v->c_class == PseudoColor) {
    XColor c{};
    c.pixel = pel;
    XQueryColor(peer, DefaultColormap(peer, DefaultScreen(peer)), &c);
    return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
  }
  auto channel = [pel](unsigned long mask) {
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return uint32_t(((pel & mask) >> shift) * 255 / max);
  };
  return channel(v->red_mask) << 16 | channel(v->green_mask) << 8 | channel(v->blue_mask);
}

// Each channel within the rounding of a 5-bit one.
bool Near(uint32_t got, uint32_t want) {
  for (int shift : {16, 8, 0}) {
    int g = int(got >> shift & 0xFF), w = int(want >> shift & 0xFF);
    if (std::abs(g - w) > 5) return false;
  }
  return true;
}

// Direct, indexed and through the shared segment, the colours on screen are
// the ones presented whatever the server's depth and its pel format.
TEST(X11DriverAlone, PelsKeepTheirColoursAtEveryDepth) {
  std::string shared = HaveDisplay() ? std::getenv("DISPLAY") : "";
  for (int depth : {8, 15, 16, 24}) {
    SCOPED_TRACE(depth);
    PrivateServer server(depth, true);
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display.c_str(), 1);
    Display* peer = XOpenDisplay(nullptr);
    ASSERT_NE(peer, nullptr);
    ASSERT_EQ(DefaultDepth(peer, DefaultScreen(peer)), depth);
    const Visual* visual = DefaultVisual(peer, DefaultScreen(peer));
    Driver d = DriverWithDefaults(x11Driver);
    char why[256] = {};
    ASSERT_TRUE(d.open(why, sizeof why)) << why;
    ASSERT_TRUE(d.create_window(1, 10, 10, kW, kH, "depth"));
    d.show_window(1, true);
    auto shown = [&](const std::function<void()>& present, const std::function<uint32_t(int, int)>& want) {
      Event e;
      for (int i = 0; i < 10; ++i) {  // the first through the socket, the later ones through the segment
        present();
        d.wait_event(&e, 20);
      }
      XSync(peer, False);
      XImage* got = XGetImage(peer, DefaultRootWindow(peer), 10, 10, kW, kH, AllPlanes, ZPixmap);
      ASSERT_NE(got, nullptr);
      int wrong = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          uint32_t seen = RgbOf(peer, XGetPixel(got, x, y), visual);
          if (!Near(seen, want(x, y)) && wrong++ == 0)
            ADD_FAILURE() << std::hex << "at " << x << "," << y << ": 0x" << seen << " for 0x" << want(x, y);
        }
      XDestroyImage(got);
      EXPECT_EQ(wrong, 0);
    };
    std::vector<uint32_t> image = TestImage();
    shown([&] { d.present(1, image.data(), kW, kH, kW, 0, 0, kW, kH); },
          [&](int x, int y) { return image[size_t(y) * kW + x]; });
    const uint32_t palette[4] = {0x0000FF, 0xFFFF00, 0x008080, 0xFF0000};
    std::vector<uint8_t> index(size_t(kW) * kH);
    for (size_t i = 0; i < index.size(); ++i) index[i] = uint8_t(i / 5 % 4);
    shown([&] { d.present(1, Pels(index.data(), palette), kW, kH, kW, 0, 0, kW, kH); },
          [&](int x, int y) { return palette[index[size_t(y) * kW + x]]; });
    d.close();
    XCloseDisplay(peer);
  }
  setenv("DISPLAY", shared.c_str(), 1);
}

TEST(X11DriverAlone, PresentsWithoutSharedMemory) {
  PrivateServer server;
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  std::string shared = HaveDisplay() ? std::getenv("DISPLAY") : "";
  // Both XOpenDisplay and the driver's open take the server from DISPLAY, so it is changed before
  // either.
  setenv("DISPLAY", server.display.c_str(), 1);
  Display* peer = XOpenDisplay(nullptr);
  ASSERT_NE(peer, nullptr);
  // Makes sure that the server really lacks the extension, without which the test would prove
  // nothing.
  EXPECT_FALSE(XShmQueryExtension(peer));
  Driver d = DriverWithDefaults(x11Driver);
  char why[256] = {};
  ASSERT_TRUE(d.open(why, sizeof why)) << why;
  std::vector<uint32_t> image = TestImage();
  ASSERT_TRUE(d.create_window(1, 10, 10, kW, kH, "remote"));
  d.show_window(1, true);
  Event e;
  // Presents repeatedly because pels sent before the window is on the screen are lost; the waits
  // between give it time to appear.
  for (int i = 0; i < 10; ++i) {
    d.present(1, image.data(), kW, kH, kW, 0, 0, kW, kH);
    d.wait_event(&e, 20);
  }
  XSync(peer, False);
  ExpectTestImage([&](int x, int y) {
    // Reads through the root window, whose image includes the windows on it. No manager moves ours
    // from 10, 10, so its pel 7, 5 is read at 17, 15.
    XImage* got = XGetImage(peer, DefaultRootWindow(peer), 10 + x, 10 + y, 1, 1, AllPlanes, ZPixmap);
    uint32_t pel = got ? uint32_t(XGetPixel(got, 0, 0)) & 0xFFFFFF : 0xFFFFFFFF;
    if (got) XDestroyImage(got);
    return pel;
  });
  // Both connections close before server goes out of scope, as Xlib ends a process that uses a
  // connection whose server has gone.
  d.close();
  XCloseDisplay(peer);
  setenv("DISPLAY", shared.c_str(), 1);
}

}  // namespace

namespace {

struct ShownPointer {
  int side = 0, hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;
  uint32_t At(int x, int y) const { return argb[size_t(y) * size_t(side) + size_t(x)]; }
};

// The arrow as the server shows it over a window of ours, on a private
// server whose root window carries these resources.
ShownPointer ArrowShown(bool render, const char* resources) {
  ShownPointer got;
  PrivateServer server(24, false, render);
  if (server.display.empty()) return got;
  std::string shared = HaveDisplay() ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", server.display.c_str(), 1);
  Display* peer = XOpenDisplay(nullptr);
  if (peer) {
    XChangeProperty(peer, DefaultRootWindow(peer), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), int(std::strlen(resources)));
    XSync(peer, False);
    Driver d = DriverWithDefaults(x11Driver);
    char why[256] = {};
    if (d.open(why, sizeof why) && d.create_window(1, 0, 0, 200, 200, "pointer")) {
      d.show_window(1, true);
      Event e;
      for (int i = 0; i < 5; ++i) d.wait_event(&e, 20);
      XWarpPointer(peer, 0, DefaultRootWindow(peer), 0, 0, 0, 0, 100, 100);
      XSync(peer, False);
      d.set_cursor(driver::Cursor::Arrow);
      for (int i = 0; i < 5; ++i) d.wait_event(&e, 20);
      if (XFixesCursorImage* c = XFixesGetCursorImage(peer)) {
        got.side = c->width == c->height ? c->width : -1;
        got.hotX = c->xhot, got.hotY = c->yhot;
        for (size_t i = 0; i < size_t(c->width) * c->height; ++i) got.argb.push_back(uint32_t(c->pixels[i]));
        XFree(c);
      }
    }
    if (d.close) d.close();
    XCloseDisplay(peer);
  }
  setenv("DISPLAY", shared.c_str(), 1);
  return got;
}

}  // namespace

// In colour through Render and in two colours without it, the pointer is as
// large as the desktop asks, and at twice the scale each pel of the normal
// one is a 2×2 block.
TEST(X11DriverAlone, PointersFollowTheDesktopsCursorSize) {
  for (bool render : {true, false}) {
    SCOPED_TRACE(render ? "Render" : "core");
    ShownPointer normal = ArrowShown(render, "");
    ASSERT_EQ(normal.side, 16);
    EXPECT_EQ(normal.At(0, 0), 0xFF000000u) << "the tip";
    EXPECT_EQ(normal.At(1, 2), 0xFFFFFFFFu) << "inside";
    EXPECT_EQ(normal.At(15, 0), 0u) << "beside";
    struct {
      const char* resources;
      int side;
    } cases[] = {{"Xft.dpi:\t192\n", 32}, {"Xcursor.size: 48\nXft.dpi: 96\n", 32}, {"Xcursor.size: 72\n", 48}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.resources);
      ShownPointer large = ArrowShown(render, c.resources);
      ASSERT_EQ(large.side, c.side);
      int factor = c.side / 16, wrong = 0;
      for (int y = 0; y < large.side; ++y)
        for (int x = 0; x < large.side; ++x) wrong += large.At(x, y) != normal.At(x / factor, y / factor);
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(large.hotX / factor, normal.hotX);
      EXPECT_EQ(large.hotY / factor, normal.hotY);
    }
  }
}
