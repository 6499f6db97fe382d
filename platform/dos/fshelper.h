// File-system queries run in a helper process, lodestat-fsprobe, never in a
// thread of ours: a call stuck in the kernel (a dead server) would keep the
// whole process from ending, while a stuck helper is simply left behind.
// One helper serves every query. One that does not answer within the limit
// becomes that drive's stuck helper and a new one serves the next query;
// until the stuck one has answered or died, the drive's queries fail at
// once, so a dead share never piles up helpers.
#pragma once
#include <os2.h>

#include "dos/fsprotocol.h"

namespace dos {

// NO_ERROR with the helper's answer in *answer; ERROR_NOT_READY when the
// drive's stuck helper still lives, the limit passed, or no helper could be
// started (the helper executable missing, say).
APIRET AskFsHelper(ULONG drive, const fsprotocol::Request& request, fsprotocol::Answer* answer);

// Starts the serving helper and returns without waiting for it to run, so
// that its start overlaps the caller's; a query made meanwhile waits for its
// answer. A helper whose starting thread ends goes with it (the next query
// starts another): call it from the thread that lives as long as the process.
void StartFsHelper();

// Lets every helper's scripted hang go (a test hook's help).
void ReleaseHelperHangs();

}  // namespace dos
