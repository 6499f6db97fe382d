/*
 * Runs window tests on the headless driver and records what each window procedure is given. SetUp
 * opens a session and installs a spy that appends deliveries to seen_; tests push input, Drain
 * dispatches it, and SeenBy picks out one window's share for SequenceIs to compare with a table.
 * Window coordinates count up from the bottom while the driver's count down from the top, so the
 * pixel and mouse helpers convert between them.
 */
#include "fixture.h"

#include <cstdio>
#include <map>

namespace wintest {
namespace {

constexpr PCSZ kTestClass = "WinTestClass";

MRESULT TestProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_ERASEBACKGROUND) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A real parameter with all bits set equals kAny, so it prints as "*" too.
std::string Hex(uintptr_t v) {
  if (v == kAny) return "*";
  char b[32];
  std::snprintf(b, sizeof b, "0x%lx", static_cast<unsigned long>(v));
  return b;
}

}  // namespace

std::string Describe(const Seen& s) {
  char b[96];
  std::snprintf(b, sizeof b, "{0x%04x %s %s %s}", static_cast<unsigned>(s.msg), s.kind == kSent ? "sent" : "posted",
                Hex(s.mp1).c_str(), Hex(s.mp2).c_str());
  return b;
}

::testing::AssertionResult SequenceIs(const std::vector<Seen>& seen, const Step* want) {
  size_t i = 0;
  // A zero msg ends the table, so message 0 can't be an expected step. Matching is greedy: an
  // optional step that doesn't match is passed over without advancing i. With an optional
  // WM_MOUSEMOVE then WM_CLOSE wanted and only WM_CLOSE seen, step 0 is skipped and step 1 matches
  // seen[0].
  for (const Step* w = want; w->msg != 0; ++w) {
    bool match = i < seen.size() && seen[i].msg == w->msg && seen[i].kind == w->kind &&
                 (w->mp1 == kAny || w->mp1 == seen[i].mp1) && (w->mp2 == kAny || w->mp2 == seen[i].mp2);
    if (match) {
      ++i;
      continue;
    }
    if (w->optional) continue;
    Seen expected{0, w->msg, w->kind, w->mp1, w->mp2};
    auto r = ::testing::AssertionFailure() << "step " << (w - want) << ": expected " << Describe(expected) << ", got "
                                           << (i < seen.size() ? Describe(seen[i]) : std::string("nothing"));
    r << "\n  seen:";
    for (const auto& s : seen) r << " " << Describe(s);
    return r;
  }
  if (i != seen.size()) return ::testing::AssertionFailure() << "unexpected extra " << Describe(seen[i]);
  return ::testing::AssertionSuccess();
}

void WinTest::SetUp() {
  driver::Select("headless");
  driver::headless::Reset();
  driver::headless::SetClock(1000);
  // Set before the session opens, so a derived fixture must assign dpi_ before calling this SetUp.
  driver::headless::SetDpi(dpi_);
  hab = WinInitialize(0);
  ASSERT_NE(hab, 0u);
  hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_TRUE(WinRegisterClass(hab, kTestClass, TestProc, CS_SIZEREDRAW, 8));
  win::testing::SetSpy([this](const win::testing::Delivery& d) {
    seen_.push_back(Seen{d.hwnd, d.msg, d.posted ? kPosted : kSent, reinterpret_cast<uintptr_t>(d.mp1),
                         reinterpret_cast<uintptr_t>(d.mp2)});
  });
}

void WinTest::TearDown() {
  // The spy holds this fixture's pointer, so it goes first, before destroying the queue can cause
  // more deliveries.
  win::testing::SetSpy({});
  win::testing::OnMessageBoxShown({});
  if (hmq) WinDestroyMsgQueue(hmq);
  if (hab) WinTerminate(hab);
}

void WinTest::Drain() {
  QMSG q;
  // The bound stops a window that keeps generating messages from hanging the test.
  for (int guard = 0; guard < 10000 && WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE); ++guard) {
    if (q.msg == WM_QUIT) {
      // Put back so that a later message loop still sees the quit; going on here would only fetch
      // it again.
      WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
      return;
    }
    WinDispatchMsg(hab, &q);
  }
}

std::vector<Seen> WinTest::SeenBy(HWND hwnd) const {
  std::vector<Seen> out;
  for (const auto& s : seen_) {
    if (!hwnd || s.hwnd == hwnd) out.push_back(s);
  }
  return out;
}

HWND WinTest::MakeWindow(HWND parent, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id) {
  return WinCreateWindow(parent, kTestClass, "", style, x, y, cx, cy, parent, HWND_TOP, id, nullptr, nullptr);
}

HWND WinTest::MakeFrame(ULONG fcf, HWND* client, LONG x, LONG y, LONG cx, LONG cy) {
  FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, 0, 1};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, &fcd, nullptr);
  if (!frame) return 0;
  *client = WinCreateWindow(frame, kTestClass, "", 0, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
  // Sized only once the client exists, so that the frame's layout places the client too.
  WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
  WinShowWindow(frame, TRUE);
  WinShowWindow(*client, TRUE);
  return frame;
}

uint32_t WinTest::PelAt(HWND top, LONG x, LONG yUp) {
  SWP swp;
  WinQueryWindowPos(top, &swp);
  // With cy 300, yUp 0 reads row 299 and yUp 299 reads row 0.
  return driver::headless::Pixel(top, x, swp.cy - 1 - yUp);
}

void WinTest::PushMouse(driver::EventType type, HWND hwnd, LONG x, LONG yUp, uint32_t button) {
  // Window coordinates to the top-level's, then to the driver's y-down.
  HWND top = hwnd;
  while (WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP) top = WinQueryWindow(top, QW_PARENT);
  POINTL p{x, yUp};
  WinMapWindowPoints(hwnd, top, &p, 1);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  // Uses the geometry at the time of the call, so a later move of the window doesn't shift this
  // event.
  int32_t dy = swp.cy - 1 - p.y;
  if (type == driver::EventType::MouseMove) driver::headless::PushMouseMove(top, p.x, dy);
  if (type == driver::EventType::ButtonDown) driver::headless::PushButtonDown(top, p.x, dy, button);
  if (type == driver::EventType::ButtonUp) driver::headless::PushButtonUp(top, p.x, dy, button);
}

// The clock is manual: two clicks at one spot without advancing it count as a double-click.
void WinTest::Click(HWND hwnd, LONG x, LONG yUp, uint32_t button) {
  PushMouse(driver::EventType::ButtonDown, hwnd, x, yUp, button);
  PushMouse(driver::EventType::ButtonUp, hwnd, x, yUp, button);
}

void WinTest::Key(uint32_t key, uint32_t mods) {
  driver::headless::PushKeyDown(0, key, mods);
  driver::headless::PushKeyUp(0, key, mods);
}

}  // namespace wintest
