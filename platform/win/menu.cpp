// Menus: the menu bar (WC_MENU, items from the resources) and pull-downs,
// each pull-down a top-level window of its own. One menu is active at a
// time; while it is, a press outside it closes it and every key goes to it:
// arrows move, Enter chooses, Esc steps back, a letter picks its mnemonic.
// A chosen item is posted to the frame's client as WM_COMMAND (WM_SYSCOMMAND
// to the frame for the system menu), mp2 CMDSRC_MENU and whether the pointer
// chose it. Supported item styles: MIS_TEXT, MIS_SUBMENU (one level below
// the bar), MIS_SEPARATOR, MIS_SYSCOMMAND, MIS_HELP; attributes MIA_DISABLED
// and MIA_CHECKED. Bitmap and owner-drawn items are not supported. F1 on a
// highlighted item goes to the help manager (helphooks.h).
#include <cctype>

#include "core.h"
#include "draw.h"
#include "frame.h"
#include "helphooks.h"
#include "menu.h"
#include "resource.h"
#include "testing.h"

namespace win {
namespace {

LONG BarPad() { return Scaled(8); }        // left and right of a bar item's text
LONG PullPad() { return Scaled(16); }      // left and right of a pull-down item's text
LONG SeparatorRow() { return Scaled(8); }  // height of a separator row

struct BarData : WindowData {
  res::Menu menu;
  // The highlighted item, -1 for none. PaintBar shows it while the bar is also mm.source.
  int hot = -1;
};

struct PullData : WindowData {
  // A copy of the opened submenu, so the rows do not depend on the item list they came from.
  std::vector<res::MenuItem> items;
  int hot = -1;
};

// The state shared by the bar, the pull-down and the system menu. A nonzero source is what makes a
// menu active; pull may still be 0 then, when the bar is highlighted from the keyboard with
// nothing open. For the system menu, open stays -1.
struct MenuMode {
  HWND source = 0;  // the menu bar or the system menu button
  HWND frame = 0;
  HWND pull = 0;
  int open = -1;  // bar item whose pull-down is open
  bool system = false;
};
MenuMode mm;

bool Selectable(const res::MenuItem& it) {
  return !(it.style & MIS_SEPARATOR) && !(it.attribute & MIA_DISABLED) && !(it.style & MIS_STATIC);
}

LONG RowHeight(const res::MenuItem& it) {
  return (it.style & MIS_SEPARATOR) ? SeparatorRow() : gpi::SystemFont().height + Scaled(6);
}

// Works for a bar and for a system menu button alike; null when the source is gone or does not
// belong to a frame.
Window* FrameOfSource(HWND source) {
  Window* s = Find(source);
  Window* f = s ? Find(s->owner ? s->owner : s->parent) : nullptr;
  return IsFrame(f) ? f : nullptr;
}

BarData* Bar(HWND bar) {
  Window* w = Find(bar);
  // The window procedure is compared before the data is cast, as mm.source may also be the system
  // menu button, whose data is of another type. Callers use the null result to tell the two apart.
  return w && w->proc == MenuProc ? DataOf<BarData>(w) : nullptr;
}

PullData* Pull(HWND pull) {
  Window* w = Find(pull);
  return w && w->proc == PullDownProc ? DataOf<PullData>(w) : nullptr;
}

void Repaint(HWND hwnd) { InvalidateWindow(Find(hwnd), nullptr, false); }

// ---- opening and closing

void DestroyPull() {
  // The handle is taken out of mm before the window is destroyed, so code run during the
  // destruction finds no pull-down. source and frame are kept: the bar stays active after this,
  // and CloseMenus does the rest.
  HWND pull = mm.pull;
  mm.pull = 0;
  mm.open = -1;
  if (!pull) return;
  WinDestroyWindow(pull);
  // The pull-down had the keyboard; the desktop may not hand it back.
  Window* top = TopLevelOf(Find(mm.frame));
  if (top && top->native) D().raise_window(top->hwnd);
}

LONG PullWidth(const std::vector<res::MenuItem>& items) {
  LONG w = 0;
  for (const auto& it : items) w = std::max(w, TextWidthOf(it.text));
  // Adds the padding and the bevel on both sides. At scale 1, with LinesWidth(2) equal to 2, a
  // widest text of 80 gives 80 + 32 + 4 = 116.
  return w + 2 * PullPad() + 2 * LinesWidth(2);
}

LONG PullHeight(const std::vector<res::MenuItem>& items) {
  LONG h = 2 * LinesWidth(2);  // the bevel above and below the rows
  for (const auto& it : items) h += RowHeight(it);
  return h;
}

int FirstSelectable(const std::vector<res::MenuItem>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (Selectable(items[i])) return static_cast<int>(i);
  }
  return -1;
}

// A pull-down's place on the screen when its top-left corner is at (x, top).
RECTL PullRect(const std::vector<res::MenuItem>& items, LONG x, LONG top, LONG minWidth) {
  // minWidth keeps a pull-down at least as wide as the bar item it hangs from.
  LONG cx = std::max(PullWidth(items), minWidth), cy = PullHeight(items);
  LONG y = top - cy;
  // y grows upward, so a negative y means there is no room below. The menu then goes above the
  // bar: with a screen height of 600, top 100, a bar height of 20 and cy 200, y is -100 and
  // becomes 120. The minimum keeps its upper edge on the screen.
  if (y < 0) y = std::min<LONG>(top + MenuBarHeight(), ScreenHeight() - cy);
  // The limit at 0 is applied last, so a menu wider than the screen keeps its left edge visible.
  x = std::max<LONG>(0, std::min<LONG>(x, ScreenWidth() - cx));
  y = std::max<LONG>(y, 0);
  return RECTL{x, y, x + cx, y + cy};
}

// Opens a pull-down whose top-left corner is at (x, top) on the screen.
void OpenPull(const std::vector<res::MenuItem>& items, LONG x, LONG top, LONG minWidth, bool keyboard) {
  RECTL r = PullRect(items, x, top, minWidth);
  // mm.source becomes the owner, so Begin must have run before this.
  HWND pull = WinCreateWindow(HWND_DESKTOP, kPullDownClass, "", 0, r.xLeft, r.yBottom, r.xRight - r.xLeft,
                              r.yTop - r.yBottom, mm.source, HWND_TOP, 0, nullptr, nullptr);
  if (!pull) return;
  PullData* d = Pull(pull);
  // The rows are filled in after creation but before the window is shown, so the first painting
  // finds them.
  d->items = items;
  // Opened by the pointer, the menu has no highlight until the pointer reaches a row.
  d->hot = keyboard ? FirstSelectable(items) : -1;
  mm.pull = pull;
  WinShowWindow(pull, TRUE);
  D().raise_window(pull);
}

void Begin(HWND source, bool system) {
  // A menu of another source is closed first, which resets mm. With the same source, an open
  // pull-down is left alone, and the callers that open another one call DestroyPull themselves.
  if (mm.source && mm.source != source) CloseMenus();
  Window* frame = FrameOfSource(source);
  mm.source = source;
  mm.frame = frame ? frame->hwnd : 0;
  mm.system = system;
}

void OpenBarItem(HWND bar, int i, bool keyboard);

void Choose(const res::MenuItem& item, bool byPointer) {
  // Both values are read before CloseMenus resets mm. The item itself must outlive the closing
  // too, so callers that take it from a pull-down pass a copy.
  HWND frame = mm.frame;
  bool system = mm.system;
  CloseMenus();
  // A disabled item still closes the menu but posts nothing.
  if (!Selectable(item) || !Find(frame)) return;
  MPARAM mp1 = MPFROMSHORT(item.id), mp2 = MPFROM2SHORT(CMDSRC_MENU, byPointer ? TRUE : FALSE);
  // System commands go to the frame itself; help and ordinary commands go to what CommandTarget
  // names for it.
  if (system || (item.style & MIS_SYSCOMMAND)) {
    WinPostMsg(frame, WM_SYSCOMMAND, mp1, mp2);
  } else if (item.style & MIS_HELP) {
    WinPostMsg(CommandTarget(frame), WM_HELP, mp1, mp2);
  } else {
    WinPostMsg(CommandTarget(frame), WM_COMMAND, mp1, mp2);
  }
}

// ---- the bar

RECTL BarItemRect(HWND bar, int i) {
  Window* w = Find(bar);
  BarData* d = Bar(bar);
  LONG x = Scaled(2);
  // Items stand side by side, so an item's left edge is the sum of the widths before it. At scale
  // 1, texts 30 and 40 wide give 2 to 48 and 48 to 104. The index isn't checked here; callers must
  // pass a valid one.
  for (int k = 0; k < i; ++k) x += TextWidthOf(d->menu.items[k].text) + 2 * BarPad();
  return RECTL{x, LinesWidth(1), x + TextWidthOf(d->menu.items[i].text) + 2 * BarPad(), w->cy - LinesWidth(1)};
}

int BarItemAt(HWND bar, LONG x, LONG y) {
  BarData* d = Bar(bar);
  for (size_t i = 0; d && i < d->menu.items.size(); ++i) {
    if (Contains(BarItemRect(bar, static_cast<int>(i)), x, y)) return static_cast<int>(i);
  }
  return -1;
}

void SetBarHot(HWND bar, int i) {
  BarData* d = Bar(bar);
  // An unchanged highlight returns early and saves the repaint.
  if (!d || d->hot == i) return;
  d->hot = i;
  Repaint(bar);
}

void OpenBarItem(HWND bar, int i, bool keyboard) {
  BarData* d = Bar(bar);
  if (!d || i < 0 || i >= static_cast<int>(d->menu.items.size())) return;
  Begin(bar, false);
  // Must come after Begin, which sets the frame that DestroyPull raises, and before mm.open is
  // set, which DestroyPull clears.
  DestroyPull();
  SetBarHot(bar, i);
  const res::MenuItem& item = d->menu.items[i];
  if (item.submenu.empty()) {
    // From the keyboard, an item without a submenu is highlighted and not chosen, so the arrow
    // keys can pass over it without sending its command.
    if (!keyboard) Choose(item, true);
    return;
  }
  RECTL r = BarItemRect(bar, i);
  POINTL o = ScreenOrigin(Find(bar));
  mm.open = i;
  // o.y is the bar's bottom edge, as y grows upward, so the pull-down hangs directly below the
  // bar.
  OpenPull(item.submenu, o.x + r.xLeft, o.y, r.xRight - r.xLeft, keyboard);
}

void SetEnabled(std::vector<res::MenuItem>& items, USHORT id, bool enabled) {
  for (res::MenuItem& it : items) {
    // There is no stop at the first match: items sharing an id change together, at whatever depth
    // they are.
    if (it.id == id) it.attribute = enabled ? it.attribute & ~MIA_DISABLED : it.attribute | MIA_DISABLED;
    SetEnabled(it.submenu, id, enabled);
  }
}

void EnterBarKeyboard(HWND bar) {
  // Setting the source makes MenuActive true, and from then on KeyEvent offers the keys to MenuKey
  // first.
  Begin(bar, false);
  SetBarHot(bar, 0);
}

void PaintBar(HWND hwnd) {
  RECTL u;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &u);
  Window* w = Find(hwnd);
  BarData* d = Bar(hwnd);
  Fill(hps, RECTL{0, 0, w->cx, w->cy}, CLR_PALEGRAY);
  Fill(hps, RECTL{0, 0, w->cx, LinesWidth(1)}, CLR_DARKGRAY);
  for (size_t i = 0; i < d->menu.items.size(); ++i) {
    const res::MenuItem& it = d->menu.items[i];
    RECTL r = BarItemRect(hwnd, static_cast<int>(i));
    bool hot = static_cast<int>(i) == d->hot && mm.source == hwnd;
    if (hot) Fill(hps, r, CLR_DARKBLUE);
    LONG color = (it.attribute & MIA_DISABLED) ? CLR_DARKGRAY : hot ? CLR_WHITE : CLR_BLACK;
    Text(hps, it.text, r, color, DT_CENTER | DT_VCENTER);
  }
  WinEndPaint(hps);
}

MRESULT BarMouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  int i = BarItemAt(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    if (i < 0) {
      CloseMenus();
    } else if (mm.source == hwnd && mm.open == i) {
      CloseMenus();
    } else {
      OpenBarItem(hwnd, i, false);
    }
  } else if (msg == WM_MOUSEMOVE && mm.source == hwnd && mm.pull && i >= 0 && i != mm.open) {
    // With a pull-down open, the pointer switches menus as it moves along the bar. The comparison
    // with mm.open keeps moves within one item from rebuilding its pull-down each time.
    OpenBarItem(hwnd, i, false);
  }
  if (msg == WM_MOUSEMOVE) return WinDefWindowProc(hwnd, msg, mp1, MPVOID);
  return MRFROMLONG(TRUE);
}

// ---- the pull-down

RECTL RowRect(HWND pull, int i) {
  Window* w = Find(pull);
  PullData* d = Pull(pull);
  // Rows stack downward from below the top bevel. With cy 100, a bevel of 2 and rows of 20, row 0
  // covers y 78 to 98 and row 1 covers 58 to 78.
  LONG top = w->cy - LinesWidth(2);
  for (int k = 0; k < i; ++k) top -= RowHeight(d->items[k]);
  return RECTL{LinesWidth(2), top - RowHeight(d->items[i]), w->cx - LinesWidth(2), top};
}

int RowAt(HWND pull, LONG x, LONG y) {
  PullData* d = Pull(pull);
  for (size_t i = 0; d && i < d->items.size(); ++i) {
    if (Contains(RowRect(pull, static_cast<int>(i)), x, y)) return static_cast<int>(i);
  }
  return -1;
}

void CheckMark(HPS hps, RECTL r, LONG color) {
  // Drawn on the 96-dpi grid, each pel a square of the scale.
  const LONG s = LinesWidth(1);
  LONG x = r.xLeft + Scaled(4), y = (r.yBottom + r.yTop) / 2;
  // Takes grid positions, not pels of the screen, so the mark keeps its shape at any scale.
  auto pel = [&](LONG gx, LONG gy) {
    Fill(hps, RECTL{x + gx * s, y + gy * s, x + (gx + 1) * s, y + (gy + 1) * s}, color);
  };
  // The short stroke falls to the right: columns 0 to 2, each three squares tall, with the lowest
  // square at 0, -1 and -2.
  for (LONG k = 0; k < 3; ++k)
    for (LONG j = 0; j <= 2; ++j) pel(k, j - k);
  // The long stroke rises from there: columns 3 to 7, the lowest square going from -2 to 2.
  for (LONG k = 0; k < 5; ++k)
    for (LONG j = 0; j <= 2; ++j) pel(3 + k, j - 2 + k);
}

void PaintRow(HPS hps, HWND pull, const res::MenuItem& it, int i, bool hot) {
  RECTL r = RowRect(pull, i);
  if (it.style & MIS_SEPARATOR) {
    LONG y = (r.yBottom + r.yTop) / 2;
    const LONG s = LinesWidth(1);
    Fill(hps, RECTL{r.xLeft + Scaled(2), y, r.xRight - Scaled(2), y + s}, CLR_DARKGRAY);
    // The white line lies directly under the dark one, which makes the separator look engraved.
    Fill(hps, RECTL{r.xLeft + Scaled(2), y - s, r.xRight - Scaled(2), y}, CLR_WHITE);
    return;
  }
  if (hot) Fill(hps, r, CLR_DARKBLUE);
  LONG color = (it.attribute & MIA_DISABLED) ? CLR_DARKGRAY : hot ? CLR_WHITE : CLR_BLACK;
  if (it.attribute & MIA_CHECKED) CheckMark(hps, r, color);
  // The text starts after the left padding, which is also the room of the check mark: at scale 1
  // the mark takes 4 to 12 of the 16 pels.
  Text(hps, it.text, RECTL{r.xLeft + PullPad(), r.yBottom, r.xRight - PullPad(), r.yTop}, color, DT_LEFT | DT_VCENTER);
}

void PaintPull(HWND hwnd) {
  RECTL u;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &u);
  Window* w = Find(hwnd);
  PullData* d = Pull(hwnd);
  RECTL all{0, 0, w->cx, w->cy};
  Fill(hps, all, CLR_PALEGRAY);
  Bevel(hps, all, true);
  for (size_t i = 0; i < d->items.size(); ++i)
    PaintRow(hps, hwnd, d->items[i], static_cast<int>(i), static_cast<int>(i) == d->hot);
  WinEndPaint(hps);
}

void SetPullHot(HWND pull, int i) {
  PullData* d = Pull(pull);
  if (!d || d->hot == i) return;
  d->hot = i;
  Repaint(pull);
}

MRESULT PullMouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  PullData* d = Pull(hwnd);
  int i = RowAt(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  // Separators and disabled rows count as no row: moving onto one clears the highlight, and a
  // release there leaves the menu open.
  bool ok = i >= 0 && Selectable(d->items[i]);
  if (msg == WM_MOUSEMOVE || msg == WM_BUTTON1DOWN) {
    SetPullHot(hwnd, ok ? i : -1);
  } else if (msg == WM_BUTTON1UP && ok) {
    // Copied because Choose destroys the pull-down, and its item list with it, before it reads the
    // item.
    res::MenuItem chosen = d->items[i];
    Choose(chosen, true);
  }
  if (msg == WM_MOUSEMOVE) return WinDefWindowProc(hwnd, msg, mp1, MPVOID);
  return MRFROMLONG(TRUE);
}

// ---- keys

// F1 asks for the help of the highlighted item; the menu closes first.
void ItemHelp(USHORT id) {
  // Read before CloseMenus, which clears mm.frame.
  HWND frame = mm.frame;
  CloseMenus();
  MenuHelpRequested(frame, id);
}

int Step(const std::vector<res::MenuItem>& items, int from, int dir) {
  int n = static_cast<int>(items.size());
  for (int k = 1; k <= n; ++k) {
    // Adding n * 2 keeps the sum positive before the remainder. With three items, Down from 2
    // gives (2 + 1 + 6) % 3 = 0. Without a highlight, Down starts at -1 and reaches 0, while Up
    // starts at 0 and reaches the last item, (0 - 1 + 6) % 3 = 2.
    int i = ((from < 0 ? (dir > 0 ? -1 : 0) : from) + dir * k + n * 2) % n;
    if (Selectable(items[i])) return i;
  }
  // Reached when nothing is selectable or the list is empty. A single selectable item is found
  // again at k = n, so the highlight stays on it.
  return -1;
}

int ByMnemonic(const std::vector<res::MenuItem>& items, char c) {
  for (size_t i = 0; i < items.size(); ++i) {
    // The first match wins and a zero character matches nothing. Disabled items are found too, so
    // a caller that chooses directly must test Selectable.
    if (c && MnemonicOf(items[i].text) == c) return static_cast<int>(i);
  }
  return -1;
}

void BarSideways(int dir) {
  BarData* b = Bar(mm.source);
  if (!b || b->menu.items.empty()) return;
  int n = static_cast<int>(b->menu.items.size());
  // Adding n lets Left wrap around: from item 0 of four, (0 - 1 + 4) % 4 = 3.
  int i = ((b->hot < 0 ? 0 : b->hot) + dir + n) % n;
  if (mm.pull) {
    // The neighbour's pull-down opens in place of the current one. If the neighbour has no
    // submenu, the bar is left without a pull-down and further arrows just move the highlight.
    OpenBarItem(mm.source, i, true);
  } else {
    SetBarHot(mm.source, i);
  }
}

bool PullKey(uint32_t key, char letter) {
  // d is used untested, so a pull-down must be open; MenuKey checks that before calling. Each path
  // answers true, which keeps the key from the focus window.
  PullData* d = Pull(mm.pull);
  switch (key) {
    case driver::KeyUp:
    case driver::KeyDown:
      SetPullHot(mm.pull, Step(d->items, d->hot, key == driver::KeyDown ? 1 : -1));
      return true;
    case driver::KeyEnter:
    case driver::KeySpace:
      if (d->hot >= 0) {
        res::MenuItem chosen = d->items[d->hot];
        Choose(chosen, false);
      }
      return true;
    case driver::KeyF1:
      if (d->hot >= 0) ItemHelp(d->items[d->hot].id);
      return true;
    case driver::KeyEscape:
      // The system menu has no bar to step back to, so Esc ends it. Under a bar, just the
      // pull-down goes, and the bar keeps its highlight for the next key.
      if (mm.system) {
        CloseMenus();
      } else {
        DestroyPull();
      }
      return true;
    default: {
      int i = ByMnemonic(d->items, letter);
      if (i >= 0 && Selectable(d->items[i])) {
        res::MenuItem chosen = d->items[i];
        Choose(chosen, false);
      }
      return true;
    }
  }
}

bool BarKey(uint32_t key, char letter) {
  BarData* b = Bar(mm.source);
  // The source is not a menu bar, so there is nothing to move in: the menu ends and the key is
  // used up.
  if (!b) return CloseMenus(), true;
  switch (key) {
    case driver::KeyDown:
    case driver::KeyEnter:
      OpenBarItem(mm.source, b->hot < 0 ? 0 : b->hot, true);
      return true;
    case driver::KeyEscape:
      CloseMenus();
      return true;
    case driver::KeyF1:
      if (b->hot >= 0) ItemHelp(b->menu.items[b->hot].id);
      return true;
    default: {
      int i = ByMnemonic(b->menu.items, letter);
      if (i >= 0) OpenBarItem(mm.source, i, true);
      return true;
    }
  }
}

}  // namespace

bool MenuActive() { return mm.source != 0; }

// The test for 0 matters: mm.source and mm.pull are 0 when unused, and a null handle would
// otherwise count as a menu's window.
bool MenuOwnsWindow(HWND hwnd) { return hwnd && (hwnd == mm.source || hwnd == mm.pull); }

HWND MenuPullDown() { return mm.pull; }

void CloseMenus() {
  // The source is kept for the repaint below, since mm is reset. DestroyPull has to run before the
  // reset because it reads mm.pull and mm.frame.
  HWND source = mm.source;
  DestroyPull();
  mm = MenuMode{};
  // Bar is null for the system menu button, which has no highlight to clear; it is still repainted
  // so that it no longer looks sunken.
  if (BarData* b = Bar(source)) b->hot = -1;
  if (source) Repaint(source);
}

bool MenuKey(const driver::Event& e) {
  if (!MenuActive()) return false;
  // The source window is gone. Answering false lets KeyEvent deliver the key to the focus window
  // as usual.
  if (!Find(mm.source)) return CloseMenus(), false;
  if (e.type == driver::EventType::KeyUp) {
    // A tap of Alt alone leaves the menu. Other releases are swallowed, as their presses belonged
    // to the menu.
    if (e.key == driver::KeyAlt && LoneAltReleased()) CloseMenus();
    return true;
  }
  // Mnemonics are ASCII letters.
  char letter = e.key < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(e.key))) : 0;
  if (e.key == driver::KeyF10) return CloseMenus(), true;
  if (!mm.system && (e.key == driver::KeyLeft || e.key == driver::KeyRight)) {
    BarSideways(e.key == driver::KeyRight ? 1 : -1);
    return true;
  }
  // With a bar's pull-down open, a plain letter picks a row in it, while Alt with a letter goes to
  // BarKey and can open another bar item. In the system menu both go to the pull-down.
  if (mm.pull && !(letter && (e.mods & driver::ModAlt) && !mm.system)) return PullKey(e.key, letter);
  // The system menu is active without a pull-down, for example because the window could not be
  // created.
  if (mm.system) return CloseMenus(), true;
  return BarKey(e.key, letter);
}

bool FrameMenuKey(HWND frame, USHORT flags, USHORT ch, USHORT vk) {
  Window* f = Find(frame);
  Window* bar = ChildWithId(f, FID_MENU);
  // A hidden bar is treated as absent, so its keys stay unused.
  if (bar && !IsVisible(bar)) bar = nullptr;
  if (flags & KC_KEYUP) {
    // The bar is entered on the release of Alt, not on the press, because Alt may turn out to be
    // the start of a combination such as Alt with a letter.
    if (vk == VK_ALT && LoneAltReleased() && bar) return EnterBarKeyboard(bar->hwnd), true;
    return false;
  }
  if (vk == VK_F10 && bar) return EnterBarKeyboard(bar->hwnd), true;
  if (!(flags & KC_ALT) || !(flags & KC_CHAR)) return false;
  char c = static_cast<char>(std::tolower(ch & 0xff));
  if (c == ' ') {
    Window* sys = ChildWithId(f, FID_SYSMENU);
    if (sys && IsVisible(sys)) OpenSystemMenu(sys->hwnd);
    // The key counts as used whenever the frame has a system menu button, even a hidden one that
    // opens nothing.
    return sys != nullptr;
  }
  if (!bar) return false;
  int i = ByMnemonic(Bar(bar->hwnd)->menu.items, c);
  if (i < 0) return false;
  OpenBarItem(bar->hwnd, i, true);
  return true;
}

void PlacePullDownAgain() {
  PullData* d = Pull(mm.pull);
  Window* source = Find(mm.source);
  if (!d || !source) return;
  POINTL o = ScreenOrigin(source);
  // Computed anew from the current text widths, scale and screen size. This first result serves
  // the system menu; a bar item replaces it below with its own left edge and minimum width.
  RECTL r = PullRect(d->items, o.x, o.y, 0);
  if (mm.open >= 0 && Bar(mm.source)) {
    RECTL item = BarItemRect(mm.source, mm.open);
    r = PullRect(d->items, o.x + item.xLeft, o.y, item.xRight - item.xLeft);
  }
  WinSetWindowPos(mm.pull, HWND_TOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
  Repaint(mm.pull);
}

void OpenSystemMenu(HWND button) {
  Window* b = Find(button);
  Window* frame = FrameOfSource(button);
  if (!b || !frame) return;
  FrameData* f = DataOf<FrameData>(frame);
  // True in either state: it enables Restore and disables Size.
  bool minmax = frame->minimized || frame->maximized;
  auto item = [](const char* text, USHORT id, bool enabled) {
    res::MenuItem it;
    it.text = text;
    it.style = MIS_TEXT | MIS_SYSCOMMAND;
    it.attribute = enabled ? 0 : MIA_DISABLED;
    it.id = id;
    return it;
  };
  res::MenuItem separator;
  separator.style = MIS_SEPARATOR;
  separator.id = 0xffff;
  std::vector<res::MenuItem> items = {
      item("~Restore", SC_RESTORE, minmax),
      item("~Move", SC_MOVE, f->moveable && !frame->maximized),
      item("~Size", SC_SIZE, (f->flags & FCF_SIZEBORDER) && !minmax),
      item("Mi~nimize", SC_MINIMIZE, (f->flags & FCF_MINBUTTON) && !frame->minimized),
      item("Ma~ximize", SC_MAXIMIZE, (f->flags & FCF_MAXBUTTON) && !frame->maximized),
      separator,
      item("~Close", SC_CLOSE, true),
  };
  // Begin records the button as source, which OpenPull needs as owner and PaintSysMenu reads to
  // draw the button sunken.
  Begin(button, true);
  DestroyPull();
  POINTL o = ScreenOrigin(b);
  // Opened as from the keyboard, so the first enabled item is highlighted: on a moveable frame in
  // its normal state that is Move, since Restore is disabled.
  OpenPull(items, o.x, o.y, 0, true);
  Repaint(button);
}

MRESULT MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      // The bar keeps its own copy of the menu passed at creation; without one it stays empty.
      if (auto* m = static_cast<const res::Menu*>(PVOIDFROMMP(mp1))) DataOf<BarData>(Find(hwnd))->menu = *m;
      return 0;
    case WM_PAINT:
      PaintBar(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_MOUSEMOVE:
      return BarMouse(hwnd, msg, mp1);
    case WM_DESTROY:
      // A bar destroyed while its menu is active ends the menu, so mm does not keep the handle of
      // a dead window.
      if (mm.source == hwnd) CloseMenus();
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT PullDownProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      PaintPull(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      return PullMouse(hwnd, msg, mp1);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

bool MenuItemRectOf(HWND hwnd, ULONG index, RECTL* r) {
  // The index is checked here because BarItemRect and RowRect do not check it. When neither kind
  // of menu matches, r is left untouched.
  if (BarData* b = Bar(hwnd); b && index < b->menu.items.size()) return *r = BarItemRect(hwnd, index), true;
  if (PullData* p = Pull(hwnd); p && index < p->items.size()) return *r = RowRect(hwnd, index), true;
  return false;
}

void EnableMenuItem(HWND bar, USHORT id, bool enabled) {
  // Changes the bar's own items. A pull-down already open shows its copy, so it takes up the
  // change when it is next opened.
  if (BarData* d = Bar(bar)) SetEnabled(d->menu.items, id, enabled);
}

namespace testing {
HWND OpenPullDown() { return mm.pull; }
bool ItemRect(HWND menuOrPullDown, ULONG index, RECTL* r) { return MenuItemRectOf(menuOrPullDown, index, r); }
}  // namespace testing

}  // namespace win
