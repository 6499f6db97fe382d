// The push-button row that every settings dialog shares: Ok keeps the
// edits in memory, Cancel copies the snapshot back over the record, Save
// writes the record under its profile key; each closes the dialog with its
// own identifier. A Save the profile cannot store says so and why in a
// message box and leaves the dialog open; the profile keeps the write and
// tries it again with the next one. Any other command (DID_CANCEL from Esc or the system
// menu's Close included) is ignored, so only these buttons close a dialog.
// A dialog whose Save does more does that first, then calls this.
//
// A dialog destroyed without one of its buttons (the program ends while it
// is open, or its window is destroyed from outside) is cancelled: every
// value it edited goes back, as its Cancel button would do.
#pragma once
#include <os2.h>

typedef struct _SETTINGSBUTTONS {
  USHORT okId;
  USHORT cancelId;
  USHORT saveId;
  PVOID record;          // the settings record edited in place
  const void* snapshot;  // its copy taken at WM_INITDLG
  ULONG size;            // of both, in bytes
  PCSZ key;              // the record's profile key
} SETTINGSBUTTONS;

// WM_COMMAND of a settings dialog; answers 0.
MRESULT SettingsCommand(HWND hwnd, MPARAM mp1, const SETTINGSBUTTONS* buttons);
// After a Save's writes: when one was not stored, the message box over the
// dialog; answers `stored`.
BOOL SettingsStored(HWND hwnd, BOOL stored);
// Closes the dialog with the button's identifier.
void SettingsDismiss(HWND hwnd, USHORT id);
// WM_DESTROY of a settings dialog: sends the dialog its Cancel when no
// button closed it; then the message goes on to WinDefDlgProc.
MRESULT SettingsDestroyed(HWND hwnd, MPARAM mp1, MPARAM mp2, const SETTINGSBUTTONS* buttons);
