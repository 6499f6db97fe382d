// The running average of the one-second counts. The exact accumulator is
// kept in memory in one 64-bit word together with the number of counts, so
// that a reset (one store) is never half applied and the sampler's update
// (one compare-exchange) never divides by a count that a reset cleared.
//
// The shared words are its stored form, 4 bytes each as the profile keeps
// them: averageIdle the average, sampleCount the counts (at most 65535),
// and averageSum what is left over: the accumulator is averageIdle times
// the divisor plus averageSum. That stays exact for counts far beyond 16
// bits, where a full accumulator in 32 bits would overflow. The one second
// at 65535 counts whose average is still the plain mean is marked in the
// upper half of averageSum, since its divisor differs from the seconds
// after it. A full accumulator (averageSum not below the divisor) is still
// read as one.
#include <atomic>

#include "samplersteps.h"
#include "sampler.h"

#define MEAN_LIMIT 65535u   // counts at which the plain mean stops
#define EXPONENTIAL 65536u  // the count kept in memory from the next second on
#define COUNT_BITS 17
#define COUNT_MASK ((1u << COUNT_BITS) - 1)
#define ACCUMULATOR_LIMIT ((1ull << (64 - COUNT_BITS)) - 1)
#define COUNT_LIMIT 0x7FFFFFFFu  // keeps 65536 counts inside the accumulator
#define MEAN_FINAL_MARK 0xFFFF0000u

// Accumulator << 17 | counts (0 to 65535, or 65536 once exponential).
static std::atomic<ULONGLONG> averageState;

static ULONGLONG Pack(ULONGLONG accumulator, ULONG counts) {
  if (accumulator > ACCUMULATOR_LIMIT) accumulator = ACCUMULATOR_LIMIT;
  return (accumulator << COUNT_BITS) | counts;
}
static ULONGLONG AccumulatorOf(ULONGLONG state) { return state >> COUNT_BITS; }
static ULONG CountsOf(ULONGLONG state) { return (ULONG)(state & COUNT_MASK); }

static ULONG AverageOf(ULONGLONG accumulator, ULONG counts) {
  if (counts == 0) return 0;
  if (counts == EXPONENTIAL) return (ULONG)(accumulator >> 16);
  return (ULONG)(accumulator / counts);
}

static ULONGLONG Step(ULONGLONG state, ULONG count) {
  ULONGLONG accumulator = AccumulatorOf(state);
  ULONG counts = CountsOf(state);
  if (count > COUNT_LIMIT) count = COUNT_LIMIT;
  if (counts < MEAN_LIMIT) return Pack(accumulator + count, counts + 1);
  // From here each new second weighs 1/65536.
  return Pack(accumulator + count - AverageOf(accumulator, counts), EXPONENTIAL);
}

static void StoredForm(ULONGLONG state, ULONG* idle, ULONG* sum, ULONG* counts) {
  ULONGLONG accumulator = AccumulatorOf(state);
  ULONG n = CountsOf(state);
  ULONG average = AverageOf(accumulator, n);
  *idle = average;
  *counts = n > MEAN_LIMIT ? MEAN_LIMIT : n;
  if (n == 0)
    *sum = 0;
  else if (n == EXPONENTIAL)
    *sum = (ULONG)(accumulator - ((ULONGLONG)average << 16));
  else if (n == MEAN_LIMIT)
    *sum = MEAN_FINAL_MARK | (ULONG)(accumulator - (ULONGLONG)average * MEAN_LIMIT);
  else
    *sum = (ULONG)(accumulator - (ULONGLONG)average * n);
}

static ULONGLONG FromStoredForm(ULONG idle, ULONG sum, ULONG counts) {
  if (counts == 0) return 0;
  if (counts < MEAN_LIMIT) return Pack(sum < counts ? (ULONGLONG)idle * counts + sum : sum, counts);
  if ((sum & MEAN_FINAL_MARK) == MEAN_FINAL_MARK && (sum & 0xFFFF) < MEAN_LIMIT)
    return Pack((ULONGLONG)idle * MEAN_LIMIT + (sum & 0xFFFF), MEAN_LIMIT);
  return Pack(sum < EXPONENTIAL ? ((ULONGLONG)idle << 16) + sum : sum, EXPONENTIAL);
}

// Sequentially consistent. The sampler and a reset may publish at once, and
// either may be held up between its words; each writer therefore publishes
// until the state it wrote is still the state, so the last words written
// are always those of the final state.
static void Publish(ULONGLONG state) {
  ULONG idle, sum, counts;
  StoredForm(state, &idle, &sum, &counts);
  averageIdle.store(idle);
  averageSum.store(sum);
  sampleCount.store(counts);
}

static void PublishCurrent(void) {
  ULONGLONG state;
  do {
    state = averageState.load();
    Publish(state);
  } while (averageState.load() != state);
}

void LoadAverages(void) {
  averageState.store(FromStoredForm(averageIdle.load(), averageSum.load(), sampleCount.load()));
}

void AddToAverage(ULONG count) {
  ULONGLONG state = averageState.load();
  ULONGLONG next;
  do next = Step(state, count);
  while (!averageState.compare_exchange_weak(state, next));
  PublishCurrent();
}

void ScaleAverages(double factor) {
  ULONGLONG state = averageState.load();
  ULONGLONG next;
  do next = Pack((ULONGLONG)((double)AccumulatorOf(state) * factor), CountsOf(state));
  while (!averageState.compare_exchange_weak(state, next));
  PublishCurrent();
}

void ResetAverages(void) {
  averageState.store(0);
  PublishCurrent();
}

void QueryAverages(ULONG* idle, ULONG* sum, ULONG* counts) { StoredForm(averageState.load(), idle, sum, counts); }
