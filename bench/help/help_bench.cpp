// The help window as the user meets it, against the goal of 30 ms:
// - BM_OpenWindowOnPanel: a new instance, the first request (which reads
//   and checks the whole library), the window made, shown and painted, and
//   the instance destroyed again; every cost of a first F1.
// - BM_ShowAnotherPanel: the window open, one more panel laid out and painted.
// - BM_CreateInstance: what start-up pays before the first paint: the
//   library found and its header checked, nothing more.
// The driver is the headless one unless LODESTAT_DRIVER names another (with
// "x11" under X the native window's creation is included).
#include <benchmark/benchmark.h>

#include "session.h"

namespace {

struct Session : helpbench::Session {
  HWND Instance() { return helpbench::Session::Instance("Lodestat Help", LODESTAT_HELP_LIBRARY); }
  bool Show(HWND instance, USHORT panel) { return Send(instance, HM_DISPLAY_HELP, panel); }
};

Session& S() {
  static Session s;
  return s;
}

void BM_OpenWindowOnPanel(benchmark::State& state) {
  for (auto _ : state) {
    HWND instance = S().Instance();
    if (!S().Show(instance, 3000)) state.SkipWithError("panel 3000 not shown");
    state.PauseTiming();
    WinDestroyHelpInstance(instance);
    S().Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWindowOnPanel)->Unit(benchmark::kMillisecond);

void BM_ShowAnotherPanel(benchmark::State& state) {
  HWND instance = S().Instance();
  const USHORT panels[] = {3000, 3021, 3800, 3504};
  size_t i = 0;
  for (auto _ : state) {
    if (!S().Show(instance, panels[i++ % 4])) state.SkipWithError("panel not shown");
  }
  WinDestroyHelpInstance(instance);
}
BENCHMARK(BM_ShowAnotherPanel)->Unit(benchmark::kMillisecond);

void BM_CreateInstance(benchmark::State& state) {
  for (auto _ : state) {
    HWND instance = S().Instance();
    state.PauseTiming();
    WinDestroyHelpInstance(instance);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateInstance)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
