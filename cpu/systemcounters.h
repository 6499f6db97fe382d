// The load from the system's counters: the processors' own accounting of
// idle time, read once a second for the processors the process may run on.
// Each second's idle share becomes the idle count that the calibration
// implies for a second, so the slots, the tick, the history and the averages
// go on as with the idle counting, and no loop keeps a processor busy.
#pragma once
#include <os2.h>

#define LOAD_SOURCE_IDLE_COUNTING 0
#define LOAD_SOURCE_SYSTEM_COUNTERS 1
// The calibration that serves without a measured one: any scale will do for
// shares, and one of the size a processor counts keeps a later switch to the
// idle counting close to the scale it measures.
#define NOMINAL_CALIBRATION 80000000u

// The idle share of the time between two readings of the listed processors.
// FALSE for a second that must be dropped: a processor went offline or came
// online, could not be read, or its counters stepped back (a hot-plugged
// processor starts anew), or no time passed.
BOOL IdleShareBetween(const PROCESSORTIMES* before, const PROCESSORTIMES* after, const ULONG* processors,
                      ULONG processorCount, double* share);
// The one-second idle count that an idle share implies: the share of the
// calibration's eighth.
ULONG IdleCountOfShare(double share, double calibrated);
// Takes the reading the next second is measured from.
void StartSystemCounters(void);
// This second's idle count against the last reading; FALSE for a second to drop.
BOOL ReadSystemIdleCount(ULONG* count);
