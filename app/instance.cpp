// Two pipes. "\PIPE\USER\LODESTAT\<display>" is the user's own: whoever
// makes it is the Lodestat of that user and display. A later start sends the
// name of its display; when it is the running one's, that brings its frame
// to the front (restored if it was minimized) and answers 1, else 0. The
// running one looks for such a request at every timer second, so the main
// thread never waits for one. The platform serves a pipe only to processes
// of its own user, both ways.
//
// "\PIPE\LODESTAT\COUNTING" is the machine's: it is only held, never
// talked to. Its holder counts idle time.
#include "instance.h"

#include <string.h>

#include "sampler.h"
#include "settings.h"
#include "shell.h"
#include "systemcounters.h"

#define INSTANCE_PIPE_PREFIX "\\PIPE\\USER\\LODESTAT\\"
#define COUNTING_PIPE "\\PIPE\\LODESTAT\\COUNTING"
#define DISPLAY_NAME_SIZE 128
// A running Lodestat answers within a timer second, or two while it
// calibrates at a first start.
#define ANSWER_WAIT_MS 3000
// How long the running one waits for the request of a start that connected.
#define REQUEST_WAIT_MS 100

typedef struct _LATERSTART {
  CHAR displayName[DISPLAY_NAME_SIZE];
} LATERSTART;

static HPIPE instancePipe;
static HPIPE countingPipe;
static BOOL countingRefused;

static void InstancePipeName(PSZ name, ULONG size) {
  CHAR display[DISPLAY_NAME_SIZE] = "";
  WinQueryDisplayName(anchorBlock, sizeof display, display);
  strncpy(name, INSTANCE_PIPE_PREFIX, size - 1);
  name[size - 1] = '\0';
  strncat(name, display, size - 1 - strlen(name));
}

static APIRET CreatePipe(PCSZ name, HPIPE* pipe) {
  return DosCreateNPipe(name, pipe, NP_ACCESS_DUPLEX | NP_NOINHERIT,
                        NP_NOWAIT | NP_TYPE_MESSAGE | NP_READMODE_MESSAGE | 1, sizeof(ULONG), sizeof(LATERSTART),
                        REQUEST_WAIT_MS);
}

BOOL ClaimInstance(void) {
  CHAR name[sizeof INSTANCE_PIPE_PREFIX + DISPLAY_NAME_SIZE];
  InstancePipeName(name, sizeof name);
  APIRET result = CreatePipe(name, &instancePipe);
  if (result != NO_ERROR) instancePipe = NULLHANDLE;
  return result != ERROR_PIPE_BUSY;
}

static void SayOnStderr(PCSZ text) {
  ULONG written;
  DosWrite(2, text, strlen(text), &written);
}

void DeferToRunningInstance(void) {
  LATERSTART request;
  memset(&request, 0, sizeof request);
  WinQueryDisplayName(anchorBlock, sizeof request.displayName, request.displayName);
  CHAR name[sizeof INSTANCE_PIPE_PREFIX + DISPLAY_NAME_SIZE];
  InstancePipeName(name, sizeof name);
  ULONG broughtForward = 0, answered = 0;
  APIRET result =
      DosCallNPipe(name, &request, sizeof request, &broughtForward, sizeof broughtForward, &answered, ANSWER_WAIT_MS);
  if (result == ERROR_ACCESS_DENIED) return;
  if (answered == sizeof broughtForward && broughtForward == 1)
    SayOnStderr("lodestat: Lodestat is already running; its window is brought to the front\n");
  else
    SayOnStderr("lodestat: Lodestat is already running\n");
  WinDestroyMsgQueue(messageQueue);
  WinTerminate(anchorBlock);
  DosExit(EXIT_PROCESS, 0);
}

static BOOL OnThisDisplay(const LATERSTART* request) {
  CHAR ours[DISPLAY_NAME_SIZE];
  WinQueryDisplayName(anchorBlock, sizeof ours, ours);
  return strncmp(request->displayName, ours, sizeof ours) == 0;
}

static void BringFrameForward(void) {
  SWP now;
  WinQueryWindowPos(frameWindow, &now);
  ULONG restore = (now.fl & SWP_MINIMIZE) ? SWP_RESTORE : 0;
  WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE | restore);
}

// The tick of the client's creation comes before the frame is placed and
// shown; a request waits for the next second then.
void AnswerLaterStart(void) {
  if (instancePipe == NULLHANDLE || !WinIsWindowVisible(frameWindow)) return;
  if (DosConnectNPipe(instancePipe) != NO_ERROR) return;
  LATERSTART request;
  ULONG got = 0, sent = 0, broughtForward = 0;
  if (DosRead(instancePipe, &request, sizeof request, &got) == NO_ERROR && got == sizeof request &&
      OnThisDisplay(&request)) {
    BringFrameForward();
    broughtForward = 1;
  }
  DosWrite(instancePipe, &broughtForward, sizeof broughtForward, &sent);
  DosDisConnectNPipe(instancePipe);
}

// A claim that cannot be made for any reason but another holding it counts
// as held: the program counts unchecked, as it runs unchecked without its
// instance pipe.
static BOOL ClaimCounting(void) {
  if (countingPipe != NULLHANDLE) return TRUE;
  HPIPE pipe;
  APIRET result = CreatePipe(COUNTING_PIPE, &pipe);
  if (result == NO_ERROR) countingPipe = pipe;
  return result != ERROR_PIPE_BUSY;
}

static void ReleaseCounting(void) {
  if (countingPipe == NULLHANDLE) return;
  DosClose(countingPipe);
  countingPipe = NULLHANDLE;
}

void ApplyLoadSource(void) {
  BOOL counting = loadSourceSetting == LOAD_SOURCE_IDLE_COUNTING && !countingRefused;
  if (counting && !ClaimCounting()) {
    countingRefused = TRUE;
    counting = FALSE;
    SayOnStderr(
        "lodestat: another Lodestat counts idle time on this machine; this one measures the load with the "
        "system's counters\n");
  }
  if (!counting) ReleaseCounting();
  loadSource.store(counting ? LOAD_SOURCE_IDLE_COUNTING : LOAD_SOURCE_SYSTEM_COUNTERS, std::memory_order_relaxed);
}

BOOL CountingRefused(void) { return countingRefused; }
