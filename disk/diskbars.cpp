// The disk pane: one bar per shown drive, filled to its used share in the
// usage, warning or full colour, its letter on top, markers at fixed shares.
// Three passes over the shown drives (layout, bars, letters), then the
// pane-wide markers. The whole pane is painted from scratch on every call.
#include "diskbars.h"

#include "drives.h"
#include "settings.h"

BARLAYOUT barLayout[DRIVE_COUNT];

static ULONG Divisor(ULONGLONG value) { return value == 0 ? 1 : (ULONG)value; }
static ULONGLONG Divisor64(ULONGLONG value) { return value == 0 ? 1 : value; }
static ULONG Extent(LONG low, LONG high) { return high > low ? (ULONG)(high - low) : 0; }
// Indexes come from the profile; one out of range must not read past the palette.
static LONG PaletteColor(USHORT index) { return Palette[index & 15]; }

ULONG BarMargin(ULONG crossExtent) { return (crossExtent / Divisor(shownCount)) >> 3; }

static ULONG EvenSlot(ULONG crossExtent) {
  ULONG slot = crossExtent / Divisor(shownCount);
  return slot == 0 ? 1 : slot;
}

// A drive that fails now keeps its size but is left out of the total, so its
// share can exceed the pane; it is held to the pane so the cursor stays sane.
ULONG BarPitch(ULONG drive, ULONG crossExtent) {
  if (DiskDisplayOptions.widthBySize != 1) return EvenSlot(crossExtent);
  ULONGLONG pitch = sizeKiB[drive] * crossExtent / Divisor64(totalSizeKiB);
  if (pitch > crossExtent) pitch = crossExtent;
  return pitch == 0 ? 1 : (ULONG)pitch;
}

// 921/1024 for an even bar and 102/1024 for a sized bar's gap: the two shares
// do not add up to one, as the chart always drew them.
static ULONG BarWidth(ULONG pitch, ULONG crossExtent) {
  if (DiskDisplayOptions.widthBySize == 1) {
    ULONG gap = (ULONG)(((ULONGLONG)(crossExtent / Divisor(shownCount)) * 102) >> 10);
    return gap < pitch ? pitch - gap : 2;
  }
  return pitch == 1 ? 2 : (ULONG)(((ULONGLONG)pitch * 921) >> 10);
}

static ULONG BarLength(ULONG drive, ULONG lengthExtent) {
  if (DiskDisplayOptions.lengthBySize != 1) return lengthExtent - (lengthExtent ? 1 : 0);
  ULONGLONG length = sizeKiB[drive] * lengthExtent / Divisor64(maxSizeKiB);
  return length > lengthExtent ? lengthExtent : (ULONG)length;
}

// Letters wider than their bar are staggered along consecutive bars so they do
// not run into each other; once one would leave the pane it is dropped and
// the staggering starts over.
static void PlaceLetter(BARLAYOUT* bar, const BARPANE* pane, ULONG* runningOffset) {
  ULONG needed = 3 * pane->charAlong;
  bar->letterShown = 1;
  bar->letterOffset = *runningOffset;
  if (needed > pane->lengthExtent ||
      (pane->charAcross > bar->barWidth && needed + *runningOffset > pane->lengthExtent)) {
    bar->letterShown = 0;
    *runningOffset = 0;
  } else if (pane->charAcross > bar->barWidth) {
    *runningOffset += pane->charAlong + pane->charAlong / 2;
  }
}

void LayOutDiskBars(const BARPANE* pane) {
  ULONG runningOffset = 0;
  for (ULONG drive = 0; drive < DRIVE_COUNT; drive++) {
    if (!IsDriveShown(drive)) continue;
    BARLAYOUT* bar = &barLayout[drive];
    bar->pitch = BarPitch(drive, pane->crossExtent);
    bar->barWidth = BarWidth(bar->pitch, pane->crossExtent);
    bar->barLength = BarLength(drive, pane->lengthExtent);
    PlaceLetter(bar, pane, &runningOffset);
  }
}

// Strictly above a level takes its colour; the full level is tested first.
static LONG BarColor(ULONG drive) {
  if (driveOk[drive] == 0) return PaletteColor(ColorTable.dividerColor);
  if (usedFraction[drive] > DiskDisplayOptions.fullLevel) return PaletteColor(ColorTable.diskFullColor);
  if (usedFraction[drive] > DiskDisplayOptions.warningLevel) return PaletteColor(ColorTable.diskWarningColor);
  return PaletteColor(ColorTable.diskUsageColor);
}

static void Box(HPS hps, LONG control, LONG x0, LONG y0, LONG x1, LONG y1) {
  POINTL from = {x0, y0};
  POINTL to = {x1, y1};
  GpiMove(hps, &from);
  GpiBox(hps, control, &to, 0, 0);
}

static void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1) {
  POINTL from = {x0, y0};
  POINTL to = {x1, y1};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

// A box from the cursor, `across` pels thick and `along` pels long; bars grow
// up from the bottom edge or right from the left edge.
static void BarBox(HPS hps, const BARPANE* pane, POINTL cursor, LONG control, LONG across, LONG along) {
  if (pane->vertical)
    Box(hps, control, cursor.x, cursor.y, cursor.x + across, cursor.y + along);
  else
    Box(hps, control, cursor.x, cursor.y, cursor.x + along, cursor.y - across);
}

// With lengths by size each bar has its outline and its own markers.
static void DrawBarFrame(HPS hps, const BARPANE* pane, const BARLAYOUT* bar, POINTL cursor) {
  GpiSetColor(hps, PaletteColor(ColorTable.dividerColor));
  BarBox(hps, pane, cursor, DRO_OUTLINE, bar->barWidth, bar->barLength);
  for (ULONG k = 0; k < 8; k++) {
    if (DiskDisplayOptions.diskMarkers[k] == 0) continue;
    LONG distance = (LONG)((markerPositions[k] * (ULONGLONG)bar->barLength) >> 10);
    if (pane->vertical)
      Line(hps, cursor.x, pane->start.y + distance, cursor.x + bar->barWidth, pane->start.y + distance);
    else
      Line(hps, pane->start.x + distance, cursor.y, pane->start.x + distance, cursor.y - bar->barWidth);
  }
}

static void Advance(const BARPANE* pane, POINTL* cursor, ULONG pitch) {
  if (pane->vertical)
    cursor->x += (LONG)pitch;
  else
    cursor->y -= (LONG)pitch;
}

static void DrawBars(HPS hps, const BARPANE* pane) {
  POINTL cursor = pane->start;
  for (ULONG drive = 0; drive < DRIVE_COUNT; drive++) {
    if (!IsDriveShown(drive)) continue;
    const BARLAYOUT* bar = &barLayout[drive];
    LONG filled = (LONG)((bar->barLength * (ULONGLONG)usedFraction[drive]) >> 16);
    GpiSetColor(hps, BarColor(drive));
    BarBox(hps, pane, cursor, DRO_FILL, bar->barWidth, filled);
    if (DiskDisplayOptions.lengthBySize == 1) DrawBarFrame(hps, pane, bar, cursor);
    Advance(pane, &cursor, bar->pitch);
  }
}

// Vertical letters are centred on their bar (overhanging a narrow one on both
// sides) with the baseline an em above the base; horizontal letters sit one
// character width in from the base, centred across the bar.
static void DrawLetters(HPS hps, const BARPANE* pane) {
  POINTL cursor = pane->start;
  GpiSetColor(hps, PaletteColor(ColorTable.textColor));
  for (ULONG drive = 0; drive < DRIVE_COUNT; drive++) {
    if (!IsDriveShown(drive)) continue;
    const BARLAYOUT* bar = &barLayout[drive];
    if (bar->letterShown == 1) {
      CHAR letter = (CHAR)('A' + drive);
      POINTL at;
      if (pane->vertical) {
        at.x = cursor.x + (((LONG)bar->barWidth - (LONG)pane->charAcross) >> 1);
        at.y = cursor.y + (LONG)(pane->charAlong + bar->letterOffset);
      } else {
        at.x = cursor.x + (LONG)(pane->charAlong + bar->letterOffset);
        at.y = cursor.y - (LONG)((bar->barWidth + pane->charAcross) / 2);
      }
      GpiCharStringAt(hps, &at, 1, &letter);
    }
    Advance(pane, &cursor, bar->pitch);
  }
}

// Lines across the whole pane, drawn last so they cross the letters.
static void DrawPaneMarkers(HPS hps, const BARPANE* pane, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
  GpiSetColor(hps, PaletteColor(ColorTable.dividerColor));
  for (ULONG k = 0; k < 8; k++) {
    if (DiskDisplayOptions.diskMarkers[k] == 0) continue;
    LONG distance = (LONG)((pane->lengthExtent * (ULONGLONG)markerPositions[k]) >> 10);
    if (pane->vertical)
      Line(hps, xLeft, yBottom + distance, xRight, yBottom + distance);
    else
      Line(hps, xLeft + distance, yBottom, xLeft + distance, yTop);
  }
}

static void MeasurePane(HPS hps, BARPANE* pane, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
  FONTMETRICS metrics = {};
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  pane->vertical = DiskDisplayOptions.vertical == 1;
  ULONG width = Extent(xLeft, xRight);
  ULONG height = Extent(yBottom, yTop);
  ULONG charWidth = metrics.lAveCharWidth > 0 ? (ULONG)metrics.lAveCharWidth : 0;
  ULONG charHeight = metrics.lEmHeight > 0 ? (ULONG)metrics.lEmHeight : 0;
  pane->crossExtent = pane->vertical ? width : height;
  pane->lengthExtent = pane->vertical ? height : width;
  pane->charAcross = pane->vertical ? charWidth : charHeight;
  pane->charAlong = pane->vertical ? charHeight : charWidth;
  ULONG margin = BarMargin(pane->crossExtent);
  pane->start.x = pane->vertical ? xLeft + (LONG)margin : xLeft;
  pane->start.y = pane->vertical ? yBottom : yTop - (LONG)margin;
}

LONG DrawDiskBars(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
  BARPANE pane;
  MeasurePane(hps, &pane, xLeft, yBottom, xRight, yTop);
  LayOutDiskBars(&pane);
  GpiSetColor(hps, PaletteColor(ColorTable.backgroundColor));
  Box(hps, DRO_FILL, xLeft, yBottom, xRight, yTop);
  DrawBars(hps, &pane);
  DrawLetters(hps, &pane);
  if (DiskDisplayOptions.lengthBySize != 1) DrawPaneMarkers(hps, &pane, xLeft, yBottom, xRight, yTop);
  return 0;
}
