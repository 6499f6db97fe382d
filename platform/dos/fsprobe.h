// What a drive's file system says: allocation figures from statvfs, label
// and UUID from libblkid, or a test's injected answer. A probe may block
// (a dead server); callers run it on the drive's worker.
#pragma once
#include <os2.h>

#include <cstdint>
#include <string>

#include "dos/drivemap.h"

namespace dos {

struct Probe {
  APIRET rc = NO_ERROR;
  uint64_t unitBytes = 0, units = 0, unitsFree = 0;
  ULONG fsid = 0;
  std::string label, uuid;
};

// Allocation figures; with `volume` also the label and UUID.
Probe ProbeDrive(ULONG drive, const Drive& entry, bool volume);

APIRET ErrorFromErrno(int err);

// Clears every injected answer and lets hanging ones go.
void ClearFsAnswers();

}  // namespace dos
