// Help manager.
#pragma once
#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;
  PSZ pszTutorialName;
  PVOID phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PSZ pszHelpLibraryName;
} HELPINIT, *PHELPINIT;

#define HM_MSG_BASE 0x0220
#define HM_DISMISS_WINDOW (HM_MSG_BASE + 0x0001)
#define HM_DISPLAY_HELP (HM_MSG_BASE + 0x0002)
#define HM_EXT_HELP (HM_MSG_BASE + 0x0003)
#define HM_SET_ACTIVE_WINDOW (HM_MSG_BASE + 0x0004)
#define HM_HELP_INDEX (HM_MSG_BASE + 0x000c)
#define HM_HELP_CONTENTS (HM_MSG_BASE + 0x000d)
#define HM_RESOURCEID 0
#define HM_PANELNAME 1

// ulReturnCode of HELPINIT and answers of the HM_ messages; 0 is success.
#define HMERR_INVALID_INIT 0x1001         // no record, or cb is not sizeof(HELPINIT)
#define HMERR_HELPTABLE_NOT_FOUND 0x1002  // the help table resource is missing
#define HMERR_LIBRARY_NOT_FOUND 0x1003    // the help library is not on the search path
#define HMERR_LIBRARY_DAMAGED 0x1004      // unreadable, truncated or inconsistent
#define HMERR_LIBRARY_VERSION 0x1005      // a library version this help manager does not know
#define HMERR_PANEL_NOT_FOUND 0x1006      // the library has no such panel
#define HMERR_NOT_SUPPORTED 0x1007        // panels by name

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);

#ifdef __cplusplus
}
#endif
