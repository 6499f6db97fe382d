// The Disk Display Settings dialog. Every change goes into
// DiskDisplayOptions at once and repaints the disk pane, so the monitor
// behind the dialog shows it; the title-bar box acts on the frame at once.
//
// The controls load when the first notification of the bar-width group
// arrives (the focus the dialog manager gives to its first button). The
// radio groups load by BM_CLICK, whose notifications write back the values
// the record already holds; the spin buttons' notifications are ignored
// while loading, so the limits and values set then are not read back.
#include "diskdisplay.h"

#include <string.h>

#include "client.h"
#include "dialogcontrols.h"
#include "help.h"
#include "lodestat.h"
#include "settings.h"
#include "settingsdialog.h"
#include "shell.h"

#define WM_LOADDISKDISPLAY (WM_USER + 3)
#define INTERVAL_MIN 1
#define INTERVAL_MAX 3600
#define KEY_DISK_DISPLAY "disk display options"
#define KEY_CPU_DISPLAY "cpu display options"

static DISKDISPLAYOPTIONS snapshot;
static BOOL initPending;
static BOOL initBusy;
static ULONG warnPercent;
static ULONG fullPercent;

static const USHORT markerBoxes[8] = {DDISP_MARK10, DDISP_MARK25, DDISP_MARK33, DDISP_MARK50,
                                      DDISP_MARK66, DDISP_MARK75, DDISP_MARK90, DDISP_MARK95};

static const SETTINGSBUTTONS buttons = {DDISP_OK,  DDISP_CANCEL,     DDISP_SAVE,      &DiskDisplayOptions,
                                        &snapshot, sizeof(snapshot), KEY_DISK_DISPLAY};

static void RepaintDiskPane(void) {
  redrawDisks = 1;
  InvalidateClient();
}

// A stored level of 0 (what a warning level spun down to 0 becomes) shows as
// 0, and one above full scale as 100: the conversion is meant for 1 to 100.
static ULONG LevelToPercent(ULONG level) {
  if (level == 0) return 0;
  ULONG percent = LoadUnitToPercent(level);
  return percent > 100 ? 100 : percent;
}

static void LoadControls(HWND hwnd) {
  initBusy = TRUE;
  fullPercent = LevelToPercent(DiskDisplayOptions.fullLevel);
  warnPercent = LevelToPercent(DiskDisplayOptions.warningLevel);
  // A profile with the warning level above the full one: the spin buttons
  // could not show both within their limits.
  if (warnPercent > fullPercent) warnPercent = fullPercent;
  SetSpin(hwnd, DDISP_INTERVAL, INTERVAL_MIN, INTERVAL_MAX, DiskDisplayOptions.diskCheckSeconds);
  SetSpin(hwnd, DDISP_WARNING, 0, fullPercent, warnPercent);
  SetSpin(hwnd, DDISP_FULL, warnPercent, 100, fullPercent);
  Click(hwnd, DiskDisplayOptions.widthBySize ? DDISP_WIDTH_SIZE : DDISP_WIDTH_EVEN);
  Click(hwnd, DiskDisplayOptions.lengthBySize ? DDISP_LENGTH_SIZE : DDISP_LENGTH_MAX);
  Click(hwnd, DiskDisplayOptions.vertical ? DDISP_VERT : DDISP_HORIZ);
  for (ULONG i = 0; i < 8; i++) SetCheck(hwnd, markerBoxes[i], DiskDisplayOptions.diskMarkers[i]);
  SetCheck(hwnd, DDISP_TITLEBAR, CpuDisplayOptions.showTitleBar);
  initBusy = FALSE;
}

// A two-button group whose first button means 1 (size, vertical: `firstMeans`).
static void TwoWayGroup(HWND hwnd, ULONG firstButton, ULONG firstMeans, ULONG* field) {
  SHORT index = CheckIndex(hwnd, firstButton);
  if (index == 0) *field = firstMeans;
  if (index == 1) *field = !firstMeans;
  RepaintDiskPane();
}

static LONG MarkerOf(USHORT id) {
  for (LONG i = 0; i < 8; i++) {
    if (markerBoxes[i] == id) return i;
  }
  return -1;
}

static BOOL IsSpinValueNotice(USHORT code) { return code == SPBN_ENDSPIN || code == SPBN_CHANGE; }

static void WarningSpun(HWND hwnd, HWND spin) {
  QuerySpin(spin, &warnPercent);
  WinSendDlgItemMsg(hwnd, DDISP_FULL, SPBM_SETLIMITS, MPFROMLONG(100), MPFROMLONG(warnPercent));
  DiskDisplayOptions.warningLevel = PercentToLoadUnit(warnPercent);
  RepaintDiskPane();
}

static void FullSpun(HWND hwnd, HWND spin) {
  QuerySpin(spin, &fullPercent);
  WinSendDlgItemMsg(hwnd, DDISP_WARNING, SPBM_SETLIMITS, MPFROMLONG(fullPercent), MPFROMLONG(0));
  DiskDisplayOptions.fullLevel = PercentToLoadUnit(fullPercent);
  RepaintDiskPane();
}

static void SpinNotice(HWND hwnd, USHORT id, USHORT code, HWND spin) {
  if (initBusy || !IsSpinValueNotice(code)) return;
  if (id == DDISP_INTERVAL) QuerySpin(spin, &DiskDisplayOptions.diskCheckSeconds);
  if (id == DDISP_WARNING) WarningSpun(hwnd, spin);
  if (id == DDISP_FULL) FullSpun(hwnd, spin);
}

static void TitleBarChecked(HWND hwnd) {
  CpuDisplayOptions.showTitleBar = IsChecked(hwnd, DDISP_TITLEBAR);
  ShowFrameControls(CpuDisplayOptions.showTitleBar);
}

static void Control(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  LONG marker = MarkerOf(id);
  switch (id) {
    case DDISP_WIDTH_SIZE:
    case DDISP_WIDTH_EVEN:
      if (initPending) {
        initPending = FALSE;
        WinSendMsg(hwnd, WM_LOADDISKDISPLAY, mp1, mp2);
      } else {
        TwoWayGroup(hwnd, DDISP_WIDTH_SIZE, 1, &DiskDisplayOptions.widthBySize);
      }
      return;
    case DDISP_LENGTH_SIZE:
    case DDISP_LENGTH_MAX:
      TwoWayGroup(hwnd, DDISP_LENGTH_SIZE, 1, &DiskDisplayOptions.lengthBySize);
      return;
    case DDISP_HORIZ:
    case DDISP_VERT:
      TwoWayGroup(hwnd, DDISP_HORIZ, 0, &DiskDisplayOptions.vertical);
      return;
    case DDISP_INTERVAL:
    case DDISP_WARNING:
    case DDISP_FULL:
      SpinNotice(hwnd, id, code, HWNDFROMMP(mp2));
      return;
    case DDISP_TITLEBAR:
      TitleBarChecked(hwnd);
      return;
  }
  if (marker >= 0) {
    DiskDisplayOptions.diskMarkers[marker] = IsChecked(hwnd, id);
    RepaintDiskPane();
  }
}

// Save also stores the title-bar choice made here, inside the stored CPU
// display record, leaving that record's other words as they were stored.
// When that record is missing or short it starts from the defaults, so no
// unsaved change of the Processor Display dialog reaches the profile.
static void Save(HWND hwnd) {
  BOOL done = PrfWriteProfileData(profileHandle, PROFILE_APP, KEY_DISK_DISPLAY, &DiskDisplayOptions,
                                  sizeof(DiskDisplayOptions));
  CPUDISPLAYOPTIONS stored;
  ULONG size = sizeof(stored);
  BOOL found = PrfQueryProfileData(profileHandle, PROFILE_APP, KEY_CPU_DISPLAY, &stored, &size);
  if (!found || size != sizeof(stored)) stored = defaultCpuDisplay;
  stored.showTitleBar = CpuDisplayOptions.showTitleBar;
  done = PrfWriteProfileData(profileHandle, PROFILE_APP, KEY_CPU_DISPLAY, &stored, sizeof(stored)) && done;
  if (SettingsStored(hwnd, done)) SettingsDismiss(hwnd, DDISP_SAVE);
}

MRESULT DiskDisplayDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      memcpy(&snapshot, &DiskDisplayOptions, sizeof(snapshot));
      initPending = TRUE;
      return MRFROMLONG(FALSE);
    case WM_LOADDISKDISPLAY:
      LoadControls(hwnd);
      return 0;
    case WM_CONTROL:
      Control(hwnd, mp1, mp2);
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DDISP_SAVE) {
        Save(hwnd);
        return 0;
      }
      return SettingsCommand(hwnd, mp1, &buttons);
    case WM_HELP:
      DisplayHelpPanel(PANEL_DISKDISPLAY);
      return 0;
    case WM_DESTROY:
      return SettingsDestroyed(hwnd, mp1, mp2, &buttons);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
