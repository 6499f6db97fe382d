/*
 * Matches the command against the caller's three identifiers and dismisses only after the record
 * is restored or written, so whoever ran the dialog finds it settled.
 */
#include "settingsdialog.h"

#include <string.h>

#include "settings.h"

MRESULT SettingsCommand(HWND hwnd, MPARAM mp1, const SETTINGSBUTTONS* buttons) {
  USHORT id = SHORT1FROMMP(mp1);
  if (id == buttons->okId) {
    WinDismissDlg(hwnd, id);
  } else if (id == buttons->cancelId) {
    memcpy(buttons->record, buttons->snapshot, buttons->size);
    WinDismissDlg(hwnd, id);
  } else if (id == buttons->saveId) {
    PrfWriteProfileData(profileHandle, PROFILE_APP, buttons->key, buttons->record, buttons->size);
    WinDismissDlg(hwnd, id);
  }
  return 0;
}
