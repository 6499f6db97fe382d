// Each key names its record. Records the sampler thread shares are atomic
// words; they pass through a plain buffer so that each word is read or
// written by one store, as the other thread expects.
#include "profilekeys.h"

#include <atomic>
#include <string.h>

#include "cputick.h"
#include "sampler.h"
#include "settings.h"

// Moves values between memory and the open profile, with one table row for each key. The KEY_
// constants index the table directly, so its rows must stand in the order of that enum. A plain
// record is handed to the profile calls as it is, while atomic words are copied through
// sharedBuffer. Reading and writing share that one static buffer, so two threads must not run them
// at once.
typedef struct _PROFILEKEY {
  PCSZ name;
  ULONG size;
  void* record;                // a plain record, or
  std::atomic<ULONG>* shared;  // size / 4 atomic words
} PROFILEKEY;

static_assert(sizeof(std::atomic<ULONG>) == sizeof(ULONG));

static const PROFILEKEY keys[KEY_COUNT] = {
    {"calibration value", 4, nullptr, &calibration},
    {"cpu data", 4 * HISTORY_SIZE, nullptr, LoadHistory.samples},
    {"num cpu data", 4, nullptr, &LoadHistory.historyIndex},
    {"avg cpu total", 4, nullptr, &averageIdle},
    {"user cpu total", 4, &userLoadUnit, nullptr},
    {"avg cpu mult", 4, nullptr, &averageSum},
    {"num samples", 4, nullptr, &sampleCount},
    {"color table", sizeof(COLORTABLE), &ColorTable, nullptr},
    {"disk display options", sizeof(DISKDISPLAYOPTIONS), &DiskDisplayOptions, nullptr},
    {"cpu display options", sizeof(CPUDISPLAYOPTIONS), &CpuDisplayOptions, nullptr},
    {"disk options", sizeof(DISKOPTIONS), &DiskOptions, nullptr},
    {"processor options", sizeof(PROCESSOROPTIONS), &ProcessorOptions, nullptr},
    {"window position", sizeof(SWP), &windowPosition, nullptr},
    {"frame position", sizeof(SWP), &framePosition, nullptr},
    {"size percent", 4, &sizePercent, nullptr},
    {"load source", 4, &loadSourceSetting, nullptr},
};

// Holds the largest shared record, the HISTORY_SIZE words of the samples; a longer one in the
// table would overrun it.
static ULONG sharedBuffer[HISTORY_SIZE];

PCSZ ProfileKeyName(ULONG key) { return keys[key].name; }

ULONG ProfileKeySize(ULONG key) { return keys[key].size; }

static void CopyFromShared(const PROFILEKEY* k) {
  for (ULONG i = 0; i < k->size / 4; i++) sharedBuffer[i] = k->shared[i].load(std::memory_order_relaxed);
}

// Each word is stored whole, but the record is not replaced in one step: another thread may see
// new words beside old ones.
static void CopyToShared(const PROFILEKEY* k) {
  for (ULONG i = 0; i < k->size / 4; i++) k->shared[i].store(sharedBuffer[i], std::memory_order_relaxed);
}

void ReadProfileKey(ULONG key) {
  const PROFILEKEY* k = &keys[key];
  // A copy, because the query writes the number of bytes it delivered back through this argument.
  ULONG size = k->size;
  if (k->record != nullptr) {
    PrfQueryProfileData(profileHandle, PROFILE_APP, k->name, k->record, &size);
    return;
  }
  // Filled with the current values first, so that a short stored value replaces only the leading
  // words and the rest go back unchanged.
  CopyFromShared(k);
  if (PrfQueryProfileData(profileHandle, PROFILE_APP, k->name, sharedBuffer, &size)) CopyToShared(k);
}

void WriteProfileKey(ULONG key) {
  const PROFILEKEY* k = &keys[key];
  if (k->record != nullptr) {
    PrfWriteProfileData(profileHandle, PROFILE_APP, k->name, k->record, k->size);
    return;
  }
  CopyFromShared(k);
  PrfWriteProfileData(profileHandle, PROFILE_APP, k->name, sharedBuffer, k->size);
}
