// Where the window core hands F1 to the help manager, which sits above it:
// the core calls these when they are set and does nothing otherwise.
#pragma once
#include "os2def.h"

namespace win {

// F1 on the highlighted item of an open menu: its frame and the item's id.
using MenuHelpHook = void (*)(HWND frame, USHORT id);
// WM_HELP that reached a frame unanswered; true when help was shown.
using FrameHelpHook = bool (*)(HWND frame);
void SetMenuHelpHook(MenuHelpHook hook);
void SetFrameHelpHook(FrameHelpHook hook);
void MenuHelpRequested(HWND frame, USHORT id);
bool FrameHelpRequested(HWND frame);

}  // namespace win
