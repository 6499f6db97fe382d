// Decoding of the help library. Reads go through one bounds-checked cursor
// so that no path can touch a byte outside the buffer.
#include "library.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "library_format.h"

namespace help {
namespace {

namespace f = format;

// Turns the bytes of a help library into a Library, or refuses them with a reason. ReadLibrary
// runs CheckHeader first, because the later steps read the fixed-size records without checking
// their range again. Panels then decodes each panel record through PanelAt, Body and Inline, and
// Index decodes the index entries. LinksResolve runs last, since a link may name a panel that
// comes later. U16 and U32 check nothing themselves: the caller must already have proved the
// range.
struct Bytes {
  const uint8_t* data;
  size_t size;
  // Subtracts instead of adding offset and length, so a huge pair cannot wrap round and pass. With
  // size 100, offset 96 takes a length up to 4 and offset 100 only length 0.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(data[at] | data[at + 1] << 8); }
  uint32_t U32(size_t at) const {
    // The casts come before the shifts: a byte promotes to int, and a top byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
  }
};

struct Header {
  uint32_t panelCount, panelsAt, indexCount, indexAt;
};

Header HeaderOf(const Bytes& b) { return Header{b.U32(12), b.U32(16), b.U32(20), b.U32(24)}; }

bool IsText(uint8_t c) { return c >= f::kFirstText; }

// False stands for a range outside the buffer as well as for a byte below 0x20, so inline codes
// are refused here. *out is changed only on success; length 0 gives an empty string.
bool PlainText(const Bytes& b, uint64_t at, uint64_t length, std::string* out) {
  if (!b.Has(at, length)) return false;
  const uint8_t* p = b.data + at;
  if (!std::all_of(p, p + length, IsText)) return false;
  out->assign(reinterpret_cast<const char*>(p), length);
  return true;
}

// One block's inline text into spans; a new span starts at every change of
// emphasis or link.
ReadResult Inline(const uint8_t* p, size_t n, Block* block) {
  Span current;
  bool inLink = false;
  // Ends the span gathered so far but keeps its emphasis and link for the next, so emphasis
  // switched inside a link gives two spans with the same target. Empty spans are dropped.
  auto flush = [&] {
    if (!current.text.empty()) block->spans.push_back(current);
    current.text.clear();
  };
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    if (IsText(c)) {
      current.text += static_cast<char>(c);
    } else if (c == f::kEmphasis) {
      // The text so far belongs to the old state, so it must be flushed before the flag flips.
      flush();
      current.emphasis = !current.emphasis;
    } else if (c == f::kLinkStart && !inLink && i + 2 < n) {
      flush();
      current.link = static_cast<uint16_t>(p[i + 1] | p[i + 2] << 8);
      if (current.link == 0) return ReadResult::kBadLink;
      inLink = true;
      // Skips the two bytes of the panel number; the loop's own step passes the code byte.
      i += 2;
    } else if (c == f::kLinkEnd && inLink) {
      flush();
      current.link = 0;
      inLink = false;
    } else {
      // Also reached by a link start inside a link or without two bytes after it, and by a link
      // end outside a link.
      return ReadResult::kBadText;
    }
  }
  flush();
  // Emphasis may still be on at the end of a block, but a link must be closed.
  return inLink ? ReadResult::kBadText : ReadResult::kOk;
}

ReadResult Body(const Bytes& b, uint64_t at, uint64_t length, Panel* panel) {
  if (!b.Has(at, length)) return ReadResult::kBadTable;
  uint64_t end = at + length;
  while (at < end) {
    if (end - at < f::kBlockHeaderSize) return ReadResult::kBadTable;
    uint8_t kind = b.data[at];
    uint16_t n = b.U16(at + 2);
    if (kind < f::kParagraph || kind > f::kNumbered || b.data[at + 1] != 0) return ReadResult::kBadText;
    at += f::kBlockHeaderSize;
    // `at` never passes `end`, so the subtraction cannot wrap. In a body of 10 bytes the first
    // block header leaves 6: a block length of 6 ends the body exactly, 7 is refused.
    if (end - at < n) return ReadResult::kBadTable;
    Block block;
    block.kind = kind;
    if (ReadResult r = Inline(b.data + at, n, &block); r != ReadResult::kOk) return r;
    panel->blocks.push_back(std::move(block));
    at += n;
  }
  return ReadResult::kOk;
}

// Needs the whole record at `at` to lie in the buffer, which CheckHeader has proved for the table.
// The title and body offsets come from the record and are checked by PlainText and Body.
ReadResult PanelAt(const Bytes& b, size_t at, Panel* panel) {
  panel->number = b.U16(at);
  panel->level = b.data[at + 2];
  if (panel->number == 0 || panel->level < 1 || panel->level > f::kMaxLevel) return ReadResult::kBadPanel;
  if (!PlainText(b, b.U32(at + 4), b.U16(at + 8), &panel->title)) return ReadResult::kBadTable;
  return Body(b, b.U32(at + 12), b.U32(at + 16), panel);
}

// Records that share their bytes could make a small file decode into a huge
// library; a real library uses each byte once, so the text read may not
// exceed the file.
bool WithinBudget(const Bytes& b, const Header& h) {
  // Summed in 64 bits so that large lengths cannot wrap. In a file of 1000 bytes, ten panel
  // records that share one body of 500 bytes count as 5000 and are refused.
  uint64_t total = 0;
  for (uint32_t i = 0; i < h.panelCount; ++i) {
    size_t at = h.panelsAt + size_t{i} * f::kPanelRecordSize;
    total += uint64_t{b.U16(at + 8)} + b.U32(at + 16);
  }
  for (uint32_t i = 0; i < h.indexCount; ++i) total += b.U16(h.indexAt + size_t{i} * f::kIndexRecordSize + 4);
  return total <= b.size;
}

ReadResult Panels(const Bytes& b, const Header& h, Library* lib) {
  // The sum takes in the index texts too, so this must come before any decoding, and Index relies
  // on it having passed.
  if (!WithinBudget(b, h)) return ReadResult::kBadTable;
  std::unordered_set<uint16_t> seen;
  for (uint32_t i = 0; i < h.panelCount; ++i) {
    Panel panel;
    if (ReadResult r = PanelAt(b, h.panelsAt + size_t{i} * f::kPanelRecordSize, &panel); r != ReadResult::kOk) return r;
    if (!seen.insert(panel.number).second) return ReadResult::kBadPanel;
    lib->panels.push_back(std::move(panel));
  }
  return ReadResult::kOk;
}

ReadResult Index(const Bytes& b, const Header& h, Library* lib) {
  for (uint32_t i = 0; i < h.indexCount; ++i) {
    size_t at = h.indexAt + size_t{i} * f::kIndexRecordSize;
    IndexEntry entry;
    if (!PlainText(b, b.U32(at), b.U16(at + 4), &entry.text)) return ReadResult::kBadTable;
    // Not checked here: LinksResolve refuses an unknown number, and 0 as well, since PanelAt
    // accepts no panel 0.
    entry.panel = b.U16(at + 6);
    lib->index.push_back(std::move(entry));
  }
  return ReadResult::kOk;
}

// Through a set of the panel numbers: a library of many panels with many
// links and index entries resolves in time in proportion to its size.
bool LinksResolve(const Library& lib) {
  std::unordered_set<uint16_t> numbers;
  for (const Panel& p : lib.panels) numbers.insert(p.number);
  auto resolves = [&](uint16_t panel) { return numbers.count(panel) != 0; };
  for (const Panel& p : lib.panels) {
    for (const Block& block : p.blocks) {
      for (const Span& s : block.spans) {
        if (s.link && !resolves(s.link)) return false;
      }
    }
  }
  return std::all_of(lib.index.begin(), lib.index.end(), [&](const IndexEntry& e) { return resolves(e.panel); });
}

}  // namespace

// Looks only at the header's bytes and tests the table ranges against fileSize, so the tables
// themselves need not be in memory.
ReadResult CheckHeader(const uint8_t* bytes, size_t size, uint64_t fileSize) {
  if (!bytes || size < f::kHeaderSize || fileSize < f::kHeaderSize) return ReadResult::kTooShort;
  Bytes b{bytes, size};
  if (std::memcmp(bytes, f::kMagic, sizeof f::kMagic) != 0) return ReadResult::kBadMagic;
  if (b.U16(4) != f::kVersion || b.U16(6) != f::kHeaderSize) return ReadResult::kBadVersion;
  if (b.U32(8) != fileSize) return ReadResult::kBadSize;
  Header h = HeaderOf(b);
  // Carries a size for Has alone; its data is null and must not be read.
  Bytes whole{nullptr, static_cast<size_t>(std::min<uint64_t>(fileSize, SIZE_MAX))};
  // The product is taken in 64 bits, as a large count times the record size would overflow 32.
  if (!whole.Has(h.panelsAt, uint64_t{h.panelCount} * f::kPanelRecordSize)) return ReadResult::kBadTable;
  if (!whole.Has(h.indexAt, uint64_t{h.indexCount} * f::kIndexRecordSize)) return ReadResult::kBadTable;
  return ReadResult::kOk;
}

// Decodes into a local library and moves it to *out after the last check, so a failure leaves *out
// untouched.
ReadResult ReadLibrary(const uint8_t* bytes, size_t size, Library* out) {
  if (ReadResult r = CheckHeader(bytes, size, size); r != ReadResult::kOk) return r;
  Bytes b{bytes, size};
  Header h = HeaderOf(b);
  Library lib;
  if (ReadResult r = Panels(b, h, &lib); r != ReadResult::kOk) return r;
  if (ReadResult r = Index(b, h, &lib); r != ReadResult::kOk) return r;
  if (!LinksResolve(lib)) return ReadResult::kBadLink;
  *out = std::move(lib);
  return ReadResult::kOk;
}

// Null when no panel has the number. The pointer leads into library.panels and lasts only while
// that vector is unchanged.
const Panel* FindPanel(const Library& library, uint16_t number) {
  for (const Panel& p : library.panels) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

const char* Describe(ReadResult result) {
  switch (result) {
    case ReadResult::kOk:
      return "ok";
    case ReadResult::kTooShort:
      return "too short for a help library";
    case ReadResult::kBadMagic:
      return "not a help library";
    case ReadResult::kBadVersion:
      return "a help library version this program does not know";
    case ReadResult::kBadSize:
      return "truncated or padded";
    case ReadResult::kBadTable:
      return "a table or text outside the file";
    case ReadResult::kBadText:
      return "damaged text";
    case ReadResult::kBadPanel:
      return "a panel number missing, doubled or out of range";
    case ReadResult::kBadLink:
      return "a link to a panel the library lacks";
  }
  return "unknown";
}

}  // namespace help
