// Settings records with their defaults, and LoadSettings: find or create
// lodestat.ini and read what it holds under the start-up options.
#include "settings.h"

#include <string.h>

#include "cputick.h"
#include "drives.h"
#include "lodestat.h"
#include "message.h"
#include "profilekeys.h"
#include "sampler.h"
#include "systemcounters.h"

// Holds the settings records and fills them at start-up, first with defaults and then from the
// profile. LoadSettings sets the defaults before it searches, so a key the profile lacks leaves
// its default standing. If no profile is found, the current records are written out as a new one;
// otherwise the stored keys are read, with the processor options deciding about statistics and
// calibration, and several values are then brought into range. A result other than 0 is the id of
// the message that tells of the failure.
COLORTABLE ColorTable;
DISKDISPLAYOPTIONS DiskDisplayOptions;
CPUDISPLAYOPTIONS CpuDisplayOptions;
DISKOPTIONS DiskOptions;
PROCESSOROPTIONS ProcessorOptions;
ULONG sizePercent;
SWP windowPosition;
SWP framePosition;
ULONG userLoadUnit;
ULONG loadSourceSetting;

HINI profileHandle;
CHAR profilePath[CCHMAXPATH];

static const COLORTABLE defaultColors = {1, 9, 2, 0, 6, 5, 4};
static const DISKDISPLAYOPTIONS defaultDiskDisplay = {180, 43008, 61952, 0, 0, 0, {0, 0, 0, 0, 1, 0, 0, 1}};
const CPUDISPLAYOPTIONS defaultCpuDisplay = {5, {0, 1, 0, 0, 1}, 1, 0, 0};

// A share of the client's height in 65536ths: at a height of 200 the paint puts the divider at
// (200 * 43254) >> 16 = 132.
#define SIZE_PERCENT_DEFAULT 43254
#define USER_LOAD_DEFAULT 5120
#define INTERVAL_MIN 1
// TICKS_BEFORE_FIRST must stay above this, or the first tick would no longer reach the longest
// interval.
#define INTERVAL_MAX 3600

static void SetDefaultRecords(void) {
  ColorTable = defaultColors;
  CpuDisplayOptions = defaultCpuDisplay;
  DiskDisplayOptions = defaultDiskDisplay;
  sizePercent = SIZE_PERCENT_DEFAULT;
}

static void SetDefaultPlacements(void) {
  LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  LONG cxBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  LONG cyBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  LONG cyMenu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  LONG cyTitle = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  memset(&framePosition, 0, sizeof framePosition);
  memset(&windowPosition, 0, sizeof windowPosition);
  framePosition.x = 2;
  framePosition.y = 2;
  framePosition.cx = cxScreen / 4;
  framePosition.cy = cyScreen / 2;
  windowPosition.x = cxBorder;
  windowPosition.y = cyBorder - 1;
  windowPosition.cx = cxScreen / 4 - 2 * cxBorder;
  // The added 1 makes up for y starting one pel lower, so the client's top still lies a border, a
  // menu and a title bar below the frame's top.
  windowPosition.cy = cyScreen / 2 - 2 * cyBorder - cyMenu - cyTitle + 1;
}

static void SetDefaultDiskOptions(void) {
  memset(&DiskOptions, 0, sizeof DiskOptions);
  DiskOptions.allButFloppies = 1;
  // LoadSettings runs this before DetectDrives; in the other order, anything that call had put
  // into driveKind would be wiped.
  memset(driveKind, 0, sizeof driveKind);
}

static void SetDefaultCpuStatistics(void) {
  for (ULONG i = 0; i < HISTORY_SIZE; i++) LoadHistory.samples[i].store(0, std::memory_order_relaxed);
  LoadHistory.historyIndex.store(0, std::memory_order_relaxed);
  calibration.store(0, std::memory_order_relaxed);
  calibrationCopy.store(0.0, std::memory_order_relaxed);
  userLoadUnit = USER_LOAD_DEFAULT;
  loadSourceSetting = LOAD_SOURCE_IDLE_COUNTING;
}

// A path too long for profilePath belongs to a profile that is there: it
// must not be taken for a missing one and replaced by the defaults.
static APIRET FindProfile(void) {
  // The current directory comes before those of DPATH, and a network error in one directory does
  // not end the search.
  return DosSearchPath(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS, "DPATH", PROFILE_NAME,
                       (PBYTE)profilePath, sizeof profilePath);
}

static ULONG Clamp(ULONG value, ULONG low, ULONG high) { return value < low ? low : value > high ? high : value; }

// Values a hand-edited or damaged profile may carry outside their ranges.
static void BringIntoRange(void) {
  // HISTORY_SIZE itself is already out of range, since the samples end at HISTORY_SIZE - 1.
  if (LoadHistory.historyIndex.load(std::memory_order_relaxed) >= HISTORY_SIZE)
    LoadHistory.historyIndex.store(0, std::memory_order_relaxed);
  sizePercent = Clamp(sizePercent, 0, LOADUNIT_FULL);
  if (loadSourceSetting > LOAD_SOURCE_SYSTEM_COUNTERS) loadSourceSetting = LOAD_SOURCE_IDLE_COUNTING;
  // Walks the record as an array of USHORT, so COLORTABLE must hold nothing else and begin with
  // backgroundColor. The palette has 16 entries; an index of 16 or more gives way to the default
  // of its own field, and good neighbours are kept.
  USHORT* colors = &ColorTable.backgroundColor;
  const USHORT* defaults = &defaultColors.backgroundColor;
  for (ULONG i = 0; i < sizeof ColorTable / sizeof(USHORT); i++)
    if (colors[i] > 15) colors[i] = defaults[i];
  // A stored 0 becomes 1 second and 9000 becomes 3600.
  CpuDisplayOptions.cpuUpdateSeconds = Clamp(CpuDisplayOptions.cpuUpdateSeconds, INTERVAL_MIN, INTERVAL_MAX);
  DiskDisplayOptions.diskCheckSeconds = Clamp(DiskDisplayOptions.diskCheckSeconds, INTERVAL_MIN, INTERVAL_MAX);
}

static void ReadStoredSettings(void) {
  ReadProfileKey(KEY_WINDOW_POSITION);
  ReadProfileKey(KEY_FRAME_POSITION);
  ReadProfileKey(KEY_COLOR_TABLE);
  // Has to be read before the tests below, which would otherwise go by the default options.
  ReadProfileKey(KEY_PROCESSOR_OPTIONS);
  if (ProcessorOptions.resetAverageAtStartup == 0) {
    ReadProfileKey(KEY_AVG_CPU_TOTAL);
    ReadProfileKey(KEY_USER_CPU_TOTAL);
    ReadProfileKey(KEY_AVG_CPU_MULT);
    ReadProfileKey(KEY_NUM_SAMPLES);
  }
  if (ProcessorOptions.recalibrateAtStartup == 0) {
    ReadProfileKey(KEY_CALIBRATION);
    // The copy must follow the calibration just read, or it would keep the 0.0 set with the
    // defaults.
    calibrationCopy.store((double)calibration.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  if (ProcessorOptions.restoreStatistics == 1) {
    ReadProfileKey(KEY_CPU_DATA);
    ReadProfileKey(KEY_NUM_CPU_DATA);
  }
  ReadProfileKey(KEY_DISK_DISPLAY_OPTIONS);
  ReadProfileKey(KEY_CPU_DISPLAY_OPTIONS);
  ReadProfileKey(KEY_DISK_OPTIONS);
  ReadProfileKey(KEY_SIZE_PERCENT);
  ReadProfileKey(KEY_LOAD_SOURCE);
  // Comes last, so that it checks the values read and not the defaults they replace.
  BringIntoRange();
}

ULONG LoadSettings(HAB hab) {
  SetDefaultRecords();
  SetDefaultPlacements();
  SetDefaultDiskOptions();
  ProcessorOptions = {1, 0, 0};
  SetDefaultCpuStatistics();
  DetectDrives();

  APIRET search = FindProfile();
  if (search == ERROR_BUFFER_OVERFLOW) return MSG_INI_NOT_CREATED;
  BOOL found = search == NO_ERROR;
  if (!found) {
    // The bare name makes the open below create the profile in the current directory.
    strcpy(profilePath, PROFILE_NAME);
    ShowMessage(hab, HWND_DESKTOP, MSG_INI_NOT_FOUND, FALSE, MB_OK | MB_INFORMATION, TRUE);
  }
  profileHandle = PrfOpenProfile(hab, profilePath);
  if (profileHandle == NULLHANDLE) return MSG_INI_NOT_CREATED;
  if (!found) {
    for (ULONG key = 0; key < KEY_COUNT; key++) WriteProfileKey(key);
    return 0;
  }
  ReadStoredSettings();
  return 0;
}
