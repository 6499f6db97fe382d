// The Disk Settings dialog: all drives, all but A: and B:, or the drives
// picked in the list. Each change polls the disks at once instead of
// repainting, so the pane shows the new selection while the dialog is open.
//
// The list follows the radio buttons by two regimes. With "selected disks:"
// (selectedMode) the user's selection is the choice and rewrites
// selectedDrives; otherwise every change of the list is pulled back to what
// the mode shows. The list notifies LN_SELECT for each item the dialog
// selects or deselects one by one, so the handler re-enters itself from its
// own LM_SELECTITEM; it only moves items towards the rule, so that ends. The
// whole-list deselection (LIT_NONE) notifies nothing: switching to another
// mode and back keeps the drives picked before.
#include "disksettings.h"

#include <string.h>

#include "clientparts.h"
#include "client.h"
#include "drives.h"
#include "help.h"
#include "lodestat.h"
#include "settings.h"
#include "settingsdialog.h"
#include "shell.h"

#define WM_LOADDISKSETTINGS (WM_USER + 1)
#define KEY_DISK_OPTIONS "disk options"
#define FIRST_FIXED_DRIVE 2  // C:

static DISKOPTIONS snapshot;
static BOOL initPending;
static BOOL initBusy;
static BOOL selectedMode;
static SHORT listDrive[DRIVE_COUNT];
static SHORT listCount;

static const SETTINGSBUTTONS buttons = {DSET_OK,   DSET_CANCEL,      DSET_SAVE,       &DiskOptions,
                                        &snapshot, sizeof(snapshot), KEY_DISK_OPTIONS};

// The client's timer handling runs before the send returns; the counter
// above any interval makes it poll the disks with the new selection.
static void ForcePoll(void) {
  diskTickCount = TICKS_BEFORE_FIRST;
  WinSendMsg(clientWindow, WM_TICK, MPFROMLONG(TIMER_ID), MPVOID);
}

static void SelectItem(HWND hwnd, SHORT item, BOOL on) {
  WinSendDlgItemMsg(hwnd, DSET_DRIVES, LM_SELECTITEM, MPFROMSHORT(item), MPFROMLONG(on));
}

// The next selected item after `after` (LIT_FIRST: from the top), or LIT_NONE.
static SHORT NextSelected(HWND hwnd, SHORT after) {
  return (SHORT)LONGFROMMR(WinSendDlgItemMsg(hwnd, DSET_DRIVES, LM_QUERYSELECTION, MPFROMSHORT(after), MPVOID));
}

// Whether the drive belongs to the selection of the mode in DiskOptions.
static BOOL ModeShows(ULONG drive) {
  if (DiskOptions.allDisks) return TRUE;
  if (DiskOptions.allButFloppies) return drive >= FIRST_FIXED_DRIVE;
  return DiskOptions.selectedDrives[drive] != 0;
}

static void CheckModeButton(HWND hwnd) {
  ULONG button = DSET_SELECTED;
  selectedMode = FALSE;
  if (DiskOptions.allDisks) {
    button = DSET_ALL;
  } else if (DiskOptions.allButFloppies) {
    button = DSET_NOFLOPPY;
  } else {
    selectedMode = TRUE;
  }
  WinSendDlgItemMsg(hwnd, button, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
}

static void ListDrive(HWND hwnd, ULONG drive) {
  CHAR text[3] = {(CHAR)('A' + drive), ':', 0};
  WinSendDlgItemMsg(hwnd, DSET_DRIVES, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
  listDrive[listCount] = (SHORT)drive;
  SelectItem(hwnd, listCount, ModeShows(drive));
  listCount += 1;
}

static void LoadControls(HWND hwnd) {
  initBusy = TRUE;
  CheckModeButton(hwnd);
  listCount = 0;
  for (ULONG drive = 0; drive < DRIVE_COUNT; drive++) {
    if (driveKind[drive] != DRIVE_NONE) ListDrive(hwnd, drive);
  }
  initBusy = FALSE;
}

static void SelectWhereModeShows(HWND hwnd) {
  for (SHORT i = 0; i < listCount; i++) {
    if (ModeShows(listDrive[i])) SelectItem(hwnd, i, TRUE);
  }
}

static void SetMode(ULONG allDisks, ULONG allButFloppies) {
  DiskOptions.allDisks = allDisks;
  DiskOptions.allButFloppies = allButFloppies;
  selectedMode = FALSE;
}

// The deselection comes before any flag changes; in the selected-disks
// mode selectedMode is set only after the loop, so the notifications of the
// loop's own selections are pulled towards the rule and leave
// selectedDrives as it is.
static void ModeClicked(HWND hwnd) {
  SHORT mode = (SHORT)LONGFROMMR(WinSendDlgItemMsg(hwnd, DSET_ALL, BM_QUERYCHECKINDEX, MPVOID, MPVOID));
  WinSendDlgItemMsg(hwnd, DSET_DRIVES, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
  if (mode == 0) SetMode(1, 0);
  if (mode == 1) SetMode(0, 1);
  if (mode == 2) SetMode(0, 0);
  if (mode >= 0 && mode <= 2) SelectWhereModeShows(hwnd);
  if (mode == 2) selectedMode = TRUE;
  ForcePoll();
}

static void RadioNotice(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (initPending) {
    initPending = FALSE;
    WinSendMsg(hwnd, WM_LOADDISKSETTINGS, mp1, mp2);
    return;
  }
  ModeClicked(hwnd);
}

static void TakeUserSelection(HWND hwnd) {
  memset(DiskOptions.selectedDrives, 0, sizeof(DiskOptions.selectedDrives));
  for (SHORT k = NextSelected(hwnd, LIT_FIRST); k != LIT_NONE && k >= 0 && k < listCount; k = NextSelected(hwnd, k))
    DiskOptions.selectedDrives[listDrive[k]] = 1;
  ForcePoll();
}

static void FollowMode(HWND hwnd) {
  for (SHORT i = 0; i < listCount; i++) {
    BOOL selected = NextSelected(hwnd, i == 0 ? LIT_FIRST : i - 1) == i;
    BOOL shown = ModeShows(listDrive[i]);
    if (selected != shown) SelectItem(hwnd, i, shown);
  }
}

static void ListNotice(HWND hwnd, USHORT code) {
  if (initBusy) return;
  if (!selectedMode) {
    FollowMode(hwnd);
  } else if (code == LN_SELECT || code == LN_ENTER) {
    TakeUserSelection(hwnd);
  }
}

MRESULT DiskSettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      initPending = TRUE;
      memcpy(&snapshot, &DiskOptions, sizeof(snapshot));
      return MRFROMLONG(FALSE);
    case WM_LOADDISKSETTINGS:
      LoadControls(hwnd);
      return 0;
    case WM_CONTROL:
      switch (SHORT1FROMMP(mp1)) {
        case DSET_ALL:
        case DSET_NOFLOPPY:
        case DSET_SELECTED:
          RadioNotice(hwnd, mp1, mp2);
          return 0;
        case DSET_DRIVES:
          ListNotice(hwnd, SHORT2FROMMP(mp1));
          return 0;
      }
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    case WM_COMMAND:
      return SettingsCommand(hwnd, mp1, &buttons);
    case WM_HELP:
      DisplayHelpPanel(PANEL_DISKSETTINGS);
      return 0;
    case WM_DESTROY:
      return SettingsDestroyed(hwnd, mp1, mp2, &buttons);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
