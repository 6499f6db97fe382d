// The button control (WC_BUTTON), drawn in the classic pale gray look.
// Styles: BS_PUSHBUTTON, BS_CHECKBOX, BS_AUTOCHECKBOX, BS_RADIOBUTTON,
// BS_AUTORADIOBUTTON, BS_3STATE, BS_AUTO3STATE, BS_USERBUTTON; BS_DEFAULT,
// BS_HELP (a click sends WM_HELP instead of WM_COMMAND), BS_SYSCOMMAND,
// BS_NOPOINTERFOCUS (a click leaves the focus where it was).
// Messages: BM_CLICK, BM_SETCHECK, BM_QUERYCHECK, BM_SETHILITE,
// BM_QUERYHILITE, BM_SETDEFAULT, BM_QUERYCHECKINDEX (sent to any button of a
// group: the 0-based position of the checked button in the group, -1 when
// none is checked), WM_QUERYDLGCODE.
// Notifications to the owner: push buttons post WM_COMMAND (or WM_HELP,
// WM_SYSCOMMAND); the others send WM_CONTROL with BN_CLICKED, and a user
// button asks its owner to paint it with BN_PAINT and a USERBUTTON record.
// Not supported: BS_NOBORDER, BS_AUTOSIZE, bitmaps and icons on buttons.
// A press is button 1 down and up over the button, or Space.
#include "core.h"
#include "dialog.h"
#include "draw.h"

namespace win {
namespace {

struct ButtonData : WindowData {
  ULONG check = 0;
  bool hilite = false;
  bool pressing = false;  // button 1 went down here and is still held
  bool inside = false;    // and the pointer is over the button
  bool isDefault = false;
  ULONG paintedState = 0;  // the USERBUTTON state of the last paint
};

LONG MarkSize() { return Scaled(12); }  // radio circle and check box square

ULONG KindOf(const Window* w) { return w->style & 0x0f; }
bool IsPush(const Window* w) { return KindOf(w) == BS_PUSHBUTTON; }
bool IsRadioKind(ULONG k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool IsCheckKind(ULONG k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }

ButtonData* Data(HWND hwnd) { return DataOf<ButtonData>(Find(hwnd)); }
bool Pressed(const ButtonData* d) { return d->hilite || (d->pressing && d->inside); }

void Notify(Window* w, USHORT code) {
  WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(w->hwnd));
}

void CheckRadio(HWND hwnd) {
  for (HWND g : GroupOf(hwnd)) {
    Window* o = Find(g);
    if (g != hwnd && o && o->cls == Find(hwnd)->cls && IsRadioKind(KindOf(o))) {
      WinSendMsg(g, BM_SETCHECK, MPFROMLONG(0), MPVOID);
    }
  }
  WinSendMsg(hwnd, BM_SETCHECK, MPFROMLONG(1), MPVOID);
}

void PostPushCommand(Window* w) {
  MPARAM source = MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE);
  if (w->style & BS_HELP) {
    WinPostMsg(w->owner, WM_HELP, MPFROMSHORT(w->id), source);
  } else if (w->style & BS_SYSCOMMAND) {
    WinPostMsg(w->owner, WM_SYSCOMMAND, MPFROMSHORT(w->id), source);
  } else {
    WinPostMsg(w->owner, WM_COMMAND, MPFROMSHORT(w->id), source);
  }
}

void Click(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  ButtonData* d = Data(hwnd);
  switch (KindOf(w)) {
    case BS_PUSHBUTTON:
      PostPushCommand(w);
      return;
    case BS_AUTORADIOBUTTON:
      CheckRadio(hwnd);
      break;
    case BS_AUTOCHECKBOX:
      WinSendMsg(hwnd, BM_SETCHECK, MPFROMLONG(d->check ? 0 : 1), MPVOID);
      break;
    case BS_AUTO3STATE:
      WinSendMsg(hwnd, BM_SETCHECK, MPFROMLONG((d->check + 1) % 3), MPVOID);
      break;
    default:
      break;
  }
  if ((w = Find(hwnd))) Notify(w, BN_CLICKED);
}

LONG QueryCheckIndex(HWND hwnd) {
  std::vector<HWND> group = GroupOf(hwnd);
  for (size_t i = 0; i < group.size(); ++i) {
    Window* g = Find(group[i]);
    if (g && g->cls == Find(hwnd)->cls && DataOf<ButtonData>(g)->check) return static_cast<LONG>(i);
  }
  return -1;
}

ULONG DialogCodeOf(const Window* w) {
  ULONG k = KindOf(w);
  if (k == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_PUSHBUTTON | (Data(w->hwnd)->isDefault ? DLGC_DEFAULT : 0);
  if (IsRadioKind(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (IsCheckKind(k)) return DLGC_BUTTON | DLGC_CHECKBOX;
  return DLGC_BUTTON;
}

// ---- painting

bool HasFocus(HWND hwnd) { return FocusWindow() == hwnd; }

// A push button shows the heavier default border while it has the focus,
// and the BS_DEFAULT one while no push button has it.
bool ShowsAsDefault(Window* w) {
  HWND focus = FocusWindow();
  Window* f = Find(focus);
  bool pushHasFocus = f && f->parent == w->parent && f->cls == w->cls && IsPush(f);
  return pushHasFocus ? focus == w->hwnd : Data(w->hwnd)->isDefault;
}

RECTL Inset(RECTL r, LONG by) { return RECTL{r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

// The text in r; the focus rectangle goes round the text's extent.
void Label(HPS hps, Window* w, RECTL r, ULONG align) {
  ULONG fl = align | DT_MNEMONIC | (IsEnabledForInput(w) ? 0 : DT_HALFTONE);
  RECTL at = r;
  DrawTextLine(hps, w->text.c_str(), -1, &at, CLR_BLACK, CLR_PALEGRAY, fl);
  if (!HasFocus(w->hwnd) || w->text.empty()) return;
  RECTL extent = r;
  DrawTextLine(hps, w->text.c_str(), -1, &extent, CLR_BLACK, CLR_PALEGRAY, fl | DT_QUERYEXTENT);
  LONG x = Scaled(2), y = Scaled(1);
  FocusRect(hps, RECTL{extent.xLeft - x, extent.yBottom - y, extent.xRight + x, extent.yTop + y}, CLR_BLACK);
}

void PaintPush(HPS hps, Window* w, RECTL r) {
  ButtonData* d = Data(w->hwnd);
  bool down = Pressed(d);
  if (ShowsAsDefault(w)) {
    Outline(hps, r, CLR_BLACK);
    r = Inset(r, Scaled(1));
  }
  Bevel(hps, r, !down);
  LONG shift = down ? Scaled(1) : 0;
  r = RECTL{r.xLeft + shift, r.yBottom - shift, r.xRight + shift, r.yTop - shift};
  Label(hps, w, r, DT_CENTER | DT_VCENTER);
}

RECTL MarkRect(RECTL r) {
  LONG s = std::min<LONG>(MarkSize(), r.yTop - r.yBottom);
  LONG y = r.yBottom + (r.yTop - r.yBottom - s) / 2;
  return RECTL{r.xLeft, y, r.xLeft + s, y + s};
}

void PaintRadioMark(HPS hps, Window* w, RECTL m) {
  ButtonData* d = Data(w->hwnd);
  LONG cx = (m.xLeft + m.xRight) / 2, cy = (m.yBottom + m.yTop) / 2, rad = (m.xRight - m.xLeft) / 2;
  Disc(hps, cx, cy, rad, CLR_DARKGRAY);
  Disc(hps, cx, cy, rad - Scaled(1), Pressed(d) ? CLR_PALEGRAY : CLR_WHITE);
  if (d->check) Disc(hps, cx, cy, rad - Scaled(4), IsEnabledForInput(w) ? CLR_BLACK : CLR_DARKGRAY);
}

void PaintCheckMark(HPS hps, Window* w, RECTL m) {
  ButtonData* d = Data(w->hwnd);
  Fill(hps, m, Pressed(d) ? CLR_PALEGRAY : CLR_WHITE);
  Outline(hps, m, CLR_DARKGRAY);
  Outline(hps, Inset(m, Scaled(1)), CLR_BLACK);
  LONG color = IsEnabledForInput(w) ? CLR_BLACK : CLR_DARKGRAY;
  if (d->check == 2) Fill(hps, Inset(m, Scaled(3)), CLR_DARKGRAY);
  if (d->check != 1) return;
  // A tick drawn on the box's 96-dpi pel grid, each of its pels scaled:
  // down from the left to the lower third, then up to the right.
  LONG side = static_cast<LONG>((m.xRight - m.xLeft) * 96 / DesktopDpi());
  auto pel = [&](LONG x, LONG y) {
    Fill(hps, RECTL{m.xLeft + Scaled(x), m.yBottom + Scaled(y), m.xLeft + Scaled(x + 1), m.yBottom + Scaled(y + 1)},
         color);
  };
  const LONG x0 = 3, yMid = 6, x1 = 5, y1 = 3;
  for (LONG i = 0; i <= x1 - x0; ++i) pel(x0 + i, yMid - i - 1), pel(x0 + i, yMid - i);
  for (LONG x = x1; x < side - 3; ++x) {
    LONG y = y1 + (x - x1) * (side - 4 - y1) / std::max<LONG>(1, side - 4 - x1);
    pel(x, y), pel(x, y + 1);
  }
}

void PaintMarked(HPS hps, Window* w, RECTL r) {
  RECTL m = MarkRect(r);
  if (IsRadioKind(KindOf(w))) {
    PaintRadioMark(hps, w, m);
  } else {
    PaintCheckMark(hps, w, m);
  }
  Label(hps, w, RECTL{m.xRight + Scaled(4), r.yBottom, r.xRight, r.yTop}, DT_LEFT | DT_VCENTER);
}

ULONG UserState(Window* w) {
  ButtonData* d = Data(w->hwnd);
  return (Pressed(d) ? BDS_HILITED : 0) | (IsEnabledForInput(w) ? 0 : BDS_DISABLED) | (d->isDefault ? BDS_DEFAULT : 0);
}

void PaintUser(HPS hps, Window* w, RECTL r) {
  ButtonData* d = Data(w->hwnd);
  USERBUTTON ub{w->hwnd, hps, UserState(w), d->paintedState};
  d->paintedState = ub.fsState;
  HWND hwnd = w->hwnd;
  WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, BN_PAINT), MPFROMP(&ub));
  if (Find(hwnd) && HasFocus(hwnd)) FocusRect(hps, r, CLR_BLACK);
}

void Paint(HWND hwnd) {
  RECTL dirty;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &dirty);
  Window* w = Find(hwnd);
  RECTL r{0, 0, w->cx, w->cy};
  Fill(hps, r, CLR_PALEGRAY);
  ULONG k = KindOf(w);
  if (k == BS_PUSHBUTTON) {
    PaintPush(hps, w, r);
  } else if (k == BS_USERBUTTON) {
    PaintUser(hps, w, r);
  } else {
    PaintMarked(hps, w, r);
  }
  WinEndPaint(hps);
}

// ---- input

void Repaint(HWND hwnd) { InvalidateWindow(Find(hwnd), nullptr, false); }

// The default look moves with the focus between push buttons.
void FocusChanged(HWND hwnd) {
  Repaint(hwnd);
  Window* w = Find(hwnd);
  for (HWND c : ControlsOf(w->parent)) {
    Window* o = Find(c);
    if (o && o->cls == w->cls && IsPush(o) && Data(c)->isDefault) Repaint(c);
  }
}

bool Inside(Window* w, MPARAM mp1) {
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

MRESULT Mouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  Window* w = Find(hwnd);
  ButtonData* d = Data(hwnd);
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    if (!(w->style & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
    if (!(w = Find(hwnd))) return MRFROMLONG(TRUE);
    d = Data(hwnd);
    d->pressing = d->inside = true;
    WinSetCapture(HWND_DESKTOP, hwnd);
    Repaint(hwnd);
    return MRFROMLONG(TRUE);
  }
  if (msg == WM_MOUSEMOVE && d->pressing) {
    if (Inside(w, mp1) != d->inside) d->inside = !d->inside, Repaint(hwnd);
    return MRFROMLONG(TRUE);
  }
  if (msg == WM_BUTTON1UP && d->pressing) {
    d->pressing = false;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    Repaint(hwnd);
    if (Inside(w, mp1)) Click(hwnd);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, MPVOID);
}

bool IsSpaceDown(MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  return !(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE;
}

MRESULT SetCheck(HWND hwnd, ULONG state) {
  ButtonData* d = Data(hwnd);
  ULONG before = d->check;
  d->check = state > 2 ? 1 : state;
  Repaint(hwnd);  // always: a user button repaints in its owner's new colours
  return MRFROMLONG(before);
}

MRESULT SetHilite(HWND hwnd, bool on) {
  ButtonData* d = Data(hwnd);
  bool before = d->hilite;
  d->hilite = on;
  Repaint(hwnd);
  return MRFROMLONG(before ? TRUE : FALSE);
}

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      Data(hwnd)->isDefault = (Find(hwnd)->style & BS_DEFAULT) != 0;
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DialogCodeOf(Find(hwnd)));
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      return Mouse(hwnd, msg, mp1);
    case WM_CHAR:
      if (!IsSpaceDown(mp1, mp2)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      Click(hwnd);
      return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
      FocusChanged(hwnd);
      return 0;
    case BM_CLICK:
      Click(hwnd);
      return 0;
    case BM_SETCHECK:
      return SetCheck(hwnd, LONGFROMMP(mp1));
    case BM_QUERYCHECK:
      return MRFROMLONG(Data(hwnd)->check);
    case BM_SETHILITE:
      return SetHilite(hwnd, LONGFROMMP(mp1) != 0);
    case BM_QUERYHILITE:
      return MRFROMLONG(Data(hwnd)->hilite ? TRUE : FALSE);
    case BM_SETDEFAULT:
      Data(hwnd)->isDefault = LONGFROMMP(mp1) != 0;
      Repaint(hwnd);
      return MRFROMLONG(TRUE);
    case BM_QUERYCHECKINDEX:
      return MRFROMLONG(static_cast<ULONG>(QueryCheckIndex(hwnd)));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void RegisterButtonClass() { WinRegisterClass(NULLHANDLE, WC_BUTTON, ButtonProc, 0, 0); }

}  // namespace win
