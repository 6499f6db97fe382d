// The sampler thread: calibrates when no calibration is known, seeds its
// eight one-second slots from the history, then measures one second after
// another on the counting loops and keeps the slots, the calibration's
// growth, requested recalibrations and the running average.
#include "sampler.h"

#include "counters.h"
#include "cputick.h"
#include "samplersteps.h"
#include "settings.h"
#include "systemcounters.h"

std::atomic<ULONG> calibration;
std::atomic<double> calibrationCopy;
std::atomic<ULONG> idleSum;
std::atomic<ULONG> recalibrateRequest;
std::atomic<ULONG> loadSource;
std::atomic<ULONG> calibrationMeasured;
std::atomic<ULONG> seedPending;
std::atomic<ULONG> averageIdle;
std::atomic<ULONG> averageSum;
std::atomic<ULONG> sampleCount;

ULONG idleSlots[IDLE_SLOTS];
ULONG slotIndex;

#define SAMPLER_STACK 4096

// The source the sampler measures with now, and its next second's end on
// the system's counters.
static ULONG measuringSource;
static ULONG nextDeadline;

static std::atomic<ULONG> stopSampler;
static std::atomic<ULONG> samplerRunning;

// Elapsed time, not a deadline, so that a window across the counter's wrap
// lasts its full length.
ULONG CountClockReads(ULONG milliseconds) {
  const ULONG start = ReadClock();
  ULONG now = start;
  ULONG count = 0;
  while (now - start < milliseconds) {
    now = ReadClock();
    count++;
  }
  return count;
}

// The copy is set before a non-zero word and after a zero one, so that a
// reader who waited for a non-zero word finds a usable copy.
void SetCalibration(ULONG value) {
  if (value == 0) {
    calibration.store(0, std::memory_order_relaxed);
    calibrationCopy.store(0.0, std::memory_order_relaxed);
    return;
  }
  calibrationCopy.store((double)value, std::memory_order_relaxed);
  calibration.store(value, std::memory_order_relaxed);
}

// The window is 2 s; the calibration is stated per 8 s, hence the shift.
// The priority stays time-critical; the callers lower it.
void Calibrate(void) {
  DosEnterCritSec();
  DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, PRTYD_MAXIMUM, 0);
  ULONG count;
  while (!MeasureWindow(TRUE, &count)) continue;
  DosExitCritSec();
  SetCalibration(count << 2);
}

// The idle count of one second that a stored load implies. A sample of 0 is
// a second without load, a full idle second: seeding it as no idle time made
// every start on an idle machine read 100 % and store that false load.
static ULONG SeedOf(ULONG sample, double calibrated) {
  if (sample > LOADUNIT_FULL) sample = LOADUNIT_FULL;
  double idle = calibrated - (sample / 65536.0) * calibrated;
  return (ULONG)(ULONGLONG)idle >> 3;
}

void SeedIdleSlots(void) {
  const double calibrated = calibrationCopy.load(std::memory_order_relaxed);
  const ULONG index = LoadHistory.historyIndex.load(std::memory_order_relaxed) % HISTORY_SIZE;
  ULONG sum = 0;
  for (ULONG k = 0; k < IDLE_SLOTS; k++) {
    ULONG position = (index + 2 * HISTORY_SIZE - 1 - k) % HISTORY_SIZE;
    ULONG seed = SeedOf(LoadHistory.samples[position].load(std::memory_order_relaxed), calibrated);
    idleSlots[IDLE_SLOTS - 1 - k] = seed;
    sum += seed;
  }
  idleSum.store(sum, std::memory_order_relaxed);
  // The first measured second replaces the slot of the oldest sample.
  slotIndex = 0;
}

void TakeSecond(ULONG count) {
  ULONG sum = idleSum.load(std::memory_order_relaxed) - idleSlots[slotIndex] + count;
  idleSlots[slotIndex] = count;
  slotIndex = (slotIndex + 1) % IDLE_SLOTS;
  idleSum.store(sum, std::memory_order_relaxed);
  if (sum > calibration.load(std::memory_order_relaxed)) SetCalibration(sum);
}

// The slots stay as they are: the load goes on from the seconds measured.
void RecalibrateIfAsked(void) {
  if (recalibrateRequest.load(std::memory_order_relaxed) == 0) return;
  SetCalibration(0);
  Calibrate();
  SetSamplerPriority();
  recalibrateRequest.store(0, std::memory_order_relaxed);
  WinAlarm(HWND_DESKTOP, WA_NOTE);
}

void RescaleToCalibration(double before, double after) {
  if (before <= 0.0 || after <= 0.0) return;
  const double factor = after / before;
  ULONG sum = 0;
  for (ULONG i = 0; i < IDLE_SLOTS; i++) {
    idleSlots[i] = (ULONG)(ULONGLONG)(idleSlots[i] * factor);
    sum += idleSlots[i];
  }
  idleSum.store(sum, std::memory_order_relaxed);
  ScaleAverages(factor);
}

// A measured calibration replaces the nominal one; the seconds already
// taken keep the load they stood for.
static void CalibrateInPlaceOfNominal(void) {
  const double nominal = calibrationCopy.load(std::memory_order_relaxed);
  SetCalibration(0);
  Calibrate();
  calibrationMeasured.store(1, std::memory_order_relaxed);
  recalibrateRequest.store(0, std::memory_order_relaxed);
  RescaleToCalibration(nominal, calibrationCopy.load(std::memory_order_relaxed));
}

// Regular class: it sleeps between seconds and must wake in time on a busy
// machine, where the idle class would hold each reading back.
static void StartMeasuringOnSystemCounters(void) {
  StartSystemCounters();
  nextDeadline = ReadClock();
  DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, PRTYD_MINIMUM, 0);
}

void FollowLoadSource(void) {
  const ULONG wanted = loadSource.load(std::memory_order_relaxed);
  if (wanted == measuringSource) return;
  measuringSource = wanted;
  if (wanted == LOAD_SOURCE_SYSTEM_COUNTERS) {
    StopCounters();
    StartMeasuringOnSystemCounters();
    return;
  }
  StartCounters();
  if (calibrationMeasured.load(std::memory_order_relaxed) == 0) CalibrateInPlaceOfNominal();
  SetSamplerPriority();
}

// Sleeps to the second's end on an absolute deadline, so that the seconds do
// not drift; after a stop far past it, the seconds start anew from now.
static BOOL MeasureOnSystemCounters(ULONG* count) {
  nextDeadline += WINDOW_MS;
  const ULONG now = ReadClock();
  const LONG early = (LONG)(nextDeadline - now);
  if (early > 0)
    DosSleep((ULONG)early);
  else if (-early > WINDOW_MS)
    nextDeadline = now;
  return ReadSystemIdleCount(count);
}

// A window the process stood still in counts neither for the slots nor for
// the average; a requested recalibration is honoured after it all the same.
// The system's counters need no calibration: a request is dropped there.
void MeasureSecond(void) {
  FollowLoadSource();
  ULONG count;
  BOOL kept;
  if (measuringSource == LOAD_SOURCE_SYSTEM_COUNTERS)
    kept = MeasureOnSystemCounters(&count);
  else
    kept = MeasureWindow(FALSE, &count);
  if (kept) TakeSecond(count);
  if (measuringSource == LOAD_SOURCE_SYSTEM_COUNTERS)
    recalibrateRequest.store(0, std::memory_order_relaxed);
  else
    RecalibrateIfAsked();
  if (kept) AddToAverage(count);
}

void FinishSeeding(void) {
  seedPending.store(0, std::memory_order_release);
  seedPending.notify_all();
}

void AwaitSeeding(void) {
  for (ULONG pending; (pending = seedPending.load(std::memory_order_acquire)) != 0;) seedPending.wait(pending);
}

static void Seed(void) {
  SetCalibration(calibration.load(std::memory_order_relaxed));
  SeedIdleSlots();
  FinishSeeding();
}

// The seeding needs only the calibration and the history: with a stored
// calibration it comes before the counting loops start (one thread per
// processor), so the first tick does not wait for them. The system's
// counters need no calibration: without a measured one the nominal serves.
static void StartUp(void) {
  measuringSource = loadSource.load(std::memory_order_relaxed);
  BOOL calibrated = calibration.load(std::memory_order_relaxed) != 0;
  calibrationMeasured.store(calibrated ? 1 : 0, std::memory_order_relaxed);
  if (!calibrated && measuringSource == LOAD_SOURCE_SYSTEM_COUNTERS) {
    SetCalibration(NOMINAL_CALIBRATION);
    calibrated = TRUE;
  }
  if (calibrated) Seed();
  LoadAverages();
  if (measuringSource == LOAD_SOURCE_SYSTEM_COUNTERS) {
    StartMeasuringOnSystemCounters();
    return;
  }
  StartCounters();
  if (!calibrated) {
    Calibrate();
    calibrationMeasured.store(1, std::memory_order_relaxed);
    recalibrateRequest.store(0, std::memory_order_relaxed);
    Seed();
  }
  SetSamplerPriority();
}

void SamplerThread(ULONG param) {
  stopSampler.store(0, std::memory_order_relaxed);
  samplerRunning.store(1, std::memory_order_release);
  StartUp();
  while (stopSampler.load(std::memory_order_relaxed) == 0) MeasureSecond();
  StopCounters();
  samplerRunning.store(0, std::memory_order_release);
}

APIRET StartSamplerThread(PTID tid) {
  seedPending.store(1, std::memory_order_relaxed);
  APIRET result = DosCreateThread(tid, SamplerThread, 0, CREATE_READY, SAMPLER_STACK);
  if (result != NO_ERROR) FinishSeeding();
  return result;
}

ULONG SamplerRunning(void) { return samplerRunning.load(std::memory_order_acquire); }

void StopSampler(void) {
  stopSampler.store(1, std::memory_order_relaxed);
  while (samplerRunning.load(std::memory_order_acquire) != 0) DosSleep(0);
}
