// Test hooks of the window services.
#pragma once
#include <functional>
#include <string>

#include "os2.h"

namespace win::testing {

// One message reaching a window procedure: sent (a direct call) or posted
// (handed out by the queue and dispatched).
struct Delivery {
  HWND hwnd;
  ULONG msg;
  bool posted;
  MPARAM mp1;
  MPARAM mp2;
};
// Sees every delivery before the procedure does; an empty function stops it.
void SetSpy(std::function<void(const Delivery&)> spy);

// The error information the next WinGetErrorInfo answers on this thread.
void SetLastError(HAB hab, ERRORID id, const char* text);
void ClearLastError(HAB hab);

// The open pull-down menu, 0 when none.
HWND OpenPullDown();
// A menu bar item's or pull-down row's rectangle, in that window's coordinates.
bool ItemRect(HWND menuOrPullDown, ULONG index, RECTL* r);

// While set, message boxes are answered by the handler and never shown.
struct MessageBoxCall {
  HWND parent;
  HWND owner;
  std::string text;
  std::string caption;
  ULONG id;
  ULONG style;
};
void SetMessageBoxHandler(std::function<ULONG(const MessageBoxCall&)> handler);

// Called with the box's frame each time a message box has been shown,
// before its loop runs: tests push their clicks and keys here.
void OnMessageBoxShown(std::function<void(HWND frame)> hook);
// A button of a shown box (MBID_ id), in the frame's coordinates.
bool MessageBoxButton(HWND frame, ULONG mbid, RECTL* rectInFrame);
HWND CurrentMessageBox();

// Called with the dialog each time WinProcessDlg has shown a dialog and
// given its first focus, before its loop runs.
void OnDialogShown(std::function<void(HWND dialog)> hook);

}  // namespace win::testing
