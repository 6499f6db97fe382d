// The frame's controls: title bar (drag moves the frame, double-click
// maximizes or restores), system menu button (opens the system menu) and
// the minimize/maximize buttons (act on release over the pressed button).
#include "core.h"
#include "draw.h"
#include "frame.h"

namespace win {
namespace {

// The owner is looked up before the parent, which serves when the owner handle is 0. The result is
// null when a handle isn't found or when the window found isn't a frame, so every caller tests it
// before use.
Window* FrameOf(HWND control) {
  Window* c = Find(control);
  Window* f = c ? Find(c->owner ? c->owner : c->parent) : nullptr;
  return IsFrame(f) ? f : nullptr;
}

RECTL WholeOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return RECTL{0, 0, w->cx, w->cy};
}

// ---- title bar

void PaintTitle(HWND hwnd) {
  RECTL u;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &u);
  Window* frame = FrameOf(hwnd);
  // A title bar without a frame is painted as an inactive one.
  bool active = frame && DataOf<FrameData>(frame)->active;
  RECTL r = WholeOf(hwnd);
  Fill(hps, r, active ? CLR_DARKBLUE : CLR_PALEGRAY);
  Window* w = Find(hwnd);
  RECTL textRect{r.xLeft + Scaled(4), r.yBottom, r.xRight - Scaled(4), r.yTop};
  WinDrawText(hps, -1, w->text.c_str(), &textRect, active ? CLR_WHITE : CLR_DARKGRAY, 0, DT_CENTER | DT_VCENTER);
  WinEndPaint(hps);
}

// Answers TRUE even when the press leads to nothing, for example a single press on a maximized
// frame. Without a frame it answers 0.
MRESULT TitleClick(HWND hwnd, ULONG msg) {
  Window* frame = FrameOf(hwnd);
  if (!frame) return 0;
  FrameData* f = DataOf<FrameData>(frame);
  if (msg == WM_BUTTON1DOWN && f->moveable && !frame->maximized) {
    // Sent rather than posted: the call returns when the frame has answered WM_TRACKFRAME, and
    // that answer becomes the answer to the press.
    return WinSendMsg(frame->hwnd, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), MPVOID);
  }
  if (msg == WM_BUTTON1DBLCLK && (f->flags & FCF_MAXBUTTON)) {
    USHORT cmd = frame->maximized ? SC_RESTORE : SC_MAXIMIZE;
    WinPostMsg(frame->hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
  }
  return MRFROMLONG(TRUE);
}

// ---- system menu button

void PaintSysMenu(HWND hwnd) {
  RECTL u;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &u);
  RECTL r = WholeOf(hwnd);
  Fill(hps, r, CLR_PALEGRAY);
  // The button looks sunken while it is the source of the open menu. OpenSystemMenu and CloseMenus
  // repaint it for this.
  Bevel(hps, r, !MenuOwnsWindow(hwnd));
  // A small window: white body, dark blue title strip, dark outline.
  LONG s = std::max<LONG>((r.xRight - r.xLeft) / 2, Scaled(6));
  // Centers the drawing. With a 20 by 20 button and Scaled(6) equal to 6, s is 10 and the body
  // runs from 5 to 15 both ways.
  LONG x0 = (r.xRight - s) / 2, y0 = (r.yTop - s) / 2;
  RECTL body{x0, y0, x0 + s, y0 + s};
  Fill(hps, body, CLR_WHITE);
  // y grows upward, so the title strip is the top third: for s = 10 it covers y0 + 7 to y0 + 10.
  Fill(hps, RECTL{x0, y0 + s - s / 3, x0 + s, y0 + s}, CLR_DARKBLUE);
  Outline(hps, body, CLR_BLACK);
  WinEndPaint(hps);
}

// ---- min/max buttons

struct MinMaxData : WindowData {
  // The button drawn sunken, -1 for none. It drops to -1 while the pointer is off the button held
  // in down, and returns when the pointer does.
  int pressed = -1;
  int down = -1;  // the button the press began on
};

// The commands of the buttons present, left to right.
int Buttons(Window* frame, USHORT cmds[2]) {
  // Fills cmds from the front and answers how many entries are valid; those beyond stay unset. An
  // index is a position, not a kind: with FCF_MAXBUTTON alone, the maximize or restore command is
  // at 0.
  FrameData* f = DataOf<FrameData>(frame);
  int n = 0;
  if (f->flags & FCF_MINBUTTON) cmds[n++] = SC_MINIMIZE;
  if (f->flags & FCF_MAXBUTTON) cmds[n++] = frame->maximized ? SC_RESTORE : SC_MAXIMIZE;
  return n;
}

int ButtonAt(HWND hwnd, LONG x) {
  Window* w = Find(hwnd);
  Window* frame = FrameOf(hwnd);
  USHORT cmds[2];
  int n = frame ? Buttons(frame, cmds) : 0;
  // The test for n == 0 must come before the division by n below.
  if (n == 0 || x < 0 || x >= w->cx) return -1;
  // The rounding remainder goes to the last button. For a width of 41 and two buttons a cell is 20
  // wide, so x = 40 gives 2 and is cut back to 1. The divisor is kept at 1 or more for a control
  // narrower than its button count.
  return std::min<int>(static_cast<int>(x / std::max<LONG>(w->cx / n, 1)), n - 1);
}

void Glyph(HPS hps, RECTL b, USHORT cmd) {
  LONG w = b.xRight - b.xLeft, h = b.yTop - b.yBottom;
  // Lines of the drawn line work's width: the glyph grows with the button
  // and stays sharp.
  const LONG t = LinesWidth(1);
  // s is half the glyph's size: a button 20 wide gives 5, so the glyph spans 10 pels. The lower
  // limit of two line widths keeps it recognizable on tiny buttons.
  LONG cx = b.xLeft + w / 2, cy = b.yBottom + h / 2, s = std::max<LONG>(w / 4, 2 * t);
  if (cmd == SC_MINIMIZE) {
    Fill(hps, RECTL{cx - s, cy - s, cx + s, cy - s + 2 * t}, CLR_BLACK);
  } else if (cmd == SC_MAXIMIZE) {
    Outline(hps, RECTL{cx - s, cy - s, cx + s, cy + s}, CLR_BLACK);
    Fill(hps, RECTL{cx - s, cy + s - 2 * t, cx + s, cy + s - t}, CLR_BLACK);  // the title of the window it stands for
  } else {
    // The remaining command is SC_RESTORE, drawn as two overlapping windows, lower left and upper
    // right.
    Outline(hps, RECTL{cx - s, cy - s, cx + s / 2, cy + s / 2}, CLR_BLACK);
    Outline(hps, RECTL{cx - s / 2, cy - s / 2, cx + s, cy + s}, CLR_BLACK);
  }
}

void PaintMinMax(HWND hwnd) {
  RECTL u;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &u);
  Window* w = Find(hwnd);
  Window* frame = FrameOf(hwnd);
  USHORT cmds[2];
  int n = frame ? Buttons(frame, cmds) : 0;
  MinMaxData* d = DataOf<MinMaxData>(w);
  Fill(hps, WholeOf(hwnd), CLR_PALEGRAY);
  for (int i = 0; i < n; ++i) {
    LONG bw = w->cx / n;
    RECTL b{i * bw, 0, (i + 1) * bw, w->cy};
    Bevel(hps, b, d->pressed != i);
    Glyph(hps, b, cmds[i]);
  }
  WinEndPaint(hps);
}

MRESULT MinMaxMouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  Window* w = Find(hwnd);
  MinMaxData* d = DataOf<MinMaxData>(w);
  // The casts keep the sign: under the capture the pointer can be left of or below the control,
  // which gives negative coordinates.
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  int at = (y >= 0 && y < w->cy) ? ButtonAt(hwnd, x) : -1;
  int before = d->pressed;
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    // A press that hits no button leaves both at -1, so the moves and the release that follow are
    // ignored.
    d->down = d->pressed = at;
    // The capture brings the release here even when the pointer has left the control. Without it,
    // down would stay set.
    if (at >= 0) WinSetCapture(HWND_DESKTOP, hwnd);
  } else if (msg == WM_MOUSEMOVE && d->down >= 0) {
    // Sliding onto the neighbouring button does not press that one; the press belongs to the
    // button it began on.
    d->pressed = at == d->down ? at : -1;
  } else if (msg == WM_BUTTON1UP && d->down >= 0) {
    bool fire = at == d->down;
    // The index is saved because the state is cleared before the command is posted.
    int which = d->down;
    d->down = d->pressed = -1;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    Window* frame = FrameOf(hwnd);
    USHORT cmds[2];
    // Buttons is called inside the condition and fills cmds for the post below. The bound guards
    // against a button that has gone since the press.
    if (fire && frame && which < Buttons(frame, cmds)) {
      WinPostMsg(frame->hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmds[which]), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    }
  }
  // Compares with the state on entry, so that moves which change nothing cause no repaint.
  if (before != d->pressed) InvalidateWindow(Find(hwnd), nullptr, false);
  if (msg == WM_MOUSEMOVE) return WinDefWindowProc(hwnd, msg, mp1, MPVOID);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      PaintTitle(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return TitleClick(hwnd, msg);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT SysMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      PaintSysMenu(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
      // A press on the button of an open menu closes it. The press gets this far because
      // MouseEvent lets presses on a menu's own windows through.
      if (MenuOwnsWindow(hwnd)) {
        CloseMenus();
      } else {
        OpenSystemMenu(hwnd);
      }
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT MinMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      PaintMinMax(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
    // The second of two quick presses arrives as DBLCLK. Handling it like DOWN lets each of two
    // fast clicks press the button.
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      return MinMaxMouse(hwnd, msg, mp1);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace win
