// How well the sampler measures the processors it may run on, with each load
// source. Keeps k of the N usable processors busy (one spinning process
// pinned to each) for k = 0, N/4, N/2, 3N/4 and N, and compares the
// sampler's load over eight measured seconds with the load /proc/stat
// reports for the same processors over the same seconds. For the idle
// counting (calibrated first on the machine as it is) this process's own
// processor time is taken off the reference: its loops fill the idle time,
// which /proc/stat counts as busy. The system's counters read /proc/stat
// themselves. Prints one table row per source and k; run by hand:
//   build/bench/cpu/cpu_accuracy [counters|counting|both]
// under taskset to measure a subset of the processors.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <thread>
#include <vector>

#include <os2.h>

#include "cputick.h"
#include "sampler.h"
#include "systemcounters.h"

namespace {

struct Ticks {
  unsigned long long total = 0, idle = 0, self = 0;
};

// Ticks of the listed processors (their own lines of /proc/stat): idle with
// iowait, total user to steal; and this process's own.
Ticks Read(const std::vector<int>& cpus) {
  Ticks t;
  if (FILE* f = std::fopen("/proc/stat", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      int cpu = -1;
      unsigned long long v[8] = {};
      if (std::sscanf(line, "cpu%d %llu %llu %llu %llu %llu %llu %llu %llu", &cpu, &v[0], &v[1], &v[2], &v[3], &v[4],
                      &v[5], &v[6], &v[7]) != 9)
        continue;
      bool listed = false;
      for (int c : cpus) listed = listed || c == cpu;
      if (!listed) continue;
      for (auto x : v) t.total += x;
      t.idle += v[3] + v[4];
    }
    std::fclose(f);
  }
  if (FILE* f = std::fopen("/proc/self/stat", "r")) {
    char buffer[2048] = {};
    size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    buffer[n] = 0;
    std::fclose(f);
    // Fields after the command's closing parenthesis; utime and stime are 14 and 15.
    const char* p = std::strrchr(buffer, ')');
    unsigned long long utime = 0, stime = 0;
    if (p && std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) == 2)
      t.self = utime + stime;
  }
  return t;
}

std::vector<int> UsableCpus() {
  cpu_set_t set;
  sched_getaffinity(0, sizeof set, &set);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

pid_t Spin(int cpu) {
  pid_t pid = fork();
  if (pid == 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
    volatile unsigned long spins = 0;
    for (;;) spins = spins + 1;
  }
  return pid;
}

// Waits until the sampler has finished `seconds` more windows.
void WaitWindows(ULONG seconds) {
  ULONG start = sampleCount.load();
  while (sampleCount.load() - start < seconds) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// One row per k for the source the sampler now measures with; returns the
// worst error in percentage points.
double MeasureSource(const char* name, const std::vector<int>& cpus, bool ownTimeIsLoad) {
  const int n = (int)cpus.size();
  int ks[] = {0, n / 4, n / 2, 3 * n / 4, n};
  double worst = 0;
  for (int k : ks) {
    std::vector<pid_t> spinners;
    for (int i = 0; i < k; i++) spinners.push_back(Spin(cpus[i]));
    WaitWindows(2);
    Ticks before = Read(cpus);
    WaitWindows(8);
    Ticks after = Read(cpus);
    ULONG sum = idleSum.load();
    double calibrated = calibrationCopy.load();
    for (pid_t pid : spinners) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    double sampler = (calibrated - sum) / calibrated * 100.0;
    if (sampler < 0) sampler = 0;
    double total = (double)(after.total - before.total);
    double busy = total - (double)(after.idle - before.idle);
    if (!ownTimeIsLoad) busy -= (double)(after.self - before.self);
    double reference = total > 0 ? busy / total * 100.0 : 0;
    double error = sampler - reference;
    if (std::abs(error) > worst) worst = std::abs(error);
    std::printf("%-9s %3d/%-2d %12.1f %12.1f %+8.1f\n", name, k, n, sampler, reference, error);
    std::fflush(stdout);
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  const char* which = argc > 1 ? argv[1] : "both";
  const bool counting = std::strcmp(which, "counters") != 0;
  const bool counters = std::strcmp(which, "counting") != 0;
  std::vector<int> cpus = UsableCpus();
  calibration.store(0);
  loadSource.store(counters ? LOAD_SOURCE_SYSTEM_COUNTERS : LOAD_SOURCE_IDLE_COUNTING);
  TID tid;
  if (DosCreateThread(&tid, SamplerThread, 0, CREATE_READY, 4096) != NO_ERROR) return 1;
  while (calibration.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::printf("processors %d\n", (int)cpus.size());
  std::printf("%-9s %6s %12s %12s %8s\n", "source", "busy", "sampler %", "/proc/stat %", "error");
  if (counters) {
    double worst = MeasureSource("counters", cpus, true);
    std::printf("counters: worst error %.1f percentage points (goal 1)\n", worst);
  }
  if (counting) {
    // Switching calibrates first when only the nominal calibration is there.
    loadSource.store(LOAD_SOURCE_IDLE_COUNTING);
    WaitWindows(1);
    std::printf("counting: calibration %lu (8 s)\n", (unsigned long)calibration.load());
    double worst = MeasureSource("counting", cpus, false);
    std::printf("counting: worst error %.1f percentage points (goal 3)\n", worst);
  }
  return 0;
}
