// Internal: the millisecond counter and the sleeps of the control program.
#pragma once
#include <os2.h>

#include <atomic>

namespace dos {

extern std::atomic<bool> virtualClockOn;
ULONG VirtualClockRead();
ULONG RealClockMs();

// One relaxed load decides; the real path is a vDSO clock read.
inline ULONG MsCount() {
  if (virtualClockOn.load(std::memory_order_relaxed)) [[unlikely]]
    return VirtualClockRead();
  return RealClockMs();
}

void Sleep(ULONG ms);

}  // namespace dos
