// One Lodestat per machine: two would count each other's idle time away and
// undo each other's first-run writes. The first start holds a named pipe;
// a later start asks it to bring its window forward and ends.
#pragma once
#include <os2.h>

// TRUE when this process is the one Lodestat. When the pipe cannot be made
// for any reason but another holding it, the program runs unchecked.
BOOL ClaimInstance(void);
// A later start: asks the running Lodestat to come forward on this display,
// says on stderr that one is running, and ends with exit code 0.
void DeferToRunningInstance(void);
// The running Lodestat, once a second: answers a later start's request.
void AnswerLaterStart(void);
