// Internal hooks of the critical section for the thread registry.
#pragma once
#include "dos/threads.h"

namespace dos {

// The signal that stops a thread for the critical section.
int SuspendSignal();

// Called under the registry lock as a new thread joins its record: the
// section it must wait out before it runs (CritSecWaitOut), or 0.
uint32_t CritSecThreadStarting(const ThreadRecord& record);
void CritSecWaitOut(uint32_t epoch);

// Called under the registry lock when a thread ends: a stop request it will
// never answer counts as answered.
void CritSecThreadEnding(ThreadRecord& record);

// Releases a critical section the ending thread still holds.
void CritSecReleaseOnExit();

}  // namespace dos
