// Each drawing benchmark has a reference doing the same memory traffic by
// hand (fill, column stores, memmove); the ratio of the two is the cost of
// the API, its clipping and its handle lookup.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gpi/surface.h"
#include "support/memoryps.h"
#include "pmgpi.h"

namespace {

constexpr LONG kWidth = 1280, kHeight = 1024;

LONG BarHeight(LONG x) { return (x * 7919) % kHeight; }

// Background box, 1280 bars and three scale lines: a whole CPU pane.
void FullRedraw(benchmark::State& state) {
  MemoryPS m(kWidth, kHeight);
  for (auto _ : state) {
    POINTL a{0, 0}, b{kWidth, kHeight};
    GpiSetColor(m.hps, CLR_DARKGRAY);
    GpiMove(m.hps, &a);
    GpiBox(m.hps, DRO_FILL, &b, 0, 0);
    GpiSetColor(m.hps, CLR_BLUE);
    for (LONG x = 0; x < kWidth; ++x) {
      POINTL from{x, 0}, to{x, BarHeight(x)};
      GpiMove(m.hps, &from);
      GpiLine(m.hps, &to);
    }
    GpiSetColor(m.hps, CLR_PALEGRAY);
    for (LONG y : {102, 512, 921}) {
      POINTL from{0, y}, to{kWidth, y};
      GpiMove(m.hps, &from);
      GpiLine(m.hps, &to);
    }
    benchmark::DoNotOptimize(gpi::SurfaceOf(m.hps)->Get(0));
  }
}
BENCHMARK(FullRedraw)->Unit(benchmark::kMicrosecond);

void FullRedrawReference(benchmark::State& state) {
  std::vector<uint32_t> pels(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    std::fill(pels.begin(), pels.end(), 0x808080u);
    for (LONG x = 0; x < kWidth; ++x)
      for (LONG y = 0; y <= BarHeight(x); ++y) pels[size_t(kHeight - 1 - y) * kWidth + x] = 0x0000FF;
    for (LONG y : {102, 512, 921}) std::fill_n(pels.data() + size_t(kHeight - 1 - y) * kWidth, kWidth, 0xCCCCCCu);
    benchmark::DoNotOptimize(pels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullRedrawReference)->Unit(benchmark::kMicrosecond);

constexpr LONG kPane = 700;

// One new sample: the pane moves left by a pel and gets a new column.
void Scroll(benchmark::State& state) {
  MemoryPS m(kWidth, kPane);
  POINTL scroll[3] = {{0, 0}, {kWidth - 1, kPane}, {1, 0}};
  for (auto _ : state) {
    GpiBitBlt(m.hps, m.hps, 3, scroll, ROP_SRCCOPY, BBO_IGNORE);
    POINTL from{kWidth - 1, 0}, to{kWidth - 1, kPane - 1};
    GpiMove(m.hps, &from);
    GpiLine(m.hps, &to);
    benchmark::DoNotOptimize(gpi::SurfaceOf(m.hps)->Get(0));
  }
}
BENCHMARK(Scroll)->Unit(benchmark::kMicrosecond);

void ScrollReference(benchmark::State& state) {
  std::vector<uint32_t> pels(size_t(kWidth) * kPane);
  for (auto _ : state) {
    for (LONG r = 0; r < kPane; ++r) {
      uint32_t* row = pels.data() + size_t(r) * kWidth;
      std::memmove(row, row + 1, (kWidth - 1) * sizeof *row);
      row[kWidth - 1] = 0x0000FF;
    }
    benchmark::DoNotOptimize(pels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ScrollReference)->Unit(benchmark::kMicrosecond);

// The paint's copy of the whole bitmap onto a window surface.
void PaintBlit(benchmark::State& state) {
  MemoryPS m(kWidth, kHeight);
  gpi::Surface window;
  window.Resize(kWidth + 16, kHeight + 40);
  HPS hps = gpi::CreateSurfacePS(&window, POINTL{8, 8}, RECTL{8, 8, kWidth + 8, kHeight + 8});
  POINTL p[3] = {{0, 0}, {kWidth, kHeight}, {0, 0}};
  for (auto _ : state) {
    GpiBitBlt(hps, m.hps, 3, p, ROP_SRCCOPY, BBO_IGNORE);
    benchmark::DoNotOptimize(window.Get(0));
  }
  gpi::DestroySurfacePS(hps);
}
BENCHMARK(PaintBlit)->Unit(benchmark::kMicrosecond);

void PaintBlitReference(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(kWidth) * kHeight), to(size_t(kWidth + 16) * (kHeight + 40));
  for (auto _ : state) {
    for (LONG r = 0; r < kHeight; ++r)
      std::memcpy(to.data() + size_t(r + 32) * (kWidth + 16) + 8, from.data() + size_t(r) * kWidth, kWidth * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PaintBlitReference)->Unit(benchmark::kMicrosecond);

// A dialog line of text from the glyph cache.
void TextLine(benchmark::State& state) {
  MemoryPS m(400, 20);
  const char text[] = "Drive Status for C:  Percentage free:  42.17%";
  for (auto _ : state) {
    POINTL at{2, 5};
    GpiCharStringAt(m.hps, &at, LONG(sizeof text - 1), const_cast<PCH>(text));
  }
}
BENCHMARK(TextLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
