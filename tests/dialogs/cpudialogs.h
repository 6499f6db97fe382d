// The processor dialogs in a test: the real client in its frame (a pane
// tall enough for a dozen unit lines), each dialog opened by its menu
// command as the user opens it, the test's steps run once it is shown and
// loaded, then a push button closing it.
#pragma once
#include <functional>
#include <string>

#include "app/fixture.h"
#include "client.h"
#include "clientparts.h"
#include "lodestat.h"
#include "startup.h"

class CpuDialogTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UseOneRootDrive();
    ASSERT_EQ(LoadSettings(anchorBlock), 0u);
    boxes.clear();
    calibration = 80000;  // no wait for a sampler in the first tick
    calibrationCopy = 80000.0;
    idleSum = 0;  // so every sample is a full load
    ASSERT_TRUE(WinRegisterClass(anchorBlock, CLIENT_CLASS, ClientWndProc, CS_SIZEREDRAW, 0));
    CreateMainWindows();
    PlaceAndShowWindows();
    WinSetWindowPos(clientWindow, HWND_TOP, windowPosition.x, windowPosition.y, 300, 400, SWP_SIZE | SWP_MOVE);
    RunUntilIdle();
  }
  void TearDown() override {
    win::testing::OnDialogShown({});
    WinDestroyWindow(frameWindow);
    ProgramTest::TearDown();
  }

  static void RunUntilIdle() {
    QMSG msg;
    while (WinPeekMsg(anchorBlock, &msg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(anchorBlock, &msg);
  }
  // Opens the dialog with its menu command; `steps` see it shown and loaded;
  // `closeWith` (a push button's id) then closes it.
  static void RunDialog(USHORT menuCommand, std::function<void(HWND)> steps, USHORT closeWith) {
    win::testing::OnDialogShown([&](HWND dlg) {
      steps(dlg);
      WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(closeWith), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(menuCommand), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    win::testing::OnDialogShown({});
  }
  static MRESULT Send(HWND dlg, ULONG id, ULONG msg, LONG mp1 = 0, LONG mp2 = 0) {
    return WinSendDlgItemMsg(dlg, id, msg, MPFROMLONG(mp1), MPFROMLONG(mp2));
  }
  static LONG Ask(HWND dlg, ULONG id, ULONG msg, LONG mp1 = 0, LONG mp2 = 0) {
    return LONGFROMMR(Send(dlg, id, msg, mp1, mp2));
  }
  // Keys as the user types them into the focus window: '\b' Backspace,
  // '\t' Tab, '\n' Enter, any other character itself.
  static void TypeKeys(const std::string& keys) {
    for (char c : keys) {
      uint32_t key = c == '\b'   ? uint32_t(driver::KeyBackspace)
                     : c == '\t' ? uint32_t(driver::KeyTab)
                     : c == '\n' ? uint32_t(driver::KeyEnter)
                                 : uint32_t(static_cast<unsigned char>(c));
      driver::headless::PushKeyDown(0, key);
      driver::headless::PushKeyUp(0, key);
    }
    RunUntilIdle();
  }
  static LONG SpinValue(HWND dlg, ULONG id) {
    LONG value = -1;
    WinSendDlgItemMsg(dlg, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return value;
  }
  static bool Stored(PCSZ key, void* buffer, ULONG* size) {
    return PrfQueryProfileData(profileHandle, PROFILE_APP, key, buffer, size) != FALSE;
  }
  static bool FrameControlsShown() {
    for (HWND control : frameControls) {
      if (WinQueryWindow(control, QW_PARENT) != frameWindow) return false;
    }
    return true;
  }
  // Scale-line pels in a column of the CPU pane that shows no sample: every
  // pel above the bottom row not in the background colour.
  static int ScalePelsInColumn(LONG x) {
    LONG background = Palette[ColorTable.backgroundColor & 15];
    int pels = 0;
    for (LONG y = cpuPane.yBottom + 1; y < cpuPane.yTop; y++) {
      POINTL p = {x, y};
      if (GpiQueryPel(memoryPS, &p) != background) pels++;
    }
    return pels;
  }
};
