// Test hooks of the headless driver: an in-memory screen whose input tests
// script and whose presented pixels tests read back. Hooks may be called
// before the driver is opened; settings (screen size, clock, open failure)
// survive close(), windows and pending input do not. Reset() restores all.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace driver::headless {

// Every setting back to its default, windows, input and records cleared.
void Reset();

// Makes open() fail with this reason (nullptr: open succeeds again).
void FailOpen(const char* why);
bool IsOpen();

void SetScreenSize(int32_t w, int32_t h);  // default 1280 x 1024
void SetDoubleClickMs(uint32_t ms);        // default 500
void SetDpi(uint32_t dpi);                 // default 96; read by the window core at WinInitialize
// The desktop changes its resolution while running: a ScaleChanged event
// when it differs from the one before, as the X11 driver tells it.
void ChangeDpi(uint32_t dpi);

// The clock starts as the real steady clock since open(). SetClock switches
// to a manual clock; while it is manual, a wait_event that finds no input
// advances it by the timeout at once instead of sleeping, so timers fire
// without real waiting.
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);
void UseRealClock();

// Input, delivered by wait_event in the order pushed and stamped with the
// clock. Mouse coordinates are window-relative, top-left origin; the global
// pointer follows every pushed mouse event (in screen coordinates) and the
// held buttons follow the button events. Safe from any thread.
void Push(Event event);  // as given; Moved and Resized also change the window
void PushMouseMove(uint32_t window, int32_t x, int32_t y);
void PushButtonDown(uint32_t window, int32_t x, int32_t y, uint32_t button);
void PushButtonUp(uint32_t window, int32_t x, int32_t y, uint32_t button);
void PushKeyDown(uint32_t window, uint32_t key, uint32_t mods = 0);
void PushKeyUp(uint32_t window, uint32_t key, uint32_t mods = 0);
void PushText(uint32_t window, const char* utf8);  // one event per character
void PushCloseRequest(uint32_t window);
void PushQuit();
size_t PendingEvents();

// The selections as another program holds them; write_selection sets them too.
void SetSelection(Selection which, const std::string& utf8);
std::string SelectionText(Selection which);

// Moves the global pointer without an event.
void SetPointer(int32_t x, int32_t y, uint32_t buttons);

struct WindowInfo {
  bool exists = false;
  int32_t x = 0, y = 0, w = 0, h = 0;  // screen, top-left origin
  bool visible = false;
  bool minimized = false;
  bool maximized = false;  // as set_maximized last told it
  std::string title;
  int32_t iconW = 0, iconH = 0;
  uint32_t raises = 0;   // raise_window calls
  uint32_t owner = 0;    // as set_owner gave it
  bool popup = false;    // set_popup was called
  bool overlay = false;  // set_overlay was called
};
WindowInfo Window(uint32_t id);
std::vector<uint32_t> Icon(uint32_t id);  // 0xAARRGGBB as given

// Pixel returned for a point outside the window or an unknown window.
constexpr uint32_t kNoPixel = 0xFFFFFFFF;
// The presented pels (0x00RRGGBB, window-relative, top-left origin).
uint32_t Pixel(uint32_t id, int32_t x, int32_t y);
std::vector<uint32_t> Framebuffer(uint32_t id);  // w * h, top row first

Cursor CurrentCursor();
bool PointerCaptured();
// The window raise_window was last called for; 0 when none.
uint32_t RaisedWindow();

struct PresentRecord {
  uint32_t window;
  int32_t x, y, w, h;  // the rectangle copied, after clipping
};
std::vector<PresentRecord> Presents();
size_t PresentCount();
uint64_t PresentedArea();  // pels copied by all presents
void ClearPresents();

struct Tone {
  uint32_t hz, ms;
};
std::vector<Tone> Tones();
void ClearTones();

// Writes the window's framebuffer as PNG; false if it is empty or unwritable.
// With LODESTAT_PNG_DIR set at open(), every present also writes
// <dir>/win<id>-<seq>.png.
bool SavePng(uint32_t id, const char* path);

}  // namespace driver::headless
