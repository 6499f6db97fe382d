// Tooltips over the monitor: the pointer resting half a second on a disk bar
// or on the CPU graph shows that drive's or that sample's figures.
#pragma once
#include <os2.h>

#define TIP_TIMER_ID 5

void RegisterTooltipClass(void);
// The pointer moved over the client, away from the divider, to (x, y).
void TooltipPointerMoved(LONG x, LONG y);
// A click, a key or a divider drag: the tooltip goes until the next move.
void HideTooltip(void);
// WM_TIMER for TIP_TIMER_ID on the client.
void TooltipTimer(void);
