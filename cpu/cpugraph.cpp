// The CPU graph: one pel column per sample, the newest at the right edge,
// over the background with horizontal scale lines. A new sample scrolls the
// pane one pel to the left and draws only the new column; the result is the
// same, pel for pel, as a full redraw of the same history.
//
// Scales: percent of the maximum load (lines at the chosen percentages), or
// a whole number of units (the long-term average load, or the user's load)
// that covers the peak, with a line at every unit (every tenth, two pels
// thick, when they would crowd). Nothing is drawn outside the pane; bars
// that would rise above it stop at its top row.
#include "cpugraph.h"

#include "cputick.h"
#include "sampler.h"
#include "settings.h"

#define MAX_MARKERS 200
#define MAX_UNITS 1990
#define SPARSE_UNITS 199  // above this many units the lines go dense

static LONG graphHeight;
static ULONG graphScale;  // pels for a sample of 65536, 16.16
static ULONG unitLoad;
static ULONG unitCount = 1;
static ULONG denseMarkers;
static ULONG lastScale;
static ULONG lastDense = 1;  // makes the first call in a unit mode a full redraw
static LONG markerY[MAX_MARKERS];
static ULONG markerCount;
static RECTL pane;  // of the last full redraw; incremental steps use it
static BOOL paneKnown;

// Percent lines by flag of cpuMarkers; each but 50 % gives two lines.
static const ULONG markerPercents[5] = {5, 10, 25, 33, 50};

static LONG ColorOf(USHORT index) { return Palette[index & 15]; }

// A horizontal or vertical line, cut to the pane: nothing is drawn outside it.
static void PaneLine(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1) {
  if (x0 < pane.xLeft) x0 = pane.xLeft;
  if (x1 > pane.xRight - 1) x1 = pane.xRight - 1;
  if (y0 < pane.yBottom) y0 = pane.yBottom;
  if (y1 > pane.yTop - 1) y1 = pane.yTop - 1;
  if (x0 > x1 || y0 > y1) return;
  POINTL from = {x0, y0}, to = {x1, y1};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

static void HLine(HPS hps, LONG x0, LONG x1, LONG y) { PaneLine(hps, x0, y, x1, y); }

static void VLine(HPS hps, LONG x, LONG y0, LONG y1) { PaneLine(hps, x, y0, x, y1); }

// In 64 bits: a sample above the scale's top (the peak lags behind a reset)
// must not wrap into a short bar.
static LONG BarHeight(ULONG sample) {
  ULONGLONG height = ((ULONGLONG)graphScale * sample) >> 16;
  return height > (ULONGLONG)graphHeight ? graphHeight : (LONG)height;
}

// A negative average load (a recalibration to less than the average idle
// count) means no meaningful unit: one unit is then the full load, so the
// pane shows percent of the maximum without lines, as after a reset.
static ULONG AverageUnit(void) {
  double calibrated = calibrationCopy.load(std::memory_order_relaxed);
  double averageLoad = 8.0 * (double)averageIdle.load(std::memory_order_relaxed);
  if (!(calibrated > 0.0)) return LOADUNIT_FULL;
  double load = (calibrated - averageLoad) / calibrated * 65536.0;
  return load < 0.0 ? LOADUNIT_FULL : (ULONG)load;
}

// Answers TRUE when the scale or the line density changed since the last
// call in a unit mode, which makes the call a full redraw.
static BOOL SetScale(void) {
  ULONGLONG height = graphHeight > 0 ? (ULONGLONG)graphHeight : 0;
  if (!CpuDisplayOptions.showAverageUnits && !CpuDisplayOptions.showUserUnits) {
    graphScale = (ULONG)height;
    denseMarkers = 0;
    return FALSE;
  }
  unitLoad = CpuDisplayOptions.showAverageUnits ? AverageUnit() : userLoadUnit;
  if (unitLoad == 0) unitLoad = 1;
  ULONGLONG units = ((ULONGLONG)peakLoad + unitLoad - 1) / unitLoad;
  if (units == 0) units = 1;
  denseMarkers = 4 * units > height || units > SPARSE_UNITS;
  if (denseMarkers && units > MAX_UNITS) units = MAX_UNITS;
  unitCount = (ULONG)units;
  graphScale = (ULONG)((height << 16) / ((ULONGLONG)unitCount * unitLoad));
  BOOL full = FALSE;
  if (graphScale != lastScale) full = TRUE, lastScale = graphScale;
  if (denseMarkers != lastDense) full = TRUE, lastDense = denseMarkers;
  return full;
}

static void AddMarker(LONG y) {
  if (markerCount < MAX_MARKERS) markerY[markerCount++] = y;
}

// Unit boundaries strictly below the top edge, every tenth when dense.
static void UnitMarkers(void) {
  ULONG step = denseMarkers ? 10 : 1;
  ULONG lines = (unitCount - 1) / step;
  for (ULONG i = 0; i < lines; i++)
    AddMarker(pane.yBottom + (LONG)(((ULONGLONG)unitLoad * (i + 1) * step * graphScale) >> 16));
}

static void PercentMarkers(void) {
  ULONG height = graphHeight > 0 ? (ULONG)graphHeight : 0;
  for (ULONG flag = 0; flag < 5; flag++) {
    if (!CpuDisplayOptions.cpuMarkers[flag]) continue;
    ULONG percent = markerPercents[flag];
    if (percent == 50) {
      AddMarker(pane.yTop - (LONG)(height / 2));
      continue;
    }
    LONG m = (LONG)(height * percent / 100);
    AddMarker(pane.yTop - m);
    AddMarker(pane.yBottom + m);
  }
}

static void DrawMarkers(HPS hps, LONG x0, LONG x1) {
  GpiSetColor(hps, ColorOf(ColorTable.dividerColor));
  for (ULONG i = 0; i < markerCount; i++) {
    HLine(hps, x0, x1, markerY[i]);
    if (denseMarkers) HLine(hps, x0, x1, markerY[i] + 1);
  }
}

static ULONG Newest(ULONG back) {
  ULONG index = LoadHistory.historyIndex.load(std::memory_order_relaxed) % HISTORY_SIZE;
  return LoadHistory.samples[(index + HISTORY_SIZE - back) % HISTORY_SIZE].load(std::memory_order_relaxed);
}

static void FullRedraw(HPS hps) {
  markerCount = 0;
  if (CpuDisplayOptions.showAverageUnits || CpuDisplayOptions.showUserUnits)
    UnitMarkers();
  else
    PercentMarkers();
  LONG width = pane.xRight - pane.xLeft;
  if (width <= 0 || graphHeight <= 0) return;
  GpiSetColor(hps, ColorOf(ColorTable.backgroundColor));
  POINTL corner = {pane.xLeft, pane.yBottom}, opposite = {pane.xRight - 1, pane.yTop - 1};
  GpiMove(hps, &corner);
  GpiBox(hps, DRO_FILL, &opposite, 0, 0);
  // Wider than the ring: the newest samples at the right, background left.
  LONG shown = width > HISTORY_SIZE ? HISTORY_SIZE : width;
  GpiSetColor(hps, ColorOf(ColorTable.cpuGraphColor));
  for (LONG k = 0; k < shown; k++) {
    LONG x = pane.xRight - shown + k;
    VLine(hps, x, pane.yBottom, pane.yBottom + BarHeight(Newest((ULONG)(shown - k))));
  }
  DrawMarkers(hps, pane.xLeft, pane.xRight - 1);
}

// Lines include both end points, so the background starts one pel above
// the bar; the scale-line pieces restore the lines in the new column.
static void AddColumn(HPS hps) {
  LONG width = pane.xRight - pane.xLeft;
  if (width <= 0 || graphHeight <= 0) return;
  POINTL scroll[3] = {{pane.xLeft, pane.yBottom}, {pane.xRight - 1, pane.yTop}, {pane.xLeft + 1, pane.yBottom}};
  GpiBitBlt(hps, hps, 3, scroll, ROP_SRCCOPY, BBO_IGNORE);
  LONG x = pane.xRight - 1;
  LONG top = pane.yBottom + BarHeight(Newest(1));
  GpiSetColor(hps, ColorOf(ColorTable.cpuGraphColor));
  VLine(hps, x, pane.yBottom, top);
  GpiSetColor(hps, ColorOf(ColorTable.backgroundColor));
  VLine(hps, x, top + 1, pane.yTop - 1);
  // The oldest shown sample has just scrolled out of the ring's columns.
  LONG beyond = pane.xRight - 1 - HISTORY_SIZE;
  if (width > HISTORY_SIZE) VLine(hps, beyond, pane.yBottom, pane.yTop - 1);
  DrawMarkers(hps, x - 1, x);
  if (width > HISTORY_SIZE) DrawMarkers(hps, beyond, beyond);
}

LONG DrawCpuGraph(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, BOOL addNewest) {
  if (!addNewest || !paneKnown) {
    pane = {xLeft, yBottom, xRight, yTop};
    paneKnown = TRUE;
    graphHeight = yTop - yBottom;
    addNewest = FALSE;
  }
  BOOL full = SetScale();
  if (full || !addNewest)
    FullRedraw(hps);
  else
    AddColumn(hps);
  return 0;
}
