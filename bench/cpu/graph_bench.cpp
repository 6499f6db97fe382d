// The CPU graph on a 1280 x 1024 client: one incremental step (scroll by one
// pel plus the new column) against a full redraw of the pane, for the pane
// of the default divider (66 %) and for a pane filling the client.
#include <benchmark/benchmark.h>

#include <random>

#include <os2.h>

#include "cpugraph.h"
#include "cputick.h"
#include "settings.h"

namespace {

struct Client {
  HDC hdc;
  HPS hps;
  HBITMAP hbm;
  Client() {
    hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size = {1280, 1024};
    hps = GpiCreatePS(NULLHANDLE, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 header = {};
    header.cbFix = sizeof header;
    header.cx = 1280;
    header.cy = 1024;
    header.cPlanes = 1;
    header.cBitCount = 4;
    hbm = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
    ColorTable = {1, 9, 2, 0, 6, 5, 4};
    CpuDisplayOptions = {1, {1, 1, 1, 1, 1}, 1, 0, 0};
    std::mt19937 random(3);
    for (auto& s : LoadHistory.samples) s.store(random() % 65537);
  }
};

Client& TheClient() {
  static Client client;
  return client;
}

// The pane above the divider at 66 % of 1024 rows, or the whole client.
LONG PaneBottom(const benchmark::State& state) { return state.range(0) ? 0 : 676; }

void BM_IncrementalStep(benchmark::State& state) {
  Client& c = TheClient();
  DrawCpuGraph(c.hps, 0, PaneBottom(state), 1280, 1024, FALSE);
  ULONG next = 0;
  for (auto _ : state) {
    ULONG index = LoadHistory.historyIndex.load();
    LoadHistory.samples[index].store(next = (next + 7919) % 65537);
    LoadHistory.historyIndex.store((index + 1) % HISTORY_SIZE);
    DrawCpuGraph(c.hps, 0, 0, 0, 0, TRUE);
  }
}
BENCHMARK(BM_IncrementalStep)->Arg(0)->Arg(1)->ArgName("wholeClient");

void BM_FullRedraw(benchmark::State& state) {
  Client& c = TheClient();
  for (auto _ : state) DrawCpuGraph(c.hps, 0, PaneBottom(state), 1280, 1024, FALSE);
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1)->ArgName("wholeClient");

}  // namespace

BENCHMARK_MAIN();
