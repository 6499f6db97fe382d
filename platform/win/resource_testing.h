// Test hook of the resource loader: load from a table of the test's own
// (damaged blobs, compiled fixtures) instead of the program's.
#pragma once
#include <cstdint>

#include "resource.h"

namespace res::testing {

// Null restores the program's table.
void UseTable(const ResourceEntry* entries, uint32_t count);

}  // namespace res::testing
