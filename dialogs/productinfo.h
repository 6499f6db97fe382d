// The product-information box, and the conventions of the settings dialogs.
//
// Every settings dialog procedure lives in its own file here and follows one
// pattern: WM_INITDLG copies the record it edits into a static snapshot and
// either loads its controls at once or sets initPending; a deferred dialog
// loads when the first notification of its first tab stop arrives (the
// dialog manager focuses that control before the dialog is first painted;
// a button then notifies BN_SETFOCUS, a spin button SPBN_SETFOCUS), so the
// controls show the record before any input reaches them. Each control's
// notification writes its field at once and repaints the monitor where it
// shows there; Ok keeps the changes, Cancel copies the snapshot back, Save
// writes the record's key; WM_HELP shows the dialog's panel; every other
// WM_COMMAND (DID_CANCEL from Esc or the system menu's Close included) is
// ignored, so only the push buttons close a dialog.
#pragma once
#include <os2.h>

void ShowProductInfo(void);
MRESULT ProductInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
