// The help library file: any bytes are refused or taken without harm, and a
// library taken whole has its header taken too, and every link and index
// entry leads to a panel it holds.
#include <cstdint>

#include "check.h"
#include "help/library.h"

namespace {

bool Holds(const help::Library& library, uint16_t panel) { return help::FindPanel(library, panel) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  help::ReadResult header = help::CheckHeader(data, size, size);
  help::Library library;
  help::ReadResult result = help::ReadLibrary(data, size, &library);
  FUZZ_CHECK(help::Describe(result) != nullptr);
  if (result != help::ReadResult::kOk) return 0;
  FUZZ_CHECK(header == help::ReadResult::kOk);
  for (const help::Panel& panel : library.panels) {
    FUZZ_CHECK(Holds(library, panel.number));
    for (const help::Block& block : panel.blocks)
      for (const help::Span& span : block.spans) FUZZ_CHECK(span.link == 0 || Holds(library, span.link));
  }
  for (const help::IndexEntry& entry : library.index) FUZZ_CHECK(Holds(library, entry.panel));
  return 0;
}
