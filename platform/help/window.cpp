// The help window: one per instance, a frame of the window core with title
// bar, system menu, min/max buttons, sizing border and a menu bar of its
// own, and a client that draws the page. It is made at the first request,
// placed beside the program's frame, and only hidden afterwards, so it
// keeps its size and place while the program runs. Closing it (Esc, the
// system menu, the desktop) hides it.
#include <algorithm>
#include <map>

#include "view.h"
#include "win/core.h"
#include "win/frame.h"
#include "win/menu.h"

namespace help {
namespace {

constexpr PCSZ kClientClass = "#helpwindow";
LONG Width() { return win::Scaled(520); }
LONG Height() { return win::Scaled(560); }
LONG GapToApp() { return win::Scaled(8); }
constexpr ULONG kFrameFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SIZEBORDER | FCF_TASKLIST;

// Owns the views: MakeWindow adds an entry once the client exists, and erasing it in WM_DESTROY
// frees the View, so no View pointer may be used after that.
std::map<HWND, std::unique_ptr<View>> views;  // by client

res::MenuItem Item(const char* text, USHORT id) {
  res::MenuItem it;
  it.text = text;
  it.style = MIS_TEXT;
  it.id = id;
  return it;
}

res::Menu MenuOfWindow() {
  res::MenuItem separator;
  separator.style = MIS_SEPARATOR;
  separator.attribute = MIA_DISABLED;
  separator.id = 0xffff;
  res::MenuItem services = Item("~Services", 0x100), go = Item("~Go", 0x101), helpItem = Item("~Help", 0x102);
  services.style = go.style = helpItem.style = MIS_TEXT | MIS_SUBMENU;
  services.submenu = {Item("~Contents", kCmdContents), Item("~Index", kCmdIndex), Item("~Search", kCmdSearch),
                      separator, Item("C~lose", kCmdClose)};
  go.submenu = {Item("~Back", kCmdBack), Item("~Forward", kCmdForward)};
  helpItem.submenu = {Item("~Using help", kCmdUsingHelp)};
  return res::Menu{{services, go, helpItem}};
}

// Beside the program's frame: to its right where the screen has room, else
// to its left, else at the screen's right edge; tops aligned.
RECTL PlaceBeside(HWND app) {
  LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  LONG cx = std::min(Width(), sw), cy = std::min(Height(), sh);
  SWP a{};
  if (!app || !WinQueryWindowPos(app, &a)) a.x = sw / 2 - cx / 2, a.y = sh / 2 - cy / 2, a.cy = cy;
  LONG x = a.x + a.cx + GapToApp();
  if (x + cx > sw) x = a.x - GapToApp() - cx >= 0 ? a.x - GapToApp() - cx : sw - cx;
  LONG y = std::clamp<LONG>(a.y + a.cy - cy, 0, sh - cy);
  return RECTL{x, y, x + cx, y + cy};
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

View* MakeWindow(Instance* in) {
  WinRegisterClass(0, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
  FRAMECDATA fcd{sizeof(FRAMECDATA), kFrameFlags, 0, 0};
  RECTL r = PlaceBeside(in->app);
  win::CreateInternalFrameNext();
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, in->title.c_str(), 0, r.xLeft, r.yBottom, r.xRight - r.xLeft,
                               r.yTop - r.yBottom, NULLHANDLE, HWND_TOP, 0, &fcd, nullptr);
  if (!frame) return nullptr;
  res::Menu menu = MenuOfWindow();
  WinCreateWindow(frame, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU, &menu, nullptr);
  auto view = std::make_unique<View>();
  view->frame = frame;
  view->instance = in;
  View* v = view.get();
  // The client finds its view from its first message on.
  HWND client =
      WinCreateWindow(frame, kClientClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT, v, nullptr);
  if (!client) return WinDestroyWindow(frame), nullptr;
  v->client = client;
  views[client] = std::move(view);
  WinSendMsg(frame, WM_UPDATEFRAME, MPVOID, MPVOID);
  in->window = frame;
  return v;
}

View* ViewOfInstance(Instance* in) {
  for (auto& [client, view] : views) {
    if (view->instance == in) return view.get();
  }
  return nullptr;
}

View* OpenView(Instance* in) {
  View* v = ViewOfInstance(in);
  if (!v) v = MakeWindow(in);
  return v;
}

void Present(View& v) {
  // A request for help brings a minimized help window back.
  if (win::Window* w = win::Find(v.frame); w && w->minimized) WinSetWindowPos(v.frame, 0, 0, 0, 0, 0, SWP_RESTORE);
  WinShowWindow(v.frame, TRUE);
  if (HWND from = WinQueryActiveWindow(HWND_DESKTOP); from != v.frame) v.instance->cameFrom = from;
  WinSetActiveWindow(HWND_DESKTOP, v.frame);
  WinInvalidateRect(v.client, nullptr, FALSE);
}

const Library* LibraryOf(const View& v, PageKind kind) {
  return kind == PageKind::kUsingHelp ? &UsingHelpLibrary() : &v.instance->library;
}

bool PageFor(View& v, const Place& place, Page* page) {
  const Library& lib = *LibraryOf(v, place.kind);
  switch (place.kind) {
    case PageKind::kPanel:
    case PageKind::kUsingHelp: {
      const Panel* p = FindPanel(lib, place.panel);
      if (!p) return false;
      *page = PanelPage(*p, place.kind);
      return true;
    }
    case PageKind::kContents:
      *page = ContentsPage(lib);
      return true;
    case PageKind::kIndex:
      *page = IndexPage(lib);
      return true;
    case PageKind::kSearch:
      *page = SearchPage(lib, v.query);
      return true;
  }
  return false;
}

// Shows a place without touching the history.
bool Load(View& v, const Place& place) {
  // Built in a local first, so that a missing panel leaves the view showing its old page.
  Page page;
  if (!PageFor(v, place, &page)) return false;
  v.page = std::move(page);
  v.place = place;
  v.shown = true;
  // Forces a new layout even when the width is unchanged, because the page is different.
  v.layoutWidth = -1;
  v.focusLink = -1;
  v.fieldFocus = place.kind == PageKind::kSearch;
  EnsureLayout(v);
  // The saved position may be past the end of the new layout: 300 becomes 200 when MaxScroll is
  // 200. If nothing changes, ScrollTo returns without repainting, hence the separate invalidation
  // below.
  ScrollTo(v, place.scroll);
  WinInvalidateRect(v.client, nullptr, FALSE);
  return true;
}

// Scroll is left out, so asking for the page already shown keeps its position and adds nothing to
// the history.
bool SamePage(const Place& a, const Place& b) { return a.kind == b.kind && a.panel == b.panel; }

// A panel the library lacks opens nothing; the lists always exist.
bool Exists(Instance* in, const Place& place) {
  if (place.kind == PageKind::kPanel) return FindPanel(in->library, place.panel) != nullptr;
  if (place.kind == PageKind::kUsingHelp) return FindPanel(UsingHelpLibrary(), place.panel) != nullptr;
  return true;
}

// The check for existence comes before OpenView, so a request for an unknown panel neither creates
// a window nor brings one up.
bool Navigate(Instance* in, const Place& place) {
  if (!Exists(in, place)) return false;
  View* v = OpenView(in);
  if (!v) return false;
  if (!v->shown || !SamePage(v->place, place)) Go(*v, place);
  Present(*v);
  return true;
}

// The Go menu offers what the Back and Forward buttons offer.
void ShowHistoryInMenu(const View& v) {
  HWND bar = WinWindowFromID(v.frame, FID_MENU);
  win::EnableMenuItem(bar, kCmdBack, !v.back.empty());
  win::EnableMenuItem(bar, kCmdForward, !v.forward.empty());
}

void StepHistory(View& v, std::vector<Place>& from, std::vector<Place>& to) {
  if (from.empty()) return;
  Place target = from.back();
  from.pop_back();
  to.push_back(v.place);
  if (!Load(v, target)) to.pop_back();
  ShowHistoryInMenu(v);
}

// A new scale: new line heights even at the same width. The page is laid
// out again when it is next needed, at the size the frame gives it then.
void FollowScale(View& v) {
  v.layoutWidth = -1;
  WinInvalidateRect(v.client, nullptr, FALSE);
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  View* v = msg == WM_CREATE ? static_cast<View*>(PVOIDFROMMP(mp1)) : ViewOf(hwnd);
  if (!v) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CREATE:
      v->client = hwnd;
      return 0;
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      PaintView(*v, hps);
      WinEndPaint(hps);
      return 0;
    }
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    case WM_SIZE:
      v->layoutWidth = -1;
      EnsureLayout(*v);
      ScrollTo(*v, v->place.scroll);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SYSVALUECHANGED:
      FollowScale(*v);
      return 0;
    case WM_COMMAND:
      RunCommand(*v, SHORT1FROMMP(mp1));
      return 0;
    case WM_HELP:
      ShowUsingHelp(v->instance);
      return 0;
    case WM_CLOSE:
      HideWindow(v->instance);
      return 0;
    case WM_CHAR:
      if (ViewKey(*v, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
      break;
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON3DOWN:
      return ViewMouse(*v, msg, mp1);
    case WM_DESTROY:
      views.erase(hwnd);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

View* ViewOf(HWND client) {
  auto it = views.find(client);
  return it == views.end() ? nullptr : it->second.get();
}

// A list's rows are laid out a view's height above and below the view, so
// a step of scrolling seldom lays out again and a long list costs no more
// than a short one.
void EnsureRows(View& v) {
  RECTL page = PageRect(v);
  LONG view = std::max<LONG>(page.yTop - page.yBottom, 1);
  LayOutRows(v.page, &v.layout, v.place.scroll - view, v.place.scroll + 2 * view);
}

void EnsureLayout(View& v) {
  LONG width = TextWidthOfPage(v);
  if (width != v.layoutWidth) {
    LONG oldHeight = v.layout.height;
    bool newScale = v.layoutLineHeight != 0 && v.layoutLineHeight != LineHeight();
    v.layout = LayOut(v.page, width);
    v.layoutWidth = width;
    v.layoutLineHeight = LineHeight();
    DropSelection(v);
    // At a new scale the reader stays at the same share of the page.
    if (newScale && oldHeight > 0)
      v.place.scroll = std::clamp<LONG>(static_cast<LONG>(int64_t(v.place.scroll) * v.layout.height / oldHeight), 0,
                                        MaxScroll(v));
  }
  EnsureRows(v);
}

void ScrollTo(View& v, LONG scroll) {
  LONG s = std::clamp<LONG>(scroll, 0, MaxScroll(v));
  if (s == v.place.scroll) return;
  v.place.scroll = s;
  EnsureRows(v);
  WinInvalidateRect(v.client, nullptr, FALSE);
}

void Go(View& v, const Place& place) {
  Place target = place;
  target.scroll = 0;
  if (v.shown) v.back.push_back(v.place);
  if (!Load(v, target)) {
    if (v.shown && !v.back.empty()) v.back.pop_back();
    return;
  }
  v.forward.clear();
  ShowHistoryInMenu(v);
}

// Links in the using-help pages stay in that library; those in panels and lists lead to the
// instance's own panels. True means the link index was valid, not that its target was found.
bool Follow(View& v, int link) {
  if (link < 0 || link >= static_cast<int>(v.layout.links.size())) return false;
  PageKind kind = v.place.kind == PageKind::kUsingHelp ? PageKind::kUsingHelp : PageKind::kPanel;
  Go(v, Place{kind, v.layout.links[link].target, 0});
  return true;
}

void RunCommand(View& v, USHORT command) {
  switch (command) {
    case kCmdBack:
      StepHistory(v, v.back, v.forward);
      break;
    case kCmdForward:
      StepHistory(v, v.forward, v.back);
      break;
    case kCmdContents:
      Navigate(v.instance, Place{PageKind::kContents, 0, 0});
      break;
    case kCmdIndex:
      Navigate(v.instance, Place{PageKind::kIndex, 0, 0});
      break;
    case kCmdSearch:
      Navigate(v.instance, Place{PageKind::kSearch, 0, 0});
      break;
    case kCmdUsingHelp:
      help::ShowUsingHelp(v.instance);
      break;
    case kCmdClose:
      HideWindow(v.instance);
      break;
  }
  WinInvalidateRect(v.client, nullptr, FALSE);
}

void SetQuery(View& v, const std::string& query) {
  v.query = query;
  // A copy, since Load writes v.place while reading its argument. The history is not touched, so
  // typing a query adds no steps.
  Place keep = v.place;
  keep.scroll = 0;
  Load(v, keep);
}

void RevealLink(View& v, int link) {
  LONG top = 0, bottom = 0;
  if (!LinkExtent(v.layout, link, &top, &bottom)) return;
  RECTL page = PageRect(v);
  LONG view = page.yTop - page.yBottom - 2 * Margin();
  if (top < v.place.scroll)
    ScrollTo(v, top);
  else if (bottom > v.place.scroll + view)
    ScrollTo(v, bottom - view);
}

bool ShowPanel(Instance* in, uint16_t panel) { return Navigate(in, Place{PageKind::kPanel, panel, 0}); }

bool ShowUsingHelp(Instance* in) {
  const Library& lib = UsingHelpLibrary();
  if (lib.panels.empty()) return false;
  return Navigate(in, Place{PageKind::kUsingHelp, lib.panels.front().number, 0});
}

bool ShowList(Instance* in, PageKind kind) { return Navigate(in, Place{kind, 0, 0}); }

// The activation goes back where the user came from (a dialog's Help
// button, the frame's menu), else to the program's frame; a frame a
// dialog disables hands it on to the dialog.
void HideWindow(Instance* in) {
  if (!in->window) return;
  bool wasActive = WinQueryActiveWindow(HWND_DESKTOP) == in->window;
  WinShowWindow(in->window, FALSE);
  if (!wasActive) return;
  HWND back = in->cameFrom && WinIsWindowVisible(in->cameFrom) ? in->cameFrom : in->app;
  if (back && WinIsWindowVisible(back)) WinSetActiveWindow(HWND_DESKTOP, back);
}

void DestroyWindow(Instance* in) {
  HWND frame = in->window;
  // Cleared first, so that HideWindow does nothing if it is called while the frame is being
  // destroyed.
  in->window = 0;
  if (frame) WinDestroyWindow(frame);
}

}  // namespace help
