// The counting loops. Each loop is pinned to one processor and runs in the
// idle class, so it counts only time that nothing else on that processor
// wanted. The sampler opens a window by publishing one word (number, kind,
// start); every loop counts from the same start value until the window's
// length has passed on the counter, so a loop that is starved counts less,
// which is the measurement. Between windows a loop spins on the window word:
// it never blocks, and so starts the next window without a wake-up. It does
// not read the counter there, since nothing is counted until a window opens.
#include "counters.h"

#include <atomic>

#include "sampler.h"

// One record per loop, each on its own cache line: a loop stores its count
// at every read, and a shared line would slow its neighbours' counting.
typedef struct alignas(64) _COUNTER {
  std::atomic<ULONGLONG> tagged;  // window number << 32 | reads so far
  std::atomic<ULONG> finished;    // number of the last window it completed
  ULONG processor;
} COUNTER;

static COUNTER counters[MAX_COUNTERS];
static ULONG counterCount;
// Window number << 33 | calibrating << 32 | start value; one word, so that a
// loop never sees the start of one window with the kind of another.
static std::atomic<ULONGLONG> window;
static ULONG windowNumber;
// The window current when the loops were started: a loop that starts late
// must still count the windows opened after it was created.
static ULONG startingWindow;
static std::atomic<ULONG> stopLoops;
static std::atomic<ULONG> runningLoops;

ULONG ReadClock(void) {
  ULONG ms = 0;
  DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
  return ms;
}

static ULONG NumberOf(ULONGLONG word) { return (ULONG)(word >> 33); }
static BOOL IsCalibration(ULONGLONG word) { return (ULONG)(word >> 32) & 1; }

static void PinTo(ULONG processor) {
  MPAFFINITY mask = {};
  mask.mask[processor / 32] = 1u << (processor % 32);
  DosSetThreadAffinity(&mask);
}

// The measuring loop proper: read, count, publish the count. The elapsed
// time is compared, not a deadline, so that a window across the counter's
// wrap lasts its full length.
static void CountWindow(COUNTER* counter, ULONGLONG word) {
  const ULONG start = (ULONG)word;
  const ULONG length = IsCalibration(word) ? CALIBRATION_MS : WINDOW_MS;
  const ULONGLONG tag = (ULONGLONG)NumberOf(word) << 32;
  ULONG reads = 0;
  ULONG now;
  do {
    now = ReadClock();
    reads++;
    counter->tagged.store(tag | reads, std::memory_order_relaxed);
  } while (now - start < length);
  counter->finished.store(NumberOf(word), std::memory_order_release);
}

// Waits for a window newer than `seen`; answers 0 when told to stop.
static ULONGLONG NextWindow(ULONG seen) {
  for (;;) {
    ULONGLONG word = window.load(std::memory_order_acquire);
    if (NumberOf(word) != seen) return word;
    if (stopLoops.load(std::memory_order_relaxed)) return 0;
  }
}

static void CounterLoop(ULONG index) {
  COUNTER* counter = &counters[index];
  PinTo(counter->processor);
  SetIdlePriority();
  ULONG seen = startingWindow;
  for (ULONGLONG word = NextWindow(seen); word != 0; word = NextWindow(seen)) {
    seen = NumberOf(word);
    if (IsCalibration(word)) DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, PRTYD_MAXIMUM, 0);
    CountWindow(counter, word);
    // A time-critical loop that kept spinning would starve the sampler.
    if (IsCalibration(word)) SetIdlePriority();
  }
  runningLoops.fetch_sub(1, std::memory_order_release);
}

ULONG QueryUsableProcessors(ULONG* processors) {
  MPAFFINITY mask = {};
  ULONG count = 0;
  if (DosQueryThreadAffinity(AFNTY_THREAD, &mask) == NO_ERROR)
    for (ULONG cpu = 0; cpu < MAX_COUNTERS; cpu++)
      if (mask.mask[cpu / 32] & (1u << (cpu % 32))) processors[count++] = cpu;
  if (count == 0) processors[count++] = 0;
  return count;
}

ULONG StartCounters(void) {
  ULONG processors[MAX_COUNTERS];
  ULONG usable = QueryUsableProcessors(processors);
  stopLoops.store(0, std::memory_order_relaxed);
  counterCount = 0;
  startingWindow = windowNumber;
  for (ULONG i = 0; i < usable; i++) {
    COUNTER* counter = &counters[counterCount];
    counter->processor = processors[i];
    counter->tagged.store(0, std::memory_order_relaxed);
    counter->finished.store(windowNumber, std::memory_order_relaxed);
    runningLoops.fetch_add(1, std::memory_order_relaxed);
    TID tid;
    if (DosCreateThread(&tid, CounterLoop, counterCount, CREATE_READY, 4096) == NO_ERROR)
      counterCount++;
    else
      runningLoops.fetch_sub(1, std::memory_order_relaxed);
  }
  return counterCount;
}

static BOOL AllFinished(ULONG number) {
  for (ULONG i = 0; i < counterCount; i++)
    if (counters[i].finished.load(std::memory_order_acquire) != number) return FALSE;
  return TRUE;
}

// Sleeps to the deadline, then waits a little for loops that have not seen
// it yet; never longer, so that a starved loop cannot hold the sampler up.
static void WaitForWindow(ULONG number, ULONG start, ULONG length) {
  for (;;) {
    ULONG elapsed = ReadClock() - start;
    if (elapsed < length) {
      DosSleep(length - elapsed);
      continue;
    }
    if (AllFinished(number) || elapsed >= length + LATE_LOOP_MS) return;
    DosSleep(0);
  }
}

static ULONG CountOnLoops(BOOL calibrating, ULONG start, ULONG length) {
  windowNumber = (windowNumber + 1) & 0x7FFFFFFF;
  if (windowNumber == 0) windowNumber = 1;
  window.store(((ULONGLONG)windowNumber << 33) | ((ULONGLONG)(calibrating ? 1 : 0) << 32) | start,
               std::memory_order_release);
  WaitForWindow(windowNumber, start, length);
  ULONGLONG sum = 0;
  for (ULONG i = 0; i < counterCount; i++) {
    ULONGLONG tagged = counters[i].tagged.load(std::memory_order_relaxed);
    if ((ULONG)(tagged >> 32) == windowNumber) sum += (ULONG)tagged;
  }
  return (ULONG)(sum / counterCount);
}

BOOL MeasureWindow(BOOL calibrating, ULONG* count) {
  const ULONG length = calibrating ? CALIBRATION_MS : WINDOW_MS;
  const ULONG start = ReadClock();
  // Without a single loop the sampler still measures its own processor.
  *count = counterCount == 0 ? CountClockReads(length) : CountOnLoops(calibrating, start, length);
  return ReadClock() - start <= OVERLONG_MS(length);
}

ULONG CountingLoops(void) { return runningLoops.load(std::memory_order_acquire); }

void StopCounters(void) {
  stopLoops.store(1, std::memory_order_relaxed);
  // A yield lets a loop of the idle class on this processor run to its end.
  while (runningLoops.load(std::memory_order_acquire) != 0) DosSleep(0);
  counterCount = 0;
}

void SetIdlePriority(void) {
  DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRTYD_MINIMUM, 0);
  DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 1, 0);
}

void SetSamplerPriority(void) {
  if (counterCount == 0) {
    SetIdlePriority();
    return;
  }
  DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, PRTYD_MINIMUM, 0);
}
