// The frame window (WC_FRAME). Creation flags supported: FCF_TITLEBAR,
// FCF_SYSMENU, FCF_MENU, FCF_MINBUTTON, FCF_MAXBUTTON, FCF_SIZEBORDER,
// FCF_DLGBORDER, FCF_BORDER, FCF_TASKLIST and FCF_ICON; accelerator tables,
// scroll bars and shell positioning are not supported. The frame lays out
// only the controls that are its children at the time, so controls parked
// on HWND_OBJECT leave their room to the client after WM_UPDATEFRAME.
// The frame also does WM_TRACKFRAME: the native window follows the pointer.
#include <cstring>

#include "core.h"
#include "draw.h"
#include "frame.h"
#include "helphooks.h"
#include "resource.h"

namespace win {
namespace {

// State shared by the frames of the program. The first frame is the earliest top-level one not
// marked internal; once it is destroyed, the next such frame created takes its place. The
// internalNext mark is used up by whichever frame is created next.
struct FrameState {
  HWND first = 0;
  bool internalNext = false;
};
FrameState frames;

// The flags are tested in order, so a sizing border wins over a dialog border and that over the
// plain one. Layout, Paint and EdgesAt all measure with this width and so agree on where the
// border ends.
LONG BorderWidth(const FrameData* f) {
  if (f->flags & FCF_SIZEBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  if (f->flags & FCF_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  if (f->flags & FCF_BORDER) return 1;
  return 0;
}

// Sizes are held at zero or more, since a frame smaller than its border and bars would otherwise
// give negative ones.
void Place(Window* c, LONG x, LONG y, LONG cx, LONG cy) {
  WinSetWindowPos(c->hwnd, HWND_TOP, x, y, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0), SWP_MOVE | SWP_SIZE);
}

// Works downward from the top edge, as y counts up, and the client gets what is left. For a 300 by
// 200 frame with border 4, title height 20 and menu height 18, the title row starts at y 176, the
// menu at 158, and the client at 4 with height 154.
void Layout(HWND hwnd) {
  Window* w = Find(hwnd);
  FrameData* f = DataOf<FrameData>(w);
  LONG b = BorderWidth(f);
  RECTL in{b, b, w->cx - b, w->cy - b};
  LONG top = in.yTop, th = TitleBarHeight();
  Window* sys = ChildWithId(w, FID_SYSMENU);
  Window* title = ChildWithId(w, FID_TITLEBAR);
  Window* minmax = ChildWithId(w, FID_MINMAX);
  if (sys || title || minmax) {
    LONG left = in.xLeft, right = in.xRight;
    if (sys) Place(sys, left, top - th, th, th), left += th;
    if (minmax) {
      // Both buttons live in one control, so its width is one title bar height for each button
      // flag that is set.
      LONG n = ((f->flags & FCF_MINBUTTON) ? 1 : 0) + ((f->flags & FCF_MAXBUTTON) ? 1 : 0);
      Place(minmax, right - n * th, top - th, n * th, th);
      right -= n * th;
    }
    // Placed last in its row, because it takes the width the other two leave over.
    if (title) Place(title, left, top - th, right - left, th);
    top -= th;
  }
  if (Window* menu = ChildWithId(w, FID_MENU)) {
    LONG mh = MenuBarHeight();
    Place(menu, in.xLeft, top - mh, in.xRight - in.xLeft, mh);
    top -= mh;
  }
  if (Window* client = ChildWithId(w, FID_CLIENT))
    Place(client, in.xLeft, in.yBottom, in.xRight - in.xLeft, top - in.yBottom);
}

// The controls are created without a size; Layout gives them one on WM_SIZE or WM_UPDATEFRAME.
// Without creation data the flags are 0 and no control is made.
void CreateControls(HWND hwnd, const FRAMECDATA* cd, PCSZ title) {
  Window* w = Find(hwnd);
  FrameData* f = DataOf<FrameData>(w);
  f->flags = cd ? cd->flCreateFlags : 0;
  f->hmod = cd ? cd->hmodResources : 0;
  f->idResources = cd ? cd->idResources : 0;
  ULONG fl = f->flags;
  if (fl & FCF_TITLEBAR)
    WinCreateWindow(hwnd, WC_TITLEBAR, title, WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
  if (fl & FCF_SYSMENU)
    WinCreateWindow(hwnd, WC_SYSMENUBUTTON, "", WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_SYSMENU, nullptr, nullptr);
  // FCF_MINMAX holds both button bits, so either one alone creates the control.
  if (fl & FCF_MINMAX)
    WinCreateWindow(hwnd, WC_MINMAX, "", WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_MINMAX, nullptr, nullptr);
  res::Menu menu;
  if ((fl & FCF_MENU) && res::LoadMenu(f->hmod, f->idResources, &menu)) {
    WinCreateWindow(hwnd, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_MENU, &menu, nullptr);
  }
  res::Image icon;
  if ((fl & FCF_ICON) && res::LoadImage(f->hmod, RT_POINTER, f->idResources, &icon) && !icon.argb.empty()) {
    SetNativeIcon(w, icon.argb.data(), icon.width, icon.height);
  }
}

void Paint(HWND hwnd) {
  RECTL r;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
  Window* w = Find(hwnd);
  RECTL all{0, 0, w->cx, w->cy};
  Fill(hps, all, CLR_PALEGRAY);
  if (BorderWidth(DataOf<FrameData>(w)) >= 2) Bevel(hps, all, true);
  WinEndPaint(hps);
}

// Returns the TF_ edges a press at this point would drag, or 0 inside the border, when maximized
// or without a sizing border. In a 300 by 200 frame with border 4, (2, 2) gives left and bottom,
// while (2, 100) gives left only.
ULONG EdgesAt(Window* w, LONG x, LONG y) {
  FrameData* f = DataOf<FrameData>(w);
  if (!(f->flags & FCF_SIZEBORDER) || w->maximized) return 0;
  LONG b = BorderWidth(f), corner = TitleBarHeight();
  bool onBorder = x < b || y < b || x >= w->cx - b || y >= w->cy - b;
  if (!onBorder) return 0;
  ULONG e = 0;
  if (x < corner) e |= TF_LEFT;
  if (x >= w->cx - corner) e |= TF_RIGHT;
  if (y < corner) e |= TF_BOTTOM;
  if (y >= w->cy - corner) e |= TF_TOP;
  // Along a side, away from the corners, only that side moves.
  if (x >= b && x < w->cx - b) e &= TF_TOP | TF_BOTTOM;
  if (y >= b && y < w->cy - b) e &= TF_LEFT | TF_RIGHT;
  return e;
}

LONG PointerForEdges(ULONG e) {
  // The corner pairs must be compared first, since the single-edge tests below would match them as
  // well.
  if (e == (TF_LEFT | TF_TOP) || e == (TF_RIGHT | TF_BOTTOM)) return SPTR_SIZENWSE;
  if (e == (TF_RIGHT | TF_TOP) || e == (TF_LEFT | TF_BOTTOM)) return SPTR_SIZENESW;
  if (e & (TF_LEFT | TF_RIGHT)) return SPTR_SIZEWE;
  if (e & (TF_TOP | TF_BOTTOM)) return SPTR_SIZENS;
  return SPTR_ARROW;
}

void SysCommand(HWND hwnd, USHORT cmd) {
  Window* w = Find(hwnd);
  FrameData* f = DataOf<FrameData>(w);
  switch (cmd) {
    case SC_CLOSE:
      // Posted, so the command returns before the client acts on the close.
      WinPostMsg(CommandTarget(hwnd), WM_CLOSE, MPVOID, MPVOID);
      break;
    case SC_MINIMIZE:
      if (f->flags & FCF_MINBUTTON) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      if (f->flags & FCF_MAXBUTTON) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
      break;
    case SC_RESTORE:
      WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
      break;
    case SC_MOVE:
      if (f->moveable) TrackFrame(hwnd, TF_MOVE);
      break;
    case SC_SIZE:
      if (f->flags & FCF_SIZEBORDER) TrackFrame(hwnd, TF_RIGHT | TF_BOTTOM);
      break;
  }
}

// ---- tracking

struct Track {
  // Both the condition of the loop in TrackFrame and the guard against a second drag starting
  // inside it.
  bool active = false;
  HWND frame = 0;
  ULONG flags = 0;
  POINTL start{};  // pointer, screen, y up
  // The frame's rectangle when the drag began; it stays unchanged until the drag is over.
  LONG x = 0, y = 0, cx = 0, cy = 0;
};
Track track;

POINTL GlobalPointer(uint32_t* buttons) {
  int32_t x = 0, y = 0;
  D().global_pointer(&x, &y, buttons);
  // The driver counts y down from the top: on a screen 1080 high, its row 0 becomes 1079.
  return POINTL{x, ScreenHeight() - 1 - y};
}

// Each step is worked out from the starting rectangle and the whole distance moved, not from the
// previous step, so a drag stopped at the minimum size does not drift when the pointer comes back.
void FollowPointer() {
  uint32_t buttons = 0;
  POINTL p = GlobalPointer(&buttons);
  LONG dx = p.x - track.start.x, dy = p.y - track.start.y;
  LONG x = track.x, y = track.y, cx = track.cx, cy = track.cy;
  LONG minSize = 2 * TitleBarHeight() + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  // TF_MOVE is all four edge bits together, hence the test for equality.
  if (track.flags == TF_MOVE) {
    x += dx, y += dy;
  } else {
    // Limiting dx before it is used keeps the right edge still: with width 300, minimum 100 and dx
    // 250, dx becomes 200, so x grows by 200 and the width ends at 100.
    if (track.flags & TF_LEFT) dx = std::min(dx, cx - minSize), x += dx, cx -= dx;
    if (track.flags & TF_RIGHT) cx = std::max(cx + dx, minSize);
    if (track.flags & TF_BOTTOM) dy = std::min(dy, cy - minSize), y += dy, cy -= dy;
    if (track.flags & TF_TOP) cy = std::max(cy + dy, minSize);
  }
  WinSetWindowPos(track.frame, 0, x, y, cx, cy, track.flags == TF_MOVE ? SWP_MOVE : SWP_MOVE | SWP_SIZE);
}

void TrackHook(const driver::Event& e) {
  // The program may destroy the frame during the drag, as messages are still being handled.
  if (!Find(track.frame)) {
    track.active = false;
    return;
  }
  // Runs before the release is checked, so the frame also takes the final pointer position.
  FollowPointer();
  if (e.type == driver::EventType::ButtonUp && e.button == 1) {
    track.active = false;
    WinPostMsg(track.frame, WM_NULL, MPVOID, MPVOID);  // ends the tracking loop's wait
  }
}

}  // namespace

// Compares the procedure of the class, not its name, so a class registered with FrameProc counts
// as a frame too.
bool IsFrame(const Window* w) { return w && w->cls && w->cls->proc == FrameProc; }

HWND FirstFrame() { return Find(frames.first) ? frames.first : 0; }

void CreateInternalFrameNext() { frames.internalNext = true; }

void ResetFrames() {
  frames = FrameState{};
  track = Track{};
}

// Gives the frame itself when it has no client; callers that forward messages must check for that.
HWND CommandTarget(HWND frame) {
  Window* w = Find(frame);
  if (!w) return 0;
  if (Window* client = ChildWithId(w, FID_CLIENT)) return client->hwnd;
  return frame;
}

// Does not return until the button is released, the frame is gone or the message pump stops. FALSE
// means that no drag could start.
BOOL TrackFrame(HWND frame, ULONG flags) {
  Window* w = Find(frame);
  if (!IsTopLevel(w) || track.active || !(flags & TF_MOVE)) return FALSE;
  // The press that started it is the fixed point; later the desktop's
  // pointer position is followed, which stays right while the window moves.
  uint32_t buttons = 0;
  POINTL p = LastMouseScreen(&buttons);
  if (!(buttons & 1)) return TRUE;  // released already: nothing to follow
  // Must be filled in before the hook is set, as TrackHook reads it on the first event.
  track = Track{true, frame, flags & TF_MOVE, p, w->x, w->y, w->cx, w->cy};
  SetMouseHook(TrackHook);
  D().capture_pointer(true);
  while (track.active && PumpOne()) {
  }
  // Needed when the pump stopped in mid-drag; left set, it would refuse later drags.
  track.active = false;
  SetMouseHook(nullptr);
  // SetCaptureWindow tells the driver only about changes between some and no capture, so the
  // pointer state is put back here to match a window that still holds it.
  D().capture_pointer(CaptureWindow() != 0);
  return TRUE;
}

MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
      Window* w = Find(hwnd);
      DataOf<FrameData>(w)->internal = frames.internalNext;
      if (!frames.internalNext && !frames.first && IsTopLevel(w)) frames.first = hwnd;
      // Cleared before the controls are created, so the mark applies to this frame alone.
      frames.internalNext = false;
      CreateControls(hwnd, static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1)), cs ? cs->pszText : "");
      return 0;
    }
    case WM_SIZE:
    case WM_UPDATEFRAME:
      Layout(hwnd);
      // Controls may have come or gone without a change of size, so the whole frame is repainted.
      if (msg == WM_UPDATEFRAME) WinInvalidateRect(hwnd, nullptr, TRUE);
      return MRFROMLONG(TRUE);
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ACTIVATE: {
      Window* w = Find(hwnd);
      DataOf<FrameData>(w)->active = LONGFROMMP(mp1) != 0;
      if (Window* title = ChildWithId(w, FID_TITLEBAR)) InvalidateWindow(title, nullptr, false);
      return 0;
    }
    case kMsgTextChanged:
      if (Window* title = ChildWithId(Find(hwnd), FID_TITLEBAR))
        WinSetWindowText(title->hwnd, Find(hwnd)->text.c_str());
      return 0;
    case WM_MOUSEMOVE: {
      // The casts restore the sign: -3 arrives as 65533 and would otherwise count as beyond the
      // right edge.
      ULONG e = EdgesAt(Find(hwnd), static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, PointerForEdges(e), FALSE));
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DOWN: {
      ULONG e = EdgesAt(Find(hwnd), static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
      // Sent as a message rather than called, so a procedure placed before this one can handle the
      // drag itself.
      if (e) WinSendMsg(hwnd, WM_TRACKFRAME, MPFROMLONG(e), MPVOID);
      return MRFROMLONG(TRUE);
    }
    case WM_TRACKFRAME:
      return MRFROMLONG(TrackFrame(hwnd, SHORT1FROMMP(mp1)));
    case WM_SYSCOMMAND:
      SysCommand(hwnd, SHORT1FROMMP(mp1));
      return 0;
    case WM_COMMAND:
    case WM_CLOSE: {
      HWND client = CommandTarget(hwnd);
      // Without a client the target is this frame, and forwarding would send the message back here
      // endlessly.
      if (client == hwnd) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (msg == WM_CLOSE) return MRFROMLONG(WinPostMsg(client, WM_CLOSE, mp1, mp2));
      return WinSendMsg(client, msg, mp1, mp2);
    }
    case WM_CHAR:
      return MRFROMLONG(FrameMenuKey(hwnd, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)) ? TRUE : FALSE);
    case WM_DESTROY:
      if (frames.first == hwnd) frames.first = 0;
      return 0;
    case WM_HELP:
      return MRFROMLONG(FrameHelpRequested(hwnd) ? TRUE : FALSE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace win
