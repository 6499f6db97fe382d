// Internal hooks of the critical section for the thread registry.
#pragma once
#include "dos/threads.h"

namespace dos {

// Called under the registry lock when a thread ends: a stop request it will
// never answer counts as answered.
void CritSecThreadEnding(ThreadRecord& record);

// Releases a critical section the ending thread still holds.
void CritSecReleaseOnExit();

}  // namespace dos
