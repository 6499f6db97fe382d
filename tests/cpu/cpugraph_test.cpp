// The CPU graph by its pels: bars, percentage lines, unit lines (sparse,
// dense, capped), the average unit and its odd values, panes too narrow or
// wider than the ring, and incremental steps against a full redraw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cpugraph.h"
#include "cputick.h"
#include "driver/headless/png.h"
#include "gpi/surface.h"
#include "sampler.h"
#include "settings.h"
#include "support/memoryps.h"

namespace {

const LONG kBackground = CLR_DARKGRAY, kLine = CLR_PALEGRAY, kBar = CLR_BLUE;

// The shared canvas, white all over at the start, so that anything drawn
// outside the pane shows.
struct WhiteCanvas : MemoryPS {
  WhiteCanvas(LONG width, LONG height) : MemoryPS(width, height) { Fill(CLR_WHITE); }
};

class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    ColorTable = {1, 9, 2, 0, 6, 5, 4};
    CpuDisplayOptions = {1, {0, 0, 0, 0, 0}, 1, 0, 0};
    userLoadUnit = 5120;
    peakLoad = 0;
    averageIdle.store(0);
    calibration.store(80000);
    calibrationCopy.store(80000.0);
    for (auto& s : LoadHistory.samples) s.store(0);
    LoadHistory.historyIndex.store(0);
  }
  static void Append(ULONG sample) {
    ULONG index = LoadHistory.historyIndex.load();
    LoadHistory.samples[index].store(sample);
    LoadHistory.historyIndex.store((index + 1) % HISTORY_SIZE);
  }
  // Rows of column x, from y0 up to y1 - 1, that show `color`.
  static std::vector<LONG> Rows(const WhiteCanvas& ps, LONG x, LONG y0, LONG y1, LONG color) {
    std::vector<LONG> rows;
    for (LONG y = y0; y < y1; y++)
      if (ps.Pel(x, y) == color) rows.push_back(y);
    return rows;
  }
  // With LODESTAT_PNG_DIR set, keeps a picture of the pane to look at.
  static void SavePngIfAsked(const WhiteCanvas& ps, const char* name) {
    if (const char* dir = std::getenv("LODESTAT_PNG_DIR")) {
      const gpi::Surface* s = gpi::SurfaceOf(ps.hps);
      std::string path = std::string(dir) + "/" + name + ".png";
      const std::vector<uint32_t> pels = s->Pels();
      driver::headless::WritePng(path.c_str(), pels.data(), s->width, s->height, s->width);
    }
  }
};

TEST_F(Graph, AllZeroHistoryShowsOnePelPerColumn) {
  WhiteCanvas ps(60, 50);
  DrawCpuGraph(ps.hps, 5, 3, 55, 43, FALSE);
  for (LONG x = 5; x < 55; x++) {
    ASSERT_EQ(ps.Pel(x, 3), kBar) << x;
    ASSERT_EQ(Rows(ps, x, 4, 43, kBackground).size(), 39u) << x;
  }
  // Nothing outside the pane.
  for (LONG x : {4, 55}) EXPECT_EQ(ps.Pel(x, 10), CLR_WHITE);
  for (LONG y : {2, 43}) EXPECT_EQ(ps.Pel(20, y), CLR_WHITE);
}

// Pane of height 100 from y 20: m is 5, 10, 25, 33 or 50 pels.
TEST_F(Graph, PercentageLines) {
  struct {
    ULONG flags[5];
    std::vector<LONG> rows;
  } cases[] = {
      {{0, 1, 0, 0, 1}, {30, 70, 110}},  // the default: 10/90 and 50 %
      {{0, 0, 0, 1, 0}, {53, 87}},       // 33/66
      {{1, 0, 0, 0, 0}, {25, 115}},
      {{0, 0, 1, 0, 0}, {45, 95}},
      {{0, 0, 0, 0, 0}, {}},
      {{1, 1, 1, 1, 1}, {25, 30, 45, 53, 70, 87, 95, 110, 115}},
  };
  for (const auto& c : cases) {
    std::copy(std::begin(c.flags), std::end(c.flags), CpuDisplayOptions.cpuMarkers);
    WhiteCanvas ps(30, 130);
    Append(0);
    DrawCpuGraph(ps.hps, 0, 20, 30, 120, FALSE);
    for (LONG x : {0, 29})
      EXPECT_EQ(Rows(ps, x, 20, 120, kLine), c.rows)
          << c.flags[0] << c.flags[1] << c.flags[2] << c.flags[3] << c.flags[4];
  }
}

// Bars of 0, 50 and 100 % on a pane 100 high: 1, 51 and all 100 rows (the
// full bar stops at the pane's top row).
TEST_F(Graph, BarHeightsInPercent) {
  WhiteCanvas ps(10, 120);
  for (ULONG s : {0u, 32768u, 65536u}) Append(s);
  DrawCpuGraph(ps.hps, 0, 10, 3, 110, FALSE);
  EXPECT_EQ(Rows(ps, 0, 10, 110, kBar).size(), 1u);
  EXPECT_EQ(Rows(ps, 1, 10, 110, kBar).size(), 51u);
  EXPECT_EQ(Rows(ps, 2, 10, 110, kBar).size(), 100u);
  EXPECT_EQ(ps.Pel(2, 110), CLR_WHITE);
}

// Unit 5120, a peak between two and three units, pane 300 high: three
// units of 100 pels, lines at 100 and 200; a bar of 1.5 units is 150 high.
TEST_F(Graph, UserUnits) {
  CpuDisplayOptions.showUserUnits = 1;
  peakLoad = 12000;
  WhiteCanvas ps(10, 300);
  Append(7680);
  DrawCpuGraph(ps.hps, 0, 0, 10, 300, FALSE);
  EXPECT_EQ(Rows(ps, 0, 0, 300, kLine), (std::vector<LONG>{100, 200}));
  EXPECT_EQ(Rows(ps, 9, 0, 300, kBar).size(), 150u);  // 151 pels, one under the line at 100
  EXPECT_EQ(ps.Pel(9, 150), kBar);
  EXPECT_EQ(ps.Pel(9, 151), kBackground);
  // One unit covers the peak: no lines.
  peakLoad = 5120;
  WhiteCanvas single(10, 300);
  DrawCpuGraph(single.hps, 0, 0, 10, 300, FALSE);
  EXPECT_TRUE(Rows(single, 0, 0, 300, kLine).empty());
}

// 25 units on a pane 90 high are too close: a line at every tenth unit,
// two pels thick. Unit 1000: 90 * 65536 / 25000 = 235 per 65536, so the
// lines lie at 10000 * 235 >> 16 = 35 and 71.
TEST_F(Graph, DenseLines) {
  CpuDisplayOptions.showUserUnits = 1;
  userLoadUnit = 1000;
  peakLoad = 24500;
  WhiteCanvas ps(10, 90);
  DrawCpuGraph(ps.hps, 0, 0, 10, 90, FALSE);
  EXPECT_EQ(Rows(ps, 5, 0, 90, kLine), (std::vector<LONG>{35, 36, 71, 72}));
}

// Any pane: above 199 units the lines are dense; above 1990 the units stop
// at 1990, leaving 198 double lines.
TEST_F(Graph, UnitsCappedAt1990) {
  CpuDisplayOptions.showUserUnits = 1;
  userLoadUnit = 1;
  peakLoad = 65536;
  WhiteCanvas ps(4, 1000);
  DrawCpuGraph(ps.hps, 0, 0, 4, 1000, FALSE);
  std::vector<LONG> rows = Rows(ps, 2, 0, 1000, kLine);
  ASSERT_EQ(rows.size(), 396u);
  const ULONG scale = 1000u * 65536u / 1990u;
  EXPECT_EQ(rows.front(), (LONG)((10u * scale) >> 16));
  EXPECT_EQ(rows.back(), (LONG)((1980u * scale) >> 16) + 1);
  peakLoad = 200 * 1;  // 200 units on a pane high enough for sparse lines: still dense
  WhiteCanvas two(4, 1000);
  DrawCpuGraph(two.hps, 0, 0, 4, 1000, FALSE);
  EXPECT_EQ(Rows(two, 2, 0, 1000, kLine).size(), 2u * 19u);
}

// The average unit: (80000 - 8 * 5000) / 80000 is half the full load, so a
// full peak spans two units. Right after a reset (average 0), and when the
// average load is negative, one unit is the full load: no lines, and the
// bars read in percent.
TEST_F(Graph, AverageUnits) {
  CpuDisplayOptions.showAverageUnits = 1;
  CpuDisplayOptions.showUserUnits = 1;  // the average wins
  peakLoad = 65536;
  Append(32768);
  struct {
    ULONG averageIdle;
    double calibration;
    std::vector<LONG> lines;
  } cases[] = {{5000, 80000.0, {50}}, {0, 80000.0, {}}, {20000, 80000.0, {}}, {5000, 0.0, {}}};
  for (const auto& c : cases) {
    averageIdle.store(c.averageIdle);
    calibrationCopy.store(c.calibration);
    WhiteCanvas ps(8, 100);
    DrawCpuGraph(ps.hps, 0, 0, 8, 100, FALSE);
    EXPECT_EQ(Rows(ps, 0, 0, 100, kLine), c.lines) << c.averageIdle;
    EXPECT_EQ(Rows(ps, 7, 0, 100, kBar).size() + Rows(ps, 7, 0, 100, kLine).size(), 51u) << c.averageIdle;
  }
}

TEST_F(Graph, EmptyPanesDrawNothing) {
  WhiteCanvas ps(20, 20);
  const std::vector<uint32_t> before = ps.Pels();
  DrawCpuGraph(ps.hps, 10, 0, 10, 20, FALSE);
  DrawCpuGraph(ps.hps, 10, 0, 10, 20, TRUE);
  DrawCpuGraph(ps.hps, 0, 5, 20, 5, FALSE);
  EXPECT_EQ(ps.Pels(), before);
}

// Wider than the ring: the newest 1280 samples fill the rightmost columns,
// the columns left of them show the background and the lines.
TEST_F(Graph, PaneWiderThanTheRing) {
  CpuDisplayOptions.cpuMarkers[4] = 1;
  for (ULONG i = 0; i < HISTORY_SIZE; i++) Append(65536);
  WhiteCanvas ps(1400, 40);
  DrawCpuGraph(ps.hps, 0, 0, 1400, 40, FALSE);
  for (LONG x : {0, 119}) {
    EXPECT_EQ(ps.Pel(x, 0), kBackground) << x;
    EXPECT_EQ(ps.Pel(x, 20), kLine) << x;
  }
  for (LONG x : {120, 1399}) EXPECT_EQ(ps.Pel(x, 0), kBar) << x;
}

// Runs of incremental steps leave the pane exactly as a full redraw of the
// same history draws it, whatever the lines, the width (up to wider than
// the ring) and the height.
TEST_F(Graph, IncrementalStepsMatchFullRedraw) {
  std::mt19937 random(99);
  struct {
    LONG width, height;
  } panes[] = {{1, 30}, {2, 1}, {37, 100}, {200, 3}, {1280, 64}, {1300, 50}};
  for (const auto& pane : panes) {
    for (int round = 0; round < 3; round++) {
      for (auto& f : CpuDisplayOptions.cpuMarkers) f = random() % 2;
      for (ULONG i = 0; i < HISTORY_SIZE; i++) Append(random() % 4 == 0 ? 0 : random() % 65537);
      const LONG x0 = 3, y0 = 2;
      WhiteCanvas stepped(pane.width + 6, pane.height + 4), full(pane.width + 6, pane.height + 4);
      DrawCpuGraph(stepped.hps, x0, y0, x0 + pane.width, y0 + pane.height, FALSE);
      int steps = 1 + random() % 300;
      for (int i = 0; i < steps; i++) {
        ULONG kind = random() % 4;
        Append(kind == 0 ? 0 : kind == 1 ? 65536 : random() % 65537);
        DrawCpuGraph(stepped.hps, 0, 0, 0, 0, TRUE);
      }
      DrawCpuGraph(full.hps, x0, y0, x0 + pane.width, y0 + pane.height, FALSE);
      if (pane.width == 1300 && round == 0) SavePngIfAsked(stepped, "cpugraph-stepped");
      ASSERT_EQ(stepped.Pels(), full.Pels()) << pane.width << "x" << pane.height << " after " << steps;
    }
  }
}

// In a unit mode a step with an unchanged scale scrolls; a new peak that
// changes the units, or a change of density, redraws the whole pane.
TEST_F(Graph, UnitModeStepsAndScaleChanges) {
  CpuDisplayOptions.showUserUnits = 1;
  userLoadUnit = 5120;
  std::mt19937 random(5);
  for (ULONG i = 0; i < HISTORY_SIZE; i++) Append(random() % 15000);
  // 40 pels: 3 units are sparse, 13 units (a full peak) dense.
  WhiteCanvas stepped(300, 40);
  peakLoad = 15000;
  DrawCpuGraph(stepped.hps, 0, 0, 300, 40, FALSE);
  const ULONG peaks[] = {15000, 15000, 30000, 30000, 14000, 65536, 65536, 4000};
  for (ULONG peak : peaks) {
    peakLoad = peak;
    Append(random() % (peak + 1));
    DrawCpuGraph(stepped.hps, 0, 0, 0, 0, TRUE);
    WhiteCanvas full(300, 40);
    DrawCpuGraph(full.hps, 0, 0, 300, 40, FALSE);
    ASSERT_EQ(stepped.Pels(), full.Pels()) << peak;
  }
}

}  // namespace
