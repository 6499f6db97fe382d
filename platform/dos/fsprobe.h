// What a drive's file system says: allocation figures from statvfs, label
// and UUID from libblkid, asked of the helper process; or a test's injected
// answer, which goes through the helper all the same.
#pragma once
#include <os2.h>

#include <cstdint>
#include <string>

#include "dos/drivemap.h"

namespace dos {

struct Probe {
  APIRET rc = NO_ERROR;
  uint64_t unitBytes = 0;                      // f_frsize
  uint64_t blocks = 0, bfree = 0, bavail = 0;  // as statvfs gave them
  ULONG fsid = 0;
  std::string label, uuid;
};

// Allocation figures; with `volume` also the label and UUID.
Probe ProbeDrive(ULONG drive, const Drive& entry, bool volume);

APIRET ErrorFromErrno(int err);

// Clears every injected answer and lets hanging ones go.
void ClearFsAnswers();

}  // namespace dos
