// The CPU graph tooltip's text, from the history and the time of each sample.
#include "sampletip.h"

#include <cstdio>
#include <ctime>

#include "cputick.h"
#include "settings.h"

ULONG SampleUnderColumn(LONG xLeft, LONG xRight, LONG x) {
  LONG width = xRight - xLeft;
  LONG back = width - (x - xLeft);  // 1 for the newest column
  // At or past the right edge the distance would be zero or negative; the newest sample stands in.
  if (back < 1) back = 1;
  ULONG index = LoadHistory.historyIndex.load(std::memory_order_relaxed) % HISTORY_SIZE;
  // historyIndex is the slot written next, so 1 back is the newest; adding the ring size first
  // keeps the unsigned difference from wrapping: index 0 gives slot 1279.
  return (index + HISTORY_SIZE - (ULONG)back % HISTORY_SIZE) % HISTORY_SIZE;
}

void BuildSampleTip(ULONG position, PSZ line1, PSZ line2) {
  position %= HISTORY_SIZE;
  ULONG sample = LoadHistory.samples[position].load(std::memory_order_relaxed);
  if (sample > LOADUNIT_FULL) sample = LOADUNIT_FULL;
  // Half a unit added before the shift rounds to the nearest percent: 24000 is 36.6 % and shows as
  // 37.
  std::snprintf(line1, SAMPLE_TIP_SIZE, "%lu %%", (unsigned long)((sample * 100 + LOADUNIT_FULL / 2) >> 16));
  time_t taken = (time_t)sampleTakenAt[position];
  struct tm local;
  if (taken == 0 || localtime_r(&taken, &local) == NULL) {
    std::snprintf(line2, SAMPLE_TIP_SIZE, "before the last start");
    return;
  }
  std::strftime(line2, SAMPLE_TIP_SIZE, "%H:%M:%S", &local);
}
