// Full arcs: the ellipse that the arc parameters (x = P cos t + R sin t,
// y = S cos t + Q sin t) times the multiplier make around the current
// position. A pel belongs to it when it lies within half a pel outside the
// ideal curve along each axis of the ellipse, so a circle of radius r spans
// 2r + 1 pels and is symmetric; the outline is the ring of pels that have a
// neighbour (left, right, above, below) outside.
#include <algorithm>
#include <cmath>

#include "objects.h"

namespace gpi {
namespace {

// The quadratic form q(x, y) = a x^2 + 2 b x y + c y^2 <= 1 of the widened
// ellipse, and its half height.
struct Conic {
  double a, b, c, halfHeight;
};

Conic ConicOf(const ARCPARAMS& arc, double m) {
  const double p = arc.lP * m, q = arc.lQ * m, r = arc.lR * m, s = arc.lS * m;
  // A A^T of the map A = [[p, r], [s, q]] holds the squared semi-axes.
  const double e00 = p * p + r * r, e01 = p * s + r * q, e11 = s * s + q * q;
  const double mid = (e00 + e11) / 2, spread = std::hypot((e00 - e11) / 2, e01);
  const double l1 = mid + spread, l2 = std::max(mid - spread, 0.0);
  double ux = 1, uy = 0;
  if (std::fabs(e01) > 1e-12 * (l1 + 1)) {
    ux = l1 - e11, uy = e01;
    const double n = std::hypot(ux, uy);
    ux /= n, uy /= n;
  } else if (e11 > e00) {
    ux = 0, uy = 1;
  }
  const double w1 = 1 / std::pow(std::sqrt(l1) + 0.5, 2), w2 = 1 / std::pow(std::sqrt(l2) + 0.5, 2);
  Conic k;
  k.a = w1 * ux * ux + w2 * uy * uy;
  k.b = (w1 - w2) * ux * uy;
  k.c = w1 * uy * uy + w2 * ux * ux;
  // The widened A A^T is the inverse of the form; its yy entry is height^2.
  const double det = k.a * k.c - k.b * k.b;
  k.halfHeight = std::sqrt(k.a / det);
  return k;
}

constexpr double kFar = 4e18;

int64_t Floor(double v) { return static_cast<int64_t>(std::floor(std::clamp(v, -kFar, kFar))); }
int64_t Ceil(double v) { return static_cast<int64_t>(std::ceil(std::clamp(v, -kFar, kFar))); }

// Pels [left, right] of row dy (relative to the centre); left > right if none.
struct RowSpan {
  int64_t left, right;
  bool Empty() const { return left > right; }
};

RowSpan SpanAt(const Conic& k, int64_t dy) {
  const double y = static_cast<double>(dy);
  const double disc = k.b * k.b * y * y - k.a * (k.c * y * y - 1);
  if (disc < 0) return {1, 0};
  const double root = std::sqrt(disc);
  return {Ceil((-k.b * y - root) / k.a), Floor((-k.b * y + root) / k.a)};
}

void Outline(const Target& t, const Conic& k, int64_t cx, int64_t cy, int64_t dy, uint32_t rgb) {
  const RowSpan row = SpanAt(k, dy);
  if (row.Empty()) return;
  const RowSpan below = SpanAt(k, dy - 1), above = SpanAt(k, dy + 1);
  if (below.Empty() || above.Empty()) return FillBox(t, cx + row.left, cy + dy, cx + row.right, cy + dy, rgb);
  const int64_t inLeft = std::max({row.left + 1, below.left, above.left});
  const int64_t inRight = std::min({row.right - 1, below.right, above.right});
  if (inLeft > inRight) return FillBox(t, cx + row.left, cy + dy, cx + row.right, cy + dy, rgb);
  FillBox(t, cx + row.left, cy + dy, cx + inLeft - 1, cy + dy, rgb);
  FillBox(t, cx + inRight + 1, cy + dy, cx + row.right, cy + dy, rgb);
}

}  // namespace
}  // namespace gpi

extern "C" LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier) {
  auto lock = gpi::Lock();
  gpi::PresentationSpace* ps = gpi::FindPs(hps);
  if (!ps || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL || fxMultiplier < 0) return GPI_ERROR;
  const gpi::Target t = gpi::TargetOf(*ps);
  if (t.Empty()) return GPI_OK;
  const gpi::Conic k = gpi::ConicOf(ps->arc, fxMultiplier / 65536.0);
  const int64_t cx = ps->position.x, cy = ps->position.y;
  const int64_t h = gpi::Floor(k.halfHeight);
  const int64_t from = std::max(-h, t.clipBottom - t.originY - cy);
  const int64_t to = std::min(h, t.clipTop - 1 - t.originY - cy);
  const uint32_t rgb = gpi::ForeRgb(*ps);
  for (int64_t dy = from; dy <= to; ++dy) {
    if (lControl == DRO_OUTLINE) {
      gpi::Outline(t, k, cx, cy, dy, rgb);
    } else {
      const gpi::RowSpan row = gpi::SpanAt(k, dy);
      if (!row.Empty()) gpi::FillBox(t, cx + row.left, cy + dy, cx + row.right, cy + dy, rgb);
    }
  }
  return GPI_OK;
}
