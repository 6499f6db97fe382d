// The tooltip: a window of its own above the monitor, drawn in the monitor's
// colours and the system font. After each move of the pointer over the
// client a half-second timer runs; when it ends with the pointer still in the
// same place, the figures under it open beside the pointer. While open, the
// same timer watches the pointer: gone elsewhere (off the client too) closes
// the tooltip, and the figures follow the graph as it scrolls. The window is
// not a frame, so the platform never gives it the keyboard; it does not open
// where a dialog or any other window of the program would lie under it.
#include "tooltip.h"

#include <cstring>

#include "client.h"
#include "drivestatus.h"
#include "drivetip.h"
#include "drives.h"
#include "sampletip.h"
#include "settings.h"
#include "shell.h"

#define TIP_CLASS "LodestatTip"
#define REST_MS 500
#define WATCH_MS 250

typedef struct _TIPTEXT {
  CHAR lines[2][TIP_LINE_SIZE];
} TIPTEXT;

static HWND tipWindow;
static ULONG tipShown;
static ULONG restPending;
static POINTL restPoint;  // screen
static TIPTEXT shownText;

static LONG PaletteColor(USHORT index) { return Palette[index & 15]; }

static BOOL SameText(const TIPTEXT* a, const TIPTEXT* b) { return std::memcmp(a, b, sizeof *a) == 0; }

// The figures under a client point; FALSE where there are none.
static BOOL TextAt(LONG x, LONG y, TIPTEXT* text) {
  std::memset(text, 0, sizeof *text);
  if (sizePercent != LOADUNIT_FULL && y >= cpuPane.yBottom && y < cpuPane.yTop && x >= cpuPane.xLeft &&
      x < cpuPane.xRight) {
    BuildSampleTip(SampleUnderColumn(cpuPane.xLeft, cpuPane.xRight, x), text->lines[0], text->lines[1]);
    return TRUE;
  }
  if (shownCount == 0 || sizePercent == 0 || y > diskPane.yTop) return FALSE;
  LONG drive = DriveAtPoint(diskPane.xLeft, diskPane.yBottom, diskPane.xRight, diskPane.yTop, x, y);
  if (drive < 0) return FALSE;
  BuildDriveTip((ULONG)drive, text->lines[0], text->lines[1]);
  return TRUE;
}

static void Metrics(HPS hps, FONTMETRICS* metrics) {
  std::memset(metrics, 0, sizeof *metrics);
  GpiQueryFontMetrics(hps, sizeof *metrics, metrics);
}

// The frame is as wide as a window border, so it follows the desktop's scale.
static LONG Border(void) { return WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER); }
static LONG PadX(const FONTMETRICS* m) { return m->lAveCharWidth / 2 + Border(); }
static LONG PadY(const FONTMETRICS* m) { return m->lEmHeight / 6 + Border(); }

static LONG TextWidth(HPS hps, PCSZ line) {
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps, (LONG)std::strlen(line), (PCH)line, TXTBOX_COUNT, box)) return 0;
  return box[TXTBOX_CONCAT].x;
}

static SIZEL TipSize(const TIPTEXT* text) {
  HPS hps = WinGetPS(tipWindow);
  FONTMETRICS m;
  Metrics(hps, &m);
  LONG width = 0;
  for (int i = 0; i < 2; i++) {
    LONG w = TextWidth(hps, text->lines[i]);
    if (w > width) width = w;
  }
  WinReleasePS(hps);
  SIZEL size = {width + 2 * (PadX(&m) + Border()), 2 * (m.lMaxBaselineExt + PadY(&m) + Border())};
  return size;
}

static void PaintTip(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  LONG b = Border();
  POINTL corner = {0, 0}, far = {r.xRight - 1, r.yTop - 1};
  POINTL inner = {b, b}, innerFar = {r.xRight - 1 - b, r.yTop - 1 - b};
  GpiSetColor(hps, PaletteColor(ColorTable.dividerColor));
  GpiMove(hps, &corner);
  GpiBox(hps, DRO_FILL, &far, 0, 0);
  GpiSetColor(hps, PaletteColor(ColorTable.backgroundColor));
  GpiMove(hps, &inner);
  GpiBox(hps, DRO_FILL, &innerFar, 0, 0);
  FONTMETRICS m;
  Metrics(hps, &m);
  GpiSetColor(hps, PaletteColor(ColorTable.textColor));
  for (int i = 0; i < 2; i++) {
    POINTL at = {b + PadX(&m), r.yTop - b - PadY(&m) - m.lMaxAscender - i * m.lMaxBaselineExt};
    GpiCharStringAt(hps, &at, (LONG)std::strlen(shownText.lines[i]), shownText.lines[i]);
  }
  WinEndPaint(hps);
}

static void ShowTip(POINTL pointer, const TIPTEXT* text);

static MRESULT EXPENTRY TipWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
      PaintTip(hwnd);
      return 0;
    case WM_DESTROY:  // with the session's windows: the next one makes its own
      if (hwnd == tipWindow) tipWindow = NULLHANDLE, tipShown = 0;
      break;
    case WM_SYSVALUECHANGED:
      // A new system font size: the open tooltip is measured and placed again.
      if (tipShown) {
        TIPTEXT text = shownText;
        ShowTip(restPoint, &text);
      }
      return 0;
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      HideTooltip();
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void RegisterTooltipClass(void) { WinRegisterClass(anchorBlock, TIP_CLASS, TipWndProc, CS_SAVEBITS, 0); }

static BOOL Overlaps(const RECTL* a, const RECTL* b) {
  return a->xLeft < b->xRight && b->xLeft < a->xRight && a->yBottom < b->yTop && b->yBottom < a->yTop;
}

// Another shown window of the program where the tooltip would lie.
static BOOL WouldCoverWindow(const RECTL* tip) {
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w != NULLHANDLE; w = WinQueryWindow(w, QW_NEXT)) {
    if (w == tipWindow || w == frameWindow || !WinIsWindowVisible(w)) continue;
    SWP pos;
    WinQueryWindowPos(w, &pos);
    RECTL other = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    if (Overlaps(tip, &other)) return TRUE;
  }
  return FALSE;
}

// Below and to the right of the pointer's picture; above it where the
// screen ends below; always whole on the screen.
static RECTL PlaceTip(POINTL pointer, SIZEL size) {
  LONG screenW = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG screenH = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  LONG below = WinQuerySysValue(HWND_DESKTOP, SV_CYPOINTER) * 5 / 8;
  LONG x = pointer.x + below / 2, y = pointer.y - below - size.cy;
  if (y < 0) y = pointer.y + below / 2;
  if (x + size.cx > screenW) x = screenW - size.cx;
  if (y + size.cy > screenH) y = screenH - size.cy;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  RECTL r = {x, y, x + size.cx, y + size.cy};
  return r;
}

static void ShowTip(POINTL pointer, const TIPTEXT* text) {
  if (tipWindow == NULLHANDLE)
    tipWindow = WinCreateWindow(HWND_DESKTOP, TIP_CLASS, "", 0, 0, 0, 0, 0, clientWindow, HWND_TOP, 0, NULL, NULL);
  if (tipWindow == NULLHANDLE) return;
  SIZEL size = TipSize(text);
  RECTL r = PlaceTip(pointer, size);
  if (WouldCoverWindow(&r)) {
    if (tipShown) WinShowWindow(tipWindow, FALSE);
    tipShown = 0;
    return;
  }
  shownText = *text;
  WinSetWindowPos(tipWindow, HWND_TOP, r.xLeft, r.yBottom, size.cx, size.cy,
                  SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
  WinInvalidateRegion(tipWindow, NULLHANDLE, FALSE);
  tipShown = 1;
}

static BOOL PointerStillAtRest(POINTL* client) {
  POINTL p;
  WinQueryPointerPos(HWND_DESKTOP, &p);
  if (p.x != restPoint.x || p.y != restPoint.y) return FALSE;
  if (WinWindowFromPoint(HWND_DESKTOP, &p, TRUE) != clientWindow) return FALSE;
  *client = p;
  WinMapWindowPoints(HWND_DESKTOP, clientWindow, client, 1);
  return TRUE;
}

void HideTooltip(void) {
  WinStopTimer(anchorBlock, clientWindow, TIP_TIMER_ID);
  restPending = 0;
  if (!tipShown) return;
  tipShown = 0;
  WinShowWindow(tipWindow, FALSE);
}

void TooltipPointerMoved(LONG x, LONG y) {
  POINTL p = {x, y};
  WinMapWindowPoints(clientWindow, HWND_DESKTOP, &p, 1);
  // The platform repeats a move where the pointer stands when windows change.
  if ((tipShown || restPending) && p.x == restPoint.x && p.y == restPoint.y) return;
  HideTooltip();
  restPoint = p;
  restPending = 1;
  WinStartTimer(anchorBlock, clientWindow, TIP_TIMER_ID, REST_MS);
}

void TooltipTimer(void) {
  POINTL client;
  TIPTEXT text;
  if (!PointerStillAtRest(&client) || !TextAt(client.x, client.y, &text)) {
    HideTooltip();
    return;
  }
  restPending = 0;
  if (!tipShown || !SameText(&text, &shownText)) ShowTip(restPoint, &text);
  if (tipShown)
    WinStartTimer(anchorBlock, clientWindow, TIP_TIMER_ID, WATCH_MS);
  else
    WinStopTimer(anchorBlock, clientWindow, TIP_TIMER_ID);
}
