// The whole API of the platform, as the program sees it.
#pragma once
#include "os2def.h"
#include "bsedos.h"
#include "pmwin.h"
#include "pmgpi.h"
#include "pmshl.h"
#include "pmhelp.h"
