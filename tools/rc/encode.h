// Turns the parsed script into the compiled blobs of resource_format.h.
#pragma once
#include <cstdint>
#include <vector>

#include "script.h"

namespace rc {

struct Blob {
  uint32_t type, id;
  std::vector<uint8_t> bytes;
};

// In a stable order: by type, then by id.
std::vector<Blob> Encode(const Script& script);

}  // namespace rc
