// The dialog manager's internals, shared by its files and the controls.
//
// How it works: dlgbuild.cpp turns a template's records into a hidden frame
// (the dialog window, whose procedure is the dialog procedure) and its
// controls, in template order. dialog.cpp runs the dialog: WM_INITDLG, the
// first focus, the modal loop and WinDefDlgProc. dlgkeys.cpp holds the
// keyboard and focus rules over the controls' order and groups. Dialog units
// are converted in DialogUnitsToPels and nowhere else.
#pragma once
#include <utility>
#include <vector>

#include "os2.h"

namespace win {

// A template rectangle (dialog units, origin bottom-left) in pels.
RECTL DialogUnitsToPels(LONG x, LONG y, LONG cx, LONG cy);

// A template rectangle as it stands, in dialog units.
struct UnitRect {
  LONG x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogState {
  HWND owner = 0;
  // The template's frame and controls, to place them again at a new scale.
  UnitRect frameUnits;
  ULONG frameFlags = 0;
  std::vector<std::pair<HWND, UnitRect>> controlUnits;
  bool dismissed = false;
  ULONG result = DID_ERROR;
  bool focusGiven = false;       // the first focus has been given
  bool visibleTemplate = false;  // WS_VISIBLE: WinLoadDlg shows it already
};
// The state of a dialog window; null when hwnd is no dialog.
DialogState* DialogOf(HWND hwnd);
DialogState* NewDialogState(HWND hwnd);
void ForgetDialog(HWND hwnd);
// The dialog that hwnd is, or that hwnd is a control of; 0 when none.
HWND DialogContaining(HWND hwnd);

// ---- controls in order (dlgkeys.cpp)
// The parent's controls in template order (the frame's own windows left out).
std::vector<HWND> ControlsOf(HWND parent);
// The controls of hwnd's group: from the control with WS_GROUP at or before
// it to the next control with WS_GROUP.
std::vector<HWND> GroupOf(HWND hwnd);
ULONG DialogCode(HWND hwnd);  // WM_QUERYDLGCODE
// The first focus: the first tab stop; buttons are told with BN_SETFOCUS.
void GiveFirstFocus(HWND dlg);
// A key the dialog manager owns (Tab, arrows, Enter, Esc); true when used.
bool DialogKey(HWND dlg, MPARAM mp1, MPARAM mp2);

// ---- building (dlgbuild.cpp)
// The dialog of template idDlg, hidden, with its controls; 0 on failure.
HWND BuildDialog(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, ULONG idDlg);
// At a new scale: the frame takes the template's size at the new dialog
// units, keeping its top-left corner, and each control its template place.
// The controls themselves stay, with what the user typed or chose.
void PlaceDialogAgain(HWND dlg);

}  // namespace win
