// The help window as the user meets it, against the goal of 30 ms:
// - BM_OpenWindowOnPanel: a new instance, the first request (which reads
//   and checks the whole library), the window made, shown and painted, and
//   the instance destroyed again; every cost of a first F1.
// - BM_ShowAnotherPanel: the window open, one more panel laid out and painted.
// - BM_CreateInstance: what start-up pays before the first paint: the
//   library found and its header checked, nothing more.
// The driver is the headless one unless LODESTAT_DRIVER names another (with
// "x11" under X the native window's creation is included).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "driver/driver.h"
#include "os2.h"

namespace {

constexpr PCSZ kAppClass = "HelpBenchApp";

MRESULT AppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

struct Session {
  HAB hab;
  HMQ hmq;
  HWND frame;
  Session() {
    if (!std::getenv("LODESTAT_DRIVER")) driver::Select("headless");
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, kAppClass, AppProc, 0, 0);
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SIZEBORDER, 0, 0};
    frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "App", 0, 100, 400, 300, 200, 0, HWND_TOP, 1, &fcd, nullptr);
    WinCreateWindow(frame, kAppClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
    WinSetWindowPos(frame, HWND_TOP, 100, 400, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    Drain();
  }
  void Drain() {
    QMSG msg;
    while (WinPeekMsg(hab, &msg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &msg);
  }
  HWND Instance() {
    HELPINIT init{sizeof(HELPINIT),
                  0,
                  nullptr,
                  nullptr,
                  0,
                  0,
                  0,
                  0,
                  const_cast<PSZ>("Lodestat Help"),
                  0,
                  const_cast<PSZ>(LODESTAT_HELP_LIBRARY)};
    HWND h = WinCreateHelpInstance(hab, &init);
    WinAssociateHelpInstance(h, frame);
    return h;
  }
  bool Show(HWND instance, USHORT panel) {
    MRESULT r = WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    Drain();
    return r == nullptr;
  }
};

Session& S() {
  static Session s;
  return s;
}

void BM_OpenWindowOnPanel(benchmark::State& state) {
  for (auto _ : state) {
    HWND instance = S().Instance();
    if (!S().Show(instance, 3000)) state.SkipWithError("panel 3000 not shown");
    state.PauseTiming();
    WinDestroyHelpInstance(instance);
    S().Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWindowOnPanel)->Unit(benchmark::kMillisecond);

void BM_ShowAnotherPanel(benchmark::State& state) {
  HWND instance = S().Instance();
  const USHORT panels[] = {3000, 3021, 3800, 3504};
  size_t i = 0;
  for (auto _ : state) {
    if (!S().Show(instance, panels[i++ % 4])) state.SkipWithError("panel not shown");
  }
  WinDestroyHelpInstance(instance);
}
BENCHMARK(BM_ShowAnotherPanel)->Unit(benchmark::kMillisecond);

void BM_CreateInstance(benchmark::State& state) {
  for (auto _ : state) {
    HWND instance = S().Instance();
    state.PauseTiming();
    WinDestroyHelpInstance(instance);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateInstance)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
