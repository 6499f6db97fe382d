/*
 * Turns a text pixel map into palette indexes and a transparency mask. ReadPixmap feeds the lines
 * to one Reader: to Header until a pixels line sets inPixels, then to Row. Colours must therefore
 * be defined before that line. Faults are thrown as Error with the current position, and checks
 * that need the whole text wait until the end.
 */
#include "pixmap.h"

#include <fstream>
#include <map>
#include <sstream>

#include "lexer.h"
#include "resource_format.h"

namespace rc {
namespace {

int ReadSide(std::istringstream& in, const Position& at, const char* what) {
  int v = -1;
  // The stream test is needed beside the range test, as a failed read can set v to 0, which is in
  // range.
  if (!(in >> v) || v < 0 || v > int(res::format::kMaxImageSide)) throw Error(at, std::string("bad ") + what);
  return v;
}

uint32_t ParseRgb(const std::string& hex, const Position& at) {
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw Error(at, "colour must be six hex digits or none: " + hex);
  return uint32_t(std::stoul(hex, nullptr, 16));
}

struct Reader {
  Pixmap map;
  std::map<char, int> colourOf;  // -1 for transparent
  Position at;
  bool inPixels = false;
  int row = 0;

  void Header(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word.empty() || word[0] == ';') return;
    if (word == "size") {
      map.width = ReadSide(in, at, "width");
      map.height = ReadSide(in, at, "height");
      if (map.width == 0 || map.height == 0) throw Error(at, "empty image");
    } else if (word == "hotspot") {
      map.hotX = ReadSide(in, at, "hot spot");
      map.hotY = ReadSide(in, at, "hot spot");
    } else if (word == "color") {
      Colour(in);
    } else if (word == "pixels") {
      if (map.width == 0) throw Error(at, "pixels before size");
      map.index.assign(size_t(map.width) * map.height, 0);
      map.transparent.assign(map.index.size(), 0);
      inPixels = true;
    } else {
      throw Error(at, "unknown line: " + word);
    }
  }

  void Colour(std::istringstream& in) {
    std::string key, value;
    if (!(in >> key >> value) || key.size() != 1) throw Error(at, "expected: color <char> <rrggbb|none>");
    if (colourOf.count(key[0])) throw Error(at, std::string("colour '") + key + "' defined twice");
    // Handled before the limit check, so a transparent key takes no palette slot.
    if (value == "none") {
      colourOf[key[0]] = -1;
      return;
    }
    if (map.palette.size() == res::format::kMaxColours) throw Error(at, "more than 16 colours");
    // The size before the push is the new slot: the first opaque colour gets 0, the second 1.
    colourOf[key[0]] = int(map.palette.size());
    map.palette.push_back(ParseRgb(value, at));
  }

  // A blank line or one starting with ';' is a row here, not skipped as in Header, so ';' can
  // serve as a colour key.
  void Row(const std::string& line) {
    if (row == map.height) throw Error(at, "more rows than the height");
    if (int(line.size()) != map.width)
      throw Error(at, "row has " + std::to_string(line.size()) + " pels, width is " + std::to_string(map.width));
    for (int x = 0; x < map.width; ++x) {
      auto it = colourOf.find(line[x]);
      if (it == colourOf.end()) throw Error(at, std::string("undefined colour '") + line[x] + "'");
      size_t k = size_t(row) * map.width + x;
      // A transparent pel gets index 0 as a filler; only the mask tells it from the first colour.
      map.index[k] = uint8_t(it->second < 0 ? 0 : it->second);
      map.transparent[k] = it->second < 0;
    }
    ++row;
  }
};

}  // namespace

Pixmap ReadPixmap(const std::string& path) {
  std::ifstream file(path);
  Reader r;
  r.at = {path, 0};
  if (!file) throw Error(r.at, "cannot read pixel map");
  std::string line;
  while (std::getline(file, line)) {
    ++r.at.line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (r.inPixels)
      r.Row(line);
    else
      r.Header(line);
  }
  if (!r.inPixels) throw Error(r.at, "no pixels");
  if (r.row != r.map.height)
    throw Error(r.at, "has " + std::to_string(r.row) + " rows, height is " + std::to_string(r.map.height));
  // Checked last because hotspot may come before size. A width of 64 allows hotX 0 to 63.
  if (r.map.hotX >= r.map.width || r.map.hotY >= r.map.height) throw Error(r.at, "hot spot outside the image");
  return r.map;
}

}  // namespace rc
