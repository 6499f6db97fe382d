// How well the sampler measures the whole machine. Calibrates on the machine
// as it is, then keeps k of the N usable processors busy (one spinning
// process pinned to each) for k = 0, N/4, N/2, 3N/4 and N, and compares the
// sampler's load over eight measured seconds with the load /proc/stat
// reports over the same seconds, less this process's own processor time
// (its counting loops fill the idle time, which /proc/stat counts as busy).
// Prints one table row per k; run by hand: build/bench/cpu/cpu_accuracy.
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

namespace {

struct Ticks {
  unsigned long long total = 0, idle = 0, self = 0;
};

Ticks Read() {
  Ticks t;
  if (FILE* f = std::fopen("/proc/stat", "r")) {
    unsigned long long v[8] = {};
    if (std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                    &v[6], &v[7]) == 8) {
      for (auto x : v) t.total += x;
      t.idle = v[3] + v[4];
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
    for (volatile unsigned long x = 0;; x++) {
    }
  }
  return pid;
}

// Waits until the sampler has finished `seconds` more windows.
void WaitWindows(ULONG seconds) {
  ULONG start = sampleCount.load();
  while (sampleCount.load() - start < seconds) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

int main() {
  std::vector<int> cpus = UsableCpus();
  const int n = (int)cpus.size();
  calibration.store(0);
  TID tid;
  if (DosCreateThread(&tid, SamplerThread, 0, CREATE_READY, 4096) != NO_ERROR) return 1;
  while (calibration.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::printf("processors %d, calibration %lu (8 s)\n", n, (unsigned long)calibration.load());
  std::printf("%6s %12s %12s %8s\n", "busy", "sampler %", "/proc/stat %", "error");
  int ks[] = {0, n / 4, n / 2, 3 * n / 4, n};
  double worst = 0;
  for (int k : ks) {
    std::vector<pid_t> spinners;
    for (int i = 0; i < k; i++) spinners.push_back(Spin(cpus[i]));
    WaitWindows(2);
    Ticks before = Read();
    WaitWindows(8);
    Ticks after = Read();
    ULONG sum = idleSum.load();
    double calibrated = calibrationCopy.load();
    for (pid_t pid : spinners) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    double sampler = (calibrated - sum) / calibrated * 100.0;
    if (sampler < 0) sampler = 0;
    double total = (double)(after.total - before.total);
    double busy = total - (double)(after.idle - before.idle) - (double)(after.self - before.self);
    double reference = total > 0 ? busy / total * 100.0 : 0;
    double error = sampler - reference;
    if (std::abs(error) > worst) worst = std::abs(error);
    std::printf("%3d/%-2d %12.1f %12.1f %+8.1f\n", k, n, sampler, reference, error);
    std::fflush(stdout);
  }
  std::printf("worst error %.1f percentage points (goal 3)\n", worst);
  return 0;
}
