// One Lodestat per machine, through the pipe "\PIPE\LODESTAT": whoever makes
// it is the one that runs. A later start sends the name of its display; when
// it is the running one's, that brings its frame to the front (restored if
// it was minimized) and answers 1, else 0. The running one looks for such a
// request at every timer second, so the main thread never waits for one.
#include "instance.h"

#include <string.h>

#include "shell.h"

#define INSTANCE_PIPE "\\PIPE\\LODESTAT"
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

BOOL ClaimInstance(void) {
  APIRET result = DosCreateNPipe(INSTANCE_PIPE, &instancePipe, NP_ACCESS_DUPLEX | NP_NOINHERIT,
                                 NP_NOWAIT | NP_TYPE_MESSAGE | NP_READMODE_MESSAGE | 1, sizeof(ULONG),
                                 sizeof(LATERSTART), REQUEST_WAIT_MS);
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
  ULONG broughtForward = 0, answered = 0;
  DosCallNPipe(INSTANCE_PIPE, &request, sizeof request, &broughtForward, sizeof broughtForward, &answered,
               ANSWER_WAIT_MS);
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
