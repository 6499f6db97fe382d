// Lays a page out for a width: the title, then each block's words placed
// left to right and wrapped where the next word would cross the width.
// Words glued to the one before them (a link followed by a full stop) move
// to the next line together; a word wider than the whole line is cut.
#include <algorithm>

#include "gpi/surface.h"
#include "utf8/utf8.h"
#include "helpmgr.h"
#include "library_format.h"

namespace help {
namespace {

namespace f = format;

struct Piece {
  std::string text;
  bool emphasis = false;
  int link = -1;
  bool spaceBefore = false;
};

struct Cursor {
  Layout* out;
  LONG left = 0, right = 0;
  LONG x = 0, top = 0;
  bool lineEmpty = true;
};

LONG WidthOf(const std::string& s, bool bold) {
  if (s.empty()) return 0;
  return gpi::TextWidth(s.data(), static_cast<int32_t>(s.size())) + (bold ? 1 : 0);
}

LONG SpaceWidth() { return WidthOf(" ", false); }

// The block's text as pieces between spaces; each span with a link becomes
// one link of the layout.
std::vector<Piece> PiecesOf(const Block& block, std::vector<Link>* links) {
  std::vector<Piece> pieces;
  bool space = false;
  uint16_t lastLink = 0;
  for (const Span& span : block.spans) {
    int link = -1;
    if (span.link) {
      if (span.link != lastLink || links->empty()) links->push_back(Link{span.link, {}});
      link = static_cast<int>(links->size()) - 1;
    }
    lastLink = span.link;
    std::string word;
    for (char c : span.text + '\0') {
      if (c == ' ' || c == '\0') {
        if (!word.empty()) pieces.push_back(Piece{word, span.emphasis, link, space});
        if (!word.empty()) space = false;
        word.clear();
        if (c == ' ') space = true;
      } else {
        word += c;
      }
    }
  }
  return pieces;
}

void NewLine(Cursor& c) {
  c.x = c.left;
  c.top += LineHeight();
  c.lineEmpty = true;
}

void Place1(Cursor& c, const Piece& p, bool heading, LONG width) {
  c.out->runs.push_back(Run{c.x, c.top, width, p.text, p.emphasis || heading, heading, p.link});
  c.x += width;
  c.lineEmpty = false;
}

// A piece wider than a whole line, in parts that fit.
void PlaceCut(Cursor& c, Piece p, bool heading) {
  bool bold = p.emphasis || heading;
  while (!p.text.empty()) {
    // Cut between characters, never inside one.
    const size_t first = utf8::LengthAt(p.text, 0);
    size_t n = p.text.size();
    while (n > first && c.x + WidthOf(p.text.substr(0, n), bold) > c.right) n = utf8::Previous(p.text, n);
    if (n < p.text.size() && !c.lineEmpty && c.x + WidthOf(p.text.substr(0, first), bold) > c.right) {
      NewLine(c);
      continue;
    }
    Piece part = p;
    part.text = p.text.substr(0, n);
    Place1(c, part, heading, WidthOf(part.text, bold));
    p.text.erase(0, n);
    if (!p.text.empty()) NewLine(c);
  }
}

void PlaceBlock(Cursor& c, const std::vector<Piece>& pieces, bool heading) {
  LONG space = SpaceWidth();
  for (size_t i = 0; i < pieces.size();) {
    size_t end = i + 1;
    while (end < pieces.size() && !pieces[end].spaceBefore) ++end;
    LONG unit = 0;
    for (size_t k = i; k < end; ++k) unit += WidthOf(pieces[k].text, pieces[k].emphasis || heading);
    LONG gap = c.lineEmpty ? 0 : space;
    if (!c.lineEmpty && c.x + gap + unit > c.right) NewLine(c), gap = 0;
    c.x += gap;
    for (size_t k = i; k < end; ++k) {
      LONG w = WidthOf(pieces[k].text, pieces[k].emphasis || heading);
      if (c.x + w > c.right) {
        PlaceCut(c, pieces[k], heading);
      } else {
        Place1(c, pieces[k], heading, w);
      }
    }
    i = end;
  }
}

bool IsItem(uint8_t kind) { return kind == f::kBullet || kind == f::kNumbered; }

LONG GapBefore(const PageBlock& b, const PageBlock* before) {
  LONG lh = LineHeight();
  if (!before) return lh / 2;
  if (b.block.kind == f::kHeading) return lh;
  if (b.row && before->row) return 2;
  if (IsItem(b.block.kind) && IsItem(before->block.kind)) return 3;
  return lh / 2;
}

void CollectBoxes(Layout* out) {
  LONG lh = LineHeight();
  for (const Run& r : out->runs) {
    if (r.link < 0) continue;
    std::vector<RECTL>& boxes = out->links[r.link].boxes;
    if (!boxes.empty() && boxes.back().yBottom == r.top) {
      boxes.back().xRight = r.x + r.width;
    } else {
      boxes.push_back(RECTL{r.x, r.top, r.x + r.width, r.top + lh});
    }
  }
}

}  // namespace

LONG LineHeight() { return gpi::SystemFont().height + 3; }

Layout LayOut(const Page& page, LONG width) {
  Layout out;
  out.width = width;
  LONG indentStep = gpi::SystemFont().aveCharWidth * 3;
  Cursor c{&out, 0, std::max<LONG>(width, 1), 0, 0, true};
  Block title{f::kHeading, {Span{page.title, false, 0}}};
  PlaceBlock(c, PiecesOf(title, &out.links), true);
  NewLine(c);
  c.top += LineHeight() / 2;
  int number = 0;
  const PageBlock* before = nullptr;
  for (const PageBlock& b : page.blocks) {
    number = b.block.kind == f::kNumbered ? (before && before->block.kind == f::kNumbered ? number + 1 : 1) : 0;
    c.top += before ? GapBefore(b, before) : 0;
    c.left = std::min<LONG>(b.indent * indentStep + (IsItem(b.block.kind) ? indentStep : 0), c.right / 2);
    c.x = c.left;
    c.lineEmpty = true;
    if (IsItem(b.block.kind))
      out.markers.push_back(Marker{c.left - indentStep, c.top, number ? std::to_string(number) + "." : ""});
    PlaceBlock(c, PiecesOf(b.block, &out.links), b.block.kind == f::kHeading);
    NewLine(c);
    before = &b;
  }
  if (page.blocks.empty() && !page.empty.empty()) {
    c.left = c.x = 0;
    PlaceBlock(c, PiecesOf(Block{f::kParagraph, {Span{page.empty, false, 0}}}, &out.links), false);
    NewLine(c);
  }
  out.height = c.top;
  CollectBoxes(&out);
  return out;
}

}  // namespace help
