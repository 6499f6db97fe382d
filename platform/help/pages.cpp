// The pages the help window shows: a panel as it is, and the lists made
// from the library on the fly. Each list row is one link to a panel.
#include <algorithm>

#include "helpmgr.h"
#include "library_format.h"
#include "utf8/utf8.h"

// Builds the pages from a Library: PanelPage shows one panel, while ContentsPage, IndexPage and
// SearchPage list panels as rows that carry a panel number. Each page is made afresh from its
// arguments. The one lasting state is the library in UsingHelpLibrary, decoded from the byte array
// declared here.
extern const unsigned char usingHelpLibrary[];
extern const size_t usingHelpLibrary_size;

namespace help {
namespace {

namespace f = format;

std::string Lower(const std::string& s) { return utf8::Folded(s); }

Block Note(const std::string& text) { return Block{f::kParagraph, {Span{text, false, 0}}}; }

// `word` must already be folded by Lower and not be empty, as an empty word would be found in any
// title. A match cannot run from one block into the next.
bool Holds(const Panel& panel, const std::string& word) {
  if (Lower(panel.title).find(word) != std::string::npos) return true;
  // Words may cross spans ("*Lode*stat"): search each block's whole text.
  for (const Block& b : panel.blocks) {
    std::string text;
    for (const Span& s : b.spans) text += s.text;
    if (Lower(text).find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

Page PanelPage(const Panel& panel, PageKind kind) { return Page{kind, panel.title, panel.blocks, {}, {}}; }

Page ContentsPage(const Library& library) {
  Page page{PageKind::kContents, "Contents", {}, {}, "This library has no panels."};
  page.rows.reserve(library.panels.size());
  // Levels start at 1 and indents at 0, so a panel of level 1 stands at the left edge.
  for (const Panel& p : library.panels) page.rows.push_back(ListRow{p.title, p.number, p.level - 1});
  return page;
}

Page IndexPage(const Library& library) {
  // Each entry lowered once, not at every comparison.
  std::vector<std::pair<std::string, const IndexEntry*>> sorted;
  sorted.reserve(library.index.size());
  for (const IndexEntry& e : library.index) sorted.emplace_back(Lower(e.text), &e);
  // Compares the folded keys byte by byte; entries with equal keys keep the library's order. The
  // rows below show the text as it was written.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Page page{PageKind::kIndex, "Index", {}, {}, "This library has no index."};
  page.rows.reserve(sorted.size());
  for (const auto& [key, e] : sorted) page.rows.push_back(ListRow{e->text, e->panel, 0});
  return page;
}

Page SearchPage(const Library& library, const std::string& query) {
  Page page{PageKind::kSearch, "Search", {}, {}, "Type a word above: every panel that holds it is listed here."};
  std::string word = Lower(query);
  while (!word.empty() && word.back() == ' ') word.pop_back();
  while (!word.empty() && word.front() == ' ') word.erase(0, 1);
  // With no rows or blocks, LayOut shows the page's `empty` text, here the hint to type a word.
  if (word.empty()) return page;
  for (const Panel& p : library.panels) {
    if (Holds(p, word)) page.rows.push_back(ListRow{p.title, p.number, 1});
  }
  if (page.rows.empty()) {
    // Quotes the query as typed, not the folded word. This block also keeps the hint from showing.
    page.blocks.push_back(Note("No panel holds \"" + query + "\"."));
    return page;
  }
  size_t n = page.rows.size();
  std::string count = n == 1 ? "1 panel holds" : std::to_string(n) + " panels hold";
  page.blocks.push_back(Note(count + " \"" + query + "\":"));
  return page;
}

// Decoded once, at the first call. The result is not looked at: ReadLibrary fills `lib` only on
// success, so a failure gives an empty library.
const Library& UsingHelpLibrary() {
  static const Library library = [] {
    Library lib;
    ReadLibrary(usingHelpLibrary, usingHelpLibrary_size, &lib);
    return lib;
  }();
  return library;
}

}  // namespace help
