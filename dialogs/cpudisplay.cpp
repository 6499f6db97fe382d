// The Processor Display Settings dialog. Every change goes into
// CpuDisplayOptions (or userLoadUnit) at once and repaints the CPU pane, so
// the graph behind the dialog shows it; the interval takes effect from the
// client's next second, the title-bar box acts on the frame at once.
//
// The controls load when the interval spin button, the first tab stop,
// first notifies (the focus the dialog manager gives it). The scale group
// loads by BM_CLICK, whose notification writes back the words the record
// already holds; the spin buttons' notifications are ignored while loading,
// so the limits and values set then are not read back.
//
// userLoadUnit is no part of the record: Cancel restores it from its own
// copy, and Save leaves it to the exit, which stores it with the CPU
// statistics. Cancel also brings the frame back into line with the title-bar
// flag it restores, so the flag and the screen never disagree.
#include "cpudisplay.h"

#include <string.h>

#include "client.h"
#include "dialogcontrols.h"
#include "help.h"
#include "lodestat.h"
#include "settings.h"
#include "settingsdialog.h"
#include "shell.h"

#define WM_LOADCPUDISPLAY (WM_USER + 4)
#define INTERVAL_MIN 1
#define INTERVAL_MAX 3600
#define USER_PERCENT_MIN 1
#define USER_PERCENT_MAX 100
#define KEY_CPU_DISPLAY "cpu display options"

static CPUDISPLAYOPTIONS snapshot;
static ULONG savedUserLoadUnit;
static BOOL initPending;
static BOOL initBusy;
static ULONG userPercent;

static const USHORT markerBoxes[5] = {PDISP_MARK5, PDISP_MARK10, PDISP_MARK25, PDISP_MARK33, PDISP_MARK50};

// Each position of the scale group, as its two words.
static const struct {
  ULONG showAverageUnits;
  ULONG showUserUnits;
} scaleModes[3] = {{0, 0}, {1, 0}, {0, 1}};

static const SETTINGSBUTTONS buttons = {PDISP_OK,  PDISP_CANCEL,     PDISP_SAVE,     &CpuDisplayOptions,
                                        &snapshot, sizeof(snapshot), KEY_CPU_DISPLAY};

static void RepaintCpuPane(void) {
  redrawAll = 1;
  InvalidateClient();
}

static ULONG ScaleButton(void) {
  if (CpuDisplayOptions.showAverageUnits) return PDISP_AVERAGE;
  if (CpuDisplayOptions.showUserUnits) return PDISP_USER;
  return PDISP_PERCENT;
}

static void LoadControls(HWND hwnd) {
  initBusy = TRUE;
  userPercent = LoadUnitToPercent(userLoadUnit);
  SetSpin(hwnd, PDISP_INTERVAL, INTERVAL_MIN, INTERVAL_MAX, CpuDisplayOptions.cpuUpdateSeconds);
  SetSpin(hwnd, PDISP_USERLOAD, USER_PERCENT_MIN, USER_PERCENT_MAX, userPercent);
  Click(hwnd, ScaleButton());
  for (ULONG i = 0; i < 5; i++) SetCheck(hwnd, markerBoxes[i], CpuDisplayOptions.cpuMarkers[i]);
  SetCheck(hwnd, PDISP_TITLEBAR, CpuDisplayOptions.showTitleBar);
  initBusy = FALSE;
}

static BOOL IsSpinValueNotice(USHORT code) { return code == SPBN_ENDSPIN || code == SPBN_CHANGE; }

static void IntervalNotice(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (initPending) {
    initPending = FALSE;
    WinSendMsg(hwnd, WM_LOADCPUDISPLAY, mp1, mp2);
    return;
  }
  if (initBusy || !IsSpinValueNotice(SHORT2FROMMP(mp1))) return;
  QuerySpin(HWNDFROMMP(mp2), &CpuDisplayOptions.cpuUpdateSeconds);
}

static void UserLoadNotice(MPARAM mp1, MPARAM mp2) {
  if (initBusy || !IsSpinValueNotice(SHORT2FROMMP(mp1))) return;
  QuerySpin(HWNDFROMMP(mp2), &userPercent);
  userLoadUnit = PercentToLoadUnit(userPercent);
  RepaintCpuPane();
}

static void ScaleChosen(HWND hwnd) {
  SHORT index = (SHORT)LONGFROMMR(WinSendDlgItemMsg(hwnd, PDISP_PERCENT, BM_QUERYCHECKINDEX, MPVOID, MPVOID));
  if (index >= 0 && index < 3) {
    CpuDisplayOptions.showAverageUnits = scaleModes[index].showAverageUnits;
    CpuDisplayOptions.showUserUnits = scaleModes[index].showUserUnits;
  }
  RepaintCpuPane();
}

static void TitleBarChecked(HWND hwnd) {
  CpuDisplayOptions.showTitleBar = IsChecked(hwnd, PDISP_TITLEBAR);
  ShowFrameControls(CpuDisplayOptions.showTitleBar);
}

static LONG MarkerOf(USHORT id) {
  for (LONG i = 0; i < 5; i++) {
    if (markerBoxes[i] == id) return i;
  }
  return -1;
}

static void Control(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT id = SHORT1FROMMP(mp1);
  LONG marker = MarkerOf(id);
  switch (id) {
    case PDISP_INTERVAL:
      IntervalNotice(hwnd, mp1, mp2);
      return;
    case PDISP_USERLOAD:
      UserLoadNotice(mp1, mp2);
      return;
    case PDISP_PERCENT:
    case PDISP_AVERAGE:
    case PDISP_USER:
      ScaleChosen(hwnd);
      return;
    case PDISP_TITLEBAR:
      TitleBarChecked(hwnd);
      return;
  }
  if (marker >= 0) {
    CpuDisplayOptions.cpuMarkers[marker] = IsChecked(hwnd, id);
    RepaintCpuPane();
  }
}

static void Cancel(HWND hwnd, MPARAM mp1) {
  BOOL titleBarShown = CpuDisplayOptions.showTitleBar != 0;
  userLoadUnit = savedUserLoadUnit;
  SettingsCommand(hwnd, mp1, &buttons);
  if ((CpuDisplayOptions.showTitleBar != 0) != titleBarShown) ShowFrameControls(CpuDisplayOptions.showTitleBar);
}

MRESULT CpuDisplayDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      memcpy(&snapshot, &CpuDisplayOptions, sizeof(snapshot));
      initPending = TRUE;
      savedUserLoadUnit = userLoadUnit;
      return MRFROMLONG(FALSE);
    case WM_LOADCPUDISPLAY:
      LoadControls(hwnd);
      return 0;
    case WM_CONTROL:
      Control(hwnd, mp1, mp2);
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == PDISP_CANCEL) {
        Cancel(hwnd, mp1);
        return 0;
      }
      return SettingsCommand(hwnd, mp1, &buttons);
    case WM_HELP:
      DisplayHelpPanel(PANEL_CPUDISPLAY);
      return 0;
    case WM_DESTROY:
      return SettingsDestroyed(hwnd, mp1, mp2, &buttons);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
