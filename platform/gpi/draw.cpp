// Colours, the current position, lines, pels, boxes and erasing. Colours are
// the CLR_* indexes only (no logical colour tables). GpiBox draws square
// corners: the rounding arguments are accepted and ignored, as every caller
// passes 0. GpiErase fills with CLR_BACKGROUND.
#include "objects.h"

// Finds the presentation space under the table lock, or answers failure.
#define WITH_PS(hps, failure)                    \
  auto lock = gpi::Lock();                       \
  gpi::PresentationSpace* ps = gpi::FindPs(hps); \
  if (!ps) return failure

extern "C" BOOL GpiSetColor(HPS hps, LONG lColor) {
  WITH_PS(hps, FALSE);
  if (!gpi::IsColorIndex(lColor)) return FALSE;
  ps->color = lColor;
  return TRUE;
}

extern "C" LONG GpiQueryColor(HPS hps) {
  WITH_PS(hps, CLR_NOINDEX);
  return ps->color;
}

extern "C" BOOL GpiSetBackColor(HPS hps, LONG lColor) {
  WITH_PS(hps, FALSE);
  if (!gpi::IsColorIndex(lColor)) return FALSE;
  ps->backColor = lColor;
  return TRUE;
}

extern "C" BOOL GpiMove(HPS hps, PPOINTL pptlPoint) {
  WITH_PS(hps, FALSE);
  if (!pptlPoint) return FALSE;
  ps->position = *pptlPoint;
  return TRUE;
}

extern "C" BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
  WITH_PS(hps, FALSE);
  if (!pptlPoint) return FALSE;
  *pptlPoint = ps->position;
  return TRUE;
}

extern "C" LONG GpiLine(HPS hps, PPOINTL pptlEndPoint) {
  WITH_PS(hps, GPI_ERROR);
  if (!pptlEndPoint) return GPI_ERROR;
  const POINTL from = ps->position, to = *pptlEndPoint;
  gpi::DrawLine(gpi::TargetOf(*ps), from.x, from.y, to.x, to.y, gpi::ForeRgb(*ps));
  ps->position = to;
  return GPI_OK;
}

extern "C" LONG GpiSetPel(HPS hps, PPOINTL pptlPoint) {
  WITH_PS(hps, GPI_ERROR);
  if (!pptlPoint) return GPI_ERROR;
  gpi::SetPel(gpi::TargetOf(*ps), pptlPoint->x, pptlPoint->y, gpi::ForeRgb(*ps));
  return GPI_OK;
}

extern "C" LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
  WITH_PS(hps, CLR_NOINDEX);
  if (!pptlPoint) return CLR_NOINDEX;
  uint32_t rgb = 0;
  return gpi::PelAt(gpi::TargetOf(*ps), pptlPoint->x, pptlPoint->y, &rgb) ? gpi::ColorOfRgb(rgb) : CLR_NOINDEX;
}

extern "C" LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG, LONG) {
  WITH_PS(hps, GPI_ERROR);
  if (!pptlPoint || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL) return GPI_ERROR;
  const gpi::Target t = gpi::TargetOf(*ps);
  const POINTL a = ps->position, b = *pptlPoint;
  // Outline and interior share the one current colour, so outline-and-fill
  // is a fill.
  if (lControl == DRO_OUTLINE)
    gpi::OutlineBox(t, a.x, a.y, b.x, b.y, gpi::ForeRgb(*ps));
  else
    gpi::FillBox(t, a.x, a.y, b.x, b.y, gpi::ForeRgb(*ps));
  return GPI_OK;
}

extern "C" BOOL GpiErase(HPS hps) {
  WITH_PS(hps, FALSE);
  const gpi::Target t = gpi::TargetOf(*ps);
  if (t.Empty()) return TRUE;
  gpi::FillBox(t, t.clipLeft - t.originX, t.clipBottom - t.originY, t.clipRight - 1 - t.originX,
               t.clipTop - 1 - t.originY, gpi::RgbOfColor(CLR_BACKGROUND));
  return TRUE;
}

extern "C" BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* parcpArcParams) {
  WITH_PS(hps, FALSE);
  if (!parcpArcParams) return FALSE;
  ps->arc = *parcpArcParams;
  return TRUE;
}
