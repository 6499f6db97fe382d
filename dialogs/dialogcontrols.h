// The control messages the settings dialogs send, each in one call.
#pragma once
#include <os2.h>

// 1 when the check box or radio button is checked, else 0.
static inline ULONG IsChecked(HWND hwnd, ULONG box) {
  return LONGFROMMR(WinSendDlgItemMsg(hwnd, box, BM_QUERYCHECK, MPVOID, MPVOID)) == 1 ? 1 : 0;
}

static inline void SetCheck(HWND hwnd, ULONG box, ULONG on) {
  WinSendDlgItemMsg(hwnd, box, BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), MPVOID);
}

// The position of the checked button in the group that starts at firstButton.
static inline SHORT CheckIndex(HWND hwnd, ULONG firstButton) {
  return (SHORT)LONGFROMMR(WinSendDlgItemMsg(hwnd, firstButton, BM_QUERYCHECKINDEX, MPVOID, MPVOID));
}

static inline void Click(HWND hwnd, ULONG button) { WinSendDlgItemMsg(hwnd, button, BM_CLICK, MPVOID, MPVOID); }

static inline void SetSpin(HWND hwnd, ULONG spin, LONG lower, LONG upper, LONG value) {
  WinSendDlgItemMsg(hwnd, spin, SPBM_SETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
  WinSendDlgItemMsg(hwnd, spin, SPBM_SETCURRENTVALUE, MPFROMLONG(value), MPVOID);
}

// The spin button's value, taking in what was typed into its field.
static inline void QuerySpin(HWND spin, ULONG* value) {
  WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(value), MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
}
