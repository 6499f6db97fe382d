// Each drive's queries run on a worker thread of that drive, so a file
// system that does not answer (a dead server) costs the caller at most the
// timeout. The stuck call finishes on the worker; until it has, the drive's
// queries fail at once.
#pragma once
#include <os2.h>

#include <functional>

#include "dos/fsprobe.h"

namespace dos {

// NO_ERROR with the probe's answer in *out, or ERROR_NOT_READY when the
// drive's worker is still stuck or did not answer in time.
APIRET RunOnDriveWorker(ULONG drive, const std::function<Probe()>& probe, Probe* out);

}  // namespace dos
