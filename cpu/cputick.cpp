// The CPU tick: every cpuUpdateSeconds ticks one load sample from the
// sampler's idle sum, appended to the history, with the peak over the width
// the graph shows kept up to date without rescanning at every sample.
#include "cputick.h"

#include <ctime>

#include "client.h"
#include "sampler.h"
#include "settings.h"

LOADHISTORY LoadHistory;
ULONGLONG sampleTakenAt[HISTORY_SIZE];
ULONG peakLoad;
double currentLoad;

static ULONG lastIdleSum = 1;  // so that the first sample computes a load
static ULONG lastScanWidth;

// The ring holds 1280 samples; a wider pane shows only those.
static ULONG VisibleWidth(void) {
  if (graphWidth < 1) return 1;
  return graphWidth > HISTORY_SIZE ? HISTORY_SIZE : graphWidth;
}

static ULONG Position(ULONG index, ULONG back) { return (index + HISTORY_SIZE - back % HISTORY_SIZE) % HISTORY_SIZE; }

static ULONG SampleAt(ULONG position) { return LoadHistory.samples[position].load(std::memory_order_relaxed); }

// An idle sum above the calibration (for a moment after a recalibration to
// a smaller value) is no load, not a wrapped one.
static double LoadOf(ULONG sum) {
  double calibrated = calibrationCopy.load(std::memory_order_relaxed);
  if (calibrated <= 0.0) calibrated = (double)calibration.load(std::memory_order_relaxed);
  double load = (calibrated - (double)sum) / calibrated * 65536.0;
  if (!(load > 0.0)) return 0.0;
  return load > 65536.0 ? 65536.0 : load;
}

static void ScanForPeak(ULONG index, ULONG width) {
  lastScanWidth = width;
  peakLoad = (ULONG)currentLoad;
  for (ULONG back = 1; back < width; back++) {
    ULONG sample = SampleAt(Position(index, back));
    if (sample > peakLoad) peakLoad = sample;
  }
}

// The window of `width` samples ends with the new one; only when the sample
// that leaves it may have been the peak, or the width changed, is it scanned.
static void UpdatePeak(ULONG index) {
  if (!(currentLoad < (double)peakLoad)) {
    peakLoad = (ULONG)currentLoad;
    return;
  }
  ULONG width = VisibleWidth();
  if (peakLoad == SampleAt(Position(index, width)) || width != lastScanWidth) ScanForPeak(index, width);
}

void CpuTick(HWND hwndClient) {
  if (cpuTickCount < (LONG)CpuDisplayOptions.cpuUpdateSeconds) return;
  while (calibration.load(std::memory_order_relaxed) == 0) DosSleep(500);
  // A stored calibration is there at once; the seeded slots a moment later.
  AwaitSeeding();
  ULONG sum = idleSum.load(std::memory_order_relaxed);
  if (sum != lastIdleSum) {
    lastIdleSum = sum;
    currentLoad = LoadOf(sum);
  }
  ULONG index = LoadHistory.historyIndex.load(std::memory_order_relaxed) % HISTORY_SIZE;
  UpdatePeak(index);
  LoadHistory.samples[index].store((ULONG)currentLoad, std::memory_order_relaxed);
  sampleTakenAt[index] = (ULONGLONG)std::time(NULL);
  LoadHistory.historyIndex.store((index + 1) % HISTORY_SIZE, std::memory_order_relaxed);
  cpuSampleReady = 1;
  WinInvalidateRegion(hwndClient, NULLHANDLE, FALSE);
  cpuTickCount = 0;
}
