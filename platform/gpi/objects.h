// The handle table of device contexts, presentation spaces and bitmaps.
// Handles are 32-bit, never reused while the process runs, so a stale or
// made-up handle finds nothing and the call answers an error. Every entry
// point takes Lock() for its whole run: the module is used from the main
// thread, the lock only keeps a second thread from tearing the table.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "pmgpi.h"
#include "raster.h"
#include "surface.h"

namespace gpi {

struct DeviceContext {
  LONG type = OD_MEMORY;
  HPS ps = NULLHANDLE;  // the presentation space associated with it
};

struct Bitmap {
  Surface pels;
  HPS selectedIn = NULLHANDLE;
};

struct PresentationSpace {
  HDC dc = NULLHANDLE;          // memory PS: its device context
  HBITMAP bitmap = NULLHANDLE;  // memory PS: the selected bitmap
  Surface* surface = nullptr;   // window PS: the window's pels
  POINTL origin{};
  RECTL clip{};
  LONG color = CLR_DEFAULT;
  LONG backColor = CLR_DEFAULT;
  POINTL position{};
  ARCPARAMS arc{1, 1, 0, 0};
  LONG alignHoriz = TA_NORMAL_HORIZ;
  LONG alignVert = TA_NORMAL_VERT;
};

std::unique_lock<std::mutex> Lock();

HDC AddDc(std::unique_ptr<DeviceContext> dc);
HPS AddPs(std::unique_ptr<PresentationSpace> ps);
HBITMAP AddBitmap(std::unique_ptr<Bitmap> bm);
// Null when the handle names no object of that kind.
DeviceContext* FindDc(HDC hdc);
PresentationSpace* FindPs(HPS hps);
Bitmap* FindBitmap(HBITMAP hbm);
void RemoveDc(HDC hdc);
void RemovePs(HPS hps);
void RemoveBitmap(HBITMAP hbm);

// The pels a presentation space draws on, or null (a memory PS without a
// bitmap). Its Target carries the PS's origin and clip.
Surface* PelsOf(const PresentationSpace& ps);
Target TargetOf(const PresentationSpace& ps);

// The drawing colour and the background colour as RGB.
uint32_t ForeRgb(const PresentationSpace& ps);
uint32_t BackRgb(const PresentationSpace& ps);

}  // namespace gpi
