// Panel numbers named outside the help source: the program's PANEL_
// constants and the help table of the resource script (after the
// preprocessor has replaced its names by numbers).
#include <sstream>

#include "compiler.h"

namespace hc {
namespace {

std::vector<unsigned long> NumbersIn(const std::string& s) {
  std::vector<unsigned long> numbers;
  std::string token;
  std::istringstream in(s);
  while (std::getline(in, token, ',')) {
    try {
      size_t used = 0;
      numbers.push_back(std::stoul(token, &used, 0));
    } catch (...) {
      numbers.push_back(~0ul);
    }
  }
  return numbers;
}

void Add(std::vector<Need>* needs, unsigned long n, const std::string& where) {
  if (n >= 1 && n <= 65535) needs->push_back(Need{static_cast<uint16_t>(n), where});
}

}  // namespace

std::vector<Need> NeedsOf(const std::string& text, const std::string& name) {
  std::vector<Need> needs;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string first, second;
    words >> first;
    std::string where = name + ":" + std::to_string(number);
    if (first == "#define" && (words >> second) && second.rfind("PANEL_", 0) == 0) {
      std::string value;
      words >> value;
      Add(&needs, NumbersIn(value).front(), where);
    } else if (first == "HELPITEM" || first == "HELPSUBITEM") {
      std::string rest;
      std::getline(words, rest);
      std::vector<unsigned long> n = NumbersIn(rest);
      size_t panelAt = first == "HELPITEM" ? 2 : 1;
      if (n.size() > panelAt) Add(&needs, n[panelAt], where);
    }
  }
  return needs;
}

}  // namespace hc
