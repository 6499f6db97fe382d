// The Processor Settings dialog. The three start-up options edit
// ProcessorOptions in place and act only at the next start. The two "now"
// boxes are actions, not options: each acts when checked, asks or tells
// through a message box, and unchecks itself; Cancel does not undo them.
//
// A re-calibration is only requested here; the sampler takes it at the end
// of the second it is measuring and beeps when done. A confirmation box
// that cannot be shown counts as a yes, as the user asked by checking.
//
// The load source acts at once, unlike the start-up options: the sampler
// follows it from its next second. Cancel takes it back, Save stores it
// under its own key. The system's counters need no calibration, so the
// re-calibration boxes are disabled while they measure; when another
// instance counts, the choice is not this run's and its box is disabled
// with the reason below it.
#include "cpusettings.h"

#include <string.h>

#include "cputick.h"
#include "dialogcontrols.h"
#include "help.h"
#include "instance.h"
#include "lodestat.h"
#include "profilekeys.h"
#include "sampler.h"
#include "settings.h"
#include "settingsdialog.h"
#include "systemcounters.h"

#define KEY_PROCESSOR_OPTIONS "processor options"
#define ACTION_BOX_ID 4

static const char recalibrateCaption[] = "Recalibrate?";
static const char recalibrateText[] =
    "The calibration procedure takes 4 seconds to complete. During this time you should not do any processor "
    "intensive tasks (such as a lot of background processing or opening and closing a number of windows).  Using "
    "this option will overwrite the current calibration value.  Press OK to re-calibrate or CANCEL to return "
    "without re-calibrating.  When the calibration routine has finished you will hear a beep.";
static const char resetCaption[] = "Average Reset";
static const char resetText[] = "The running average has been reset to zero and will start averaging data as of now.";

static const char countingRefusedText[] = "Another Lodestat counts idle time on this machine.";

static PROCESSOROPTIONS snapshot;
static ULONG loadSourceSnapshot;

static const SETTINGSBUTTONS buttons = {PSET_OK,          PSET_CANCEL,          PSET_SAVE, &ProcessorOptions, &snapshot,
                                        sizeof(snapshot), KEY_PROCESSOR_OPTIONS};

static void ShowLoadSource(HWND hwnd) {
  const BOOL refused = CountingRefused();
  SetCheck(hwnd, PSET_LOAD_SOURCE, refused ? LOAD_SOURCE_SYSTEM_COUNTERS : loadSourceSetting);
  WinEnableWindow(WinWindowFromID(hwnd, PSET_LOAD_SOURCE), !refused);
  WinSetDlgItemText(hwnd, PSET_LOAD_SOURCE_REASON, refused ? countingRefusedText : "");
  const BOOL counting = loadSource.load(std::memory_order_relaxed) == LOAD_SOURCE_IDLE_COUNTING;
  WinEnableWindow(WinWindowFromID(hwnd, PSET_RECAL_STARTUP), counting);
  WinEnableWindow(WinWindowFromID(hwnd, PSET_RECAL_NOW), counting);
}

static void ChooseLoadSource(HWND hwnd, ULONG source) {
  loadSourceSetting = source;
  ApplyLoadSource();
  ShowLoadSource(hwnd);
}

static void LoadControls(HWND hwnd) {
  SetCheck(hwnd, PSET_RESTORE, ProcessorOptions.restoreStatistics);
  SetCheck(hwnd, PSET_RECAL_STARTUP, ProcessorOptions.recalibrateAtStartup);
  SetCheck(hwnd, PSET_RESET_STARTUP, ProcessorOptions.resetAverageAtStartup);
  SetCheck(hwnd, PSET_RECAL_NOW, 0);
  SetCheck(hwnd, PSET_RESET_NOW, 0);
  ShowLoadSource(hwnd);
}

static ULONG AskBox(HWND hwnd, PCSZ text, PCSZ caption, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, hwnd, text, caption, ACTION_BOX_ID, style);
}

static void RecalibrateNow(HWND hwnd) {
  if (AskBox(hwnd, recalibrateText, recalibrateCaption, MB_OKCANCEL) != MBID_CANCEL) recalibrateRequest = 1;
  SetCheck(hwnd, PSET_RECAL_NOW, 0);
}

// All four are zero before the notice shows; the three averages go at once
// so that the sampler never sees half a reset.
static void ResetNow(HWND hwnd) {
  ResetAverages();
  peakLoad = 0;
  AskBox(hwnd, resetText, resetCaption, MB_OK);
  SetCheck(hwnd, PSET_RESET_NOW, 0);
}

static void Control(HWND hwnd, USHORT id) {
  switch (id) {
    case PSET_RESTORE:
      ProcessorOptions.restoreStatistics = IsChecked(hwnd, id);
      return;
    case PSET_RECAL_STARTUP:
      ProcessorOptions.recalibrateAtStartup = IsChecked(hwnd, id);
      return;
    case PSET_RESET_STARTUP:
      ProcessorOptions.resetAverageAtStartup = IsChecked(hwnd, id);
      return;
    case PSET_RECAL_NOW:
      if (IsChecked(hwnd, id)) RecalibrateNow(hwnd);
      return;
    case PSET_RESET_NOW:
      if (IsChecked(hwnd, id)) ResetNow(hwnd);
      return;
    case PSET_LOAD_SOURCE:
      if (IsChecked(hwnd, id) != loadSourceSetting) ChooseLoadSource(hwnd, IsChecked(hwnd, id));
      return;
  }
}

static MRESULT Command(HWND hwnd, MPARAM mp1) {
  const USHORT id = SHORT1FROMMP(mp1);
  if (id == PSET_CANCEL && loadSourceSetting != loadSourceSnapshot) ChooseLoadSource(hwnd, loadSourceSnapshot);
  if (id == PSET_SAVE) WriteProfileKey(KEY_LOAD_SOURCE);
  return SettingsCommand(hwnd, mp1, &buttons);
}

MRESULT CpuSettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      memcpy(&snapshot, &ProcessorOptions, sizeof(snapshot));
      loadSourceSnapshot = loadSourceSetting;
      LoadControls(hwnd);
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      Control(hwnd, SHORT1FROMMP(mp1));
      return 0;
    case WM_COMMAND:
      return Command(hwnd, mp1);
    case WM_HELP:
      DisplayHelpPanel(PANEL_CPUSETTINGS);
      return 0;
    case WM_DESTROY:
      return SettingsDestroyed(hwnd, mp1, mp2, &buttons);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
