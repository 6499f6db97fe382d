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
extern std::atomic<ULONG> averageIdle;         // running average of the one-second counts
extern std::atomic<ULONG> averageSum;          // its accumulator, as stored
extern std::atomic<ULONG> sampleCount;         // counts in the average, at most 65535

void SamplerThread(ULONG param);
ULONG CountClockReads(ULONG milliseconds);
// Asks the sampler to restart the running average; applied whole by the
// sampler at its next second.
void ResetAverages(void);
