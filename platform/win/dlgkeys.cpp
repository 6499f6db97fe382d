// The keyboard and focus rules of dialogs. Tab and Shift+Tab go round the
// enabled, visible WS_TABSTOP controls in template order; entering a radio
// group lands on its checked button. The arrow keys move within the focus
// control's WS_GROUP group (a radio button they reach is clicked) unless the
// control answers DLGC_WANTARROWS. Enter clicks the push button that has the
// focus, else the BS_DEFAULT one. Esc sends WM_COMMAND with DID_CANCEL.
// The first tab stop gets the first focus; a button is then told with
// BN_SETFOCUS, the notification a dialog may wait for to load its controls
// (spin buttons, list boxes and value sets send their own SETFOCUS).
#include <algorithm>

#include "core.h"
#include "dialog.h"

namespace win {
namespace {

bool IsFrameControl(const Window* w) { return w->id >= FID_SYSMENU && w->id <= FID_CLIENT; }

bool CanTakeFocus(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && IsVisible(w) && IsEnabledForInput(w) && !(DialogCode(hwnd) & DLGC_STATIC);
}

bool IsRadio(HWND hwnd) { return (DialogCode(hwnd) & DLGC_RADIOBUTTON) != 0; }

// Where the focus goes when it enters the group of hwnd: its checked radio button.
HWND EntryOfGroup(HWND hwnd) {
  if (!IsRadio(hwnd)) return hwnd;
  for (HWND g : GroupOf(hwnd)) {
    if (IsRadio(g) && CanTakeFocus(g) && LONGFROMMR(WinSendMsg(g, BM_QUERYCHECK, MPVOID, MPVOID)) == 1) return g;
  }
  return hwnd;
}

HWND NextTabStop(HWND dlg, HWND from, bool back) {
  std::vector<HWND> all = ControlsOf(dlg);
  if (all.empty()) return 0;
  auto it = std::find(all.begin(), all.end(), from);
  size_t n = all.size(), at = it == all.end() ? (back ? 0 : n - 1) : size_t(it - all.begin());
  std::vector<HWND> radios = IsRadio(from) ? GroupOf(from) : std::vector<HWND>{};
  for (size_t step = 1; step <= n; ++step) {
    HWND c = all[(at + (back ? n - step : step)) % n];
    bool sameRadioGroup = std::find(radios.begin(), radios.end(), c) != radios.end() && IsRadio(c);
    if ((Find(c)->style & WS_TABSTOP) && CanTakeFocus(c) && !sameRadioGroup) return EntryOfGroup(c);
  }
  return 0;
}

HWND NextInGroup(HWND from, bool back) {
  std::vector<HWND> group = GroupOf(from);
  auto it = std::find(group.begin(), group.end(), from);
  if (it == group.end()) return 0;
  size_t n = group.size(), at = size_t(it - group.begin());
  for (size_t step = 1; step < n; ++step) {
    HWND c = group[(at + (back ? n - step : step)) % n];
    if (CanTakeFocus(c)) return c;
  }
  return 0;
}

void MoveFocus(HWND to, bool clickRadio) {
  if (!to) return;
  WinSetFocus(HWND_DESKTOP, to);
  if (clickRadio && IsRadio(to) && LONGFROMMR(WinSendMsg(to, BM_QUERYCHECK, MPVOID, MPVOID)) != 1) {
    WinSendMsg(to, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
  }
}

HWND DefaultButton(HWND dlg) {
  HWND focus = FocusWindow();
  if (IsDescendant(focus, dlg) && (DialogCode(focus) & DLGC_PUSHBUTTON)) return focus;
  for (HWND c : ControlsOf(dlg)) {
    if ((DialogCode(c) & DLGC_DEFAULT) && IsEnabledForInput(Find(c))) return c;
  }
  return 0;
}

bool IsArrow(USHORT vk) { return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN; }

}  // namespace

std::vector<HWND> ControlsOf(HWND parent) {
  std::vector<HWND> out;
  Window* p = Find(parent);
  if (!p) return out;
  for (HWND c : p->children) {
    if (Window* w = Find(c); w && !IsFrameControl(w)) out.push_back(c);
  }
  return out;
}

std::vector<HWND> GroupOf(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return {};
  std::vector<HWND> all = ControlsOf(w->parent);
  auto it = std::find(all.begin(), all.end(), hwnd);
  if (it == all.end()) return {hwnd};
  auto first = it;
  while (first != all.begin() && !(Find(*first)->style & WS_GROUP)) --first;
  auto last = it + 1;
  while (last != all.end() && !(Find(*last)->style & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

ULONG DialogCode(HWND hwnd) { return Find(hwnd) ? LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID)) : 0; }

void GiveFirstFocus(HWND dlg) {
  if (DialogState* d = DialogOf(dlg)) d->focusGiven = true;
  HWND first = 0;
  for (HWND c : ControlsOf(dlg)) {
    if ((Find(c)->style & WS_TABSTOP) && CanTakeFocus(c)) {
      first = c;
      break;
    }
  }
  if (!first) return;
  WinSetFocus(HWND_DESKTOP, first);
  if (DialogCode(first) & DLGC_BUTTON) {
    HWND owner = Find(first)->owner;
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(Find(first)->id, BN_SETFOCUS), MPFROMHWND(first));
  }
}

bool DialogKey(HWND dlg, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY) || (flags & (KC_ALT | KC_CTRL))) return false;
  HWND focus = FocusWindow();
  if (!IsDescendant(focus, dlg) || focus == dlg) focus = 0;
  switch (vk) {
    case VK_TAB:
    case VK_BACKTAB:
      MoveFocus(NextTabStop(dlg, focus, vk == VK_BACKTAB), false);
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      if (HWND b = DefaultButton(dlg)) WinSendMsg(b, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
      return true;
    case VK_ESC:
      WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
      return true;
    default:
      break;
  }
  if (!IsArrow(vk) || !focus || (DialogCode(focus) & DLGC_WANTARROWS)) return false;
  MoveFocus(NextInGroup(focus, vk == VK_LEFT || vk == VK_UP), true);
  return true;
}

}  // namespace win
