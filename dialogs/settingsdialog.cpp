#include "settingsdialog.h"

#include <string.h>

#include "settings.h"

// The dialog a button closed last; dialogs run one at a time.
static HWND closedByButton;

void SettingsDismiss(HWND hwnd, USHORT id) {
  closedByButton = hwnd;
  WinDismissDlg(hwnd, id);
}

MRESULT SettingsCommand(HWND hwnd, MPARAM mp1, const SETTINGSBUTTONS* buttons) {
  USHORT id = SHORT1FROMMP(mp1);
  if (id == buttons->okId) {
    SettingsDismiss(hwnd, id);
  } else if (id == buttons->cancelId) {
    memcpy(buttons->record, buttons->snapshot, buttons->size);
    SettingsDismiss(hwnd, id);
  } else if (id == buttons->saveId) {
    PrfWriteProfileData(profileHandle, PROFILE_APP, buttons->key, buttons->record, buttons->size);
    SettingsDismiss(hwnd, id);
  }
  return 0;
}

MRESULT SettingsDestroyed(HWND hwnd, MPARAM mp1, MPARAM mp2, const SETTINGSBUTTONS* buttons) {
  if (closedByButton != hwnd)
    WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(buttons->cancelId), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  closedByButton = NULLHANDLE;
  return WinDefDlgProc(hwnd, WM_DESTROY, mp1, mp2);
}
