// One PollDisks over 24 mounted drives (C: is the root file system, D: to Z:
// are real directories under a temporary folder, each its own device in the
// injected mount table, so every poll runs 24 real statvfs calls in the
// file-system helper process), the same 24 statvfs calls made here directly
// as the reference, one allocation query through the helper against one
// statvfs, and one full DrawDiskBars of a 1280 x 1024 pane with 24 bars,
// letters and markers.
#include <benchmark/benchmark.h>
#include <os2.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The 23 directories that stand for D: to Z:, removed at the end.
struct BenchDrives {
  std::string root;
  BenchDrives() {
    char pattern[] = "/tmp/lodestat-disk-bench-XXXXXX";
    root = mkdtemp(pattern);
    for (int i = 0; i < 23; i++) std::filesystem::create_directories(Dir(i));
  }
  ~BenchDrives() { std::filesystem::remove_all(root); }
  std::string Dir(int i) const { return root + "/d" + std::to_string(10 + i); }
};

void BM_PollDisks24(benchmark::State& state) {
  BenchDrives drives;
  dos::testing::SetMounts({MakeMounts(drives.root), {}, {}});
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
}
BENCHMARK(BM_PollDisks24)->Unit(benchmark::kMicrosecond);

// The reference: the poll's 24 statvfs calls made in this process.
void BM_Statvfs24Here(benchmark::State& state) {
  BenchDrives drives;
  std::vector<std::string> points = {"/"};
  for (int i = 0; i < 23; i++) points.push_back(drives.Dir(i));
  for (auto _ : state) {
    for (const std::string& point : points) {
      struct statvfs st;
      benchmark::DoNotOptimize(statvfs(point.c_str(), &st));
    }
  }
}
BENCHMARK(BM_Statvfs24Here)->Unit(benchmark::kMicrosecond);

// One allocation query of C: (the root file system) through the helper.
void BM_QueryFSInfoRoot(benchmark::State& state) {
  dos::testing::UseSystemMounts();
  FSALLOCATE alloc;
  if (DosQueryFSInfo(3, FSIL_ALLOC, &alloc, sizeof alloc) != NO_ERROR) state.SkipWithError("C: did not answer");
  for (auto _ : state) benchmark::DoNotOptimize(DosQueryFSInfo(3, FSIL_ALLOC, &alloc, sizeof alloc));
}
BENCHMARK(BM_QueryFSInfoRoot)->Unit(benchmark::kMicrosecond);

// The reference: statvfs("/") in this process.
void BM_StatvfsRootHere(benchmark::State& state) {
  for (auto _ : state) {
    struct statvfs st;
    benchmark::DoNotOptimize(statvfs("/", &st));
  }
}
BENCHMARK(BM_StatvfsRootHere)->Unit(benchmark::kMicrosecond);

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
