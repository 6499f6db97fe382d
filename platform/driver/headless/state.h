// The headless driver's one state record, shared by its entries
// (headless.cpp) and its test hooks (hooks.cpp). Everything but the wake-up
// is guarded by mu: tests push input from other threads.
#pragma once
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/headless/headless.h"
#include "driver/wakeup.h"

namespace driver::headless {

struct NativeWindow {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  std::string title;
  std::vector<uint32_t> icon;
  int32_t iconW = 0, iconH = 0;
  uint32_t raises = 0;
  uint32_t owner = 0;
  bool popup = false;
  bool overlay = false;
  std::vector<uint32_t> pels;  // w * h

  void Resize(int32_t newW, int32_t newH);  // keeps the overlapping pels
};

struct State {
  std::mutex mu;
  bool open = false;
  bool failOpen = false;
  std::string failWhy;
  int32_t screenW = 1280, screenH = 1024;
  uint32_t doubleClickMs = 500;
  uint32_t dpi = 96;

  bool manualClock = false;
  uint32_t clockMs = 0;
  std::chrono::steady_clock::time_point openedAt = std::chrono::steady_clock::now();

  std::map<uint32_t, NativeWindow> windows;
  std::deque<Event> events;
  int32_t pointerX = 0, pointerY = 0;
  uint32_t buttons = 0;
  Cursor cursor = Cursor::Arrow;
  bool captured = false;
  uint32_t raised = 0;

  std::vector<PresentRecord> presents;
  uint64_t presentedArea = 0;
  std::vector<Tone> tones;
  std::string selections[2];  // by Selection
  std::string pngDir;
  uint32_t pngSeq = 0;

  void ResetSettings();  // the defaults above; windows and input untouched
  uint32_t Now() const;  // the clock, mu held
};

State& TheState();
Wakeup& TheWakeup();

}  // namespace driver::headless
