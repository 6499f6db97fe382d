// The help benchmarks' session: the headless driver unless LODESTAT_DRIVER
// names another, an application frame that owns the help instances, and the
// queue drained after each request so that a visit is measured whole.
#pragma once

#include <cstdlib>

#include "driver/driver.h"
#include "os2.h"

namespace helpbench {

inline MRESULT AppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

struct Session {
  HAB hab;
  HMQ hmq;
  HWND frame;

  Session() {
    if (!std::getenv("LODESTAT_DRIVER")) driver::Select("headless");
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "HelpBenchApp", AppProc, 0, 0);
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SIZEBORDER, 0, 0};
    frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "App", 0, 100, 400, 300, 200, 0, HWND_TOP, 1, &fcd, nullptr);
    WinCreateWindow(frame, "HelpBenchApp", "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr,
                    nullptr);
    WinSetWindowPos(frame, HWND_TOP, 100, 400, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    Drain();
  }
  void Drain() {
    QMSG msg;
    while (WinPeekMsg(hab, &msg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &msg);
  }
  // A help instance on the library at `path`, associated with the frame.
  HWND Instance(const char* title, const char* path) {
    HELPINIT init{sizeof(HELPINIT), 0, nullptr, nullptr, 0, 0, 0, 0, const_cast<PSZ>(title), 0, const_cast<PSZ>(path)};
    HWND h = WinCreateHelpInstance(hab, &init);
    WinAssociateHelpInstance(h, frame);
    return h;
  }
  // Sends a request about `panel` and lets the window answer it; true when
  // the instance took it.
  bool Send(HWND instance, ULONG msg, USHORT panel) {
    MRESULT r = WinSendMsg(instance, msg, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    Drain();
    return r == nullptr;
  }
};

}  // namespace helpbench
