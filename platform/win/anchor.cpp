// The anchor block and the message queue's life: opening the driver,
// the built-in classes, the signal handlers, and the tear-down that lets
// the next WinInitialize start afresh.
#include <atomic>
#include <csignal>
#include <cstdio>

#include "core.h"
#include "dos/fshelper.h"
#include "frame.h"
#include "gpi/font.h"

namespace win {
namespace {

constexpr HAB kAnchor = 1;
constexpr HMQ kQueue = 1;

struct Session {
  bool open = false;
  bool queue = false;
  bool lost = false;
};
Session& S() {
  static Session s;
  return s;
}

// A signal only records itself and wakes the driver; the queue turns it
// into WM_CLOSE on the main thread.
std::atomic<bool> signalled{false};
std::atomic<void (*)()> wakeDriver{nullptr};
using Handler = void (*)(int);
Handler previous[3] = {SIG_DFL, SIG_DFL, SIG_DFL};
constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnSignal(int) {
  signalled.store(true);
  if (auto wake = wakeDriver.load()) wake();
}

}  // namespace

bool Initialized() { return S().open; }

driver::Driver& D() { return driver::Current(); }

void InstallSignalHandlers() {
  wakeDriver.store(D().wake);
  for (int i = 0; i < 3; ++i) {
    Handler h = std::signal(kSignals[i], OnSignal);
    previous[i] = h == SIG_ERR ? SIG_DFL : h;
  }
}

void RestoreSignalHandlers() {
  for (int i = 0; i < 3; ++i) std::signal(kSignals[i], previous[i]);
  wakeDriver.store(nullptr);
  signalled.store(false);
}

bool TakeSignal() { return signalled.exchange(false); }

void LoseDisplay() {
  S().lost = true;
  WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
}

}  // namespace win

using namespace win;

extern "C" {

HAB WinInitialize(ULONG flOptions) {
  if (S().open) return kAnchor;
  // The program's first paint waits for its first drive queries: the helper
  // that answers them starts now, while the display opens.
  dos::StartFsHelper();
  char why[256] = "";
  if (!D().open(why, sizeof why)) {
    std::fprintf(stderr, "lodestat: %s\n", why[0] ? why : "cannot open display");
    SetError(PMERR_DISPLAY_NOT_AVAILABLE, "Display not available.");
    return NULLHANDLE;
  }
  S().open = true;
  SetDesktopDpi(D().dpi());
  ResetTree();
  RegisterBuiltinClasses();
  QueueReset();
  ResetTimers();
  ResetInput();
  ResetFocus();
  ResetPointer();
  ResetFrames();
  InstallSignalHandlers();
  return kAnchor;
}

BOOL WinTerminate(HAB hab) {
  if (!S().open) return SetErrorFor(PMERR_INVALID_HAB), FALSE;
  // The glyphs this run rendered, for the next start.
  gpi::SaveGlyphCache();
  CloseMenus();
  DestroyAllWindows();
  RestoreSignalHandlers();
  QueueReset();
  ResetTimers();
  ResetInput();
  ResetFocus();
  D().close();
  bool lost = S().lost;
  S() = Session{};
  if (lost) return SetError(PMERR_DISPLAY_NOT_AVAILABLE, "The display was lost."), FALSE;
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg) {
  if (!S().open) return SetErrorFor(PMERR_INVALID_HAB), NULLHANDLE;
  S().queue = true;
  return kQueue;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  if (!S().queue || hmq != kQueue) return SetErrorFor(PMERR_INVALID_PARAMETER), FALSE;
  S().queue = false;
  return TRUE;
}

}  // extern "C"
