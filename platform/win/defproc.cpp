// The default window procedure: what a window gets for the messages its
// own procedure passes on.
#include "core.h"

namespace win {
namespace {

// Keys, help and system commands a child does not use go up to its owner
// (else its parent), where the frame turns them into menu actions.
MRESULT PassUp(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  HWND up = w->owner ? w->owner : w->parent;
  Window* u = Find(up);
  if (!u || up == HWND_DESKTOP || up == HWND_OBJECT) return 0;
  return Send(u, msg, mp1, mp2);
}

}  // namespace

void PaintNothing(HWND hwnd) {
  RECTL r;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
  WinEndPaint(hps);
}

}  // namespace win

using namespace win;

extern "C" MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CLOSE:
      WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
      return 0;
    case WM_PAINT:
      PaintNothing(hwnd);
      return 0;
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(FALSE);
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
      return MRFROMLONG(TRUE);
    case WM_CHAR:
    case WM_HELP:
    case WM_SYSCOMMAND:
      return PassUp(hwnd, msg, mp1, mp2);
    case WM_CONTROLPOINTER:
      return mp2;
    default:
      return 0;
  }
}
