// Help for the menu, F1 and the dialogs' Help buttons. Help is optional:
// when it cannot be set up the user is told once and the program runs on;
// a request the help manager refuses is reported every time.
#include "help.h"

#include "lodestat.h"
#include "message.h"
#include "shell.h"

HWND helpInstance;
ULONG helpAvailable;

static void HelpFailed(void) { ShowMessage(anchorBlock, HWND_DESKTOP, MSG_HELP_FAILED, FALSE, MB_OK | MB_ERROR, TRUE); }

static void Request(ULONG msg, MPARAM mp1) {
  if (helpAvailable == 0) return;
  if (WinSendMsg(helpInstance, msg, mp1, MPFROMSHORT(HM_RESOURCEID)) != 0) HelpFailed();
}

void InitHelp(void) {
  // The help table in the resource-id form: high word 0xFFFF, low word its id.
  HELPINIT init = {sizeof(HELPINIT),
                   0,
                   NULL,
                   (PVOID)(uintptr_t)MAKEULONG(HELP_TABLE, 0xFFFF),
                   0,
                   0,
                   0,
                   0,
                   (PSZ) "Lodestat Help",
                   0,
                   (PSZ) "LODESTAT.HLP"};
  helpAvailable = 0;
  helpInstance = WinCreateHelpInstance(anchorBlock, &init);
  if (helpInstance == NULLHANDLE || init.ulReturnCode != 0) {
    HelpFailed();
    return;
  }
  if (!WinAssociateHelpInstance(helpInstance, frameWindow)) {
    HelpFailed();
    return;
  }
  helpAvailable = 1;
}

void DestroyHelp(void) {
  if (helpInstance != NULLHANDLE) WinDestroyHelpInstance(helpInstance);
  helpInstance = NULLHANDLE;
  helpAvailable = 0;
}

void ShowGeneralHelp(void) { Request(HM_DISPLAY_HELP, MPFROMSHORT(PANEL_GENERAL)); }

void ShowUsingHelp(void) { Request(HM_DISPLAY_HELP, MPVOID); }

void ShowHelpIndex(void) { Request(HM_HELP_INDEX, MPVOID); }

void DisplayHelpPanel(ULONG panel) { Request(HM_DISPLAY_HELP, MPFROMLONG(panel)); }
