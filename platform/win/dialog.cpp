// Dialogs. The dialog manager and its controls (buttons, static, spin
// button, list box, value set) are not here yet: WinDlgBox and WinLoadDlg
// fail with "Dialog not available." Dialog units are converted here and
// nowhere else, so templates and the controls share one rule.
#include "core.h"
#include "dialog.h"

namespace win {

// x unit = average character width / 4, y unit = character height / 8.
RECTL DialogUnitsToPels(LONG x, LONG y, LONG cx, LONG cy) {
  const gpi::FontInfo& f = gpi::SystemFont();
  auto px = [&](LONG v) { return v * f.aveCharWidth / 4; };
  auto py = [&](LONG v) { return v * f.height / 8; };
  return RECTL{px(x), py(y), px(x + cx), py(y + cy)};
}

}  // namespace win

using namespace win;

extern "C" {

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
  SetError(PMERR_RESOURCE_NOT_FOUND, "Dialog not available.");
  return DID_ERROR;
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
  SetError(PMERR_RESOURCE_NOT_FOUND, "Dialog not available.");
  return NULLHANDLE;
}

ULONG WinProcessDlg(HWND hwndDlg) {
  SetError(PMERR_INVALID_HWND, "Dialog not available.");
  return DID_ERROR;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  SetError(PMERR_INVALID_HWND, "Dialog not available.");
  return FALSE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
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
