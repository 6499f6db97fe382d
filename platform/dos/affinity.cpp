// Processor affinity and count. Masks cover processors 0 to 63.
#include <sched.h>
#include <unistd.h>

#include <cstdio>

#include "dos/affinity.h"

namespace dos {
namespace {

// Processor 35, for example, becomes bit 3 of mask[1]; processors from 64 up are dropped.
void ToMask(const cpu_set_t& set, PMPAFFINITY out) {
  out->mask[0] = out->mask[1] = 0;
  for (int cpu = 0; cpu < 64; ++cpu)
    if (CPU_ISSET(cpu, &set)) out->mask[cpu / 32] |= 1u << (cpu % 32);
}

// Parses a kernel CPU list such as "0-3,8,10-11".
bool ParseCpuList(const char* text, cpu_set_t* set) {
  CPU_ZERO(set);
  int first, last, used;
  bool any = false;
  // %n stores how many characters were consumed, which moves text past each number; for "0-3,8"
  // the passes add 0 to 3, then 8, and the missing comma ends the loop.
  while (std::sscanf(text, "%d%n", &first, &used) == 1) {
    text += used;
    last = first;
    if (*text == '-' && std::sscanf(text + 1, "%d%n", &last, &used) == 1) text += 1 + used;
    // The CPU_SETSIZE bound keeps CPU_SET inside the set; a reversed range adds nothing.
    for (int cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, set), any = true;
    if (*text != ',') break;
    ++text;
  }
  return any;
}

bool OnlineCpus(cpu_set_t* set) {
  char text[1024] = {};
  if (FILE* file = std::fopen("/sys/devices/system/cpu/online", "r")) {
    bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    if (read && ParseCpuList(text, set)) return true;
  }
  // Falls back to a bare count, numbering processors from 0; the set is cleared here because it is
  // still uninitialised if the file did not open.
  CPU_ZERO(set);
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  for (long cpu = 0; cpu < count && cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, set);
  return count > 0;
}

}  // namespace

// An unreadable or empty mask counts as one processor, so the answer is at least 1.
ULONG UsableProcessors() {
  cpu_set_t set;
  // The main thread's mask is the process's; helpers may have pinned theirs.
  if (sched_getaffinity(getpid(), sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<ULONG>(count) : 1;
}

}  // namespace dos

using namespace dos;

// Thread scope reads the calling thread's own mask, since pid 0 means the caller; pAffinity is
// written only on success.
extern "C" APIRET DosQueryThreadAffinity(ULONG scope, PMPAFFINITY pAffinity) {
  if (pAffinity == nullptr) return ERROR_INVALID_PARAMETER;
  cpu_set_t set;
  if (scope == AFNTY_THREAD) {
    if (sched_getaffinity(0, sizeof set, &set) != 0) return ERROR_GEN_FAILURE;
  } else if (scope == AFNTY_SYSTEM) {
    if (!OnlineCpus(&set)) return ERROR_GEN_FAILURE;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  ToMask(set, pAffinity);
  return NO_ERROR;
}

// An empty mask is refused before the system call; a mask the kernel rejects also answers
// ERROR_INVALID_PARAMETER.
extern "C" APIRET DosSetThreadAffinity(PMPAFFINITY pAffinity) {
  if (pAffinity == nullptr || (pAffinity->mask[0] == 0 && pAffinity->mask[1] == 0)) return ERROR_INVALID_PARAMETER;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 64; ++cpu)
    if (pAffinity->mask[cpu / 32] & (1u << (cpu % 32))) CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0 ? NO_ERROR : ERROR_INVALID_PARAMETER;
}
