// The stored placements brought onto the screen as it is at start-up: a
// hand-edited profile, or one written with a monitor since unplugged, must
// neither make the frame larger than the screen nor leave it out of reach.
#include "settings.h"
#include "startup.h"

static LONG Fit(LONG value, LONG low, LONG high) {
  if (value > high) value = high;
  return value < low ? low : value;
}

// The frame keeps at least its smallest size and its screen; its top edge
// with the whole title bar below it stays on the screen, and across, at
// least the smallest width and one more title bar's height: past the
// buttons at either end, a piece of the title bar to drag it back by.
static void FitFrame(void) {
  LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  LONG cxBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  LONG cyBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
  LONG cyTitle = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  LONG smallest = 2 * cyTitle + 2 * cxBorder;
  framePosition.cx = Fit(framePosition.cx, smallest, cxScreen);
  framePosition.cy = Fit(framePosition.cy, smallest, cyScreen);
  LONG shown = Fit(smallest + cyTitle, 0, framePosition.cx);
  framePosition.x = Fit(framePosition.x, shown - framePosition.cx, cxScreen - shown);
  framePosition.y = Fit(framePosition.y, cyTitle + cyBorder - framePosition.cy, cyScreen - framePosition.cy);
}

// The client lies inside its frame.
static void FitClient(void) {
  windowPosition.cx = Fit(windowPosition.cx, 0, framePosition.cx);
  windowPosition.cy = Fit(windowPosition.cy, 0, framePosition.cy);
  windowPosition.x = Fit(windowPosition.x, 0, framePosition.cx - windowPosition.cx);
  windowPosition.y = Fit(windowPosition.y, 0, framePosition.cy - windowPosition.cy);
}

void FitPlacementsToScreen(void) {
  FitFrame();
  FitClient();
}
