// Linux raises no hard-error pop-ups; the switch is only remembered.
#include <os2.h>

#include <atomic>

#include "dos/testing.h"

namespace {
std::atomic<ULONG> hardErrorFlags{FERR_ENABLEHARDERR};
}

ULONG dos::testing::HardErrorFlags() { return hardErrorFlags.load(); }

extern "C" APIRET DosError(ULONG error) {
  hardErrorFlags.store(error);
  return NO_ERROR;
}
