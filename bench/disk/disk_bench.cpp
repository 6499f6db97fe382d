// One PollDisks over 24 mounted drives (C: is the root file system, D: to Z:
// are real directories under a temporary folder, each its own device in the
// injected mount table, so every poll runs 24 real statvfs calls), and one full
// DrawDiskBars of a 1280 x 1024 pane with 24 bars, letters and markers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "disk/drivetable.h"
#include "support/memoryps.h"
#include "dos/testing.h"

using namespace disktest;

namespace {

std::string MakeMounts(const std::string& root) {
  std::string mountinfo = "21 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
  for (int i = 0; i < 23; i++) {
    char line[256];
    std::string dir = root + "/d" + std::to_string(10 + i);
    std::snprintf(line, sizeof line, "%d 21 8:%d / %s rw - ext4 /dev/sdb%d rw\n", 30 + i, 16 + i, dir.c_str(), i + 1);
    mountinfo += line;
  }
  return mountinfo;
}

void BM_PollDisks24(benchmark::State& state) {
  char pattern[] = "/tmp/lodestat-disk-bench-XXXXXX";
  std::string root = mkdtemp(pattern);
  for (int i = 0; i < 23; i++) std::filesystem::create_directories(root + "/d" + std::to_string(10 + i));
  dos::testing::SetMounts({MakeMounts(root), {}, {}});
  ResetDisks();
  DetectDrives();
  PollDisks(NULLHANDLE);
  if (shownCount != 24) state.SkipWithError("the mount table did not give 24 drives");
  for (auto _ : state) {
    diskTickCount = 1;
    PollDisks(NULLHANDLE);
    benchmark::DoNotOptimize(totalSizeKiB);
  }
  dos::testing::UseSystemMounts();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_PollDisks24)->Unit(benchmark::kMicrosecond);

void BM_DrawDiskBars1280x1024(benchmark::State& state) {
  ResetDisks();
  DiskDisplayOptions.vertical = (ULONG)state.range(0);
  DiskDisplayOptions.lengthBySize = (ULONG)state.range(1);
  DiskDisplayOptions.diskMarkers[4] = 1;
  DiskDisplayOptions.diskMarkers[7] = 1;
  for (int i = 0; i < 24; i++) SetDrive((char)('C' + i), 1000ull * (i + 1) << 20, (ULONG)(i * 2800));
  CountShown();
  MemoryPS ps(1280, 1024);
  for (auto _ : state) {
    DrawDiskBars(ps.hps, 0, 0, 1280, 1023);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawDiskBars1280x1024)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
