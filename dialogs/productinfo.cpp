// The product-information box: the picture, the product's name, a greeting
// and the version, closed by its Ok button only.
#include "productinfo.h"

#include "lodestat.h"
#include "message.h"
#include "shell.h"

void ShowProductInfo(void) {
  ULONG result = WinDlgBox(HWND_DESKTOP, clientWindow, ProductInfoDlgProc, NULLHANDLE, IDD_PRODUCTINFO, NULL);
  if (result == DID_ERROR) ShowMessage(anchorBlock, HWND_DESKTOP, MSG_PRODUCTINFO_FAILED, TRUE, MB_OK | MB_ERROR, TRUE);
}

MRESULT ProductInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == INFO_OK) WinDismissDlg(hwnd, INFO_OK);
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
