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

// One row of a made-up list (Contents, Index, Search results): one line,
// one link to a panel, at an indent level.
struct ListRow {
  std::string text;
  uint16_t panel = 0;
  int indent = 0;
};

// What a page shows: its title, the blocks of a panel (or the note above a
// list), then the list's rows.
struct Page {
  PageKind kind = PageKind::kPanel;
  std::string title;
  std::vector<Block> blocks;
  std::vector<ListRow> rows;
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
// A list's rows stand one below the other at a fixed pitch, so only the
// rows near the view are laid out (runs and link boxes); every row has its
// link, rows.firstLink + its number, whether laid out or not.
struct ListRows {
  LONG top = 0;    // the first row's top
  LONG pitch = 0;  // from one row's top to the next
  size_t count = 0;
  size_t firstLink = 0;
  size_t headRuns = 0;              // runs before the rows' runs
  size_t laidFrom = 0, laidTo = 0;  // the rows laid out, [from, to)
};
struct Layout {
  std::vector<Run> runs;
  std::vector<Marker> markers;
  std::vector<Link> links;
  ListRows rows;
  LONG height = 0;
  LONG width = 0;
};
LONG LineHeight();
Layout LayOut(const Page& page, LONG width);
// Lays out the rows that cross the document band [top, bottom), and drops
// the others' runs and boxes; cheap when those rows are laid out already.
void LayOutRows(const Page& page, Layout* layout, LONG top, LONG bottom);
// The top and bottom of a link's lines, laid out or not; false for no link.
bool LinkExtent(const Layout& layout, int link, LONG* top, LONG* bottom);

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
  HWND cameFrom = 0;  // the window active before the help window was brought up
  std::string title;
  std::string libraryName;
  std::string libraryPath;  // empty when none was found
  ReadResult headerResult = ReadResult::kOk;
  bool readTried = false;
  ReadResult readResult = ReadResult::kOk;
  Library library;
  std::vector<res::HelpTableEntry> table;
  std::vector<std::vector<res::HelpSubtableItem>> subtables;  // one per table entry
  HWND app = 0;                                               // the associated frame
  HWND window = 0;                                            // the help window's frame, made at the first display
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
