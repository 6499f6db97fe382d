// The help compiler: markup text in, help library bytes out. See README.md
// for the markup. Every fault is reported as "name:line: text" and any
// fault refuses the whole library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "library.h"

namespace hc {

struct Diagnostics {
  std::vector<std::string> errors;
  void Error(const std::string& where, int line, const std::string& text);
};

// A panel number that something outside the source names.
struct Need {
  uint16_t panel;
  std::string where;  // "file:line"
};

// Markup into panels and index entries; false on any error.
bool ParseMarkup(const std::string& source, const std::string& name, help::Library* library, Diagnostics* diag);
// Doubled numbers, links and index entries without a panel, needs without one.
bool CheckLibrary(const help::Library& library, const std::vector<Need>& needs, const std::string& name,
                  Diagnostics* diag);
// The panel numbers a C header (#define PANEL_x n) or a preprocessed
// resource script (HELPITEM window, subtable, panel; HELPSUBITEM id, panel) names.
std::vector<Need> NeedsOf(const std::string& text, const std::string& name);

std::vector<uint8_t> EncodeLibrary(const help::Library& library);
// A C++ source that defines `const unsigned char symbol[]` and `symbol_size`.
std::string CppSource(const std::vector<uint8_t>& bytes, const std::string& symbol);

// Parse, check and encode in one call.
bool CompileHelp(const std::string& source, const std::string& name, const std::vector<Need>& needs,
                 std::vector<uint8_t>* out, Diagnostics* diag);

}  // namespace hc
