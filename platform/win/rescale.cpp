// A new desktop resolution while running. Every size follows the scale
// source (scale.cpp); then each window hears WM_SYSVALUECHANGED, parents
// before their children, and lays out what it holds: a dialog places its
// controls from its template, a message box its text and buttons, the help
// window its page, the program's windows redraw. Only then does each frame
// place its controls (WM_UPDATEFRAME), so a client hears of the new scale
// while it still has its old size. An open pull-down is placed again under
// its item, and everything repaints.
//
// Windows the user sizes (frames with a sizing border) keep their size in
// device pels: the screen has as many pels as before, and the size is the
// user's or the window manager's choice; only what lies inside them grows.
// Boxes sized from their content (dialogs, message boxes) take the size
// the content now needs and keep their top-left corner.
#include <vector>

#include "core.h"
#include "menu.h"

namespace win {
namespace {

void CollectTree(Window* w, std::vector<HWND>* into) {
  if (!w) return;
  into->push_back(w->hwnd);
  for (HWND child : w->children) CollectTree(Find(child), into);
}

// Parked windows too: hidden frame controls come back at the new size.
std::vector<HWND> AllWindows() {
  std::vector<HWND> all;
  if (Window* desktop = Desktop())
    for (HWND child : desktop->children) CollectTree(Find(child), &all);
  if (Window* object = Find(HWND_OBJECT))
    for (HWND child : object->children) CollectTree(Find(child), &all);
  return all;
}

}  // namespace

void FollowDesktopDpi(uint32_t dpi) {
  if (dpi == 0 || dpi == DesktopDpi()) return;
  SetDesktopDpi(dpi);
  // Handles first: a window's answer may make or destroy others.
  std::vector<HWND> all = AllWindows();
  for (HWND hwnd : all) {
    if (Window* w = Find(hwnd); w && !w->destroying) Send(w, WM_SYSVALUECHANGED, MPVOID, MPVOID);
  }
  for (HWND hwnd : all) {
    if (Window* w = Find(hwnd); IsFrame(w) && !w->destroying) Send(w, WM_UPDATEFRAME, MPVOID, MPVOID);
  }
  PlacePullDownAgain();
  if (Window* desktop = Desktop())
    for (HWND top : desktop->children) InvalidateWindow(Find(top), nullptr, true);
}

}  // namespace win
