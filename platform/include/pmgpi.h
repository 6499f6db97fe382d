// Graphics: device contexts, presentation spaces, bitmaps, bit-block
// transfer, colours, lines, boxes, arcs, text and font metrics.
// Every drawing call is pixel-exact and clipped to its target.
// What this implementation offers and leaves out:
// - Device contexts: OD_MEMORY on the "DISPLAY" driver only. Presentation
//   spaces work in pels (PU_PELS or PU_ARBITRARY), one per context.
// - Bitmaps keep 32-bit pels whatever cBitCount asks (1, 4, 8, 16, 24, 32),
//   so colour indexes come back exactly; CBM_INIT reads 1, 4, 8, 24 and 32
//   bits per pel. A selected bitmap cannot be deleted or selected elsewhere.
// - GpiBitBlt: three points, or four of equal source and target size (no
//   stretching); ROP_SRCCOPY, ROP_SRCPAINT, ROP_SRCAND, ROP_SRCINVERT,
//   ROP_PATCOPY, ROP_ZERO and ROP_ONE; flOptions is ignored.
// - Colours are the CLR_* indexes (no logical colour tables). GpiBox ignores
//   corner rounding. GpiFullArc widens the ideal curve by half a pel.
// - Text: one system font; bytes are code page 437; TA_LEFT, TA_CENTER,
//   TA_RIGHT and TA_BASE, TA_HALF, TA_BOTTOM, TA_TOP; the current position
//   moves to the end of the string on the reference row.
// - WinDrawBitmap copies pels as they are (clrFore and clrBack are unused);
//   DBM_STRETCH scales by nearest pel.
#pragma once
#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GPI_ERROR 0
#define GPI_OK 1
#define GPI_ALTERROR (-1)
#define HBM_ERROR ((HBITMAP)-1)

// Colour indexes, with their classic RGB values on screen.
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

// Device contexts.
#define OD_QUEUED 2
#define OD_DIRECT 5
#define OD_INFO 6
#define OD_METAFILE 7
#define OD_MEMORY 8
typedef PSZ* PDEVOPENDATA;
typedef struct _DEVOPENSTRUC {
  PSZ pszLogAddress;
  PSZ pszDriverName;
  PVOID pdriv;
  PSZ pszDataType;
  PSZ pszComment;
  PSZ pszQueueProcName;
  PSZ pszQueueProcParams;
  PSZ pszSpoolerParams;
  PSZ pszNetworkParams;
} DEVOPENSTRUC, *PDEVOPENSTRUC;
HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
HMODULE DevCloseDC(HDC hdc);

// Presentation spaces.
#define PU_ARBITRARY 0x0004
#define PU_PELS 0x0008
#define GPIF_DEFAULT 0
#define GPIT_NORMAL 0x0000
#define GPIT_MICRO 0x1000
#define GPIA_NOASSOC 0x0000
#define GPIA_ASSOC 0x4000
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiErase(HPS hps);

// Bitmaps.
typedef struct _BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;
typedef struct _RGB2 {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
} RGB2;
typedef struct _BITMAPINFO2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
  RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;
#define CBM_INIT 0x0004
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable);
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);  // answers the bitmap it replaces
BOOL GpiDeleteBitmap(HBITMAP hbm);
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG width, LONG height);
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore, LONG clrBack, ULONG fl);
#define DBM_NORMAL 0x0000
#define DBM_STRETCH 0x0004

// Bit-block transfer. With three points: target lower-left, target
// upper-right (exclusive), source lower-left.
#define ROP_SRCCOPY 0x00CC
#define ROP_SRCPAINT 0x00EE
#define ROP_SRCAND 0x0088
#define ROP_SRCINVERT 0x0066
#define ROP_PATCOPY 0x00F0
#define ROP_ZERO 0x0000
#define ROP_ONE 0x00FF
#define BBO_OR 0
#define BBO_AND 1
#define BBO_IGNORE 2
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);

// Colours and drawing.
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);  // both end points drawn
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint);
LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint);  // colour index, or CLR_NOINDEX
#define CLR_NOINDEX (-254)
#define DRO_FILL 1
#define DRO_OUTLINE 2
#define DRO_OUTLINEFILL 3
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);  // both corners included
typedef struct _ARCPARAMS {
  LONG lP;
  LONG lQ;
  LONG lR;
  LONG lS;
} ARCPARAMS, *PARCPARAMS;
BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* parcpArcParams);
LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier);  // centred on the current position

// Text.
#define TA_NORMAL_HORIZ 1
#define TA_LEFT 2
#define TA_CENTER 3
#define TA_RIGHT 4
#define TA_STANDARD_HORIZ 5
#define TA_NORMAL_VERT 1
#define TA_TOP 2
#define TA_HALF 3
#define TA_BASE 4
#define TA_BOTTOM 5
#define TA_STANDARD_VERT 6
BOOL GpiSetTextAlignment(HPS hps, LONG lHoriz, LONG lVert);
LONG GpiCharString(HPS hps, LONG lCount, PCH pchString);
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString);
#define CHS_OPAQUE 0x0001
#define CHS_VECTOR 0x0002
#define CHS_CLIP 0x0008
LONG GpiCharStringPos(HPS hps, PRECTL prclRect, ULONG flOptions, LONG lCount, PCH pchString, PLONG alAdx);
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCH pchString, LONG lCount2, PPOINTL aptlPoints);

#pragma pack(push, 2)
typedef struct _PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
  BYTE fbPassedISO;
  BYTE fbFailedISO;
} PANOSE;
typedef struct _FONTMETRICS {
  CHAR szFamilyname[32];
  CHAR szFacename[32];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  SHORT sNominalPointSize;
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  LONG FamilyNameAtom;
  LONG FaceNameAtom;
  PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;
#pragma pack(pop)
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);

#ifdef __cplusplus
}
#endif
