// The pages the help window shows: a panel as it is, and the lists made
// from the library on the fly. Each list row is one link to a panel.
#include <algorithm>

#include "helpmgr.h"
#include "library_format.h"
#include "utf8/utf8.h"

extern const unsigned char usingHelpLibrary[];
extern const size_t usingHelpLibrary_size;

namespace help {
namespace {

namespace f = format;

std::string Lower(const std::string& s) { return utf8::Folded(s); }

PageBlock Row(const std::string& text, uint16_t panel, int indent) {
  return PageBlock{Block{f::kParagraph, {Span{text, false, panel}}}, indent, true};
}

PageBlock Note(const std::string& text) { return PageBlock{Block{f::kParagraph, {Span{text, false, 0}}}, 0, false}; }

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

Page PanelPage(const Panel& panel, PageKind kind) {
  Page page{kind, panel.title, {}, {}};
  for (const Block& b : panel.blocks) page.blocks.push_back(PageBlock{b, 0, false});
  return page;
}

Page ContentsPage(const Library& library) {
  Page page{PageKind::kContents, "Contents", {}, "This library has no panels."};
  for (const Panel& p : library.panels) page.blocks.push_back(Row(p.title, p.number, p.level - 1));
  return page;
}

Page IndexPage(const Library& library) {
  std::vector<IndexEntry> entries = library.index;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return Lower(a.text) < Lower(b.text); });
  Page page{PageKind::kIndex, "Index", {}, "This library has no index."};
  for (const IndexEntry& e : entries) page.blocks.push_back(Row(e.text, e.panel, 0));
  return page;
}

Page SearchPage(const Library& library, const std::string& query) {
  Page page{PageKind::kSearch, "Search", {}, "Type a word above: every panel that holds it is listed here."};
  std::string word = Lower(query);
  while (!word.empty() && word.back() == ' ') word.pop_back();
  while (!word.empty() && word.front() == ' ') word.erase(0, 1);
  if (word.empty()) return page;
  std::vector<PageBlock> rows;
  for (const Panel& p : library.panels) {
    if (Holds(p, word)) rows.push_back(Row(p.title, p.number, 1));
  }
  if (rows.empty()) {
    page.blocks.push_back(Note("No panel holds \"" + query + "\"."));
    return page;
  }
  std::string count = rows.size() == 1 ? "1 panel holds" : std::to_string(rows.size()) + " panels hold";
  page.blocks.push_back(Note(count + " \"" + query + "\":"));
  page.blocks.insert(page.blocks.end(), rows.begin(), rows.end());
  return page;
}

const Library& UsingHelpLibrary() {
  static const Library library = [] {
    Library lib;
    ReadLibrary(usingHelpLibrary, usingHelpLibrary_size, &lib);
    return lib;
  }();
  return library;
}

}  // namespace help
