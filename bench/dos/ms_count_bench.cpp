// One read of the millisecond counter: its cost bounds the sampler's count
// rate. Compared with a bare clock_gettime, the floor any counter pays.
#include <os2.h>
#include <benchmark/benchmark.h>
#include <time.h>

static void MsCountRead(benchmark::State& state) {
  ULONG ms;
  for (auto _ : state) {
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
    benchmark::DoNotOptimize(ms);
  }
}
// Per-thread cost stays flat as threads are added: the read shares nothing.
BENCHMARK(MsCountRead)->ThreadRange(1, 16)->UseRealTime();

static void BareClockGettime(benchmark::State& state) {
  timespec ts;
  for (auto _ : state) {
    clock_gettime(CLOCK_MONOTONIC, &ts);
    benchmark::DoNotOptimize(ts);
  }
}
BENCHMARK(BareClockGettime);
