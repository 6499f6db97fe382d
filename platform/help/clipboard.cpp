// Copy and paste in the help window. A drag with button 1 over the page
// (not starting on a link) marks whole lines, from the line pressed to the
// line the pointer is over; releasing it makes their text the primary
// selection. Ctrl+C puts the marked lines, or the whole page when none are
// marked, on the clipboard. Ctrl+V, Shift+Insert and the middle button
// paste into the search field, line breaks and tabs turned to blanks, up to
// the field's length. A new page or a new width drops the mark.
#include <algorithm>

#include "utf8/utf8.h"
#include "view.h"
#include "win/core.h"

namespace help {
namespace {

// The top of the laid-out line under client y, or -1 off every line.
LONG LineTopAt(const View& v, LONG y) {
  LONG lh = LineHeight();
  for (const Run& r : v.layout.runs) {
    RECTL line = OnClient(v, RECTL{r.x, r.top, r.x + r.width, r.top + lh});
    if (y >= line.yBottom && y < line.yTop) return r.top;
  }
  return -1;
}

// The runs' text, line by line, in the order they stand; all of them when
// `from` is -1.
std::string TextOfLines(const View& v, LONG from, LONG to) {
  std::vector<const Run*> runs;
  for (const Run& r : v.layout.runs)
    if (from < 0 || (r.top >= from && r.top <= to)) runs.push_back(&r);
  std::stable_sort(runs.begin(), runs.end(),
                   [](const Run* a, const Run* b) { return a->top != b->top ? a->top < b->top : a->x < b->x; });
  std::string text;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) text += runs[i]->top == runs[i - 1]->top ? " " : "\n";
    text += runs[i]->text;
  }
  return text;
}

void Invalidate(const View& v) { WinInvalidateRect(v.client, nullptr, FALSE); }

}  // namespace

bool StartSelection(View& v, LONG y) {
  LONG top = LineTopAt(v, y);
  v.selecting = top >= 0;
  v.selectMoved = false;
  v.selectFrom = v.selectTo = -1;
  v.selectAnchor = top;
  Invalidate(v);
  return v.selecting;
}

void ExtendSelection(View& v, LONG y) {
  if (!v.selecting) return;
  LONG top = LineTopAt(v, y);
  if (top < 0) return;
  v.selectMoved = true;
  v.selectFrom = std::min(v.selectAnchor, top);
  v.selectTo = std::max(v.selectAnchor, top);
  Invalidate(v);
}

void EndSelection(View& v) {
  if (!v.selecting) return;
  v.selecting = false;
  if (v.selectMoved && v.selectFrom >= 0) win::D().write_selection(driver::Selection::Primary, SelectedText(v).c_str());
}

void DropSelection(View& v) { v.selecting = false, v.selectFrom = v.selectTo = -1; }

bool InSelection(const View& v, LONG top) { return v.selectFrom >= 0 && top >= v.selectFrom && top <= v.selectTo; }

std::string SelectedText(const View& v) { return v.selectFrom < 0 ? "" : TextOfLines(v, v.selectFrom, v.selectTo); }

void CopyPage(View& v) {
  EnsureLayout(v);
  std::string text = v.selectFrom >= 0 ? SelectedText(v) : TextOfLines(v, -1, -1);
  win::D().write_selection(driver::Selection::Clipboard, text.c_str());
}

void PasteIntoField(View& v, driver::Selection which) {
  std::string pasted = win::D().read_selection(which), query = v.query;
  for (size_t at = 0; at < pasted.size() && utf8::Count(query) < kQueryCharacters;) {
    char32_t c = utf8::Next(pasted, &at);
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c >= 0x20 && c != 0x7F) utf8::Append(&query, c);
  }
  if (query == v.query) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  SetQuery(v, query);
}

}  // namespace help
