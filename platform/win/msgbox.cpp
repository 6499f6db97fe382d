// WinMessageBox: a frame with a title bar (moveable with MB_MOVEABLE) and a
// client that draws the icon, the wrapped text and the push buttons itself.
// Button sets: MB_OK, MB_OKCANCEL, MB_RETRYCANCEL, MB_ABORTRETRYIGNORE,
// MB_YESNO, MB_YESNOCANCEL, MB_CANCEL, MB_ENTER, MB_ENTERCANCEL, plus a Help
// button with MB_HELP (it posts WM_HELP to the owner; the box stays).
// Icons: information, error, warning, query. The box is modal over its
// owner's top-level window, which is disabled while the box runs its own
// loop; the other windows' timers and paints go on. Enter presses the
// default button (arrows and Tab move it), Esc answers Cancel where there
// is one, a letter presses the button it underlines.
#include <cctype>

#include "core.h"
#include "draw.h"
#include "frame.h"
#include "testing.h"

namespace win {
namespace {

// A tilde in a label marks the letter after it as the mnemonic; Key matches typed letters against
// it through MnemonicOf.
struct ButtonKind {
  ULONG id;
  const char* label;
};
constexpr ButtonKind kOk{MBID_OK, "OK"}, kCancel{MBID_CANCEL, "Cancel"}, kRetry{MBID_RETRY, "~Retry"},
    kAbort{MBID_ABORT, "~Abort"}, kIgnore{MBID_IGNORE, "~Ignore"}, kYes{MBID_YES, "~Yes"}, kNo{MBID_NO, "~No"},
    kEnter{MBID_ENTER, "Enter"}, kHelp{MBID_HELP, "Help"};

// The button sets by the low bits of the style.
struct ButtonSet {
  ULONG style;
  std::vector<ButtonKind> buttons;
};
// The order within a set is the order on screen from left to right, and the default button's index
// from the style counts along it.
const ButtonSet kButtonSets[] = {
    {MB_OK, {kOk}},
    {MB_OKCANCEL, {kOk, kCancel}},
    {MB_RETRYCANCEL, {kRetry, kCancel}},
    {MB_ABORTRETRYIGNORE, {kAbort, kRetry, kIgnore}},
    {MB_YESNO, {kYes, kNo}},
    {MB_YESNOCANCEL, {kYes, kNo, kCancel}},
    {MB_CANCEL, {kCancel}},
    {MB_ENTER, {kEnter}},
    {MB_ENTERCANCEL, {kEnter, kCancel}},
};

// These are functions rather than constants because the scale can change while a box is open.
// LayOut and Paint both call them, so what is drawn matches what was laid out.
LONG Margin() { return Scaled(12); }
LONG Gap() { return Scaled(8); }
LONG IconSize() { return Scaled(32); }

// The rectangle is in client coordinates and stays empty until LayOut fills it.
struct Button {
  ULONG id;
  std::string label;
  RECTL rect;
};

// Lives with the client window. InitBox fills it from the caller's arguments during WM_CREATE,
// LayOut adds the lines and button rectangles, and WinMessageBox reads done and result from it
// until the frame is destroyed.
struct BoxData : WindowData {
  ULONG style = 0;
  HWND owner = 0;
  std::string text, caption;  // kept to lay the box out again at a new scale
  std::vector<std::string> lines;
  std::vector<Button> buttons;
  // An index into buttons that must stay in range, since Enter uses it unchecked. InitBox and the
  // modulo in Key keep it so.
  int focus = 0;     // the default button; Enter presses it
  int pressed = -1;  // held down by the pointer
  // The button where the press began, or -1. It stays set while the pointer slides off, when
  // pressed falls back to -1, so sliding back shows the button pressed again.
  int down = -1;
  bool done = false;
  ULONG result = MBID_ERROR;
};

std::function<void(HWND)> shownHook;
std::function<ULONG(const testing::MessageBoxCall&)> answerHook;
// The frame of the innermost running box. Boxes can nest, so WinMessageBox saves the outer value
// and puts it back at the end.
HWND currentBox = 0;

// ---- layout

std::vector<std::string> Wrap(const std::string& text, LONG width) {
  // Splits at line feeds, then fills each line with words as far as they fit. Empty text still
  // gives one empty line, and "a\n" gives two, "a" and an empty one.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    std::string line;
    size_t i = 0;
    // Each space ends a word, so two spaces in a row yield an empty word and both survive inside a
    // line. Spaces at the start of a paragraph vanish, because an empty line takes the next word
    // without a space before it.
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      std::string tryLine = line.empty() ? word : line + " " + word;
      // A word wider than the limit gets a line of its own and is not broken. The check for an
      // empty line keeps a blank line from being pushed ahead of it; LayOut then widens the box to
      // the widest line.
      if (!line.empty() && gpi::TextWidth(tryLine.data(), static_cast<int32_t>(tryLine.size())) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = tryLine;
      }
      if (sp == std::string::npos) break;
      i = sp + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

LONG WidestLine(const std::vector<std::string>& lines) {
  LONG w = 0;
  for (const auto& l : lines) w = std::max<LONG>(w, gpi::TextWidth(l.data(), static_cast<int32_t>(l.size())));
  return w;
}

bool HasIcon(ULONG style) { return (style & 0x00f0) != MB_NOICON; }

const ButtonSet* SetOf(ULONG style) {
  for (const auto& s : kButtonSets) {
    // The low four bits must match exactly. InitBox dereferences the answer without a test, so
    // WinMessageBox has to turn down unknown styles before it creates a window.
    if (s.style == (style & 0x000f)) return &s;
  }
  return nullptr;
}

// Lays the box out and answers the client size.
SIZEL LayOut(BoxData* d, const std::string& text, const std::string& caption) {
  // Needs d->style and d->buttons, so WM_CREATE must have run. Text wraps at fifty average
  // characters or 200 scaled units, whichever is wider.
  const gpi::FontInfo& font = gpi::SystemFont();
  LONG wrap = std::max<LONG>(font.aveCharWidth * 50, Scaled(200));
  d->lines = Wrap(text, wrap);
  LONG textW = WidestLine(d->lines), textH = static_cast<LONG>(d->lines.size()) * font.height;
  LONG iconW = HasIcon(d->style) ? IconSize() + Margin() : 0;
  LONG bh = font.height + Scaled(12), bw = 0;
  // The buttons share one width, that of the widest label plus padding, and at least ten average
  // characters.
  for (const auto& b : d->buttons) bw = std::max<LONG>(bw, TextWidthOf(b.label) + Scaled(24));
  bw = std::max<LONG>(bw, font.aveCharWidth * 10);
  LONG n = static_cast<LONG>(d->buttons.size());
  LONG rowW = n * bw + (n - 1) * Gap();
  // The widest of three things decides: icon with text, button row, or caption with two title bar
  // heights to spare.
  LONG contentW = std::max({iconW + textW, rowW, TextWidthOf(caption) + 2 * TitleBarHeight()});
  LONG cx = contentW + 2 * Margin();
  // Counted from the bottom, where y is 0: margin, button row, margin, the taller of text and
  // icon, margin. Paint starts the text from the top with the same margin.
  LONG cy = Margin() + std::max(textH, HasIcon(d->style) ? IconSize() : 0) + Margin() + bh + Margin();
  // With three buttons 80 wide, gaps of 8 and a client 324 wide, the row takes 256 and starts at
  // 34; the buttons stand at 34, 122 and 210, and the last ends 34 short of the right edge.
  LONG x = (cx - rowW) / 2;
  for (auto& b : d->buttons) {
    b.rect = RECTL{x, Margin(), x + bw, Margin() + bh};
    x += bw + Gap();
  }
  return SIZEL{cx, cy};
}

POINTL CenterOver(HWND owner, SIZEL size) {
  Window* top = TopLevelOf(Find(owner));
  // Without an owner window, or with the desktop as owner, the box is centred on the screen.
  RECTL area{0, 0, ScreenWidth(), ScreenHeight()};
  if (top && owner != HWND_DESKTOP) area = RectOf(top);
  LONG x = area.xLeft + (area.xRight - area.xLeft - size.cx) / 2;
  LONG y = area.yBottom + (area.yTop - area.yBottom - size.cy) / 2;
  // Keeps the box on the screen: 300 wide over an owner from 500 to 700 on a screen 640 wide, x
  // comes to 450 and is pulled back to 340. The outer max wins for a box larger than the screen,
  // which then starts at 0.
  x = std::max<LONG>(0, std::min<LONG>(x, ScreenWidth() - size.cx));
  y = std::max<LONG>(0, std::min<LONG>(y, ScreenHeight() - size.cy));
  return POINTL{x, y};
}

// ---- drawing

void DrawIcon(HPS hps, ULONG style, LONG x, LONG y) {
  // x and y are the lower left corner of the icon's square.
  LONG r = IconSize() / 2, cx = x + r, cy = y + r;
  ULONG kind = style & 0x00f0;
  LONG disc = kind == MB_ICONHAND ? CLR_RED : kind == MB_ICONEXCLAMATION ? CLR_YELLOW : CLR_BLUE;
  Disc(hps, cx, cy, r - LinesWidth(1), disc);
  LONG ink = kind == MB_ICONEXCLAMATION ? CLR_BLACK : CLR_WHITE;
  if (kind == MB_ICONHAND) {
    const LONG arm = Scaled(8), half = Scaled(2);
    // Thickens the cross by drawing both diagonals again at each sideways shift from -half to
    // half, five times when half is 2.
    for (LONG k = -half; k <= half; ++k) {
      LONG before = GpiQueryColor(hps);
      GpiSetColor(hps, ink);
      POINTL a{cx - arm + k, cy - arm}, b{cx + arm + k, cy + arm}, c{cx - arm + k, cy + arm}, e{cx + arm + k, cy - arm};
      GpiMove(hps, &a), GpiLine(hps, &b), GpiMove(hps, &c), GpiLine(hps, &e);
      GpiSetColor(hps, before);
    }
    return;
  }
  if (kind == MB_ICONQUESTION) {
    RECTL t{x, y, x + IconSize(), y + IconSize()};
    WinDrawText(hps, 1, "?", &t, ink, 0, DT_CENTER | DT_VCENTER);
    return;
  }
  // 'i' and '!' as blocks: a stem and a dot, '!' upside down.
  bool bang = kind == MB_ICONEXCLAMATION;
  // Offsets are from the centre with y growing upwards. The stem of 'i' runs from -9 to 3 with its
  // dot from 6 to 10; the stem of '!' runs from -3 to 10 with its dot from -10 to -6.
  LONG stemLow = cy + Scaled(bang ? -3 : -9), stemHigh = cy + Scaled(bang ? 10 : 3);
  LONG dotLow = cy + Scaled(bang ? -10 : 6);
  Fill(hps, RECTL{cx - Scaled(2), stemLow, cx + Scaled(2), stemHigh}, ink);
  Fill(hps, RECTL{cx - Scaled(2), dotLow, cx + Scaled(2), dotLow + Scaled(4)}, ink);
}

void DrawButton(HPS hps, const Button& b, bool isDefault, bool pressed) {
  RECTL r = b.rect;
  Fill(hps, r, CLR_PALEGRAY);
  if (isDefault) {
    Outline(hps, r, CLR_BLACK);
    const LONG t = LinesWidth(1);
    // Moves the bevel inside the black outline, which it would otherwise paint over.
    r = RECTL{r.xLeft + t, r.yBottom + t, r.xRight - t, r.yTop - t};
  }
  Bevel(hps, r, !pressed);
  RECTL t = r;
  const LONG shift = pressed ? Scaled(1) : 0;
  // A pressed label moves right and down; down means subtracting, as y grows upwards.
  t.xLeft += shift, t.xRight += shift, t.yBottom -= shift, t.yTop -= shift;
  Text(hps, b.label, t, CLR_BLACK, DT_CENTER | DT_VCENTER);
}

void Paint(HWND hwnd) {
  RECTL u;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &u);
  Window* w = Find(hwnd);
  BoxData* d = DataOf<BoxData>(w);
  Fill(hps, RECTL{0, 0, w->cx, w->cy}, CLR_PALEGRAY);
  const gpi::FontInfo& font = gpi::SystemFont();
  LONG top = w->cy - Margin(), x = Margin();
  if (HasIcon(d->style)) {
    DrawIcon(hps, d->style, x, top - IconSize());
    x += IconSize() + Margin();
  }
  LONG textH = static_cast<LONG>(d->lines.size()) * font.height;
  // Text shorter than the icon is centred beside it: with an icon of 32 and text of 16, the first
  // line starts 8 below the top.
  LONG y = HasIcon(d->style) && textH < IconSize() ? top - (IconSize() - textH) / 2 : top;
  for (const auto& line : d->lines) {
    RECTL r{x, y - font.height, w->cx - Margin(), y};
    WinDrawText(hps, static_cast<LONG>(line.size()), line.c_str(), &r, CLR_BLACK, 0, DT_LEFT | DT_TOP);
    y -= font.height;
  }
  for (size_t i = 0; i < d->buttons.size(); ++i) {
    DrawButton(hps, d->buttons[i], static_cast<int>(i) == d->focus, static_cast<int>(i) == d->pressed);
  }
  WinEndPaint(hps);
}

// ---- answers

void Finish(HWND hwnd, ULONG id) {
  // Records the answer but destroys nothing, so callers may go on using the window. The loop in
  // WinMessageBox sees done and takes the box down.
  BoxData* d = DataOf<BoxData>(Find(hwnd));
  if (id == MBID_HELP) {
    // The owner can be destroyed while the box is up, so it is looked up before the post. Help
    // leaves done unset and the loop runs on.
    if (Find(d->owner)) WinPostMsg(d->owner, WM_HELP, MPVOID, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    return;
  }
  d->result = id;
  d->done = true;
  WinPostMsg(hwnd, WM_NULL, MPVOID, MPVOID);  // ends the box loop's wait
}

int IndexOf(const BoxData* d, ULONG id) {
  for (size_t i = 0; i < d->buttons.size(); ++i) {
    if (d->buttons[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

MRESULT Key(HWND hwnd, USHORT flags, USHORT ch, USHORT vk) {
  Window* w = Find(hwnd);
  BoxData* d = DataOf<BoxData>(w);
  // Releases are swallowed, or each keystroke would act twice.
  if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
  int n = static_cast<int>(d->buttons.size());
  if (vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_SPACE) {
    Finish(hwnd, d->buttons[d->focus].id);
  } else if (vk == VK_ESC) {
    // In a set without Cancel, such as MB_YESNO, Esc does nothing.
    if (IndexOf(d, MBID_CANCEL) >= 0) Finish(hwnd, MBID_CANCEL);
  } else if (vk == VK_RIGHT || vk == VK_DOWN || vk == VK_TAB || vk == VK_LEFT || vk == VK_UP || vk == VK_BACKTAB) {
    bool back = vk == VK_LEFT || vk == VK_UP || vk == VK_BACKTAB;
    // Going back adds n - 1 rather than subtracting 1, so the remainder cannot turn negative: with
    // three buttons, 0 goes to 2.
    d->focus = (d->focus + (back ? n - 1 : 1)) % n;
    InvalidateWindow(w, nullptr, false);
  } else if ((flags & KC_CHAR) && ch) {
    char c = static_cast<char>(std::tolower(ch & 0xff));
    for (const auto& b : d->buttons) {
      if (MnemonicOf(b.label) == c) return Finish(hwnd, b.id), MRFROMLONG(TRUE);
    }
  }
  return MRFROMLONG(TRUE);
}

int ButtonAt(const BoxData* d, LONG x, LONG y) {
  for (size_t i = 0; i < d->buttons.size(); ++i) {
    if (Contains(d->buttons[i].rect, x, y)) return static_cast<int>(i);
  }
  return -1;
}

MRESULT Mouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  Window* w = Find(hwnd);
  BoxData* d = DataOf<BoxData>(w);
  // The casts to SHORT keep the sign: while the mouse is captured, the pointer can be left of or
  // below the client, where coordinates are negative.
  int at = ButtonAt(d, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  int before = d->pressed;
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    d->down = d->pressed = at;
    // The capture brings the release here even when it happens outside the box; without it, down
    // could stay set.
    if (at >= 0) d->focus = at, WinSetCapture(HWND_DESKTOP, hwnd);
  } else if (msg == WM_MOUSEMOVE && d->down >= 0) {
    d->pressed = at == d->down ? at : -1;
  } else if (msg == WM_BUTTON1UP && d->down >= 0) {
    int which = d->down;
    d->down = d->pressed = -1;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    // Letting go anywhere but on the button where the press began answers nothing, though the
    // default has already moved to that button.
    if (at == which) Finish(hwnd, d->buttons[which].id);
  }
  if (before != d->pressed || msg == WM_BUTTON1DOWN) InvalidateWindow(Find(hwnd), nullptr, false);
  if (msg == WM_MOUSEMOVE) return WinDefWindowProc(hwnd, msg, mp1, MPVOID);
  return MRFROMLONG(TRUE);
}

// Carries the arguments of WinMessageBox through WinCreateWindow to InitBox, which copies them
// because the spec lives on the caller's stack.
struct BoxSpec {
  ULONG style;
  HWND owner;
  std::string text;
  std::string caption;
};

SIZEL FrameSizeFor(SIZEL inner) {
  LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  return SIZEL{inner.cx + 2 * b, inner.cy + 2 * b + TitleBarHeight()};
}

HWND CreateBox(const BoxSpec& spec, HWND* client) {
  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_DLGBORDER, 0, 0};
  CreateInternalFrameNext();
  // Created hidden and with no size. The size is known only after the client's WM_CREATE has
  // filled in the buttons and LayOut has measured them; WinMessageBox shows the frame afterwards.
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, spec.caption.c_str(), 0, 0, 0, 0, 0, spec.owner, HWND_TOP, 0,
                               &fcd, nullptr);
  if (!frame) return 0;
  DataOf<FrameData>(Find(frame))->moveable = (spec.style & MB_MOVEABLE) != 0;
  *client = WinCreateWindow(frame, kMessageBoxClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT,
                            const_cast<BoxSpec*>(&spec), nullptr);
  if (!*client) {
    WinDestroyWindow(frame);
    return 0;
  }
  BoxData* d = DataOf<BoxData>(Find(*client));
  SIZEL outer = FrameSizeFor(LayOut(d, spec.text, spec.caption));
  POINTL at = CenterOver(spec.owner, outer);
  WinSetWindowPos(frame, HWND_TOP, at.x, at.y, outer.cx, outer.cy, SWP_MOVE | SWP_SIZE);
  return frame;
}

// At a new scale the box is laid out again and keeps its top-left corner.
void LayOutAgain(HWND client) {
  Window* c = Find(client);
  Window* frame = c ? Find(c->parent) : nullptr;
  if (!frame) return;
  BoxData* d = DataOf<BoxData>(c);
  SIZEL outer = FrameSizeFor(LayOut(d, d->text, d->caption));
  // Windows are placed by their bottom edge, so y must move to hold the top still: at y 100 and
  // height 200, a new height of 260 gives y 40, and the top stays at 300.
  WinSetWindowPos(frame->hwnd, 0, frame->x, frame->y + frame->cy - outer.cy, outer.cx, outer.cy, SWP_MOVE | SWP_SIZE);
  InvalidateWindow(c, nullptr, false);
}

void InitBox(HWND hwnd, const BoxSpec* spec) {
  BoxData* d = DataOf<BoxData>(Find(hwnd));
  d->style = spec->style;
  d->owner = spec->owner;
  d->text = spec->text;
  d->caption = spec->caption;
  for (const auto& k : SetOf(spec->style)->buttons) d->buttons.push_back(Button{k.id, k.label, {}});
  // Help comes last, so it does not shift the indexes of the set's own buttons.
  if (spec->style & MB_HELP) d->buttons.push_back(Button{kHelp.id, kHelp.label, {}});
  // These two bits hold the default button counted from 0. An index past the end falls back to the
  // first button: 0x0200 means the third, which MB_OKCANCEL has only when MB_HELP adds one.
  int def = static_cast<int>((spec->style & 0x0300) >> 8);
  d->focus = def < static_cast<int>(d->buttons.size()) ? def : 0;
}

}  // namespace

MRESULT MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      InitBox(hwnd, static_cast<const BoxSpec*>(PVOIDFROMMP(mp1)));
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_CHAR:
      return Key(hwnd, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      return Mouse(hwnd, msg, mp1);
    // Closing answers Cancel where there is one, or else the sole button. With several buttons and
    // no Cancel, as in MB_YESNO, the box stays open until one is chosen.
    case WM_CLOSE: {
      BoxData* d = DataOf<BoxData>(Find(hwnd));
      if (IndexOf(d, MBID_CANCEL) >= 0) {
        Finish(hwnd, MBID_CANCEL);
      } else if (d->buttons.size() == 1) {
        Finish(hwnd, d->buttons[0].id);
      }
      return 0;
    }
    case WM_HELP:
      return 0;
    case WM_SYSVALUECHANGED:
      LayOutAgain(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND DisableOwnerTopLevel(HWND owner) {
  Window* top = owner == HWND_DESKTOP ? nullptr : TopLevelOf(Find(owner));
  // Answers a handle only when this call did the disabling. A second box over the same owner gets
  // 0, so its end does not enable a window the first box still holds disabled.
  if (!top || (top->style & WS_DISABLED)) return 0;
  WinEnableWindow(top->hwnd, FALSE);
  return top->hwnd;
}

namespace testing {

bool MessageBoxButton(HWND frame, ULONG mbid, RECTL* rectInFrame) {
  Window* client = ChildWithId(Find(frame), FID_CLIENT);
  // Comparing the window procedure shows that the client is a message box's; DataOf<BoxData> would
  // be wrong for another kind of window.
  if (!client || client->proc != MessageBoxProc) return false;
  BoxData* d = DataOf<BoxData>(client);
  int i = IndexOf(d, mbid);
  if (i < 0) return false;
  RECTL r = d->buttons[i].rect;
  *rectInFrame = RECTL{r.xLeft + client->x, r.yBottom + client->y, r.xRight + client->x, r.yTop + client->y};
  return true;
}

HWND CurrentMessageBox() { return Find(currentBox) ? currentBox : 0; }

void OnMessageBoxShown(std::function<void(HWND)> hook) { shownHook = std::move(hook); }

void SetMessageBoxHandler(std::function<ULONG(const MessageBoxCall&)> handler) { answerHook = std::move(handler); }

}  // namespace testing

}  // namespace win

using namespace win;

extern "C" ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                               ULONG flStyle) {
  if (!Initialized()) return SetErrorFor(PMERR_INVALID_HAB), MBID_ERROR;
  // Comes before the answer hook, so a bad style fails the same way under a test handler.
  if (!SetOf(flStyle)) return SetErrorFor(PMERR_INVALID_PARAMETER), MBID_ERROR;
  if (hwndOwner && !Find(hwndOwner)) return SetErrorFor(PMERR_INVALID_HWND), MBID_ERROR;
  // A handler replaces the whole box: no window is created and its return value is the answer.
  if (answerHook) {
    return answerHook(testing::MessageBoxCall{hwndParent, hwndOwner, pszText ? pszText : "",
                                              pszCaption ? pszCaption : "", idWindow, flStyle});
  }
  CloseMenus();
  BoxSpec spec{flStyle, hwndOwner, pszText ? pszText : "", pszCaption ? pszCaption : ""};
  HWND client = 0;
  HWND frame = CreateBox(spec, &client);
  if (!frame) return MBID_ERROR;
  // Done after the box exists, so a failed creation leaves the owner enabled.
  HWND disabled = DisableOwnerTopLevel(hwndOwner);
  HWND previous = ActiveWindow();
  HWND outerBox = currentBox;
  currentBox = frame;
  WinShowWindow(frame, TRUE);
  Activate(frame);
  SetFocusTo(client);
  // Runs before the loop, with the box already shown and given the focus. If the hook answers the
  // box, done is set and the loop is not entered.
  if (shownHook) shownHook(frame);
  bool quit = false;
  // The client is looked up anew on each pass, because any message pumped may destroy it.
  while (Find(client) && !DataOf<BoxData>(Find(client))->done) {
    if (!PumpOne()) {
      quit = true;
      break;
    }
  }
  Window* c = Find(client);
  ULONG result = c && !quit ? DataOf<BoxData>(c)->result : MBID_ERROR;
  // When the pump ends, the answer is Cancel if the box has that button, otherwise MBID_ERROR. A
  // client destroyed from outside gives MBID_ERROR too.
  if (quit && c && IndexOf(DataOf<BoxData>(c), MBID_CANCEL) >= 0) result = MBID_CANCEL;
  // The owner is enabled before the box goes and before the previous window is activated, so that
  // activation does not go to a window still disabled by this box.
  if (disabled) WinEnableWindow(disabled, TRUE);
  currentBox = outerBox;
  WinDestroyWindow(frame);
  if (Find(previous)) Activate(previous);
  return result;
}
