// The display driver interface: one table of functions that the window core
// calls and a driver fills by name. The core owns every window's state and
// pixels; a driver only mirrors them on a real or in-memory screen and turns
// its input into events. Coordinates here are screen pels with the origin at
// the top-left, y down; the core converts to and from the API's bottom-left.
// Every entry has a neutral default (see DriverWithDefaults), so the core
// never tests for a missing one.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace driver {

// A window's pixels as the core keeps them: 0x00RRGGBB each, or 8-bit
// indexes into a palette of 256 such values.
struct Pels {
  const uint32_t* rgb = nullptr;
  const uint8_t* index = nullptr;
  const uint32_t* palette = nullptr;

  Pels(const uint32_t* rgbPels) : rgb(rgbPels) {}  // NOLINT: a plain pel array is the common case
  Pels(const uint8_t* indexes, const uint32_t* colours) : index(indexes), palette(colours) {}
  bool Empty() const { return rgb == nullptr && (index == nullptr || palette == nullptr); }
  uint32_t At(size_t at) const { return rgb ? rgb[at] : palette[index[at]]; }
  // n pels from offset at, as 0x00RRGGBB.
  void Read(size_t at, size_t n, uint32_t* out) const {
    if (rgb) {
      std::copy_n(rgb + at, n, out);
      return;
    }
    for (size_t i = 0; i < n; ++i) out[i] = palette[index[at + i]];
  }
};

enum class EventType : uint8_t {
  None,
  MouseMove,   // x, y window-relative; buttons held
  ButtonDown,  // button 1 left, 2 right, 3 middle
  ButtonUp,
  KeyDown,  // key: a Key value, or a typed character (IsCharacter); mods; text its UTF-8
  KeyUp,
  Text,          // text: UTF-8 of one typed character (the core reads the KeyDown)
  CloseRequest,  // the desktop asks the window to close
  Destroyed,     // someone else destroyed the native window
  Expose,        // the native window lost its pixels: present again
  FocusGained,
  FocusLost,
  Moved,        // the desktop moved the window: x, y are its new screen position
  Resized,      // w, h: the desktop resized it
  Maximized,    // the desktop maximised the window; x, y, w, h: the place it is restored to
  Unmaximized,  // the desktop took the maximised state away; its place comes as Moved and Resized
  Quit,         // the session ends (logout, signal)
  Wake,         // wake() was called
  DisplayLost,  // the connection to the display broke: told once, every later call does nothing
  ScaleChanged,  // the desktop's resolution changed: dpi() answers the new one
};

// A key event's key: one of these named keys, or the Unicode code point of
// the character the user's keyboard layout types (Shift, Caps Lock, AltGr,
// dead keys and the input method applied; under Ctrl the layout's
// character without it). The named keys lie above every code point.
enum Key : uint32_t {
  KeyNone = 0,
  KeyEnter = 0x110000,
  KeyEscape,
  KeyTab,
  KeyBackspace,
  KeyLeft,
  KeyRight,
  KeyUp,
  KeyDown,
  KeyHome,
  KeyEnd,
  KeyPageUp,
  KeyPageDown,
  KeySpace,
  KeyDelete,
  KeyF1,
  KeyF10,
  KeyAlt,
  KeyShift,
  KeyCtrl,
  KeyInsert,
};

constexpr bool IsCharacter(uint32_t key) { return key != KeyNone && key < KeyEnter; }

enum Mod : uint32_t { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

enum class Selection : uint8_t { Clipboard, Primary };

enum class Cursor : uint8_t { Arrow, SizeNS, SizeWE, SizeNWSE, SizeNESW, Move, Text, Wait };

struct Event {
  EventType type = EventType::None;
  uint32_t window = 0;  // the id given to create_window
  int32_t x = 0, y = 0;
  int32_t w = 0, h = 0;
  uint32_t button = 0;
  uint32_t buttons = 0;  // bit 0 button 1, bit 1 button 2, bit 2 button 3
  uint32_t key = 0;
  uint32_t mods = 0;
  uint32_t time = 0;  // ms, the driver's clock
  char text[8] = {};
};

struct Driver {
  const char* name;
  // Connects to the display. False, with a one-line reason, when there is none.
  bool (*open)(char* why, size_t cbWhy);
  // Disconnects; every window is gone afterwards.
  void (*close)();
  // Size of the screen in pels.
  void (*screen_size)(int32_t* w, int32_t* h);
  // The desktop's double-click time in ms.
  uint32_t (*double_click_ms)();
  // The desktop's resolution in dots per inch; 96 where it says nothing.
  uint32_t (*dpi)();
  // The pointer size the desktop asks for in pels; 0 where it says nothing.
  uint32_t (*cursor_size)();
  // Makes a hidden, undecorated top-level window.
  bool (*create_window)(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const char* title);
  void (*destroy_window)(uint32_t id);
  // Moves and sizes the native window (screen position of its top-left corner).
  void (*set_window_rect)(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
  void (*show_window)(uint32_t id, bool show);
  // Brings the window to the front and gives it the keyboard.
  void (*raise_window)(uint32_t id);
  // Title for the desktop's window list and task bar.
  void (*set_title)(uint32_t id, const char* title);
  // Icon for the window list: w x h pels, 0xAARRGGBB, top row first.
  void (*set_icon)(uint32_t id, const uint32_t* argb, int32_t w, int32_t h);
  // Shows the rectangle (dx, dy, dw, dh) of the window's pixels, top row
  // first, pitch in pels. The pixels stay the caller's.
  void (*present)(uint32_t id, Pels pixels, int32_t w, int32_t h, int32_t pitch, int32_t dx, int32_t dy, int32_t dw,
                  int32_t dh);
  void (*set_cursor)(Cursor cursor);
  // Pointer position on the screen and the buttons held, for tracking loops.
  void (*global_pointer)(int32_t* x, int32_t* y, uint32_t* buttons);
  // Keeps mouse events coming to the window while a button is held outside it.
  void (*capture_pointer)(bool on);
  // Waits up to timeout_ms (-1: forever) for an event; false when none came.
  bool (*wait_event)(Event* event, int32_t timeout_ms);
  // Thread-safe and signal-safe: makes a waiting wait_event return a Wake event.
  void (*wake)();
  // Plays a tone; silent where there is no sound device. Does not wait.
  void (*beep)(uint32_t hz, uint32_t ms);
  // ms since the driver opened; the time stamp of its events.
  uint32_t (*now_ms)();
  // Iconifies the window on the desktop; restore_window brings it back.
  void (*minimize_window)(uint32_t id);
  void (*restore_window)(uint32_t id);
  // Tells the desktop the window is now maximised, or no longer. A desktop
  // that keeps such a state then treats the window so (it does not move it
  // as an ordinary window, and restores it itself); others ignore it. What
  // the desktop does with it comes back as Moved and Resized, never as
  // Maximized or Unmaximized.
  void (*set_maximized)(uint32_t id, bool on);
  // Makes the window the owner's (ownerId 0: nobody's): the desktop keeps it
  // above the owner's window and treats it as the owner's dialog.
  void (*set_owner)(uint32_t id, uint32_t ownerId);
  // Makes a window that has not shown yet a pop-up (a pull-down menu): the
  // desktop neither frames nor moves it, and it holds the pointer while it shows.
  void (*set_popup)(uint32_t id);
  // Makes a window that has not shown yet an overlay (a tooltip): the desktop
  // neither frames, moves nor focuses it, and it never holds the pointer.
  void (*set_overlay)(uint32_t id);
  // The text of a selection (UTF-8), "" when nobody holds one; the clipboard
  // or the primary selection (what the user last marked with the mouse).
  // Waits at most a moment for the holder to answer.
  std::string (*read_selection)(Selection which);
  // Makes the text the selection's, for other programs to paste.
  void (*write_selection)(Selection which, const char* utf8);
};

// Fills every empty entry of d with its neutral default.
Driver DriverWithDefaults(Driver d);

// The driver the platform uses: the one named by LODESTAT_DRIVER ("x11",
// "headless"), else x11. Selected once, at the first call.
Driver& Current();
// Tests pick a driver before WinInitialize.
void Select(const char* name);

extern const Driver x11Driver;
extern const Driver headlessDriver;

}  // namespace driver
