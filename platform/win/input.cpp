// Driver input to window messages. Mouse events go to the window under the
// pointer or to the capture, in that window's coordinates (y up); a second
// press within the double-click time and distance arrives as DBLCLK instead
// of DOWN. Keys go to the focus window as WM_CHAR; F1 is posted as WM_HELP.
// A typed character's WM_CHAR carries its Unicode code point as the
// character, exactly as the driver gives it from the keyboard layout; a
// character beyond the 16 bits of WM_CHAR is not delivered. Typed text
// events are not used: the key events carry the characters.
#include <cstdlib>

#include "core.h"
#include "dialog.h"
#include "menu.h"

namespace win {
namespace {

// The latest press of one button, kept as what the next press is measured against.
struct ClickMemory {
  HWND hwnd = 0;
  uint32_t time = 0;
  POINTL at{};
  bool valid = false;
  // Set when that press was itself a double click, so a third quick press starts afresh.
  bool wasDouble = false;
};

struct Input {
  ClickMemory clicks[3];
  MouseHook hook = nullptr;
  // Alt is held and no other key has gone down since it was pressed.
  bool loneAlt = false;
  // Stays set until the next key event, so the window that handles the posted release can still
  // ask for it.
  bool loneAltReleased = false;
  // The desktop replays held keys to a window as it gains the focus; an Alt
  // pressed at that moment is no tap of the user's.
  uint32_t focusTime = 0;
  // Without this, focusTime's initial 0 would pass for a real focus change at time 0.
  bool focusSeen = false;
  POINTL lastScreen{};  // of the last mouse event, y up
  uint32_t lastButtons = 0;
};
Input in;

constexpr uint32_t kReplayMs = 50;
constexpr ULONG kDownMsg[3] = {WM_BUTTON1DOWN, WM_BUTTON2DOWN, WM_BUTTON3DOWN};
constexpr ULONG kUpMsg[3] = {WM_BUTTON1UP, WM_BUTTON2UP, WM_BUTTON3UP};
constexpr ULONG kDblMsg[3] = {WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK, WM_BUTTON3DBLCLK};

// Driver keys and the PM virtual key and character they stand for.
struct KeyRow {
  uint32_t key;
  USHORT vk;
  USHORT ch;
};
constexpr KeyRow kKeys[] = {
    {driver::KeyEnter, VK_NEWLINE, '\r'},
    {driver::KeyEscape, VK_ESC, 0x1b},
    {driver::KeyTab, VK_TAB, '\t'},
    {driver::KeyBackspace, VK_BACKSPACE, 8},
    {driver::KeyLeft, VK_LEFT, 0},
    {driver::KeyRight, VK_RIGHT, 0},
    {driver::KeyUp, VK_UP, 0},
    {driver::KeyDown, VK_DOWN, 0},
    {driver::KeyHome, VK_HOME, 0},
    {driver::KeyEnd, VK_END, 0},
    {driver::KeyPageUp, VK_PAGEUP, 0},
    {driver::KeyPageDown, VK_PAGEDOWN, 0},
    {driver::KeySpace, VK_SPACE, ' '},
    {driver::KeyDelete, VK_DELETE, 0},
    {driver::KeyF1, VK_F1, 0},
    {driver::KeyF10, VK_F10, 0},
    {driver::KeyAlt, VK_ALT, 0},
    {driver::KeyShift, VK_SHIFT, 0},
    {driver::KeyCtrl, VK_CTRL, 0},
    {driver::KeyInsert, VK_INSERT, 0},
};

USHORT KcOfMods(uint32_t mods) {
  return static_cast<USHORT>(((mods & driver::ModShift) ? KC_SHIFT : 0) | ((mods & driver::ModCtrl) ? KC_CTRL : 0) |
                             ((mods & driver::ModAlt) ? KC_ALT : 0));
}

// With a limit of 500 ms, presses at 1000, 1200, 1400 and 1600 on one spot give DOWN, DBLCLK,
// DOWN, DBLCLK. The unsigned subtraction also holds when the clock wraps.
bool IsDoubleClick(ClickMemory& m, HWND hwnd, uint32_t time, POINTL at) {
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK);
  bool dbl = m.valid && !m.wasDouble && m.hwnd == hwnd && time - m.time <= D().double_click_ms() &&
             std::abs(at.x - m.at.x) <= cx && std::abs(at.y - m.at.y) <= cy;
  m = ClickMemory{hwnd, time, at, true, dbl};
  return dbl;
}

void Remember(const driver::Event& e) {
  Window* top = Find(e.window);
  if (!IsTopLevel(top)) return;
  POINTL origin = ScreenOrigin(top);
  // Driver y counts down from the window's top row. With origin.y 50 and cy 100, e.y 0 becomes 149
  // and e.y 99 becomes 50.
  in.lastScreen = POINTL{origin.x + e.x, origin.y + top->cy - 1 - e.y};
  in.lastButtons = e.buttons;
}

void MouseEvent(const driver::Event& e) {
  Window* top = Find(e.window);
  if (!IsTopLevel(top)) return;
  POINTL origin = ScreenOrigin(top);
  POINTL screen = in.lastScreen;
  Window* target = Find(CaptureWindow());
  // A press on the bar that is released over the pull-down lands there.
  if (Window* pull = Find(MenuPullDown());
      pull && !target && pull != top && Contains(RectOf(pull), screen.x, screen.y)) {
    top = pull;
    origin = ScreenOrigin(top);
  }
  if (!target) {
    POINTL local{screen.x - origin.x, screen.y - origin.y};
    target = WindowAt(top, local.x, local.y, true);
  }
  if (e.type == driver::EventType::ButtonDown && MenuActive() && !MenuOwnsWindow(target->hwnd)) {
    CloseMenus();
    return;
  }
  if (!IsEnabledForInput(target)) {
    if (e.type == driver::EventType::ButtonDown) WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  POINTL to = ScreenOrigin(target);
  MPARAM mp1 = MPFROM2SHORT(screen.x - to.x, screen.y - to.y);
  MPARAM mp2 = MPFROM2SHORT(0, KcOfMods(e.mods));
  if (e.type == driver::EventType::MouseMove) {
    PostInput(target->hwnd, WM_MOUSEMOVE, mp1, mp2);
    return;
  }
  if (e.button < 1 || e.button > 3) return;
  int b = static_cast<int>(e.button) - 1;
  if (e.type == driver::EventType::ButtonUp) {
    PostInput(target->hwnd, kUpMsg[b], mp1, mp2);
    return;
  }
  Window* targetTop = TopLevelOf(target);
  if (targetTop && !MenuOwnsWindow(targetTop->hwnd) && targetTop->hwnd != ActiveWindow()) Activate(targetTop->hwnd);
  if (Window* focus = Find(FocusWindow()); focus && focus != target && focus->data && focus->data->HoldsTypedText())
    PostInput(focus->hwnd, kMsgLeaveEntry, MPVOID, MPVOID);
  bool dbl = IsDoubleClick(in.clicks[b], target->hwnd, e.time, screen);
  PostInput(target->hwnd, dbl ? kDblMsg[b] : kDownMsg[b], mp1, mp2);
}

void KeyEvent(const driver::Event& e) {
  bool up = e.type == driver::EventType::KeyUp;
  in.loneAltReleased = false;
  if (e.key == driver::KeyAlt) {
    bool replayed = in.focusSeen && e.time - in.focusTime <= kReplayMs;
    if (!up) in.loneAlt = !replayed;
    if (up) in.loneAltReleased = in.loneAlt, in.loneAlt = false;
  } else if (!up) {
    in.loneAlt = false;
  }
  if (MenuActive() && MenuKey(e)) return;
  HWND target = FocusWindow() ? FocusWindow() : ActiveWindow();
  Window* w = Find(target);
  if (!w || !IsEnabledForInput(w)) return;
  USHORT flags = static_cast<USHORT>(KC_SCANCODE | KcOfMods(e.mods) | (up ? KC_KEYUP : 0));
  USHORT vk = 0, ch = 0;
  for (const auto& row : kKeys) {
    if (row.key == e.key) vk = row.vk, ch = row.ch;
  }
  if (e.key == driver::KeyTab && (e.mods & driver::ModShift)) vk = VK_BACKTAB;
  if (driver::IsCharacter(e.key)) {
    if (e.key > 0xFFFF) return;
    ch = static_cast<USHORT>(e.key);
  }
  if (vk == VK_F1 && !up) {
    PostInput(target, WM_HELP, MPVOID, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return;
  }
  if (vk) flags |= KC_VIRTUALKEY;
  if (ch) flags |= KC_CHAR;
  PostInput(target, WM_CHAR, MPFROMLONG(flags | (1u << 16)), MPFROM2SHORT(ch, vk));
}

void CloseRequest(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  // Closing a menu's own window ends the menu and must not be passed on as WM_CLOSE.
  if (MenuOwnsWindow(hwnd)) {
    CloseMenus();
    return;
  }
  HWND target = CommandTarget(hwnd);
  if (target) WinPostMsg(target, WM_CLOSE, MPVOID, MPVOID);
}

// A dialog whose native window is gone ends as cancelled; any other
// window is asked to close, as by the desktop.
void NativeDestroyed(HWND hwnd) {
  if (DialogOf(hwnd)) {
    WinDestroyWindow(hwnd);
    // Its modal loop sees the dialog gone at its next message: one now.
    WinPostMsg(NULLHANDLE, WM_NULL, MPVOID, MPVOID);
    return;
  }
  CloseRequest(hwnd);
}

// Asks the first frame's command target to close; WM_QUIT is posted directly only when there is no
// such target.
void SessionEnds() {
  HWND target = CommandTarget(FirstFrame());
  if (target) {
    WinPostMsg(target, WM_CLOSE, MPVOID, MPVOID);
  } else {
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  }
}

// The driver gives the top edge counted down, the window keeps its bottom edge counted up. On a
// screen 600 high, e.y 100 with cy 200 gives y 300.
void Moved(Window* top, const driver::Event& e) {
  AdoptNativeRect(top, e.x, ScreenHeight() - e.y - top->cy, top->cx, top->cy);
}

// Keeps the top edge in place while the height changes. On a screen 600 high, y 300 and cy 200 put
// the top at 100; a new height of 250 gives y 250.
void Resized(Window* top, const driver::Event& e) {
  LONG nativeTop = ScreenHeight() - (top->y + top->cy);
  AdoptNativeRect(top, top->x, ScreenHeight() - nativeTop - e.h, e.w, e.h);
}

}  // namespace

void HandleDriverEvent(const driver::Event& e) {
  using T = driver::EventType;
  Window* top = Find(e.window);
  switch (e.type) {
    case T::MouseMove:
    case T::ButtonDown:
    case T::ButtonUp:
      Remember(e);
      if (in.hook) {
        in.hook(e);
      } else {
        MouseEvent(e);
      }
      break;
    case T::KeyDown:
    case T::KeyUp:
      KeyEvent(e);
      break;
    case T::CloseRequest:
      CloseRequest(e.window);
      break;
    case T::Destroyed:
      if (IsTopLevel(top)) NativeDestroyed(e.window);
      break;
    case T::Quit:
      SessionEnds();
      break;
    case T::DisplayLost:
      LoseDisplay();
      break;
    case T::ScaleChanged:
      FollowDesktopDpi(D().dpi());
      break;
    case T::Expose:
      if (IsTopLevel(top)) top->exposed = true;
      break;
    case T::FocusGained:
      in.focusTime = e.time, in.focusSeen = true;
      if (!IsTopLevel(top) || MenuOwnsWindow(e.window)) break;
      if (IsEnabledForInput(top)) {
        FollowNativeFocus(e.window);
      } else if (ModalTopOf(e.window) != e.window) {
        // The desktop focused a window a dialog disables: the dialog comes forward.
        Activate(ModalTopOf(e.window));
      }
      break;
    case T::FocusLost:
      if (e.window == ActiveWindow() && !MenuActive()) Activate(0);
      break;
    case T::Moved:
      if (IsTopLevel(top)) Moved(top, e);
      break;
    case T::Resized:
      if (IsTopLevel(top) && e.w > 0 && e.h > 0) Resized(top, e);
      break;
    case T::Maximized:
      if (IsTopLevel(top)) AdoptDesktopMaximize(top, e.x, ScreenHeight() - e.y - e.h, e.w, e.h);
      break;
    case T::Unmaximized:
      if (IsTopLevel(top)) AdoptDesktopRestore(top);
      break;
    case T::Text:
    case T::Wake:
    case T::None:
      break;
  }
}

bool LoneAltReleased() { return in.loneAltReleased; }

POINTL LastMouseScreen(uint32_t* buttons) {
  if (buttons) *buttons = in.lastButtons;
  return in.lastScreen;
}

// This drops the mouse hook as well as the remembered clicks and keys.
void ResetInput() { in = Input{}; }

// Otherwise a new window with the same handle could take its first press for a double click.
void ForgetInputWindow(HWND hwnd) {
  for (auto& c : in.clicks) {
    if (c.hwnd == hwnd) c = ClickMemory{};
  }
}

void SetMouseHook(MouseHook hook) { in.hook = hook; }

}  // namespace win
