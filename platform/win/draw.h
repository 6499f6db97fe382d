// Drawing helpers of the platform's own windows, over the Gpi calls: the
// classic pale gray 3D look of frames, menus, buttons and boxes.
#pragma once
#include <string>

#include "os2.h"

namespace win {

// Right and top edges exclusive, as everywhere in the window API.
void Fill(HPS hps, RECTL r, LONG color);
void HLine(HPS hps, LONG x0, LONG x1, LONG y, LONG color);  // both ends drawn
void VLine(HPS hps, LONG x, LONG y0, LONG y1, LONG color);
// A 2-pel bevel inside r: raised (light top-left) or sunken.
void Bevel(HPS hps, RECTL r, bool raised);
// A 1-pel frame of one colour inside r.
void Outline(HPS hps, RECTL r, LONG color);
// The dotted focus rectangle: every other pel of a 1-pel frame inside r.
void FocusRect(HPS hps, RECTL r, LONG color);
// A filled arrow head pointing up or down, centred in r.
void ArrowHead(HPS hps, RECTL r, bool up, LONG color);
// A bevelled pale gray button with an arrow head, sunk while pressed.
void ArrowButton(HPS hps, RECTL r, bool up, bool pressed, bool enabled);
// Every other pel of r in one colour: the grayed look of a disabled picture.
void Halftone(HPS hps, RECTL r, LONG color);
// Filled circle centred on (x, y).
void Disc(HPS hps, LONG x, LONG y, LONG radius, LONG color);
// One line of text with '~' mnemonics, in r with DT_ alignment flags.
void Text(HPS hps, const std::string& text, RECTL r, LONG color, ULONG align);
LONG TextWidthOf(const std::string& text);  // '~' not counted
LONG DrawTextLine(HPS hps, const char* text, LONG cch, RECTL* r, LONG fore, LONG back, ULONG fl);
// The mnemonic letter of a "~" text in lower case, or 0.
char MnemonicOf(const std::string& text);

}  // namespace win
