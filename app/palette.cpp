// The fixed palette and the LoadUnit percent conversions shared by the
// renderers and the display dialogs.
#include "settings.h"

const LONG Palette[16] = {
    CLR_BLACK, CLR_DARKGRAY, CLR_BLUE,     CLR_CYAN,     CLR_GREEN,     CLR_YELLOW, CLR_RED,     CLR_PINK,
    CLR_WHITE, CLR_PALEGRAY, CLR_DARKBLUE, CLR_DARKCYAN, CLR_DARKGREEN, CLR_BROWN,  CLR_DARKRED, CLR_DARKPINK,
};

ULONG PercentToLoadUnit(ULONG percent) { return ((percent * 512u) / 100u) << 7; }

ULONG LoadUnitToPercent(ULONG loadUnit) { return ((((loadUnit - 1u) >> 7) * 100u) >> 9) + 1u; }
