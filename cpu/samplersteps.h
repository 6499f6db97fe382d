// The sampler's work between windows, apart from the thread, so that each
// step can be driven second by second.
#pragma once
#include <os2.h>

#define IDLE_SLOTS 8

// Private to the sampler thread once it runs.
extern ULONG idleSlots[IDLE_SLOTS];
extern ULONG slotIndex;

void SetCalibration(ULONG value);  // the word and its double copy
void Calibrate(void);
// Fills the eight slots and idleSum from the eight newest history samples.
void SeedIdleSlots(void);
// Replaces the oldest slot with this second's count, then lets the
// calibration grow to an idle sum above it.
void TakeSecond(ULONG count);
// A pending request: calibration 0 first, a new calibration, the note alarm.
void RecalibrateIfAsked(void);
// Brings the sampler to the source asked for: stops or starts the counting
// loops, and calibrates first when the idle counting has no measured
// calibration yet.
void FollowLoadSource(void);
// Scales the slots and the averages to a new calibration, so that the load
// they stand for stays the same.
void RescaleToCalibration(double before, double after);
// One second of the sampler's loop: a window on the counting loops or a
// reading of the system's counters, then the slots, a pending recalibration
// and the average.
void MeasureSecond(void);

// The running average. The exact accumulator lives in memory; the three
// shared words are its stored form, rebuilt by LoadAverages.
void LoadAverages(void);
void AddToAverage(ULONG count);
void ScaleAverages(double factor);

ULONG SamplerRunning(void);
// Ends a running SamplerThread and its loops, waiting for them (tests only).
void StopSampler(void);
