// Hiding the title bar, system menu, min/max buttons and menu bar leaves a
// bare gauge: the controls move to the object window and the frame re-lays
// itself around the client.
#include "shell.h"

HAB anchorBlock;
HMQ messageQueue;
HWND frameWindow;
HWND clientWindow;
HWND frameControls[4];

#define FRAME_CONTROL_FLAGS (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_MAXBUTTON)

void ShowFrameControls(BOOL show) {
  HWND parent = show ? frameWindow : HWND_OBJECT;
  for (HWND control : frameControls) WinSetParent(control, parent, FALSE);
  WinSendMsg(frameWindow, WM_UPDATEFRAME, MPFROMLONG(FRAME_CONTROL_FLAGS), MPVOID);
  if (show) WinInvalidateRect(frameWindow, NULL, TRUE);
}
