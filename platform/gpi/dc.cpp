// Memory device contexts on the display driver and the presentation spaces
// over them or over window surfaces. Only OD_MEMORY contexts exist: a
// presentation space draws in pels, whatever units it is created with other
// than pels or arbitrary is refused.
#include <cstring>

#include "objects.h"

namespace {

bool IsDisplayDriver(LONG count, PDEVOPENDATA data) {
  if (count < 2 || data == nullptr || data[1] == nullptr) return true;
  return std::strcmp(data[1], "DISPLAY") == 0;
}

}  // namespace

extern "C" HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG lCount, PDEVOPENDATA pdopData, HDC) {
  if (lType != OD_MEMORY || !IsDisplayDriver(lCount, pdopData)) return NULLHANDLE;
  auto lock = gpi::Lock();
  auto dc = std::make_unique<gpi::DeviceContext>();
  dc->type = lType;
  return gpi::AddDc(std::move(dc));
}

// A context still associated with a presentation space stays open.
extern "C" HMODULE DevCloseDC(HDC hdc) {
  auto lock = gpi::Lock();
  gpi::DeviceContext* dc = gpi::FindDc(hdc);
  if (!dc || dc->ps != NULLHANDLE) return 0;
  gpi::RemoveDc(hdc);
  return 1;
}

extern "C" HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG flOptions) {
  const ULONG units = flOptions & 0x00FC;
  if (units != 0 && units != PU_PELS && units != PU_ARBITRARY) return NULLHANDLE;
  auto lock = gpi::Lock();
  auto ps = std::make_unique<gpi::PresentationSpace>();
  gpi::DeviceContext* dc = nullptr;
  if (flOptions & GPIA_ASSOC) {
    dc = gpi::FindDc(hdc);
    if (!dc || dc->ps != NULLHANDLE) return NULLHANDLE;
    ps->dc = hdc;
  }
  const HPS hps = gpi::AddPs(std::move(ps));
  if (dc) dc->ps = hps;
  return hps;
}

extern "C" BOOL GpiDestroyPS(HPS hps) {
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hps);
  if (!ps) return FALSE;
  if (gpi::Bitmap* bm = gpi::FindBitmap(ps->bitmap)) bm->selectedIn = NULLHANDLE;
  if (gpi::DeviceContext* dc = gpi::FindDc(ps->dc)) dc->ps = NULLHANDLE;
  gpi::RemovePs(hps);
  return TRUE;
}

namespace gpi {

HPS CreateSurfacePS(Surface* surface, POINTL origin, RECTL clip) {
  if (!surface) return NULLHANDLE;
  auto lock = Lock();
  auto ps = std::make_unique<PresentationSpace>();
  ps->surface = surface;
  ps->origin = origin;
  ps->clip = clip;
  return AddPs(std::move(ps));
}

void SetSurfacePSClip(HPS hps, POINTL origin, RECTL clip) {
  auto lock = Lock();
  PresentationSpace* ps = FindPs(hps);
  if (!ps || !ps->surface) return;
  ps->origin = origin;
  ps->clip = clip;
}

void DestroySurfacePS(HPS hps) {
  auto lock = Lock();
  PresentationSpace* ps = FindPs(hps);
  if (ps && ps->surface) RemovePs(hps);
}

const Surface* SurfaceOf(HPS hps) {
  auto lock = Lock();
  PresentationSpace* ps = FindPs(hps);
  return ps ? PelsOf(*ps) : nullptr;
}

}  // namespace gpi
