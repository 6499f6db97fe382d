// The keys of lodestat.ini, in the order of the first-run write.
#pragma once
#include <os2.h>

enum {
  KEY_CALIBRATION,
  KEY_CPU_DATA,
  KEY_NUM_CPU_DATA,
  KEY_AVG_CPU_TOTAL,
  KEY_USER_CPU_TOTAL,
  KEY_AVG_CPU_MULT,
  KEY_NUM_SAMPLES,
  KEY_COLOR_TABLE,
  KEY_DISK_DISPLAY_OPTIONS,
  KEY_CPU_DISPLAY_OPTIONS,
  KEY_DISK_OPTIONS,
  KEY_PROCESSOR_OPTIONS,
  KEY_WINDOW_POSITION,
  KEY_FRAME_POSITION,
  KEY_SIZE_PERCENT,
  KEY_LOAD_SOURCE,
  KEY_COUNT
};

PCSZ ProfileKeyName(ULONG key);
ULONG ProfileKeySize(ULONG key);
// Reads the key into its record; a missing or short value leaves the rest.
void ReadProfileKey(ULONG key);
// Writes the record's current value under the key.
void WriteProfileKey(ULONG key);
