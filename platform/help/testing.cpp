/*
 * Reports the state of a help window to tests, which know it only by its instance's handle. Each
 * query on a window goes from that handle through the instance and its frame to the client's View,
 * then reads the View or asks the same geometry functions that painting uses. Where there is no
 * view yet, the queries answer with zeros, empty rectangles, false or -1 and don't create a
 * window.
 */
#include "testing.h"

#include "view.h"

namespace help::testing {
namespace {

View* ViewOfInstance(HWND instance) {
  Instance* in = FindInstance(instance);
  return in && in->window ? ViewOf(WinWindowFromID(in->window, FID_CLIENT)) : nullptr;
}

Shows ShowsOf(PageKind kind) {
  switch (kind) {
    case PageKind::kPanel:
      return Shows::kPanel;
    case PageKind::kUsingHelp:
      return Shows::kUsingHelp;
    case PageKind::kContents:
      return Shows::kContents;
    case PageKind::kIndex:
      return Shows::kIndex;
    case PageKind::kSearch:
      return Shows::kSearch;
  }
  return Shows::kNothing;
}

}  // namespace

Current CurrentOf(HWND instance) {
  Current c;
  View* v = ViewOfInstance(instance);
  if (!v || !v->shown) return c;
  // Has to precede the reads below: a new layout can change the links, the largest scroll and, at
  // a new scale, the scroll position itself.
  EnsureLayout(*v);
  c.shows = ShowsOf(v->place.kind);
  c.panel = v->place.panel;
  c.title = v->page.title;
  c.scroll = v->place.scroll;
  c.maxScroll = MaxScroll(*v);
  c.focusLink = v->focusLink;
  c.links = static_cast<int>(v->layout.links.size());
  c.query = v->query;
  c.backSteps = static_cast<int>(v->back.size());
  c.forwardSteps = static_cast<int>(v->forward.size());
  return c;
}

HWND FrameOf(HWND instance) {
  Instance* in = FindInstance(instance);
  return in ? in->window : 0;
}

HWND ClientOf(HWND instance) {
  View* v = ViewOfInstance(instance);
  return v ? v->client : 0;
}

RECTL PageArea(HWND instance) {
  View* v = ViewOfInstance(instance);
  return v ? PageRect(*v) : RECTL{};
}

RECTL SearchField(HWND instance) {
  View* v = ViewOfInstance(instance);
  // Off the Search page FieldRect still carries a position, so an all-zero rectangle is returned
  // in its place.
  return v && v->place.kind == PageKind::kSearch ? FieldRect(*v) : RECTL{};
}

LONG TextWidthOfPage(HWND instance) {
  View* v = ViewOfInstance(instance);
  return v ? help::TextWidthOfPage(*v) : 0;
}

bool LinkBox(HWND instance, int link, RECTL* box) {
  View* v = ViewOfInstance(instance);
  // These failures leave the box untouched; a link that is merely scrolled away has its box filled
  // in before false is returned.
  if (!v || link < 0 || link >= static_cast<int>(v->layout.links.size()) || v->layout.links[link].boxes.empty())
    return false;
  *box = OnClient(*v, v->layout.links[link].boxes.front());
  RECTL page = PageRect(*v);
  // The box must lie wholly within the page's height; a line cut by an edge doesn't count.
  return box->yBottom >= page.yBottom && box->yTop <= page.yTop;
}

int LinkTo(HWND instance, USHORT panel) {
  View* v = ViewOfInstance(instance);
  // Without a view the loop never starts, and the answer is -1.
  for (size_t i = 0; v && i < v->layout.links.size(); ++i) {
    if (v->layout.links[i].target == panel) return static_cast<int>(i);
  }
  return -1;
}

bool ToolButton(HWND instance, int index, RECTL* box) {
  View* v = ViewOfInstance(instance);
  if (!v || index < 0 || index >= kToolButtonCount) return false;
  *box = ButtonRect(*v, index);
  return true;
}

RECTL ScrollBar(HWND instance) {
  View* v = ViewOfInstance(instance);
  return v ? ScrollBarRect(*v) : RECTL{};
}

RECTL Thumb(HWND instance) {
  View* v = ViewOfInstance(instance);
  return v ? ThumbRect(*v) : RECTL{};
}

LONG LineHeightOfPage() { return LineHeight(); }

}  // namespace help::testing
