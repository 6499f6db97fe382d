// A keyboard layout as the X server and its input method map it, for tests
// on the headless driver: each key's characters at its levels (plain,
// Shift, AltGr), the letters Caps Lock shifts, and dead keys that compose
// with the next character. Typing a key pushes the key events the X11
// driver gives for it: the character the layout types as the key, its
// UTF-8 as the text, Shift as the only modifier (AltGr and Caps Lock are no
// Alt and no Shift).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/headless/headless.h"

namespace keymap {

// Dead keys lie beyond the code points, as in no real text.
constexpr char32_t kDeadAcute = 0x110001, kDeadCircumflex = 0x110002;

struct Key {
  const char* name;  // the key's XKB name
  char32_t plain, shift, altGr;
};

struct Layout {
  const char* name;
  std::vector<Key> keys;
};

// The keys the tests type, as the two layouts put them.
inline const Layout& Us() {
  static const Layout us{"us",
                         {{"AE01", '1', '!', 0},
                          {"AE02", '2', '@', 0},
                          {"AE03", '3', '#', 0},
                          {"AE05", '5', '%', 0},
                          {"AE07", '7', '&', 0},
                          {"AE08", '8', '*', 0},
                          {"AE09", '9', '(', 0},
                          {"AE10", '0', ')', 0},
                          {"AE11", '-', '_', 0},
                          {"AE12", '=', '+', 0},
                          {"AC10", ';', ':', 0},
                          {"AB10", '/', '?', 0},
                          {"AD01", 'q', 'Q', 0},
                          {"AD03", 'e', 'E', 0},
                          {"AC01", 'a', 'A', 0},
                          {"AB03", 'c', 'C', 0},
                          {"AD11", '[', '{', 0},
                          {"SPCE", ' ', ' ', 0}}};
  return us;
}

inline const Layout& De() {
  static const Layout de{"de",
                         {{"AE01", '1', '!', 0},
                          {"AE07", '7', '/', '{'},
                          {"AE08", '8', '(', '['},
                          {"AE09", '9', ')', ']'},
                          {"AE11", U'\u00df', '?', '\\'},
                          {"AE12", kDeadAcute, 0, 0},
                          {"TLDE", kDeadCircumflex, 0, 0},
                          {"AD01", 'q', 'Q', '@'},
                          {"AD03", 'e', 'E', U'\u20ac'},
                          {"AC01", 'a', 'A', 0},
                          {"AD11", U'\u00fc', U'\u00dc', 0},
                          {"AB03", 'c', 'C', 0},
                          {"SPCE", ' ', ' ', 0}}};
  return de;
}

// Typing on one layout; the modifier state lasts until changed.
class Keyboard {
 public:
  Keyboard(const Layout& layout, uint32_t window) : layout_(layout), window_(window) {}
  void Shift(bool down) { shift_ = down; }
  void AltGr(bool down) { altGr_ = down; }
  void CapsLock() { caps_ = !caps_; }

  // Presses and releases the named key; false when the layout has no such key.
  bool Press(const char* name) {
    const Key* key = Find(name);
    if (!key) return false;
    char32_t c = altGr_ ? key->altGr : (shift_ != (caps_ && IsLetter(*key))) ? key->shift : key->plain;
    if (c == kDeadAcute || c == kDeadCircumflex) {
      dead_ = c;
      return true;
    }
    if (dead_) c = Composed(dead_, c), dead_ = 0;
    if (c == 0) return true;
    Push(driver::EventType::KeyDown, c);
    Push(driver::EventType::KeyUp, c);
    return true;
  }

 private:
  static bool IsLetter(const Key& k) { return k.plain != k.shift && k.shift != 0 && k.plain >= 'a' && k.plain <= 'z'; }
  // The input method's compose table, as far as the tests use it.
  static char32_t Composed(char32_t dead, char32_t base) {
    struct Row {
      char32_t dead, base, result;
    };
    static const Row rows[] = {{kDeadAcute, 'e', U'\u00e9'},
                               {kDeadAcute, 'a', U'\u00e1'},
                               {kDeadCircumflex, 'a', U'\u00e2'},
                               {kDeadAcute, ' ', U'\u00b4'}};
    for (const Row& r : rows)
      if (r.dead == dead && r.base == base) return r.result;
    return base;
  }
  const Key* Find(const char* name) const {
    for (const Key& k : layout_.keys)
      if (std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
  }
  void Push(driver::EventType type, char32_t c) {
    uint32_t key = c == ' ' ? uint32_t(driver::KeySpace) : uint32_t(c);
    uint32_t mods = shift_ ? uint32_t(driver::ModShift) : 0u;
    if (type == driver::EventType::KeyDown) {
      driver::headless::PushKeyDown(window_, key, mods);
    } else {
      driver::headless::PushKeyUp(window_, key, mods);
    }
  }

  const Layout& layout_;
  uint32_t window_;
  bool shift_ = false, altGr_ = false, caps_ = false;
  char32_t dead_ = 0;
};

}  // namespace keymap
