// One Lodestat per user and display, and one counting instance per machine.
// A later start by the same user on the same display brings the running one
// forward and ends. Idle counting measures what no thread of the machine
// wants, so two counting instances would share it: only the holder of the
// machine's counting claim counts, the others measure with the system's
// counters. No other user can do more to a user's Lodestat than hold that
// claim.
#pragma once
#include <os2.h>

// TRUE unless this user already runs a Lodestat on this display. When the
// pipe cannot be made for any reason but another holding it, the program
// runs unchecked.
BOOL ClaimInstance(void);
// A later start: asks the running Lodestat to come forward, says on stderr
// that one is running, and ends with exit code 0. Returns when the name is
// held by a process of another user: this start then runs, unchecked.
void DeferToRunningInstance(void);
// The running Lodestat, once a second: answers a later start's request.
void AnswerLaterStart(void);

// Sets the sampler's load source from loadSourceSetting: idle counting only
// while this instance holds the counting claim. Refused once, the claim is
// not tried again in this run, which then says so on stderr and measures
// with the system's counters whatever the setting. Main thread only.
void ApplyLoadSource(void);
// TRUE once another instance was found counting: the choice of source is
// not this run's to make.
BOOL CountingRefused(void);
