// The menu commands. Each settings dialog runs modally; whatever closed it,
// the client then repaints what the dialog may have changed.
#include "client.h"
#include "clientparts.h"
#include "colors.h"
#include "diskdisplay.h"
#include "disksettings.h"
#include "cpudisplay.h"
#include "cpusettings.h"
#include "help.h"
#include "lodestat.h"
#include "productinfo.h"
#include "shell.h"

// ClientCommand settles a menu id in three steps: exit first, then the table of settings dialogs,
// then the help and product entries; an id found in none of them goes to the default procedure.
// The table pairs a dialog with the flags for what must follow it. RunSettingsDialog turns those
// flags into redraw requests, which the next paint consumes, and where asked into a forced timer
// tick.
enum { AFTER_DISKS = 1, AFTER_ALL = 2, AFTER_POLL = 4 };

typedef struct _CLIENTCOMMAND {
  USHORT id;
  ULONG dialogId;
  PFNWP dialogProc;
  ULONG after;
} CLIENTCOMMAND;

static const CLIENTCOMMAND commands[] = {
    {IDM_DISKDISPLAY, IDD_DISKDISPLAY, DiskDisplayDlgProc, AFTER_DISKS},
    {IDM_DISKSETTINGS, IDD_DISKSETTINGS, DiskSettingsDlgProc, AFTER_DISKS | AFTER_ALL | AFTER_POLL},
    {IDM_CPUSETTINGS, IDD_CPUSETTINGS, CpuSettingsDlgProc, AFTER_ALL},
    {IDM_COLORS, IDD_COLORS, ColorsDlgProc, AFTER_DISKS | AFTER_ALL},
    {IDM_CPUDISPLAY, IDD_CPUDISPLAY, CpuDisplayDlgProc, AFTER_ALL},
};

static void RunSettingsDialog(HWND hwnd, const CLIENTCOMMAND* command) {
  WinDlgBox(HWND_DESKTOP, hwnd, command->dialogProc, NULLHANDLE, command->dialogId, NULL);
  if (command->after & AFTER_DISKS) redrawDisks = 1;
  if (command->after & AFTER_ALL) redrawAll = 1;
  if (command->after & AFTER_POLL) {
    // HandleTick adds one before it compares, so 3601 becomes 3602 and passes even the longest
    // interval of 3600. The tick is sent, not posted, so it has run before the client is
    // invalidated.
    diskTickCount = TICKS_BEFORE_FIRST;
    WinSendMsg(hwnd, WM_TICK, MPFROMLONG(TIMER_ID), MPVOID);
  }
  InvalidateClient();
}

MRESULT ClientCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  USHORT id = SHORT1FROMMP(mp1);
  if (id == IDM_EXIT) {
    // Posted, so this command returns before the close is handled.
    WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
    return 0;
  }
  for (const CLIENTCOMMAND& command : commands) {
    if (command.id == id) {
      RunSettingsDialog(hwnd, &command);
      return 0;
    }
  }
  switch (id) {
    case IDM_HELPINDEX:
      ShowHelpIndex();
      return 0;
    case IDM_GENERALHELP:
      ShowGeneralHelp();
      return 0;
    case IDM_USINGHELP:
      ShowUsingHelp();
      return 0;
    case IDM_PRODUCTINFO:
      ShowProductInfo();
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
