// What the frame's controls, menus and message boxes share about a frame.
#pragma once
#include "core.h"

namespace win {

struct FrameData : WindowData {
  ULONG flags = 0;  // FCF_ creation flags
  HMODULE hmod = 0;
  ULONG idResources = 0;
  bool active = false;
  bool moveable = true;   // a title bar drag moves it
  bool internal = false;  // a platform window (message box), not the program's frame
};

// The next frame created belongs to the platform (a message box): it never
// counts as the program's first frame.
void CreateInternalFrameNext();
void ResetFrames();

}  // namespace win
