// Start-up and shutdown of the process. Every start-up failure ends the
// process with exit code 1; a normal shutdown stores the placements and the
// CPU statistics and ends it with 0.
#include "startup.h"

#include "client.h"
#include "cputick.h"
#include "help.h"
#include "instance.h"
#include "lodestat.h"
#include "message.h"
#include "profilekeys.h"
#include "sampler.h"
#include "settings.h"
#include "shell.h"

#define FRAME_FLAGS \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_TASKLIST | FCF_ICON)

void FailStartUp(ULONG messageId, BOOL withSystemError) {
  // The message box needs the window system, so it comes before WinTerminate. DosExit ends the
  // process, which is why callers test no result.
  if (messageId != 0) ShowMessage(anchorBlock, HWND_DESKTOP, messageId, withSystemError, MB_OK | MB_ERROR, TRUE);
  WinTerminate(anchorBlock);
  DosExit(EXIT_PROCESS, 1);
}

void CreateMainWindows(void) {
  FRAMECDATA frameData = {sizeof(FRAMECDATA), FRAME_FLAGS, 0, ID_MAINWND};
  frameWindow = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Lodestat", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, ID_MAINWND,
                                &frameData, NULL);
  if (frameWindow == NULLHANDLE) FailStartUp(MSG_MAIN_WINDOW_FAILED, TRUE);
  clientWindow =
      WinCreateWindow(frameWindow, CLIENT_CLASS, NULL, 0, 0, 0, 0, 0, frameWindow, HWND_BOTTOM, FID_CLIENT, NULL, NULL);
  if (clientWindow == NULLHANDLE) FailStartUp(MSG_MAIN_WINDOW_FAILED, TRUE);
  frameControls[0] = WinWindowFromID(frameWindow, FID_TITLEBAR);
  frameControls[1] = WinWindowFromID(frameWindow, FID_SYSMENU);
  frameControls[2] = WinWindowFromID(frameWindow, FID_MINMAX);
  frameControls[3] = WinWindowFromID(frameWindow, FID_MENU);
}

void PlaceAndShowWindows(void) {
  FitPlacementsToScreen();
  WinSetWindowPos(frameWindow, HWND_TOP, framePosition.x, framePosition.y, framePosition.cx, framePosition.cy,
                  SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(clientWindow, HWND_TOP, windowPosition.x, windowPosition.y, windowPosition.cx, windowPosition.cy,
                  SWP_MOVE | SWP_SIZE);
  WinShowWindow(frameWindow, TRUE);
  WinShowWindow(clientWindow, TRUE);
  if (CpuDisplayOptions.showTitleBar == 0) ShowFrameControls(FALSE);
}

void StartUp(void) {
  anchorBlock = WinInitialize(0);
  if (anchorBlock == NULLHANDLE) {
    DosBeep(60, 100);
    DosExit(EXIT_PROCESS, 1);
  }
  messageQueue = WinCreateMsgQueue(anchorBlock, 0);
  if (messageQueue == NULLHANDLE) {
    DosBeep(60, 100);
    FailStartUp(0, FALSE);
  }
  if (!ClaimInstance()) DeferToRunningInstance();
  if (!WinRegisterClass(anchorBlock, CLIENT_CLASS, ClientWndProc, CS_SIZEREDRAW, 0)) FailStartUp(MSG_INIT_FAILED, TRUE);
  ULONG failure = LoadSettings(anchorBlock);
  if (failure != 0) FailStartUp(failure, FALSE);
  ApplyLoadSource();
  TID samplerId;
  if (StartSamplerThread(&samplerId) != NO_ERROR) DosExit(EXIT_PROCESS, 1);
  CreateMainWindows();
  PlaceAndShowWindows();
  WinStartTimer(anchorBlock, clientWindow, TIMER_ID, 1000);
  InitHelp();
}

void StoreStatistics(void) {
  static const ULONG exitKeys[] = {KEY_WINDOW_POSITION, KEY_FRAME_POSITION, KEY_CALIBRATION,
                                   KEY_CPU_DATA,        KEY_NUM_CPU_DATA,   KEY_AVG_CPU_TOTAL,
                                   KEY_USER_CPU_TOTAL,  KEY_AVG_CPU_MULT,   KEY_NUM_SAMPLES};
  // A nominal calibration is no measurement: the stored one, if any, stays.
  for (ULONG key : exitKeys)
    if (key != KEY_CALIBRATION || calibrationMeasured.load(std::memory_order_relaxed) != 0) WriteProfileKey(key);
}

// A maximised frame covers whatever screen it was maximised on, and a
// window manager may have moved it since: the next start gets the place it
// would be restored to. One also minimised is hidden first, so that taking
// it back to that place does not show it again; its record still says
// whether it was shown.
void StoreRestoredPlacement(void) {
  SWP frame;
  WinQueryWindowPos(frameWindow, &frame);
  if (frame.fl & SWP_MAXIMIZE) {
    if (frame.fl & SWP_MINIMIZE) {
      WinShowWindow(frameWindow, FALSE);
      WinSetWindowPos(frameWindow, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);  // to maximised
    }
    WinSetWindowPos(frameWindow, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  }
  WinQueryWindowPos(clientWindow, &windowPosition);
  WinQueryWindowPos(frameWindow, &framePosition);
  framePosition.fl = (framePosition.fl & ~(SWP_SHOW | SWP_HIDE)) | (frame.fl & (SWP_SHOW | SWP_HIDE));
}

void ShutDown(void) {
  DestroyHelp();
  ULONG index = LoadHistory.historyIndex.load(std::memory_order_relaxed);
  LoadHistory.historyIndex.store(index == 0 ? HISTORY_SIZE - 1 : index - 1, std::memory_order_relaxed);
  StoreRestoredPlacement();
  StoreStatistics();
  WinStopTimer(anchorBlock, clientWindow, TIMER_ID);
  PrfCloseProfile(profileHandle);
  WinDestroyWindow(frameWindow);
  WinDestroyMsgQueue(messageQueue);
  // WinTerminate fails when the display went away: the run is stored, and the exit code tells it.
  DosExit(EXIT_PROCESS, WinTerminate(anchorBlock) ? 0 : 1);
}
