// The settings records, the palette, the LoadUnit conversions and the
// profile they live in. Every record is a fixed layout of 32-bit words (16-bit
// for the colour table) stored whole under one key as its raw bytes.
#pragma once
#include <os2.h>

#define PROFILE_APP "lodestat"
#define PROFILE_NAME "lodestat.ini"
#define LOADUNIT_FULL 65536u

// Palette indexes of the seven colour roles.
typedef struct _COLORTABLE {
  USHORT backgroundColor;
  USHORT dividerColor;
  USHORT cpuGraphColor;
  USHORT textColor;
  USHORT diskFullColor;
  USHORT diskWarningColor;
  USHORT diskUsageColor;
} COLORTABLE;

typedef struct _DISKDISPLAYOPTIONS {
  ULONG diskCheckSeconds;
  ULONG warningLevel;
  ULONG fullLevel;
  ULONG widthBySize;
  ULONG lengthBySize;
  ULONG vertical;
  ULONG diskMarkers[8];  // 10, 25, 33, 50, 66, 75, 90, 95 %
} DISKDISPLAYOPTIONS;

typedef struct _CPUDISPLAYOPTIONS {
  ULONG cpuUpdateSeconds;
  ULONG cpuMarkers[5];  // 5/95, 10/90, 25/75, 33/66, 50 %
  ULONG showTitleBar;
  ULONG showAverageUnits;
  ULONG showUserUnits;
} CPUDISPLAYOPTIONS;

typedef struct _DISKOPTIONS {
  ULONG allDisks;
  ULONG allButFloppies;
  ULONG selectedDrives[26];
} DISKOPTIONS;

typedef struct _PROCESSOROPTIONS {
  ULONG restoreStatistics;
  ULONG recalibrateAtStartup;
  ULONG resetAverageAtStartup;
} PROCESSOROPTIONS;

static_assert(sizeof(COLORTABLE) == 14);
static_assert(sizeof(DISKDISPLAYOPTIONS) == 56);
static_assert(sizeof(CPUDISPLAYOPTIONS) == 36);
static_assert(sizeof(DISKOPTIONS) == 112);
static_assert(sizeof(PROCESSOROPTIONS) == 12);
static_assert(sizeof(SWP) == 36);

extern COLORTABLE ColorTable;
extern DISKDISPLAYOPTIONS DiskDisplayOptions;
extern CPUDISPLAYOPTIONS CpuDisplayOptions;
extern DISKOPTIONS DiskOptions;
extern PROCESSOROPTIONS ProcessorOptions;
extern ULONG sizePercent;
extern SWP windowPosition;
extern SWP framePosition;
extern ULONG userLoadUnit;
// How the load is measured (LOAD_SOURCE_... of systemcounters.h): the
// user's choice, stored under "load source"; 0 where a profile lacks it.
extern ULONG loadSourceSetting;

extern HINI profileHandle;
extern CHAR profilePath[CCHMAXPATH];

extern const LONG Palette[16];
// The first-start CPU display record.
extern const CPUDISPLAYOPTIONS defaultCpuDisplay;

ULONG PercentToLoadUnit(ULONG percent);
ULONG LoadUnitToPercent(ULONG loadUnit);

// Defaults, drive detection, profile search or creation, load. Answers 0, or
// the message id of the fatal failure.
ULONG LoadSettings(HAB hab);
