// Lays a page out for a width: the title, then each block's words placed
// left to right and wrapped where the next word would cross the width.
// Words glued to the one before them (a link followed by a full stop) move
// to the next line together; a word wider than the whole line is cut.
#include <algorithm>

#include "gpi/surface.h"
#include "utf8/utf8.h"
#include "win/core.h"
#include "helpmgr.h"
#include "library_format.h"

namespace help {
namespace {

namespace f = format;

// A run of characters with no space in it and one emphasis and link. When spaceBefore is false the
// piece is glued to the one before it, and PlaceBlock measures the two as one unit.
struct Piece {
  std::string text;
  bool emphasis = false;
  int link = -1;
  bool spaceBefore = false;
};

// The pen while laying out. x never starts left of left, right is the limit that text may touch
// but not cross, and lineEmpty suppresses both the gap and the wrap at the start of a line.
struct Cursor {
  Layout* out;
  LONG left = 0, right = 0;
  LONG x = 0, top = 0;
  bool lineEmpty = true;
};

// Bold text is drawn twice, the second a 96-dpi pel to the right.
LONG BoldSmear(bool bold) { return bold ? win::Scaled(1) : 0; }

LONG WidthOf(const std::string& s, bool bold) {
  if (s.empty()) return 0;
  return gpi::TextWidth(s.data(), static_cast<int32_t>(s.size())) + BoldSmear(bold);
}

LONG SpaceWidth() { return WidthOf(" ", false); }

// The block's text as pieces between spaces; each span with a link becomes
// one link of the layout.
std::vector<Piece> PiecesOf(const Block& block, std::vector<Link>* links) {
  std::vector<Piece> pieces;
  // Kept outside the span loop, so a space at the end of one span still separates it from the
  // next. "see ", a link "Keys" and "." give three pieces: "Keys" has a space before it, "." is
  // glued to "Keys".
  bool space = false;
  uint16_t lastLink = 0;
  for (const Span& span : block.spans) {
    int link = -1;
    if (span.link) {
      // Neighbouring spans with the same target, as when emphasis changes inside a link, share one
      // Link and so one focus stop. Plain text between them resets lastLink, so a later link to
      // the same panel gets its own entry.
      if (span.link != lastLink || links->empty()) links->push_back(Link{span.link, {}});
      link = static_cast<int>(links->size()) - 1;
    }
    lastLink = span.link;
    std::string word;
    // The added zero ends the last word of the span without counting as a space.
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

// From `start`, the end of the longest part that fits in `room` pels, at
// least one character (a cut never halves one); its width goes to *width. The width is summed as
// the part grows, so a cut costs time in proportion to the part.
size_t FitEnd(const std::string& s, size_t start, LONG room, bool bold, LONG* width) {
  size_t end = start;
  LONG sum = BoldSmear(bold);
  while (end < s.size()) {
    size_t next = end + utf8::LengthAt(s, end);
    LONG w = gpi::TextWidth(s.data() + end, static_cast<int32_t>(next - end));
    if (end > start && sum + w > room) break;
    sum += w;
    end = next;
  }
  *width = sum;
  return end;
}

// A piece wider than a whole line, in parts that fit, each broken at the
// line's edge.
void PlaceCut(Cursor& c, const Piece& p, bool heading) {
  bool bold = p.emphasis || heading;
  for (size_t start = 0; start < p.text.size();) {
    LONG width = 0;
    size_t end = FitEnd(p.text, start, c.right - c.x, bold, &width);
    if (!c.lineEmpty && c.x + width > c.right) {
      NewLine(c);
      continue;
    }
    Piece part = p;
    part.text = p.text.substr(start, end - start);
    Place1(c, part, heading, width);
    start = end;
    if (start < p.text.size()) NewLine(c);
  }
}

void PlaceBlock(Cursor& c, const std::vector<Piece>& pieces, bool heading) {
  LONG space = SpaceWidth();
  for (size_t i = 0; i < pieces.size();) {
    // A unit is a piece plus the glued pieces after it; it is measured whole so that a full stop
    // cannot wrap away from its word.
    size_t end = i + 1;
    while (end < pieces.size() && !pieces[end].spaceBefore) ++end;
    LONG unit = 0;
    for (size_t k = i; k < end; ++k) unit += WidthOf(pieces[k].text, pieces[k].emphasis || heading);
    LONG gap = c.lineEmpty ? 0 : space;
    // With x at 80, a space of 5, a unit of 20 and right at 100, the sum is 105 and the unit moves
    // down. A unit of 15 ends exactly at 100 and stays.
    if (!c.lineEmpty && c.x + gap + unit > c.right) NewLine(c), gap = 0;
    c.x += gap;
    for (size_t k = i; k < end; ++k) {
      LONG w = WidthOf(pieces[k].text, pieces[k].emphasis || heading);
      // Reached only by a unit that began at the left edge and is still too wide, as the test
      // above moved down whatever could not follow on the line.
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

LONG GapBefore(const Block& b, const Block* before) {
  LONG lh = LineHeight();
  if (!before) return lh / 2;
  if (b.kind == f::kHeading) return lh;
  if (IsItem(b.kind) && IsItem(before->kind)) return win::Scaled(3);
  return lh / 2;
}

void CollectBoxes(Layout* out, size_t fromRun) {
  LONG lh = LineHeight();
  for (size_t i = fromRun; i < out->runs.size(); ++i) {
    const Run& r = out->runs[i];
    if (r.link < 0) continue;
    std::vector<RECTL>& boxes = out->links[r.link].boxes;
    if (!boxes.empty() && boxes.back().yBottom == r.top) {
      boxes.back().xRight = r.x + r.width;
    } else {
      boxes.push_back(RECTL{r.x, r.top, r.x + r.width, r.top + lh});
    }
  }
}

LONG IndentStep() { return gpi::SystemFont().aveCharWidth * 3; }

LONG LeftOf(int indent, LONG width) { return std::min<LONG>(indent * IndentStep(), std::max<LONG>(width, 1) / 2); }

// A row is one line: text wider than the line ends in "..." at its edge.
Run RowRun(const ListRow& row, int link, LONG top, LONG width) {
  LONG left = LeftOf(row.indent, width), room = std::max<LONG>(width, 1) - left;
  Run run{left, top, WidthOf(row.text, false), row.text, false, false, link};
  if (run.width <= room) return run;
  static const std::string kEllipsis = "...";
  LONG ellipsis = WidthOf(kEllipsis, false), cut = 0;
  size_t end = FitEnd(row.text, 0, std::max<LONG>(room - ellipsis, 1), false, &cut);
  run.text = row.text.substr(0, end) + kEllipsis;
  run.width = cut + ellipsis;
  return run;
}

// The rows of [from, to) as runs, each row's link box with it.
void PlaceRows(const Page& page, Layout* out, size_t from, size_t to) {
  const ListRows& r = out->rows;
  LONG lh = LineHeight();
  for (size_t i = from; i < to; ++i) {
    LONG top = r.top + static_cast<LONG>(i) * r.pitch;
    int link = static_cast<int>(r.firstLink + i);
    Run run = RowRun(page.rows[i], link, top, out->width);
    out->links[link].boxes.assign(1, RECTL{run.x, top, run.x + run.width, top + lh});
    out->runs.push_back(std::move(run));
  }
}

}  // namespace

LONG LineHeight() { return gpi::SystemFont().height + win::Scaled(3); }

Layout LayOut(const Page& page, LONG width) {
  Layout out;
  out.width = width;
  LONG indentStep = IndentStep();
  Cursor c{&out, 0, std::max<LONG>(width, 1), 0, 0, true};
  Block title{f::kHeading, {Span{page.title, false, 0}}};
  PlaceBlock(c, PiecesOf(title, &out.links), true);
  NewLine(c);
  c.top += LineHeight() / 2;
  int number = 0;
  const Block* before = nullptr;
  for (const Block& b : page.blocks) {
    number = b.kind == f::kNumbered ? (before && before->kind == f::kNumbered ? number + 1 : 1) : 0;
    c.top += before ? GapBefore(b, before) : 0;
    c.left = std::min<LONG>(IsItem(b.kind) ? indentStep : 0, c.right / 2);
    c.x = c.left;
    c.lineEmpty = true;
    if (IsItem(b.kind))
      out.markers.push_back(Marker{c.left - indentStep, c.top, number ? std::to_string(number) + "." : ""});
    PlaceBlock(c, PiecesOf(b, &out.links), b.kind == f::kHeading);
    NewLine(c);
    before = &b;
  }
  if (page.blocks.empty() && page.rows.empty() && !page.empty.empty()) {
    c.left = c.x = 0;
    PlaceBlock(c, PiecesOf(Block{f::kParagraph, {Span{page.empty, false, 0}}}, &out.links), false);
    NewLine(c);
  }
  CollectBoxes(&out, 0);
  ListRows& rows = out.rows;
  rows.count = page.rows.size();
  rows.pitch = LineHeight() + win::Scaled(2);
  rows.top = c.top + (before && rows.count ? LineHeight() / 2 : 0);
  rows.firstLink = out.links.size();
  rows.headRuns = out.runs.size();
  for (const ListRow& row : page.rows) out.links.push_back(Link{row.panel, {}});
  out.height = rows.count ? rows.top + static_cast<LONG>(rows.count) * rows.pitch - win::Scaled(2) : c.top;
  return out;
}

void LayOutRows(const Page& page, Layout* layout, LONG top, LONG bottom) {
  ListRows& r = layout->rows;
  if (r.count == 0 || page.rows.size() != r.count) return;
  auto rowAt = [&](LONG y) {
    return static_cast<size_t>(std::clamp<LONG>((y - r.top) / r.pitch, 0, static_cast<LONG>(r.count)));
  };
  size_t from = rowAt(top), to = std::min(rowAt(bottom) + 1, r.count);
  if (from >= r.laidFrom && to <= r.laidTo && r.laidFrom < r.laidTo) return;
  for (size_t i = r.laidFrom; i < r.laidTo; ++i) layout->links[r.firstLink + i].boxes.clear();
  layout->runs.resize(r.headRuns);
  PlaceRows(page, layout, from, to);
  r.laidFrom = from;
  r.laidTo = to;
}

bool LinkExtent(const Layout& layout, int link, LONG* top, LONG* bottom) {
  if (link < 0 || static_cast<size_t>(link) >= layout.links.size()) return false;
  const ListRows& r = layout.rows;
  size_t row = static_cast<size_t>(link) - r.firstLink;
  if (static_cast<size_t>(link) >= r.firstLink && row < r.count) {
    *top = r.top + static_cast<LONG>(row) * r.pitch;
    *bottom = *top + LineHeight();
    return true;
  }
  const std::vector<RECTL>& boxes = layout.links[link].boxes;
  if (boxes.empty()) return false;
  *top = boxes.front().yBottom;
  *bottom = boxes.back().yTop;
  return true;
}

}  // namespace help
