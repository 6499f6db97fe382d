// The spin button control (WC_SPINBUTTON): a numeric entry field with an up
// and a down arrow on its right, in the classic look: a sunken white field,
// bevelled pale gray arrows that sink while held, grayed when disabled. The
// field and arrows are as tall as the digits need, at the bottom of the
// window.
// Styles: SPBS_NUMERICONLY (digits only, and a leading minus when the lower
// limit is below 0; any other character sounds the warning alarm),
// SPBS_MASTER (the button works its own arrows; one without it behaves the
// same), SPBS_JUSTLEFT, SPBS_JUSTRIGHT, SPBS_JUSTCENTER, SPBS_NOBORDER (no
// outline round the whole control; the field keeps its sunken edge),
// SPBS_FASTSPIN (the step doubles for every 2 seconds an arrow is held, up
// to 64).
// Messages: SPBM_SETLIMITS, SPBM_SETCURRENTVALUE, SPBM_QUERYVALUE (into a
// LONG, or as text with a buffer size; SPBQ_UPDATEIFVALID, SPBQ_ALWAYSUPDATE
// and SPBQ_DONOTUPDATE all answer the value, since typed text has its own
// moments to become it), WM_QUERYDLGCODE (arrows and characters).
// Notifications to the owner (WM_CONTROL, sent, mp2 the spin button):
// SPBN_UPARROW or SPBN_DOWNARROW for each step of an arrow or arrow key,
// followed by SPBN_CHANGE when the value moved; SPBN_CHANGE when typed text
// becomes another value (below) and for SPBM_SETCURRENTVALUE and
// SPBM_SETLIMITS that change the value; SPBN_ENDSPIN when the arrow or key is released;
// SPBN_SETFOCUS and SPBN_KILLFOCUS.
// The value never leaves the limits, and typed text becomes the value only
// when the user leaves the field (the focus goes, Enter, a press elsewhere):
// a number within the limits as typed; one outside them as the nearest
// limit, which the field then shows, with the warning alarm; an empty field
// or a lone minus as the value it had. Until then the text stays on screen
// as typed (9 must be typable on the way to 90 when the lower limit is 66)
// and queries answer the value. While the user types, only a number the
// user has left alone for a second is taken at once, when it lies within
// the limits: a number still being typed may be the prefix of a longer one
// (400 on the way to 4000), so no keystroke by itself reaches the value.
// Editing: the focus selects the whole text (spinning leaves it selected),
// so the first typed key replaces it; otherwise characters are added, and
// Backspace removes them, at the end of the text. Delete clears a selected
// text; a click in the field puts the cursor at the end. Ctrl+V and
// Shift+Insert paste the clipboard, the middle button the primary
// selection, as if typed: a number (blanks round it dropped) that fits the
// field, else nothing but the warning alarm.
// Not supported: SPBS_ALLCHARACTERS and SPBS_READONLY (the field is always
// numeric and editable), SPBS_PADWITHZEROS, servants (SPBM_SETMASTER),
// arrays (SPBM_SETARRAY), SPBM_OVERRIDESETLIMITS, SPBM_QUERYLIMITS,
// SPBM_SETTEXTLIMIT, SPBM_SPINUP, SPBM_SPINDOWN. A spin stops at a limit
// instead of wrapping round to the other one.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core.h"
#include "draw.h"
#include "gpi/font.h"

namespace win {
namespace {

constexpr ULONG kSpinTimer = 1;
constexpr ULONG kSettleTimer = 2;
constexpr ULONG kSettleMs = 1000;      // typing paused this long: the number is no prefix still being typed
constexpr ULONG kFirstRepeatMs = 400;  // from the press to the first repeat
constexpr ULONG kRepeatMs = 100;
constexpr uint32_t kFastSpinDoublingMs = 2000;
constexpr int kFastSpinMaxDoublings = 6;

struct SpinData : WindowData {
  LONG lower = 0, upper = 100;
  LONG value = 0;
  std::string text = "0";
  bool focused = false;
  bool selectAll = false;  // the next typed character replaces the text
  bool typing = false;     // the text was typed and is not the value yet
  int mouseArrow = 0;      // +1 up, -1 down: the arrow held with button 1
  bool overArrow = false;  // and the pointer is over it
  int keyArrow = 0;        // the arrow key held
  uint32_t holdStart = 0;
  bool HoldsTypedText() const override { return typing; }
};

struct Parts {
  RECTL field, up, down;
};

SpinData* Data(HWND hwnd) { return DataOf<SpinData>(Find(hwnd)); }

RECTL Shrink(RECTL r, LONG by) { return RECTL{r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

// The pels from the baseline to the top of the digits; the field shows
// nothing else (a minus is lower), so it needs no room for descenders.
LONG DigitHeight() {
  const gpi::Glyph* g = gpi::GlyphOf('0');
  return g && g->top > 0 ? g->top : gpi::SystemFont().ascent * 3 / 4;
}

// A pel of white above and below the digits inside the field's two-pel
// sunken edge.
LONG DigitMargin() { return Scaled(1); }
LONG FieldEdge() { return LinesWidth(2); }  // the sunken bevel

// The field and the arrows are as tall as the digits need, at the bottom of
// the window; above them the window leaves what lies beneath: a template
// may put a label's line (8 dialog units) 9 units above the bottom of a
// spin button 12 units tall, and a field a full line tall would cross it.
RECTL BodyOf(const Window* w) {
  LONG need = DigitHeight() + 2 * (DigitMargin() + FieldEdge()) + ((w->style & SPBS_NOBORDER) ? 0 : 2 * LinesWidth(1));
  return RECTL{0, 0, w->cx, std::min<LONG>(w->cy, need)};
}

Parts PartsOf(const Window* w) {
  RECTL all = BodyOf(w);
  if (!(w->style & SPBS_NOBORDER)) all = Shrink(all, LinesWidth(1));
  LONG h = all.yTop - all.yBottom, width = all.xRight - all.xLeft;
  LONG arrows = std::max<LONG>(1, std::min<LONG>(std::max<LONG>(h * 3 / 4, Scaled(8)), width / 2));
  LONG mid = all.yBottom + h / 2;
  RECTL field{all.xLeft, all.yBottom, all.xRight - arrows, all.yTop};
  return Parts{field, RECTL{field.xRight, mid, all.xRight, all.yTop},
               RECTL{field.xRight, all.yBottom, all.xRight, mid}};
}

void Notify(HWND hwnd, USHORT code) {
  Window* w = Find(hwnd);
  if (!w || !Find(w->owner)) return;
  WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(hwnd));
}

void Repaint(HWND hwnd) { InvalidateWindow(Find(hwnd), nullptr, false); }

LONG Clamp(const SpinData* d, int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, d->lower, d->upper)); }

// The text as a number, whatever the limits; false for an empty text or a
// lone minus.
bool ParseNumber(const std::string& t, int64_t* out) {
  size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    if (v > int64_t(1) << 40) return false;
  }
  *out = t[0] == '-' ? -v : v;
  return true;
}

size_t TextLimit(const SpinData* d) {
  int64_t widest = std::max(std::abs(int64_t(d->lower)), std::abs(int64_t(d->upper)));
  return std::to_string(widest).size() + (d->lower < 0 ? 1 : 0);
}

bool Typable(const SpinData* d, const std::string& t) {
  if (t.size() > TextLimit(d)) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    bool minus = t[i] == '-' && i == 0 && d->lower < 0;
    if (!minus && (t[i] < '0' || t[i] > '9')) return false;
  }
  return true;
}

// The field's text is also the window text, so WinQueryWindowText reads it.
void SetFieldText(HWND hwnd, const std::string& text) {
  Data(hwnd)->text = text;
  Find(hwnd)->text = text;
}

// Shows v as the value; answers whether the value or its text changed.
bool Show(HWND hwnd, LONG v) {
  SpinData* d = Data(hwnd);
  std::string text = std::to_string(v);
  bool changed = v != d->value || text != d->text;
  d->value = v;
  d->typing = false;
  WinStopTimer(0, hwnd, kSettleTimer);
  SetFieldText(hwnd, text);
  if (changed) Repaint(hwnd);
  return changed;
}

// The user leaves the field: what it shows becomes the value.
void Commit(HWND hwnd) {
  SpinData* d = Data(hwnd);
  if (!d->typing) return;
  int64_t typed = 0;
  if (!ParseNumber(d->text, &typed)) {
    Show(hwnd, d->value);
    return;
  }
  LONG inside = Clamp(d, typed);
  if (inside != typed) WinAlarm(HWND_DESKTOP, WA_WARNING);
  bool moved = inside != d->value;
  Show(hwnd, inside);
  if (moved) Notify(hwnd, SPBN_CHANGE);
}

// Typing paused: a number within the limits is taken; the text stays as typed.
void Settle(HWND hwnd) {
  WinStopTimer(0, hwnd, kSettleTimer);
  SpinData* d = Data(hwnd);
  int64_t typed = 0;
  if (!d->typing || !ParseNumber(d->text, &typed) || typed != Clamp(d, typed) || typed == d->value) return;
  d->value = static_cast<LONG>(typed);
  Notify(hwnd, SPBN_CHANGE);
}

LONG StepsOf(HWND hwnd) {
  SpinData* d = Data(hwnd);
  if (!(Find(hwnd)->style & SPBS_FASTSPIN)) return 1;
  uint32_t held = NowMs() - d->holdStart;
  return LONG(1) << std::min<uint32_t>(held / kFastSpinDoublingMs, kFastSpinMaxDoublings);
}

// One step of an arrow; a typed number, brought within the limits, is where
// the step starts from.
void Step(HWND hwnd, int dir, LONG steps) {
  SpinData* d = Data(hwnd);
  LONG from = d->value;
  int64_t typed = 0;
  if (d->typing && ParseNumber(d->text, &typed)) from = Clamp(d, typed);
  bool changed = Show(hwnd, Clamp(d, int64_t(from) + int64_t(dir) * steps));
  Notify(hwnd, dir > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
  if (changed) Notify(hwnd, SPBN_CHANGE);
}

// ---- mouse

POINTL PointOf(MPARAM mp1) {
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

int ArrowAt(HWND hwnd, POINTL p) {
  Parts parts = PartsOf(Find(hwnd));
  if (Contains(parts.up, p.x, p.y)) return 1;
  if (Contains(parts.down, p.x, p.y)) return -1;
  return 0;
}

void EndMouseSpin(HWND hwnd) {
  SpinData* d = Data(hwnd);
  if (!d->mouseArrow) return;
  d->mouseArrow = 0;
  WinStopTimer(0, hwnd, kSpinTimer);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  Repaint(hwnd);
  Notify(hwnd, SPBN_ENDSPIN);
}

MRESULT ButtonDown(HWND hwnd, MPARAM mp1) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (!Find(hwnd)) return MRFROMLONG(TRUE);
  SpinData* d = Data(hwnd);
  int arrow = ArrowAt(hwnd, PointOf(mp1));
  if (!arrow) {
    d->selectAll = false;
    Repaint(hwnd);
    return MRFROMLONG(TRUE);
  }
  d->mouseArrow = arrow;
  d->overArrow = true;
  d->holdStart = NowMs();
  WinSetCapture(HWND_DESKTOP, hwnd);
  WinStartTimer(0, hwnd, kSpinTimer, kFirstRepeatMs);
  Repaint(hwnd);
  Step(hwnd, arrow, 1);
  return MRFROMLONG(TRUE);
}

MRESULT MouseMove(HWND hwnd, MPARAM mp1) {
  SpinData* d = Data(hwnd);
  POINTL p = PointOf(mp1);
  if (d->mouseArrow) {
    bool over = ArrowAt(hwnd, p) == d->mouseArrow;
    if (over != d->overArrow) d->overArrow = over, Repaint(hwnd);
  }
  bool inField = Contains(PartsOf(Find(hwnd)).field, p.x, p.y) && !d->mouseArrow;
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, inField ? SPTR_TEXT : SPTR_ARROW, FALSE));
  return MRFROMLONG(TRUE);
}

MRESULT Timer(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (LONGFROMMP(mp1) == kSettleTimer) return Settle(hwnd), MRESULT(0);
  if (LONGFROMMP(mp1) != kSpinTimer) return WinDefWindowProc(hwnd, WM_TIMER, mp1, mp2);
  SpinData* d = Data(hwnd);
  if (!d->mouseArrow || WinQueryCapture(HWND_DESKTOP) != hwnd) {
    EndMouseSpin(hwnd);
    return 0;
  }
  WinStartTimer(0, hwnd, kSpinTimer, kRepeatMs);
  if (d->overArrow) Step(hwnd, d->mouseArrow, StepsOf(hwnd));
  return 0;
}

// ---- keyboard

MRESULT ArrowKey(HWND hwnd, int dir, bool released) {
  SpinData* d = Data(hwnd);
  if (released) {
    if (d->keyArrow == dir) d->keyArrow = 0, Notify(hwnd, SPBN_ENDSPIN);
    return MRFROMLONG(TRUE);
  }
  if (d->keyArrow != dir) d->keyArrow = dir, d->holdStart = NowMs();
  Step(hwnd, dir, StepsOf(hwnd));
  return MRFROMLONG(TRUE);
}

void SetText(HWND hwnd, const std::string& text) {
  SpinData* d = Data(hwnd);
  d->selectAll = false;
  Repaint(hwnd);
  if (text == d->text) return;
  SetFieldText(hwnd, text);
  d->typing = true;
  WinStartTimer(0, hwnd, kSettleTimer, kSettleMs);
}

void Type(HWND hwnd, char c) {
  SpinData* d = Data(hwnd);
  std::string next = (d->selectAll ? std::string() : d->text) + c;
  if (!Typable(d, next)) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  SetText(hwnd, next);
}

// The pasted text as typed keys: all of it or nothing.
void Paste(HWND hwnd, driver::Selection which) {
  SpinData* d = Data(hwnd);
  std::string text = D().read_selection(which);
  size_t first = text.find_first_not_of(" \t\r\n"), last = text.find_last_not_of(" \t\r\n");
  text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  std::string next = (d->selectAll ? std::string() : d->text) + text;
  if (text.empty() || !Typable(d, next)) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  SetText(hwnd, next);
}

bool IsPasteKey(USHORT fl, USHORT ch, USHORT vk) {
  if (fl & KC_KEYUP) return false;
  if ((fl & KC_CTRL) && (fl & KC_CHAR) && (ch == 'v' || ch == 'V')) return true;
  return (fl & KC_VIRTUALKEY) && vk == VK_INSERT && (fl & KC_SHIFT) && !(fl & (KC_CTRL | KC_ALT));
}

void Erase(HWND hwnd, bool wholeOnly) {
  SpinData* d = Data(hwnd);
  if (d->selectAll) {
    SetText(hwnd, "");
  } else if (!wholeOnly && !d->text.empty()) {
    SetText(hwnd, d->text.substr(0, d->text.size() - 1));
  }
}

MRESULT Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  bool virtualKey = (fl & KC_VIRTUALKEY) != 0;
  if (virtualKey && (vk == VK_UP || vk == VK_DOWN)) return ArrowKey(hwnd, vk == VK_UP ? 1 : -1, fl & KC_KEYUP);
  if (IsPasteKey(fl, ch, vk)) return Paste(hwnd, driver::Selection::Clipboard), MRFROMLONG(TRUE);
  if ((fl & (KC_KEYUP | KC_CTRL | KC_ALT))) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  switch (virtualKey ? vk : 0) {
    case VK_NEWLINE:
    case VK_ENTER:
      // Enter also acts for the dialog (its default button): the typed
      // number reaches the owner first.
      Commit(hwnd);
      if (!Find(hwnd)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    case VK_BACKSPACE:
      Erase(hwnd, false);
      return MRFROMLONG(TRUE);
    case VK_DELETE:
      Erase(hwnd, true);
      return MRFROMLONG(TRUE);
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
      Data(hwnd)->selectAll = false;
      Repaint(hwnd);
      return MRFROMLONG(TRUE);
    default:
      break;
  }
  if (!(fl & KC_CHAR) || ch < ' ') return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if (ch > 0x7e) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return MRFROMLONG(TRUE);
  }
  Type(hwnd, static_cast<char>(ch));
  return MRFROMLONG(TRUE);
}

// WinSetWindowText puts the text into the field as if typed and left.
void WindowTextSet(HWND hwnd) {
  std::string text = Find(hwnd)->text;
  Find(hwnd)->text = Data(hwnd)->text;
  SetText(hwnd, text);
  Commit(hwnd);
}

// ---- focus

void FocusChanged(HWND hwnd, bool gained) {
  SpinData* d = Data(hwnd);
  d->focused = gained;
  d->selectAll = gained;
  if (!gained) {
    Commit(hwnd);
    if (!Find(hwnd)) return;
    d->keyArrow = 0;
  }
  Repaint(hwnd);
  Notify(hwnd, gained ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
}

// ---- messages

void Answer(MPARAM buffer, USHORT size, LONG v) {
  if (!buffer) return;
  if (size == 0) {
    *static_cast<LONG*>(PVOIDFROMMP(buffer)) = v;
    return;
  }
  std::snprintf(static_cast<char*>(PVOIDFROMMP(buffer)), size, "%ld", static_cast<long>(v));
}

// Every mode answers the value; the answer is valid when the field shows it.
MRESULT QueryValue(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  SpinData* d = Data(hwnd);
  USHORT size = SHORT1FROMMP(mp2);
  Answer(mp1, size, d->value);
  return MRFROMLONG(d->typing && d->text != std::to_string(d->value) ? FALSE : TRUE);
}

MRESULT SetLimits(HWND hwnd, LONG upper, LONG lower) {
  if (lower > upper) return SetErrorFor(PMERR_INVALID_PARAMETER), MRFROMLONG(FALSE);
  SpinData* d = Data(hwnd);
  d->lower = lower;
  d->upper = upper;
  LONG inside = Clamp(d, d->value);
  if (inside != d->value && Show(hwnd, inside)) Notify(hwnd, SPBN_CHANGE);
  return MRFROMLONG(TRUE);
}

MRESULT SetCurrentValue(HWND hwnd, LONG v) {
  LONG inside = Clamp(Data(hwnd), v);
  if (Show(hwnd, inside)) Notify(hwnd, SPBN_CHANGE);
  return MRFROMLONG(inside == v ? TRUE : FALSE);
}

// ---- painting

ULONG Justification(ULONG style) {
  switch (style & SPBS_JUSTCENTER) {
    case SPBS_JUSTRIGHT:
      return DT_RIGHT;
    case SPBS_JUSTCENTER:
      return DT_CENTER;
    default:
      return DT_LEFT;
  }
}

void PaintField(HPS hps, const Window* w, const SpinData* d, RECTL field) {
  bool enabled = !(w->style & WS_DISABLED);
  Bevel(hps, field, false);
  RECTL inner = Shrink(field, FieldEdge());
  Fill(hps, inner, enabled ? CLR_WHITE : CLR_PALEGRAY);
  // The digits centred in the field: the baseline sits so far above its
  // bottom; the line's descent hangs below, where digits draw nothing.
  LONG baseline = inner.yBottom + std::max<LONG>(0, (inner.yTop - inner.yBottom - DigitHeight()) / 2);
  RECTL text{inner.xLeft + Scaled(2), baseline - gpi::SystemFont().descent, inner.xRight - Scaled(2), inner.yTop};
  ULONG align = Justification(w->style) | DT_BOTTOM;
  RECTL extent = text;
  LONG n = static_cast<LONG>(d->text.size());
  DrawTextLine(hps, d->text.c_str(), n, &extent, 0, 0, align | DT_QUERYEXTENT);
  // The mark and the cursor stay inside the white, off the sunken edge.
  extent.yBottom = std::max(extent.yBottom, inner.yBottom), extent.yTop = std::min(extent.yTop, inner.yTop);
  bool marked = d->focused && d->selectAll && n > 0;
  if (marked) Fill(hps, extent, CLR_DARKBLUE);
  LONG ink = !enabled ? CLR_DARKGRAY : marked ? CLR_WHITE : CLR_BLACK;
  DrawTextLine(hps, d->text.c_str(), n, &text, ink, 0, align);
  if (d->focused && !d->selectAll) {
    LONG x = std::min(n > 0 ? extent.xRight : extent.xLeft, text.xRight - Scaled(1));
    Fill(hps, RECTL{x, extent.yBottom, x + Scaled(1), extent.yTop}, CLR_BLACK);
  }
}

void Paint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Window* w = Find(hwnd);
  SpinData* d = Data(hwnd);
  bool enabled = !(w->style & WS_DISABLED);
  RECTL all = BodyOf(w);
  Fill(hps, all, CLR_PALEGRAY);
  if (!(w->style & SPBS_NOBORDER)) Outline(hps, all, CLR_DARKGRAY);
  Parts parts = PartsOf(w);
  PaintField(hps, w, d, parts.field);
  bool held = d->mouseArrow && d->overArrow;
  ArrowButton(hps, parts.up, true, held && d->mouseArrow > 0, enabled);
  ArrowButton(hps, parts.down, false, held && d->mouseArrow < 0, enabled);
  WinEndPaint(hps);
}

MRESULT SpinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD | DLGC_WANTARROWS | DLGC_WANTCHARS);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return ButtonDown(hwnd, mp1);
    case WM_BUTTON1UP:
      EndMouseSpin(hwnd);
      return MRFROMLONG(TRUE);
    case WM_BUTTON3DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      if (Find(hwnd)) Paste(hwnd, driver::Selection::Primary);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, mp1);
    case WM_TIMER:
      return Timer(hwnd, mp1, mp2);
    case WM_CHAR:
      return Char(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      FocusChanged(hwnd, SHORT1FROMMP(mp2) != 0);
      return 0;
    case WM_CREATE:
      SetFieldText(hwnd, Data(hwnd)->text);
      return 0;
    case kMsgTextChanged:
      WindowTextSet(hwnd);
      return 0;
    case kMsgLeaveEntry:
      Commit(hwnd);
      return 0;
    case WM_ENABLE:
      if (!LONGFROMMP(mp1)) EndMouseSpin(hwnd);
      Repaint(hwnd);
      return 0;
    case SPBM_SETLIMITS:
      return SetLimits(hwnd, LONGFROMMP(mp1), LONGFROMMP(mp2));
    case SPBM_SETCURRENTVALUE:
      return SetCurrentValue(hwnd, LONGFROMMP(mp1));
    case SPBM_QUERYVALUE:
      return QueryValue(hwnd, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void RegisterSpinButtonClass() { WinRegisterClass(NULLHANDLE, WC_SPINBUTTON, SpinButtonProc, 0, 0); }

}  // namespace win
