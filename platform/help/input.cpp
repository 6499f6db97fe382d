// The help window's keys and pointer. Keys: Tab and Shift+Tab move the
// link focus (on the Search page through the field too), Enter follows the
// focused link, the arrows, Page Up/Down, Home and End scroll, Backspace or
// Alt+Left goes back and Alt+Right forward, Esc hides the window. On the
// Search page typed characters go to the field and the results follow each
// key. The pointer: a button or a link acts on release over what it was
// pressed on; the scroll bar's arrows step a line, its track a page, its
// thumb drags; a drag elsewhere on the page marks lines. Copy and paste are
// clipboard.cpp's. The driver has no wheel event, so there is no wheel here.
#include <algorithm>

#include "utf8/utf8.h"
#include "view.h"

namespace help {
namespace {

LONG PageHeight(const View& v) {
  RECTL page = PageRect(v);
  return std::max<LONG>(page.yTop - page.yBottom - 2 * Margin() - LineHeight(), LineHeight());
}

int LinkCount(const View& v) { return static_cast<int>(v.layout.links.size()); }

void MoveFocus(View& v, bool backwards) {
  int n = LinkCount(v);
  bool hasField = v.place.kind == PageKind::kSearch;
  // The stops in order: the field (Search page only), then every link.
  int stops = n + (hasField ? 1 : 0);
  if (stops == 0) return;
  int current = v.fieldFocus ? 0 : v.focusLink < 0 ? -1 : v.focusLink + (hasField ? 1 : 0);
  int next = current < 0 ? (backwards ? stops - 1 : 0) : (current + (backwards ? stops - 1 : 1)) % stops;
  v.fieldFocus = hasField && next == 0;
  v.focusLink = v.fieldFocus ? -1 : next - (hasField ? 1 : 0);
  RevealLink(v, v.focusLink);
  WinInvalidateRect(v.client, nullptr, FALSE);
}

bool IsPasteKey(USHORT flags, USHORT ch, USHORT vk) {
  if ((flags & KC_CTRL) && (flags & KC_CHAR) && (ch == 'v' || ch == 'V')) return true;
  return vk == VK_INSERT && (flags & KC_SHIFT) && !(flags & (KC_CTRL | KC_ALT));
}

bool FieldKey(View& v, USHORT flags, USHORT ch, USHORT vk) {
  if (IsPasteKey(flags, ch, vk)) return PasteIntoField(v, driver::Selection::Clipboard), true;
  if (vk == VK_BACKSPACE) {
    if (!v.query.empty()) SetQuery(v, v.query.substr(0, utf8::Previous(v.query, v.query.size())));
    return true;
  }
  bool typed =
      (flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && ch >= 0x20 && ch != 0x7F && (vk == 0 || vk == VK_SPACE);
  if (!typed) return false;
  if (utf8::Count(v.query) < kQueryCharacters) SetQuery(v, v.query + utf8::Encode(ch));
  return true;
}

bool ScrollKey(View& v, USHORT vk) {
  LONG s = v.place.scroll;
  switch (vk) {
    case VK_UP:
      ScrollTo(v, s - LineHeight());
      return true;
    case VK_DOWN:
      ScrollTo(v, s + LineHeight());
      return true;
    case VK_PAGEUP:
      ScrollTo(v, s - PageHeight(v));
      return true;
    case VK_PAGEDOWN:
      ScrollTo(v, s + PageHeight(v));
      return true;
    case VK_HOME:
      ScrollTo(v, 0);
      return true;
    case VK_END:
      ScrollTo(v, MaxScroll(v));
      return true;
  }
  return false;
}

MRESULT Press(View& v, LONG x, LONG y) {
  int index = -1;
  Part part = PartAt(v, x, y, &index);
  v.pressed = part;
  v.pressedButton = part == Part::kButton ? index : -1;
  v.pressedLink = part == Part::kPage ? index : -1;
  WinSetCapture(HWND_DESKTOP, v.client);
  switch (part) {
    case Part::kArrowUp:
      ScrollTo(v, v.place.scroll - LineHeight());
      break;
    case Part::kArrowDown:
      ScrollTo(v, v.place.scroll + LineHeight());
      break;
    case Part::kTrackAbove:
      ScrollTo(v, v.place.scroll - PageHeight(v));
      break;
    case Part::kTrackBelow:
      ScrollTo(v, v.place.scroll + PageHeight(v));
      break;
    case Part::kThumb:
      v.dragStartY = y, v.dragStartScroll = v.place.scroll;
      break;
    case Part::kField:
      v.fieldFocus = true, v.focusLink = -1;
      break;
    case Part::kPage:
      if (index < 0) StartSelection(v, y);
      break;
    default:
      break;
  }
  WinInvalidateRect(v.client, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

void Drag(View& v, LONG y) {
  RECTL bar = ScrollBarRect(v), thumb = ThumbRect(v);
  LONG room = (bar.yTop - bar.yBottom - 2 * ScrollBarWidth()) - (thumb.yTop - thumb.yBottom);
  if (room <= 0) return;
  ScrollTo(v, v.dragStartScroll + static_cast<LONG>(int64_t{v.dragStartY - y} * MaxScroll(v) / room));
}

MRESULT Release(View& v, LONG x, LONG y) {
  int index = -1;
  Part part = PartAt(v, x, y, &index);
  Part was = v.pressed;
  int button = v.pressedButton, link = v.pressedLink;
  v.pressed = Part::kNone;
  v.pressedButton = v.pressedLink = -1;
  EndSelection(v);
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  WinInvalidateRect(v.client, nullptr, FALSE);
  if (was == Part::kButton && part == Part::kButton && index == button) RunCommand(v, kToolButtons[button].command);
  if (was == Part::kPage && part == Part::kPage && index == link && link >= 0) Follow(v, link);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT ViewMouse(View& v, ULONG msg, MPARAM mp1) {
  int index = -1;
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return Press(v, x, y);
    case WM_BUTTON1UP:
      return Release(v, x, y);
    case WM_BUTTON3DOWN:
      if (PartAt(v, x, y, &index) == Part::kField) {
        v.fieldFocus = true, v.focusLink = -1;
        PasteIntoField(v, driver::Selection::Primary);
        WinInvalidateRect(v.client, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (v.pressed == Part::kThumb) Drag(v, y);
      ExtendSelection(v, y);
      return WinDefWindowProc(v.client, msg, mp1, MPVOID);
  }
  return 0;
}

bool ViewKey(View& v, USHORT flags, USHORT ch, USHORT vk) {
  if (flags & KC_KEYUP) return false;
  if (!(flags & KC_VIRTUALKEY)) vk = 0;
  bool alt = flags & KC_ALT;
  if (vk == VK_ESC) return RunCommand(v, kCmdClose), true;
  if (vk == VK_TAB || vk == VK_BACKTAB) return MoveFocus(v, vk == VK_BACKTAB), true;
  if (alt && (vk == VK_LEFT || vk == VK_RIGHT)) return RunCommand(v, vk == VK_LEFT ? kCmdBack : kCmdForward), true;
  if (vk == VK_NEWLINE || vk == VK_ENTER) return Follow(v, v.fieldFocus ? -1 : v.focusLink), true;
  if ((flags & KC_CTRL) && (flags & KC_CHAR) && (ch == 'c' || ch == 'C')) return CopyPage(v), true;
  if (v.fieldFocus && FieldKey(v, flags, ch, vk)) return true;
  if (vk == VK_BACKSPACE) return RunCommand(v, kCmdBack), true;
  if (alt) return false;
  return ScrollKey(v, vk);
}

}  // namespace help
