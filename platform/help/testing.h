// Test hooks of the help manager: what the help window shows and where.
#pragma once
#include <string>

#include "os2.h"

namespace help::testing {

enum class Shows { kNothing, kPanel, kUsingHelp, kContents, kIndex, kSearch };
struct Current {
  Shows shows = Shows::kNothing;
  USHORT panel = 0;
  std::string title;
  LONG scroll = 0, maxScroll = 0;
  int focusLink = -1;
  int links = 0;
  std::string query;
  int backSteps = 0, forwardSteps = 0;
};
Current CurrentOf(HWND instance);
HWND FrameOf(HWND instance);  // 0 before the first display
HWND ClientOf(HWND instance);
// Client rectangles, y up: the page, and the first box of the n-th link on
// it (false when that link is not on the page).
RECTL PageArea(HWND instance);
RECTL SearchField(HWND instance);     // empty off the Search page
LONG TextWidthOfPage(HWND instance);  // the width the text wraps at
bool LinkBox(HWND instance, int link, RECTL* box);
int LinkTo(HWND instance, USHORT panel);                // the first link to the panel, or -1
bool ToolButton(HWND instance, int index, RECTL* box);  // Back, Forward, Contents, Index, Search
RECTL ScrollBar(HWND instance);
RECTL Thumb(HWND instance);
LONG LineHeightOfPage();

}  // namespace help::testing
