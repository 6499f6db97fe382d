/*
 * Keeps one hook for each kind of help request and forwards requests to it; with none set, the
 * request is dropped.
 */
#include "helphooks.h"

namespace win {
namespace {

MenuHelpHook menuHook = nullptr;
FrameHelpHook frameHook = nullptr;

}  // namespace

void SetMenuHelpHook(MenuHelpHook hook) { menuHook = hook; }
void SetFrameHelpHook(FrameHelpHook hook) { frameHook = hook; }

void MenuHelpRequested(HWND frame, USHORT id) {
  if (menuHook) menuHook(frame, id);
}

bool FrameHelpRequested(HWND frame) { return frameHook && frameHook(frame); }

}  // namespace win
