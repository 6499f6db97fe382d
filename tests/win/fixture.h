// The window services over the headless driver with a manual clock, and
// the message-sequence helper: expected deliveries as a table ending in a
// sentinel, compared with what the spy saw.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/headless/headless.h"
#include "os2.h"
#include "win/testing.h"

namespace wintest {

enum Kind { kSent, kPosted };
constexpr uintptr_t kAny = ~uintptr_t(0);

struct Step {
  ULONG msg;
  Kind kind;
  uintptr_t mp1 = kAny;
  uintptr_t mp2 = kAny;
  bool optional = false;
};
constexpr Step kEnd{0, kSent};

struct Seen {
  HWND hwnd;
  ULONG msg;
  Kind kind;
  uintptr_t mp1, mp2;
};

std::string Describe(const Seen& s);

// Compares the deliveries to one window with the table; reports the first divergence.
::testing::AssertionResult SequenceIs(const std::vector<Seen>& seen, const Step* want);

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Dispatches until nothing is left: posted messages, due timers, paints.
  void Drain();
  // Deliveries recorded so far to hwnd (or to every window when 0).
  std::vector<Seen> SeenBy(HWND hwnd) const;
  void ClearSeen() { seen_.clear(); }

  // A registered test class whose procedure answers from `answers` and
  // otherwise passes to the default.
  HWND MakeWindow(HWND parent, ULONG style = WS_VISIBLE, LONG x = 0, LONG y = 0, LONG cx = 100, LONG cy = 80,
                  ULONG id = 1);
  // A standard frame with the given FCF_ flags and a client of the test class.
  HWND MakeFrame(ULONG fcf, HWND* client, LONG x = 100, LONG y = 100, LONG cx = 400, LONG cy = 300);

  // Screen pel of a top-level window, counted from its bottom-left corner.
  uint32_t PelAt(HWND top, LONG x, LONG yUp);
  // Pushes a press and release of button 1 at (x, yUp) of a window.
  void Click(HWND hwnd, LONG x, LONG yUp, uint32_t button = 1);
  void PushMouse(driver::EventType type, HWND hwnd, LONG x, LONG yUp, uint32_t button = 0);
  void Key(uint32_t key, uint32_t mods = 0);

  HAB hab = 0;
  HMQ hmq = 0;
  uint32_t dpi_ = 96;  // the desktop's resolution the session opens at
  std::vector<Seen> seen_;
};

// Colours as the screen shows them.
constexpr uint32_t kPaleGray = 0xCCCCCC;
constexpr uint32_t kDarkBlue = 0x000080;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

}  // namespace wintest
