// The Colors dialog: the seven colours of the monitor, each picked from the
// 16 palette colours and shown on the monitor at once.
#pragma once
#include <os2.h>

MRESULT ColorsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Fills the value set with the palette and selects the CPU graph's colour:
// 0, or the message to report (a cell that would not take its colour, or
// the first cell that would not be selected).
ULONG InitColorControls(HWND hwnd);
// The whole look of a colour button: a ring in the colour at the left, a
// solid disc inside it while the button is current, then the label.
void PaintColorButton(HWND button, HPS hps, LONG color);
