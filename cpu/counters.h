// The counting loops: one thread pinned to each processor the process may
// run on, counting clock reads in windows that the sampler opens. A window's
// count is the mean of the loops' counts over the same stretch of the clock.
#pragma once
#include <os2.h>

#define MAX_COUNTERS 64
#define WINDOW_MS 1000
#define CALIBRATION_MS 2000
// How long the sampler waits past a deadline for a loop that has not yet
// seen it; such a loop was starved, and what it has counted stands.
#define LATE_LOOP_MS 20
// A window that took more than half its length longer than that is dropped.
#define OVERLONG_MS(length) ((length) + (length) / 2)

// The millisecond counter, as every count reads it.
ULONG ReadClock(void);

// The processors of the calling thread's affinity mask, in ascending order;
// processor 0 alone when the mask cannot be read.
ULONG QueryUsableProcessors(ULONG* processors);
// Starts the loops; answers how many run (at least one unless no thread
// could be created).
ULONG StartCounters(void);
// Opens one window on every loop and sets the mean count. A calibration
// window runs the loops time-critical; they drop back to idle right after.
// FALSE for a window that lasted far longer than its length: the process
// or the machine stood still in it, so the loops counted only part of it
// and the count would show a load that was not there.
BOOL MeasureWindow(BOOL calibrating, ULONG* count);
// The idle class at level 1, whatever the level was: the calling thread.
void SetIdlePriority(void);
// The sampler's own class once it has calibrated: idle when it counts
// itself (no loop could be started), else regular, since it then only
// opens windows and must see each one end in time also on a busy machine:
// late, a window would look as if the process had stood still in it.
void SetSamplerPriority(void);
// How many loops run now.
ULONG CountingLoops(void);
// Ends the loops and waits for them: when the load is measured on the
// system's counters from now on, and in tests.
void StopCounters(void);
