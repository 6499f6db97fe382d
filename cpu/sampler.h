// The idle sampler: counts clock reads at idle priority on every processor
// the process may use, against a calibration taken at the highest priority.
// The shared words are single 32-bit stores; readers accept either side of an
// update.
#pragma once
#include <atomic>

#include <os2.h>

extern std::atomic<ULONG> calibration;         // idle count per 8 s; 0 = none yet
extern std::atomic<double> calibrationCopy;    // the same, for the load formulas
extern std::atomic<ULONG> idleSum;             // sum of the eight one-second counts
extern std::atomic<ULONG> recalibrateRequest;  // 1: calibrate again
// The source to measure with (LOAD_SOURCE_... of systemcounters.h): set by
// the main thread, followed by the sampler from its next second on.
extern std::atomic<ULONG> loadSource;
// 0 while the calibration is the nominal one of the system's counters: it
// is never stored nor taken for a measured one.
extern std::atomic<ULONG> calibrationMeasured;
// 1 from the sampler's creation until its slots are seeded: the idle sum is
// 0 until then, which a tick would take for a full load.
extern std::atomic<ULONG> seedPending;
// The running average in its stored form (see average.cpp): the average,
// what is left over of its exact accumulator, and the counts in it (at most
// 65535). Loaded before the sampler starts; afterwards written only by the
// sampler and ResetAverages.
extern std::atomic<ULONG> averageIdle;
extern std::atomic<ULONG> averageSum;
extern std::atomic<ULONG> sampleCount;

// The seeding's end, for whoever waits in AwaitSeeding.
void FinishSeeding(void);
// Returns once the slots are seeded, woken by FinishSeeding at once: the
// first tick comes before the first paint.
void AwaitSeeding(void);

void SamplerThread(ULONG param);
// Creates the sampler thread: argument 0, started at once, 4096-byte stack.
APIRET StartSamplerThread(PTID tid);
ULONG CountClockReads(ULONG milliseconds);
// Restarts the running average: applied whole at once, also while the
// sampler runs; the next second then becomes the average. Resets go through
// here, never by writing the three words.
void ResetAverages(void);
// The three words of one moment, for storing: a save between two of the
// sampler's stores still gives the same average when loaded.
void QueryAverages(ULONG* averageIdleOut, ULONG* averageSumOut, ULONG* sampleCountOut);
