// The help libraries that are hardest to lay out, each visit measured as the
// user meets it: the request sent, the page laid out and painted. The goal
// for every case is at most 30 ms, whatever the library holds.
// - BM_LongWord/N: a panel whose text is one unbroken word of N characters.
// - BM_LongTitle: a panel whose title is one word of 60 000 characters.
// - BM_Contents60000, BM_Index60000: the lists of a library of 60 000 panels,
//   each with an index entry.
// - BM_Search60000: one typed letter on the Search page of that library.
// - BM_ResizeLongWord: the 60 000-character panel laid out again for a new
//   window width.
// The library is read before the timing starts; between two timed visits
// another page is shown, so each visit lays its page out anew.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "compiler.h"
#include "driver/headless/headless.h"
#include "help/testing.h"
#include "session.h"

namespace {

std::string Word(size_t n) {
  std::string s(n, 'x');
  for (size_t i = 0; i < n; i += 7) s[i] = 'W';
  return s;
}

std::string LongWordLibrary(size_t n) {
  return "@panel 1 1 Short\nA few words.\n\n@panel 2 1 Long word\n" + Word(n) + "\n";
}

std::string LongTitleLibrary() { return "@panel 1 1 Short\nA few words.\n\n@panel 2 1 " + Word(60000) + "\nText.\n"; }

std::string ManyPanelsLibrary() {
  std::string s;
  for (int i = 1; i <= 60000; ++i) {
    std::string n = std::to_string(i);
    s += "@panel " + n + " " + std::to_string(1 + i % 3) + " Panel number " + n + "\n@index entry " + n +
         "\nThe text of panel " + n + ".\n\n";
  }
  return s;
}

// One library per case, compiled into a directory of the session's own.
struct Session : helpbench::Session {
  std::filesystem::path dir;
  std::map<std::string, HWND> instances;

  Session() {
    char pattern[] = "/tmp/lodestat-help-bench-XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~Session() { std::filesystem::remove_all(dir); }
  // One instance per library, made and read at the first use.
  HWND For(const std::string& name, const std::string& markup) {
    if (HWND h = instances[name]) return h;
    std::vector<uint8_t> bytes;
    hc::Diagnostics diag;
    if (!hc::CompileHelp(markup, name, {}, &bytes, &diag)) return 0;
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    HWND h = Instance("Bench Help", path.c_str());
    Send(h, HM_DISPLAY_HELP, 1);
    return instances[name] = h;
  }
};

Session& S() {
  static Session s;
  return s;
}

// Times `visit`, with panel 1 shown before each.
template <typename Visit>
void Alternate(benchmark::State& state, HWND instance, Visit visit) {
  if (!instance) return state.SkipWithError("library not built");
  for (auto _ : state) {
    state.PauseTiming();
    S().Send(instance, HM_DISPLAY_HELP, 1);
    state.ResumeTiming();
    if (!visit()) return state.SkipWithError("request refused");
  }
}

void BM_LongWord(benchmark::State& state) {
  size_t n = static_cast<size_t>(state.range(0));
  HWND h = S().For("word" + std::to_string(n), LongWordLibrary(n));
  Alternate(state, h, [&] { return S().Send(h, HM_DISPLAY_HELP, 2); });
}
BENCHMARK(BM_LongWord)->Arg(8000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_LongTitle(benchmark::State& state) {
  HWND h = S().For("title", LongTitleLibrary());
  Alternate(state, h, [&] { return S().Send(h, HM_DISPLAY_HELP, 2); });
}
BENCHMARK(BM_LongTitle)->Unit(benchmark::kMillisecond);

void BM_Contents60000(benchmark::State& state) {
  HWND h = S().For("many", ManyPanelsLibrary());
  Alternate(state, h, [&] { return S().Send(h, HM_HELP_CONTENTS, 0); });
}
BENCHMARK(BM_Contents60000)->Unit(benchmark::kMillisecond);

void BM_Index60000(benchmark::State& state) {
  HWND h = S().For("many", ManyPanelsLibrary());
  Alternate(state, h, [&] { return S().Send(h, HM_HELP_INDEX, 0); });
}
BENCHMARK(BM_Index60000)->Unit(benchmark::kMillisecond);

// The Search page of the big library, one letter typed into its field.
void BM_Search60000(benchmark::State& state) {
  HWND h = S().For("many", ManyPanelsLibrary());
  if (!h) return state.SkipWithError("library not built");
  RECTL search{};
  S().Send(h, HM_HELP_CONTENTS, 0);
  help::testing::ToolButton(h, 4, &search);
  HWND top = help::testing::FrameOf(h);
  HWND client = help::testing::ClientOf(h);
  POINTL p{(search.xLeft + search.xRight) / 2, (search.yBottom + search.yTop) / 2};
  WinMapWindowPoints(client, top, &p, 1);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  int32_t yDown = swp.cy - 1 - p.y;
  driver::headless::PushButtonDown(top, p.x, yDown, 1);
  driver::headless::PushButtonUp(top, p.x, yDown, 1);
  S().Drain();
  for (auto _ : state) {
    driver::headless::PushKeyDown(top, 'e', 0);
    driver::headless::PushKeyUp(top, 'e', 0);
    S().Drain();
    state.PauseTiming();
    driver::headless::PushKeyDown(top, driver::KeyBackspace, 0);
    driver::headless::PushKeyUp(top, driver::KeyBackspace, 0);
    S().Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Search60000)->Unit(benchmark::kMillisecond);

void BM_ResizeLongWord(benchmark::State& state) {
  HWND h = S().For("word60000", LongWordLibrary(60000));
  if (!h) return state.SkipWithError("library not built");
  S().Send(h, HM_DISPLAY_HELP, 2);
  HWND top = help::testing::FrameOf(h);
  LONG width = 500;
  for (auto _ : state) {
    width = width == 500 ? 640 : 500;
    WinSetWindowPos(top, 0, 0, 0, width, 560, SWP_SIZE);
    S().Drain();
  }
}
BENCHMARK(BM_ResizeLongWord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
