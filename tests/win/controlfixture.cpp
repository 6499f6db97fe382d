/*
 * Gives control tests an owner window that logs the notifications its controls send. SetUp points
 * a static at the running test before it creates the owner, because OwnerProc has no other way to
 * reach that test. Each WM_CONTROL then goes through OwnerAccess into notes and on to onControl.
 * The pel readers drain the queue first, so they see finished paints, and map control coordinates
 * to the owner, whose pels they read.
 */
#include "controlfixture.h"

namespace wintest {

// The fixture's side of the owner's procedure.
struct OwnerAccess {
  static ControlTest* current;
  static MRESULT Control(MPARAM mp1, MPARAM mp2) {
    ControlTest* t = current;
    if (!t) return 0;
    // Depth counts nesting: a notification sent while onControl handles another gets 2, and the
    // decrement below brings it back.
    Notice n{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), reinterpret_cast<uintptr_t>(mp2), ++t->depth};
    t->notes.push_back(n);
    // Passes the local copy, since a nested notification may grow notes and move its elements.
    if (t->onControl) t->onControl(n);
    --t->depth;
    return 0;
  }
};
ControlTest* OwnerAccess::current = nullptr;

namespace {

constexpr PCSZ kOwnerClass = "ControlOwner";

MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL:
      return OwnerAccess::Control(mp1, mp2);
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      WinFillRect(hps, &r, CLR_PALEGRAY);
      WinEndPaint(hps);
      return 0;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void ControlTest::SetUp() {
  WinTest::SetUp();
  OwnerAccess::current = this;
  ASSERT_TRUE(WinRegisterClass(hab, kOwnerClass, OwnerProc, 0, 0));
  owner = WinCreateWindow(HWND_DESKTOP, kOwnerClass, "", WS_VISIBLE, 100, 100, 400, 300, NULLHANDLE, HWND_TOP, 1,
                          nullptr, nullptr);
  ASSERT_NE(owner, 0u);
  Drain();
}

void ControlTest::TearDown() {
  // Destroyed while current is still set, so notifications sent during destruction still find the
  // test.
  if (owner) WinDestroyWindow(owner);
  OwnerAccess::current = nullptr;
  WinTest::TearDown();
}

HWND ControlTest::Make(PCSZ cls, ULONG style, LONG x, LONG y, LONG cx, LONG cy, PVOID ctlData, ULONG id) {
  HWND h = WinCreateWindow(owner, cls, "", WS_VISIBLE | style, x, y, cx, cy, owner, HWND_TOP, id, ctlData, nullptr);
  Drain();
  return h;
}

uint32_t ControlTest::PelOf(HWND control, LONG x, LONG yUp) {
  Drain();
  POINTL p{x, yUp};
  WinMapWindowPoints(control, owner, &p, 1);
  return PelAt(owner, p.x, p.y);
}

std::vector<USHORT> ControlTest::Codes() const {
  std::vector<USHORT> out;
  for (const auto& n : notes) out.push_back(n.code);
  return out;
}

std::vector<ControlTest::Run> ControlTest::RunsFrom(HWND control, POINTL from, LONG dx, LONG dy, size_t count) {
  Drain();
  SWP size{};
  WinQueryWindowPos(control, &size);
  std::vector<Run> runs;
  for (POINTL p = from; p.x >= 0 && p.y >= 0 && p.x < size.cx && p.y < size.cy; p.x += dx, p.y += dy) {
    uint32_t rgb = PelOf(control, p.x, p.y);
    if (!runs.empty() && runs.back().rgb == rgb) {
      ++runs.back().length;
      continue;
    }
    // Checked only when a new colour starts, so the last run wanted is counted to its full length.
    if (runs.size() == count) break;
    runs.push_back(Run{rgb, 1});
  }
  return runs;
}

int ControlTest::CountPels(HWND control, RECTL r, uint32_t rgb) {
  Drain();
  int n = 0;
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    for (LONG x = r.xLeft; x < r.xRight; ++x) {
      POINTL p{x, y};
      WinMapWindowPoints(control, owner, &p, 1);
      n += PelAt(owner, p.x, p.y) == rgb;
    }
  }
  return n;
}

}  // namespace wintest
