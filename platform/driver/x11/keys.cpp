// Keys through keysyms and the characters the keyboard layout gives. A
// press is looked up through the input method when there is one (so dead
// keys, compose sequences and a running input method's text arrive
// composed), else through XLookupString, which applies Shift, Caps Lock and
// AltGr as the server's keymap says. Named keys (navigation, editing, F1,
// F10, the modifiers) come from the keysym and ignore any text; every other
// press yields one event per typed character, its Unicode code point as the
// key. Under Ctrl the key is the keysym's character, not the control code.
#include "driver/x11/x11_internal.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstring>

#include "utf8/utf8.h"

namespace driver::x11 {
namespace {

struct KeyRow {
  KeySym sym;
  uint32_t key;
};
const KeyRow keyTable[] = {
    {XK_Return, KeyEnter},
    {XK_KP_Enter, KeyEnter},
    {XK_Escape, KeyEscape},
    {XK_Tab, KeyTab},
    {XK_ISO_Left_Tab, KeyTab},
    {XK_BackSpace, KeyBackspace},
    {XK_Left, KeyLeft},
    {XK_KP_Left, KeyLeft},
    {XK_Right, KeyRight},
    {XK_KP_Right, KeyRight},
    {XK_Up, KeyUp},
    {XK_KP_Up, KeyUp},
    {XK_Down, KeyDown},
    {XK_KP_Down, KeyDown},
    {XK_Home, KeyHome},
    {XK_KP_Home, KeyHome},
    {XK_End, KeyEnd},
    {XK_KP_End, KeyEnd},
    {XK_Page_Up, KeyPageUp},
    {XK_KP_Page_Up, KeyPageUp},
    {XK_Page_Down, KeyPageDown},
    {XK_KP_Page_Down, KeyPageDown},
    {XK_space, KeySpace},
    {XK_Delete, KeyDelete},
    {XK_KP_Delete, KeyDelete},
    {XK_Insert, KeyInsert},
    {XK_KP_Insert, KeyInsert},
    {XK_F1, KeyF1},
    {XK_F10, KeyF10},
    {XK_Alt_L, KeyAlt},
    {XK_Alt_R, KeyAlt},
    {XK_Meta_L, KeyAlt},
    {XK_Shift_L, KeyShift},
    {XK_Shift_R, KeyShift},
    {XK_Control_L, KeyCtrl},
    {XK_Control_R, KeyCtrl},
};

uint32_t NamedKey(KeySym sym) {
  for (const KeyRow& row : keyTable)
    if (row.sym == sym) return row.key;
  return KeyNone;
}

// Unicode of a keysym: Latin-1 keysyms are their code, 0x01000000 + U is U,
// keypad characters their ASCII.
uint32_t CodeOf(KeySym sym) {
  if ((sym >= 0x20 && sym < 0x7F) || (sym >= 0xA0 && sym <= 0xFF)) return uint32_t(sym);
  if (sym >= 0x01000100 && sym <= 0x0110FFFF) return uint32_t(sym - 0x01000000);
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return uint32_t('0' + (sym - XK_KP_0));
  switch (sym) {
    case XK_KP_Space:
      return ' ';
    case XK_KP_Multiply:
      return '*';
    case XK_KP_Add:
      return '+';
    case XK_KP_Separator:
      return ',';
    case XK_KP_Subtract:
      return '-';
    case XK_KP_Decimal:
      return '.';
    case XK_KP_Divide:
      return '/';
    case XK_KP_Equal:
      return '=';
    case XK_EuroSign:
      return 0x20AC;
    default:
      return 0;
  }
}

bool Typable(uint32_t code) { return code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0); }

}  // namespace

std::vector<KeyPart> KeysOf(KeySym sym, const std::string& typed, unsigned state, bool down) {
  std::vector<KeyPart> parts;
  if (uint32_t named = NamedKey(sym)) return {KeyPart{named, ""}};
  std::vector<uint32_t> codes;
  if (!down || (state & ControlMask) || typed.empty()) {
    if (uint32_t code = CodeOf(sym)) codes.push_back(code);
  } else {
    for (size_t at = 0; at < typed.size();) codes.push_back(utf8::Next(typed, &at));
  }
  for (uint32_t code : codes) {
    if (!Typable(code)) continue;
    KeyPart part{code, ""};
    std::string text = utf8::Encode(code);
    std::memcpy(part.text, text.data(), std::min(text.size(), sizeof part.text - 1));
    parts.push_back(part);
  }
  return parts;
}

uint32_t ModsOf(unsigned state) {
  return ((state & ShiftMask) ? ModShift : 0u) | ((state & ControlMask) ? ModCtrl : 0u) |
         ((state & Mod1Mask) ? ModAlt : 0u);
}

}  // namespace driver::x11
