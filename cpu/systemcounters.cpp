// The system's counters, read by the sampler thread only.
#include "systemcounters.h"

#include "counters.h"
#include "sampler.h"

static PROCESSORTIMES lastTimes[MAX_COUNTERS];
static BOOL haveLastTimes;
static ULONG processors[MAX_COUNTERS];
static ULONG processorCount;

// A counter that stepped back would wrap the unsigned differences taken from it, hence the order
// checks.
static BOOL SameAndOnline(const PROCESSORTIMES* before, const PROCESSORTIMES* after) {
  return before->state == PROCESSOR_ONLINE && after->state == PROCESSOR_ONLINE && after->total >= before->total &&
         after->idle >= before->idle;
}

// Sums over the listed processors before dividing: idle 500 and 1000 of 1000 each give 0.75. One
// unfit processor drops the whole second and leaves share unset.
BOOL IdleShareBetween(const PROCESSORTIMES* before, const PROCESSORTIMES* after, const ULONG* processors,
                      ULONG processorCount, double* share) {
  ULONGLONG total = 0, idle = 0;
  for (ULONG i = 0; i < processorCount; i++) {
    const ULONG n = processors[i];
    if (!SameAndOnline(&before[n], &after[n])) return FALSE;
    total += after[n].total - before[n].total;
    idle += after[n].idle - before[n].idle;
  }
  if (total == 0 || idle > total) return FALSE;
  *share = (double)idle / (double)total;
  return TRUE;
}

// With a calibration of 80000000 a share of 0.25 gives 2500000; eight such seconds add up to a
// quarter of the calibration.
ULONG IdleCountOfShare(double share, double calibrated) {
  if (share < 0.0) share = 0.0;
  if (share > 1.0) share = 1.0;
  return (ULONG)(ULONGLONG)(share * calibrated / 8.0);
}

// Readings are indexed by processor number, so the highest one sets the length: processors 0 and 5
// need six entries.
static ULONG EntriesFor(void) {
  ULONG entries = 0;
  for (ULONG i = 0; i < processorCount; i++)
    if (processors[i] + 1 > entries) entries = processors[i] + 1;
  return entries;
}

void StartSystemCounters(void) {
  processorCount = QueryUsableProcessors(processors);
  DosQueryProcessorTimes(EntriesFor(), lastTimes);
  haveLastTimes = TRUE;
}

BOOL ReadSystemIdleCount(ULONG* count) {
  PROCESSORTIMES now[MAX_COUNTERS];
  DosQueryProcessorTimes(EntriesFor(), now);
  double share = 0.0;
  BOOL kept = haveLastTimes && IdleShareBetween(lastTimes, now, processors, processorCount, &share);
  // Done after a dropped second too, so that the next one is measured from this reading and not
  // across the gap.
  for (ULONG i = 0; i < MAX_COUNTERS; i++) lastTimes[i] = now[i];
  haveLastTimes = TRUE;
  if (kept) *count = IdleCountOfShare(share, calibrationCopy.load(std::memory_order_relaxed));
  return kept;
}
