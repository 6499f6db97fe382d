#include "objects.h"

#include <unordered_map>

namespace gpi {
namespace {

struct Table {
  std::mutex mutex;
  uint32_t next = 0x100;
  std::unordered_map<uint32_t, std::unique_ptr<DeviceContext>> dcs;
  std::unordered_map<uint32_t, std::unique_ptr<PresentationSpace>> pss;
  std::unordered_map<uint32_t, std::unique_ptr<Bitmap>> bitmaps;
};

// Never destroyed: windows may give back their presentation spaces while
// static objects are being torn down at exit.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

// HBM_ERROR and GPI_ALTERROR are all ones; handing them out would make a
// good handle look like a failure.
uint32_t NextHandle() {
  Table& t = TheTable();
  if (t.next == 0xFFFFFFFFu) t.next = 0x100;
  return t.next++;
}

template <typename T>
T* Find(std::unordered_map<uint32_t, std::unique_ptr<T>>& map, uint32_t h) {
  auto it = map.find(h);
  return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(TheTable().mutex); }

HDC AddDc(std::unique_ptr<DeviceContext> dc) {
  const uint32_t h = NextHandle();
  TheTable().dcs[h] = std::move(dc);
  return h;
}

HPS AddPs(std::unique_ptr<PresentationSpace> ps) {
  const uint32_t h = NextHandle();
  TheTable().pss[h] = std::move(ps);
  return h;
}

HBITMAP AddBitmap(std::unique_ptr<Bitmap> bm) {
  const uint32_t h = NextHandle();
  TheTable().bitmaps[h] = std::move(bm);
  return h;
}

DeviceContext* FindDc(HDC hdc) { return Find(TheTable().dcs, hdc); }
PresentationSpace* FindPs(HPS hps) { return Find(TheTable().pss, hps); }
Bitmap* FindBitmap(HBITMAP hbm) { return Find(TheTable().bitmaps, hbm); }
void RemoveDc(HDC hdc) { TheTable().dcs.erase(hdc); }
void RemovePs(HPS hps) { TheTable().pss.erase(hps); }
void RemoveBitmap(HBITMAP hbm) { TheTable().bitmaps.erase(hbm); }

Surface* PelsOf(const PresentationSpace& ps) {
  if (ps.surface) return ps.surface;
  Bitmap* bm = ps.bitmap ? FindBitmap(ps.bitmap) : nullptr;
  return bm ? &bm->pels : nullptr;
}

Target TargetOf(const PresentationSpace& ps) {
  Surface* pels = PelsOf(ps);
  if (!pels) return Target{};
  Target t = WholeSurface(pels);
  if (ps.surface) {
    // The clip is given in surface coordinates; the origin shifts drawing.
    t.originX = ps.origin.x;
    t.originY = ps.origin.y;
    IntersectClip(&t, int64_t{ps.clip.xLeft} - ps.origin.x, int64_t{ps.clip.yBottom} - ps.origin.y,
                  int64_t{ps.clip.xRight} - ps.origin.x, int64_t{ps.clip.yTop} - ps.origin.y);
  }
  return t;
}

uint32_t ForeRgb(const PresentationSpace& ps) { return RgbOfColor(ps.color); }

uint32_t BackRgb(const PresentationSpace& ps) {
  return RgbOfColor(ps.backColor == CLR_DEFAULT ? CLR_BACKGROUND : ps.backColor);
}

}  // namespace gpi
