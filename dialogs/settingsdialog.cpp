/*
 * Closes settings dialogs: SettingsCommand passes an accepted button to SettingsDismiss, which
 * notes the window so that SettingsDestroyed can tell a button's close from any other.
 */
#include "settingsdialog.h"

#include <string.h>

#include "lodestat.h"
#include "message.h"
#include "settings.h"
#include "shell.h"

// The dialog a button closed last; dialogs run one at a time.
static HWND closedByButton;

void SettingsDismiss(HWND hwnd, USHORT id) {
  closedByButton = hwnd;
  WinDismissDlg(hwnd, id);
}

BOOL SettingsStored(HWND hwnd, BOOL stored) {
  if (!stored) ShowMessage(anchorBlock, hwnd, MSG_SETTINGS_NOT_STORED, TRUE, MB_OK | MB_ERROR, TRUE);
  return stored;
}

MRESULT SettingsCommand(HWND hwnd, MPARAM mp1, const SETTINGSBUTTONS* buttons) {
  USHORT id = SHORT1FROMMP(mp1);
  if (id == buttons->okId) {
    SettingsDismiss(hwnd, id);
  } else if (id == buttons->cancelId) {
    memcpy(buttons->record, buttons->snapshot, buttons->size);
    SettingsDismiss(hwnd, id);
  } else if (id == buttons->saveId) {
    // A failed write skips the dismissal, so the snapshot stays usable for a later Cancel.
    if (SettingsStored(hwnd,
                       PrfWriteProfileData(profileHandle, PROFILE_APP, buttons->key, buttons->record, buttons->size)))
      SettingsDismiss(hwnd, id);
  }
  return 0;
}

MRESULT SettingsDestroyed(HWND hwnd, MPARAM mp1, MPARAM mp2, const SETTINGSBUTTONS* buttons) {
  if (closedByButton != hwnd)
    WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(buttons->cancelId), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  // Cleared only after the Cancel above, which can set it again through SettingsDismiss; a handle
  // left here would make a later dialog that reuses it skip its Cancel.
  closedByButton = NULLHANDLE;
  return WinDefDlgProc(hwnd, WM_DESTROY, mp1, mp2);
}
