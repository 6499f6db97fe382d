// The help manager: the one internal header of platform/help.
//
// How it works: a help instance is an object window of our own class; the
// program holds its handle and sends it HM_ messages (instance.cpp). The
// instance finds its library at creation but reads only the header then;
// the whole library is read and checked at the first request (load.cpp),
// so start-up pays nothing for it. The help window (window.cpp) is a frame
// of the window core with a client of our own that draws everything inside
// it: a button row, the page, a scroll bar and, on the Search page, a search
// field. A page is a panel of the library, one of the help manager's own
// panels on using help, or a list made on the fly (Contents, Index, Search
// results), laid out into runs of words (layout.cpp) and painted from them
// (paint.cpp).
//
// Start reading at instance.cpp, then window.cpp.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "library.h"
#include "search.h"
#include "os2.h"
#include "win/resource.h"

namespace help {

enum class PageKind { kPanel, kUsingHelp, kContents, kIndex, kSearch };

// Where the window is: what it shows and how far it is scrolled.
struct Place {
  PageKind kind = PageKind::kPanel;
  uint16_t panel = 0;
  LONG scroll = 0;
};

// One block of a page as laid out: the library's blocks, or a made-up list
// row with its indent level.
struct PageBlock {
  Block block;
  int indent = 0;
  bool row = false;  // a list row: no paragraph gap before it
};

struct Page {
  PageKind kind = PageKind::kPanel;
  std::string title;
  std::vector<PageBlock> blocks;
  std::string empty;  // shown when a made-up list has no rows
};

// ---- layout (layout.cpp): document coordinates, x from the text area's
// left edge, y downwards from its top.
struct Run {
  LONG x = 0, top = 0, width = 0;  // top of the line
  std::string text;
  bool emphasis = false;
  bool heading = false;
  int link = -1;  // index into Layout::links
};
struct Marker {
  LONG x = 0, top = 0;
  std::string number;  // empty for a bullet
};
struct Link {
  uint16_t target = 0;
  std::vector<RECTL> boxes;  // document coordinates: xLeft/xRight, yBottom = top of line, yTop = bottom
};
struct Layout {
  std::vector<Run> runs;
  std::vector<Marker> markers;
  std::vector<Link> links;
  LONG height = 0;
  LONG width = 0;
};
LONG LineHeight();
Layout LayOut(const Page& page, LONG width);

// ---- pages (pages.cpp)
Page PanelPage(const Panel& panel, PageKind kind);
Page ContentsPage(const Library& library);
Page IndexPage(const Library& library);
Page SearchPage(const Library& library, const std::string& query);
// The help manager's own panels on using help; compiled into the platform.
const Library& UsingHelpLibrary();

// ---- instances (instance.cpp)
struct Instance {
  HWND hwnd = 0;
  std::string title;
  std::string libraryName;
  std::string libraryPath;  // empty when none was found
  ReadResult headerResult = ReadResult::kOk;
  bool readTried = false;
  ReadResult readResult = ReadResult::kOk;
  Library library;
  std::vector<res::HelpTableEntry> table;
  std::vector<std::vector<res::HelpSubtableItem>> subtables;  // one per table entry
  HWND app = 0;     // the associated frame
  HWND window = 0;  // the help window's frame, made at the first display
};
Instance* FindInstance(HWND hwnd);
Instance* InstanceOfFrame(HWND frame);
void ForgetAllInstances();

// ---- the library file (load.cpp)
ReadResult CheckLibraryFile(const std::string& path);
ReadResult ReadLibraryFile(const std::string& path, Library* library);
// The library, read at the first call; false when it is missing or damaged.
bool EnsureLibrary(Instance* instance);

// ---- the help window (window.cpp)
// Shows a page in the instance's window, making or showing the window;
// false when there is no such panel.
bool ShowPanel(Instance* instance, uint16_t panel);
bool ShowUsingHelp(Instance* instance);
bool ShowList(Instance* instance, PageKind kind);
void HideWindow(Instance* instance);
void DestroyWindow(Instance* instance);

}  // namespace help
