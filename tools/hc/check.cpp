// What makes a library unfit to ship: two panels of one number, and a
// number that a link, an index entry, the program or its help table names
// without a panel to show.
#include <map>

#include "compiler.h"

namespace hc {

bool CheckLibrary(const help::Library& library, const std::vector<Need>& needs, const std::string& name,
                  Diagnostics* diag) {
  size_t before = diag->errors.size();
  std::map<uint16_t, int> count;
  for (const help::Panel& p : library.panels) {
    if (++count[p.number] == 2) diag->errors.push_back(name + ": two panels are numbered " + std::to_string(p.number));
  }
  auto missing = [&](uint16_t n) { return count.find(n) == count.end(); };
  for (const help::Panel& p : library.panels) {
    for (const help::Block& b : p.blocks) {
      for (const help::Span& s : b.spans) {
        if (s.link && missing(s.link))
          diag->errors.push_back(name + ": panel " + std::to_string(p.number) + " links to " + std::to_string(s.link) +
                                 ", which has no panel");
      }
    }
  }
  for (const help::IndexEntry& e : library.index) {
    if (missing(e.panel)) diag->errors.push_back(name + ": index entry \"" + e.text + "\" has no panel");
  }
  for (const Need& need : needs) {
    if (missing(need.panel))
      diag->errors.push_back(need.where + ": names panel " + std::to_string(need.panel) + ", which " + name + " lacks");
  }
  if (library.panels.empty()) diag->errors.push_back(name + ": no panels");
  return diag->errors.size() == before;
}

}  // namespace hc
