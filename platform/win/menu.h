// What the input translation and the test hooks need from the menus.
#pragma once
#include "core.h"

namespace win {

HWND MenuPullDown();  // the open pull-down, 0 when none
// A bar item's or pull-down row's rectangle in that window's coordinates.
bool MenuItemRectOf(HWND menuOrPullDown, ULONG index, RECTL* r);
// Enables or disables the bar's item with this id, in its pull-downs too;
// a pull-down shows the change when it next opens.
void EnableMenuItem(HWND bar, USHORT id, bool enabled);
// After a change of the scale: the open pull-down takes its new size, under
// its bar item or system menu button where they now are.
void PlacePullDownAgain();

}  // namespace win
