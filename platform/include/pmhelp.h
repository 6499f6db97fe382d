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

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);

#ifdef __cplusplus
}
#endif
