// Running a settings dialog in a test: WinDlgBox as the client runs it, with
// the test's steps done once the dialog is shown and loaded, then a push
// button closing it. The owner is a stand-in client that counts the timer
// handling the dialogs force, noting the tick counter each one finds.
#pragma once
#include <functional>
#include <vector>

#include "app/fixture.h"
#include "client.h"
#include "clientparts.h"

class DialogTest : public ProgramTest {
 protected:
  static inline std::vector<LONG> ticks;  // diskTickCount at each forced tick

  static MRESULT StandInClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_TICK) ticks.push_back(diskTickCount);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }

  void SetUp() override {
    ProgramTest::SetUp();
    ticks.clear();
    ASSERT_TRUE(WinRegisterClass(anchorBlock, "StandInClient", StandInClient, 0, 0));
    clientWindow = WinCreateWindow(HWND_DESKTOP, "StandInClient", "", WS_VISIBLE, 0, 0, 200, 100, NULLHANDLE, HWND_TOP,
                                   1, nullptr, nullptr);
    ASSERT_NE(clientWindow, NULLHANDLE);
    profileHandle = PrfOpenProfile(anchorBlock, "test.ini");
    ASSERT_NE(profileHandle, NULLHANDLE);
  }
  void TearDown() override {
    win::testing::OnDialogShown({});
    WinDestroyWindow(clientWindow);
    clientWindow = NULLHANDLE;
    ProgramTest::TearDown();
  }

  // Answers the dialog's result; `steps` see the dialog shown and loaded.
  static ULONG RunDialog(PFNWP proc, ULONG id, std::function<void(HWND)> steps, USHORT closeWith) {
    win::testing::OnDialogShown([&](HWND dlg) {
      steps(dlg);
      WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(closeWith), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    ULONG result = WinDlgBox(HWND_DESKTOP, clientWindow, proc, NULLHANDLE, id, nullptr);
    win::testing::OnDialogShown({});
    return result;
  }
  static MRESULT Send(HWND dlg, ULONG id, ULONG msg, LONG mp1 = 0, LONG mp2 = 0) {
    return WinSendDlgItemMsg(dlg, id, msg, MPFROMLONG(mp1), MPFROMLONG(mp2));
  }
  static LONG Ask(HWND dlg, ULONG id, ULONG msg, LONG mp1 = 0, LONG mp2 = 0) {
    return LONGFROMMR(Send(dlg, id, msg, mp1, mp2));
  }
  static bool Stored(PCSZ key, void* buffer, ULONG* size) {
    return PrfQueryProfileData(profileHandle, PROFILE_APP, key, buffer, size) != FALSE;
  }
};
