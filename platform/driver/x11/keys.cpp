// Keys through keysyms: the named keys the core knows, printable ASCII by
// the unshifted keysym (the core applies Shift itself), and the typed text
// in UTF-8 from the keysym Xlib's lookup chose (Latin-1 and Unicode
// keysyms; no input method, so no composed characters).
#include "driver/x11/x11_internal.h"

#include <X11/keysym.h>

#include <cstring>


namespace driver::x11 {
namespace {

struct KeyRow {
  KeySym sym;
  uint32_t key;
};
const KeyRow keyTable[] = {
    {XK_Return, KeyEnter},       {XK_KP_Enter, KeyEnter},     {XK_Escape, KeyEscape},
    {XK_Tab, KeyTab},            {XK_ISO_Left_Tab, KeyTab},   {XK_BackSpace, KeyBackspace},
    {XK_Left, KeyLeft},          {XK_KP_Left, KeyLeft},       {XK_Right, KeyRight},
    {XK_KP_Right, KeyRight},     {XK_Up, KeyUp},              {XK_KP_Up, KeyUp},
    {XK_Down, KeyDown},          {XK_KP_Down, KeyDown},       {XK_Home, KeyHome},
    {XK_KP_Home, KeyHome},       {XK_End, KeyEnd},            {XK_KP_End, KeyEnd},
    {XK_Page_Up, KeyPageUp},     {XK_KP_Page_Up, KeyPageUp},  {XK_Page_Down, KeyPageDown},
    {XK_KP_Page_Down, KeyPageDown}, {XK_space, KeySpace},     {XK_Delete, KeyDelete},
    {XK_KP_Delete, KeyDelete},   {XK_F1, KeyF1},              {XK_F10, KeyF10},
    {XK_Alt_L, KeyAlt},          {XK_Alt_R, KeyAlt},          {XK_Meta_L, KeyAlt},
    {XK_Shift_L, KeyShift},      {XK_Shift_R, KeyShift},      {XK_Control_L, KeyCtrl},
    {XK_Control_R, KeyCtrl},
};

uint32_t NamedKey(KeySym sym) {
  for (const KeyRow& row : keyTable)
    if (row.sym == sym) return row.key;
  return KeyNone;
}

// Unicode of a keysym: Latin-1 keysyms are their code, 0x01000000 + U is U.
uint32_t CodeOf(KeySym sym) {
  if ((sym >= 0x20 && sym < 0x7F) || (sym >= 0xA0 && sym <= 0xFF)) return uint32_t(sym);
  if (sym >= 0x01000100 && sym <= 0x0110FFFF) return uint32_t(sym - 0x01000000);
  return 0;
}

void PutUtf8(uint32_t code, char* out) {
  if (code < 0x80) {
    out[0] = char(code);
  } else if (code < 0x800) {
    out[0] = char(0xC0 | (code >> 6)), out[1] = char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out[0] = char(0xE0 | (code >> 12)), out[1] = char(0x80 | ((code >> 6) & 0x3F)), out[2] = char(0x80 | (code & 0x3F));
  } else {
    out[0] = char(0xF0 | (code >> 18)), out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F)), out[3] = char(0x80 | (code & 0x3F));
  }
}

}  // namespace

uint32_t KeyOf(XKeyEvent* e, KeySym* typed) {
  // The typed keysym, which follows Num Lock, names keypad keys; Shift+Tab
  // types ISO_Left_Tab.
  if (uint32_t named = NamedKey(*typed)) return named;
  // Keypad characters under Num Lock arrive as text alone.
  if (*typed >= XK_KP_Space && *typed <= XK_KP_9) return KeyNone;
  KeySym cap = XLookupKeysym(e, 0);
  if (uint32_t named = NamedKey(cap)) return named;
  return cap > 0x20 && cap < 0x7F ? uint32_t(cap) : KeyNone;
}

void TextOf(KeySym typed, const char* latin, int latinLength, char* text) {
  std::memset(text, 0, 8);
  uint32_t code = CodeOf(typed);
  // Keypad digits and the like: Xlib's lookup gives their ASCII.
  if (!code && latinLength == 1 && (unsigned char)latin[0] >= 0x20 && (unsigned char)latin[0] < 0x7F)
    code = (unsigned char)latin[0];
  if (code) PutUtf8(code, text);
}

uint32_t ModsOf(unsigned state) {
  return ((state & ShiftMask) ? ModShift : 0u) | ((state & ControlMask) ? ModCtrl : 0u) |
         ((state & Mod1Mask) ? ModAlt : 0u);
}

}  // namespace driver::x11
