// The help window's state and geometry, shared by window.cpp (navigation),
// paint.cpp and input.cpp. Client coordinates, y up, as everywhere in the
// window API; the page's layout is in document coordinates (layout.cpp).
#pragma once
#include "driver/driver.h"
#include "helpmgr.h"

namespace help {

enum Command : USHORT {
  kCmdBack = 1,
  kCmdForward,
  kCmdContents,
  kCmdIndex,
  kCmdSearch,
  kCmdUsingHelp,
  kCmdClose,
};

// The buttons of the row above the page, left to right.
struct ToolButton {
  USHORT command;
  const char* label;
};
inline constexpr ToolButton kToolButtons[] = {
    {kCmdBack, "Back"},   {kCmdForward, "Forward"}, {kCmdContents, "Contents"},
    {kCmdIndex, "Index"}, {kCmdSearch, "Search"},
};
inline constexpr int kToolButtonCount = sizeof kToolButtons / sizeof kToolButtons[0];

enum class Part { kNone, kButton, kPage, kField, kArrowUp, kArrowDown, kTrackAbove, kTrackBelow, kThumb };

struct View {
  HWND frame = 0;
  HWND client = 0;
  Instance* instance = nullptr;
  Place place;
  bool shown = false;  // place holds a page
  Page page;
  Layout layout;
  LONG layoutWidth = -1;
  LONG layoutLineHeight = 0;  // the line height the layout was made at
  std::vector<Place> back, forward;
  int focusLink = -1;
  std::string query;
  bool fieldFocus = false;  // keys type into the search field
  // The pointer's press: what it began on, for the release and the thumb drag.
  Part pressed = Part::kNone;
  int pressedButton = -1;
  int pressedLink = -1;
  LONG dragStartY = 0, dragStartScroll = 0;
  // The lines marked by a drag: tops of the first and last, -1 for none.
  LONG selectFrom = -1, selectTo = -1, selectAnchor = -1;
  bool selecting = false;    // button 1 is held since a press on the page
  bool selectMoved = false;  // and the pointer has reached a line since
};

// The search field's length in characters.
inline constexpr size_t kQueryCharacters = 64;

View* ViewOf(HWND client);

// ---- geometry (paint.cpp)
LONG ToolBarHeight();
LONG ScrollBarWidth();
LONG FieldHeight();  // the search field's strip; 0 off the Search page
LONG Margin();
RECTL ClientRect(const View& v);
RECTL ButtonRect(const View& v, int i);
RECTL FieldRect(const View& v);
RECTL PageRect(const View& v);  // where the page scrolls, without the scroll bar
RECTL ScrollBarRect(const View& v);
RECTL ThumbRect(const View& v);  // empty when everything fits
LONG TextWidthOfPage(const View& v);
LONG MaxScroll(const View& v);
// A document rectangle on the client; yBottom/yTop of the document rectangle
// are the line's top and bottom, downwards.
RECTL OnClient(const View& v, const RECTL& doc);
Part PartAt(const View& v, LONG x, LONG y, int* index);
void PaintView(View& v, HPS hps);

// ---- navigation (window.cpp)
void EnsureLayout(View& v);
void ScrollTo(View& v, LONG scroll);
void Go(View& v, const Place& place);  // pushes the current place
bool Follow(View& v, int link);
void RunCommand(View& v, USHORT command);
void SetQuery(View& v, const std::string& query);
void RevealLink(View& v, int link);

// ---- copy and paste (clipboard.cpp)
bool StartSelection(View& v, LONG y);  // false off every line
void ExtendSelection(View& v, LONG y);
void EndSelection(View& v);
void DropSelection(View& v);
bool InSelection(const View& v, LONG lineTop);
std::string SelectedText(const View& v);
void CopyPage(View& v);
void PasteIntoField(View& v, driver::Selection which);

// ---- input (input.cpp)
MRESULT ViewMouse(View& v, ULONG msg, MPARAM mp1);
bool ViewKey(View& v, USHORT flags, USHORT ch, USHORT vk);

}  // namespace help
