// Internal: the processor count for the system values.
#pragma once
#include <os2.h>

namespace dos {
ULONG UsableProcessors();
}
