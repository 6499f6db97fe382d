// The dialog manager's entry points: loading a dialog, its modal loop,
// dismissing it and the default dialog procedure.
//
// A dialog is a frame without a client; its window procedure is the dialog
// procedure, which passes what it does not handle to WinDefDlgProc and so to
// the frame. While WinProcessDlg runs, the owner's top-level window is
// disabled (no clicks, no keys) but the loop dispatches everything else, so
// the owner keeps painting and getting its timer. Keys the dialog manager
// owns are taken before they reach the focus control, and F1 anywhere in
// the dialog goes to the dialog itself as WM_HELP.
#include <map>

#include "core.h"
#include "dialog.h"
#include "frame.h"
#include "helphooks.h"
#include "testing.h"

namespace win {
namespace {

std::function<void(HWND)> shownHook;

std::map<HWND, DialogState>& Dialogs() {
  static std::map<HWND, DialogState> dialogs;
  return dialogs;
}

// True when the message is the dialog manager's and has been handled.
bool TakeDialogMessage(HWND dlg, const QMSG& m) {
  if (m.hwnd == dlg || !IsDescendant(m.hwnd, dlg)) return false;
  if (m.msg == WM_CHAR) return DialogKey(dlg, m.mp1, m.mp2);
  if (m.msg == WM_HELP) {
    WinSendMsg(dlg, WM_HELP, m.mp1, m.mp2);
    return true;
  }
  return false;
}

// One turn of the modal loop; false when WM_QUIT came (posted again).
bool PumpDialog(HWND dlg) {
  QMSG m;
  if (!WinGetMsg(1, &m, NULLHANDLE, 0, 0)) {
    WinPostMsg(NULLHANDLE, WM_QUIT, m.mp1, m.mp2);
    return false;
  }
  if (!TakeDialogMessage(dlg, m)) WinDispatchMsg(1, &m);
  return true;
}

void ShowDialog(HWND dlg, DialogState* d) {
  WinShowWindow(dlg, TRUE);
  Activate(dlg);
  if (!d->focusGiven) GiveFirstFocus(dlg);
  if (shownHook) shownHook(dlg);
}

}  // namespace

// x unit = average character width / 4, y unit = character height / 8.
RECTL DialogUnitsToPels(LONG x, LONG y, LONG cx, LONG cy) {
  const gpi::FontInfo& f = gpi::SystemFont();
  auto px = [&](LONG v) { return v * f.aveCharWidth / 4; };
  auto py = [&](LONG v) { return v * f.height / 8; };
  return RECTL{px(x), py(y), px(x + cx), py(y + cy)};
}

DialogState* DialogOf(HWND hwnd) {
  auto it = Dialogs().find(hwnd);
  return it == Dialogs().end() || !Find(hwnd) ? nullptr : &it->second;
}

DialogState* NewDialogState(HWND hwnd) { return &(Dialogs()[hwnd] = DialogState{}); }

void ForgetDialog(HWND hwnd) { Dialogs().erase(hwnd); }

HWND DialogContaining(HWND hwnd) {
  for (Window* w = Find(hwnd); w && w->hwnd != HWND_DESKTOP; w = Find(w->parent)) {
    if (DialogOf(w->hwnd)) return w->hwnd;
  }
  return 0;
}

namespace testing {
void OnDialogShown(std::function<void(HWND)> hook) { shownHook = std::move(hook); }
}  // namespace testing

}  // namespace win

using namespace win;

extern "C" {

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
  HWND dlg = BuildDialog(hwndParent, hwndOwner, pfnDlgProc ? pfnDlgProc : WinDefDlgProc, hmod, idDlg);
  if (!dlg) return NULLHANDLE;
  std::vector<HWND> controls = ControlsOf(dlg);
  HWND first = controls.empty() ? NULLHANDLE : controls.front();
  // TRUE: the procedure has placed the focus itself.
  BOOL focusSet = LONGFROMMR(WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(first), MPFROMP(pCreateParams))) != 0;
  DialogState* d = DialogOf(dlg);
  if (!d) return NULLHANDLE;
  d->focusGiven = focusSet;
  if (d->visibleTemplate) ShowDialog(dlg, d);
  return Find(dlg) ? dlg : NULLHANDLE;
}

ULONG WinProcessDlg(HWND hwndDlg) {
  DialogState* d = DialogOf(hwndDlg);
  if (!d) return SetErrorFor(PMERR_INVALID_HWND), DID_ERROR;
  HWND disabled = DisableOwnerTopLevel(d->owner);
  HWND previous = ActiveWindow();
  d->dismissed = false;
  ShowDialog(hwndDlg, d);
  bool quit = false;
  while ((d = DialogOf(hwndDlg)) && !d->dismissed) {
    if (!PumpDialog(hwndDlg)) {
      quit = true;
      break;
    }
  }
  // The session ends under an open dialog, or the dialog is destroyed from
  // outside: either counts as cancelled.
  ULONG result = quit || !d ? DID_CANCEL : d->result;
  if (disabled) WinEnableWindow(disabled, TRUE);
  if (Find(hwndDlg)) WinShowWindow(hwndDlg, FALSE);
  if (Find(previous) && previous != hwndDlg) Activate(previous);
  return result;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
  HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dlg) return DID_ERROR;
  ULONG result = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  DialogState* d = DialogOf(hwndDlg);
  if (!d) return SetErrorFor(PMERR_INVALID_HWND), FALSE;
  d->dismissed = true;
  d->result = usResult;
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
    case WM_CONTROL:
    case WM_QUERYDLGCODE:
      return 0;
    case WM_COMMAND:
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return 0;
    case WM_CLOSE:
      // The system menu's Close and the desktop's close request.
      return WinSendMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    case WM_CHAR:
      if (DialogKey(hwndDlg, mp1, mp2)) return MRFROMLONG(TRUE);
      return FrameProc(hwndDlg, msg, mp1, mp2);
    case WM_HELP:
      // The help manager first, from the dialog's subtable; else the owner.
      if (FrameHelpRequested(hwndDlg)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    case WM_DESTROY:
      ForgetDialog(hwndDlg);
      return FrameProc(hwndDlg, msg, mp1, mp2);
    case WM_SYSVALUECHANGED:
      PlaceDialogAgain(hwndDlg);
      return FrameProc(hwndDlg, msg, mp1, mp2);
    default:
      return FrameProc(hwndDlg, msg, mp1, mp2);
  }
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : MRESULT(0);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSetWindowText(item, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item) {
    if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = 0;
    return 0;
  }
  return ULONG(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

}  // extern "C"
