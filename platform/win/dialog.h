// Dialog units, shared by the dialog manager and the controls.
#pragma once
#include "os2.h"

namespace win {

// A template rectangle (dialog units, origin bottom-left) in pels.
RECTL DialogUnitsToPels(LONG x, LONG y, LONG cx, LONG cy);

}  // namespace win
