// Controls as plain child windows of a top-level owner on the headless
// driver: the owner records every WM_CONTROL it is sent, and a test may act
// inside a notification (as a dialog procedure does, re-entering the control).
#pragma once
#include <functional>
#include <vector>

#include "fixture.h"

namespace wintest {

struct Notice {
  USHORT id;
  USHORT code;
  uintptr_t mp2;
  int depth;  // 1 for a notification sent outside any other
};

class ControlTest : public WinTest {
  friend struct OwnerAccess;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A control of the class, child and owned by the owner window.
  HWND Make(PCSZ cls, ULONG style, LONG x, LONG y, LONG cx, LONG cy, PVOID ctlData = nullptr, ULONG id = kId);
  // Screen pel at (x, yUp) of a child of the owner, after the paints are done.
  uint32_t PelOf(HWND control, LONG x, LONG yUp);
  // The notification codes seen so far, in order.
  std::vector<USHORT> Codes() const;
  // The pels of rgb inside r of the control.
  int CountPels(HWND control, RECTL r, uint32_t rgb);
  // The runs of one colour met walking from `from` by (dx, dy), the first
  // `count` of them: the line work's colours and widths, edge inwards.
  struct Run {
    uint32_t rgb;
    LONG length;
    bool operator==(const Run&) const = default;
  };
  std::vector<Run> RunsFrom(HWND control, POINTL from, LONG dx, LONG dy, size_t count);

  static constexpr ULONG kId = 7;
  HWND owner = 0;
  std::vector<Notice> notes;
  int depth = 0;
  // Runs inside each WM_CONTROL, after it has been recorded.
  std::function<void(const Notice&)> onControl;
};

// Colours as the screen shows them, beyond the fixture's own.
constexpr uint32_t kDarkGray = 0x808080;

}  // namespace wintest
