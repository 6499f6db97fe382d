// The Colors dialog. The left column holds a user button per ColorTable
// entry, painted here in that entry's colour; the right half a 4 x 4 value
// set of the palette. Clicking a button makes it current and selects its
// colour in the value set; selecting a cell stores that palette index into
// the current button's entry and repaints the monitor behind the dialog.
//
// Cell (row, column), both from 1, holds Palette[(row - 1) * 4 + column - 1].
// The value set notifies VN_SELECT from inside VM_SELECTITEM, and that
// notification stores into the current entry: so the current button is
// always changed before its cell is selected, both when the dialog opens
// and when a button is clicked.
#include "colors.h"

#include <string.h>

#include "client.h"
#include "help.h"
#include "lodestat.h"
#include "message.h"
#include "settings.h"
#include "settingsdialog.h"
#include "shell.h"

#define PALETTE_COLUMNS 4
#define PALETTE_SIZE 16
#define LABEL_SIZE 100

typedef struct _COLORBUTTON {
  USHORT id;
  USHORT* entry;  // the ColorTable entry the button edits
} COLORBUTTON;

static const COLORBUTTON colorButtons[] = {
    {COLOR_CPUGRAPH, &ColorTable.cpuGraphColor},
    {COLOR_DIVIDER, &ColorTable.dividerColor},
    {COLOR_TEXT, &ColorTable.textColor},
    {COLOR_DISKUSAGE, &ColorTable.diskUsageColor},
    {COLOR_DISKWARNING, &ColorTable.diskWarningColor},
    {COLOR_DISKFULL, &ColorTable.diskFullColor},
    {COLOR_BACKGROUND, &ColorTable.backgroundColor},
};

// The buttons that start unmarked, in the order they are cleared.
static const USHORT unmarkedAtStart[] = {COLOR_DIVIDER,   COLOR_DISKFULL, COLOR_DISKWARNING,
                                         COLOR_DISKUSAGE, COLOR_TEXT,     COLOR_BACKGROUND};

static COLORTABLE snapshot;
static USHORT currentButton;

static const SETTINGSBUTTONS buttons = {COLOR_OK,  COLOR_CANCEL,     COLOR_SAVE,   &ColorTable,
                                        &snapshot, sizeof(snapshot), "color table"};

static USHORT* EntryOf(USHORT id) {
  for (const COLORBUTTON& button : colorButtons) {
    if (button.id == id) return button.entry;
  }
  return NULL;
}

static MPARAM CellOf(USHORT index) { return MPFROM2SHORT(index / PALETTE_COLUMNS + 1, index % PALETTE_COLUMNS + 1); }

static USHORT IndexOfCell(MRESULT cell) {
  USHORT row = LOUSHORT(LONGFROMMR(cell)), column = HIUSHORT(LONGFROMMR(cell));
  return (USHORT)((row - 1) * PALETTE_COLUMNS + (column - 1));
}

static void MarkButton(HWND hwnd, USHORT id, BOOL on) {
  WinSendDlgItemMsg(hwnd, id, BM_SETHILITE, MPFROMSHORT(on), MPVOID);
  WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(on), MPVOID);
}

ULONG InitColorControls(HWND hwnd) {
  MarkButton(hwnd, COLOR_CPUGRAPH, TRUE);
  for (USHORT id : unmarkedAtStart) MarkButton(hwnd, id, FALSE);
  for (USHORT i = 0; i < PALETTE_SIZE; i++) {
    if (!WinSendDlgItemMsg(hwnd, COLOR_VALUESET, VM_SETITEM, CellOf(i), MPFROMLONG(Palette[i])))
      return MSG_COLOR_SET_FAILED;
  }
  if (!WinSendDlgItemMsg(hwnd, COLOR_VALUESET, VM_SELECTITEM, CellOf(ColorTable.cpuGraphColor), MPVOID))
    return MSG_COLOR_SELECT_FAILED;
  return 0;
}

static void Circle(HPS hps, LONG lControl, LONG radius, LONG color) {
  GpiSetColor(hps, color);
  GpiFullArc(hps, lControl, MAKEFIXED(radius, 0));
}

static BOOL IsCurrent(HWND button) {
  return LONGFROMMR(WinSendMsg(button, BM_QUERYHILITE, MPVOID, MPVOID)) == 1 ||
         LONGFROMMR(WinSendMsg(button, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
}

// The sizes below are pels at 96 dpi, turned into pels at the resolution
// the font was made for, so the look follows the desktop's scale.
static LONG Pels(HPS hps, LONG n) {
  FONTMETRICS metrics;
  memset(&metrics, 0, sizeof metrics);
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  LONG resolution = metrics.sXDeviceRes > 0 ? metrics.sXDeviceRes : 96;
  return (n * resolution + 48) / 96;
}

// A white square of side d at r's bottom-left corner, with a ring 3 pels
// wide in the colour; answers the centre.
static POINTL PaintRing(HPS hps, const RECTL* r, SHORT d, LONG color) {
  POINTL corner = {r->xLeft, r->yBottom}, opposite = {r->xLeft + d, r->yTop};
  GpiSetColor(hps, CLR_WHITE);
  GpiMove(hps, &corner);
  GpiBox(hps, DRO_FILL, &opposite, 0, 0);
  ARCPARAMS circle = {1, 1, 0, 0};
  GpiSetArcParams(hps, &circle);
  POINTL centre = {(r->xLeft + r->xLeft + d) / 2, (r->yBottom + r->yTop) / 2};
  GpiMove(hps, &centre);
  Circle(hps, DRO_OUTLINEFILL, d / 2, color);
  Circle(hps, DRO_FILL, d / 2 - Pels(hps, 3), CLR_WHITE);
  return centre;
}

static void PaintLabel(HWND button, HPS hps, LONG x, LONG y) {
  CHAR label[LABEL_SIZE];
  LONG length = WinQueryWindowText(button, sizeof label, label);
  GpiSetColor(hps, CLR_BLACK);
  GpiSetTextAlignment(hps, TA_LEFT, TA_HALF);
  POINTL at = {x, y};
  GpiMove(hps, &at);
  GpiCharStringPos(hps, NULL, 0, length, label, NULL);
}

// A white colour would not show as a disc: its current button shows a
// black circle instead.
void PaintColorButton(HWND button, HPS hps, LONG color) {
  RECTL r;
  WinQueryWindowRect(button, &r);
  LONG inset = Pels(hps, 3);
  r.xLeft += inset, r.yBottom += inset, r.xRight -= inset, r.yTop -= inset;
  SHORT d = (SHORT)(r.yTop - r.yBottom);
  POINTL centre = PaintRing(hps, &r, d, color);
  if (IsCurrent(button) && color == CLR_WHITE)
    for (LONG k = 0; k < Pels(hps, 1); k++) Circle(hps, DRO_OUTLINE, d / 2 - Pels(hps, 4) - k, CLR_BLACK);
  if (IsCurrent(button) && color != CLR_WHITE) Circle(hps, DRO_FILL, d / 2 - Pels(hps, 4), color);
  PaintLabel(button, hps, r.xLeft + d + Pels(hps, 2), centre.y);
}

static MRESULT ButtonNotice(HWND hwnd, USHORT id, USHORT code, MPARAM mp2) {
  USHORT index = *EntryOf(id);
  if (code == BN_PAINT) {
    const USERBUTTON* paint = (const USERBUTTON*)PVOIDFROMMP(mp2);
    PaintColorButton(paint->hwnd, paint->hps, Palette[index]);
    return 0;
  }
  MarkButton(hwnd, currentButton, FALSE);
  currentButton = id;
  MarkButton(hwnd, currentButton, TRUE);
  WinSendDlgItemMsg(hwnd, COLOR_VALUESET, VM_SELECTITEM, CellOf(index), MPVOID);
  return 0;
}

static MRESULT CellNotice(HWND hwnd, USHORT code) {
  if (code != VN_SELECT && code != VN_ENTER) return 0;
  *EntryOf(currentButton) = IndexOfCell(WinSendDlgItemMsg(hwnd, COLOR_VALUESET, VM_QUERYSELECTEDITEM, MPVOID, MPVOID));
  // Checked before highlighted: the button repaints in its new colour.
  WinSendDlgItemMsg(hwnd, currentButton, BM_SETCHECK, MPFROMSHORT(TRUE), MPVOID);
  WinSendDlgItemMsg(hwnd, currentButton, BM_SETHILITE, MPFROMSHORT(TRUE), MPVOID);
  redrawDisks = 1;
  redrawAll = 1;
  InvalidateClient();
  return 0;
}

static void InitDialog(HWND hwnd) {
  memcpy(&snapshot, &ColorTable, sizeof(snapshot));
  currentButton = COLOR_CPUGRAPH;
  ULONG failed = InitColorControls(hwnd);
  if (failed != 0) ShowMessage(anchorBlock, HWND_DESKTOP, failed, FALSE, MB_OK | MB_ERROR, TRUE);
}

MRESULT ColorsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  USHORT id = SHORT1FROMMP(mp1);
  switch (msg) {
    case WM_INITDLG:
      InitDialog(hwnd);
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      if (EntryOf(id) != NULL) return ButtonNotice(hwnd, id, SHORT2FROMMP(mp1), mp2);
      if (id == COLOR_VALUESET) return CellNotice(hwnd, SHORT2FROMMP(mp1));
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    case WM_COMMAND:
      return SettingsCommand(hwnd, mp1, &buttons);
    case WM_HELP:
      DisplayHelpPanel(PANEL_COLORS);
      return 0;
    case WM_DESTROY:
      return SettingsDestroyed(hwnd, mp1, mp2, &buttons);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
