// The help library in memory, and its reader. The reader trusts nothing in
// the file: every count, offset, length, code and link is checked against
// the bytes given, and a library that fails any check is refused whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace help {

struct Span {
  std::string text;  // UTF-8
  bool emphasis = false;
  uint16_t link = 0;  // target panel; 0 for plain text
};

struct Block {
  uint8_t kind = 0;  // format::BlockKind
  std::vector<Span> spans;
};

struct Panel {
  uint16_t number = 0;
  uint8_t level = 1;  // depth in the contents
  std::string title;
  std::vector<Block> blocks;
};

struct IndexEntry {
  std::string text;
  uint16_t panel = 0;
};

struct Library {
  std::vector<Panel> panels;  // contents order
  std::vector<IndexEntry> index;
};

enum class ReadResult {
  kOk,
  kTooShort,  // smaller than the header
  kBadMagic,
  kBadVersion,  // a version this reader does not know
  kBadSize,     // the stored size is not the file's (truncated or padded)
  kBadTable,    // a table, offset or length outside the file
  kBadText,     // a byte or code that is not allowed, an unclosed link
  kBadPanel,    // a panel number 0 or given twice, a level out of range
  kBadLink,     // a link or index entry to a panel the library lacks
};

// The header alone: all a caller needs to know the file is one this reader
// takes. fileSize is the size of the whole file; the header's bytes are
// the first `size` of it.
ReadResult CheckHeader(const uint8_t* bytes, size_t size, uint64_t fileSize);
// The whole library; `out` is filled only when the result is kOk.
ReadResult ReadLibrary(const uint8_t* bytes, size_t size, Library* out);

const Panel* FindPanel(const Library& library, uint16_t number);
const char* Describe(ReadResult result);

}  // namespace help
