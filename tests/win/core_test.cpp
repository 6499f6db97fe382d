// Window tree, queue, timers and painting as message sequences.
#include <thread>

#include "fixture.h"

namespace wintest {
namespace {

class Core : public WinTest {};

MRESULT RefuseCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct CreateRecord {
  CREATESTRUCT cs;
  PVOID ctl;
};
CreateRecord created;
MRESULT KeepCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) created = CreateRecord{*static_cast<CREATESTRUCT*>(mp2), mp1};
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Core, CreationSendsCreateThenSizeAndShows) {
  HWND w = MakeWindow(HWND_DESKTOP, WS_VISIBLE, 10, 20, 100, 80);
  ASSERT_NE(w, 0u);
  const Step want[] = {
      {WM_CREATE, kSent, 0},                        // WinCreateWindow, no control data
      {WM_SIZE, kSent, 0, MAKEULONG(100, 80)},      // it has a size
      {WM_SHOW, kSent, TRUE},                       // WS_VISIBLE
      kEnd,
  };
  EXPECT_TRUE(SequenceIs(SeenBy(w), want));
  EXPECT_TRUE(driver::headless::Window(w).visible);
  EXPECT_EQ(driver::headless::Window(w).w, 100);
}

TEST_F(Core, CreateStructAndControlDataReachWmCreate) {
  ASSERT_TRUE(WinRegisterClass(hab, "Keep", KeepCreate, 0, 0));
  int data = 7;
  HWND parent = MakeWindow(HWND_DESKTOP);
  HWND w = WinCreateWindow(parent, "Keep", "title", 0, 1, 2, 3, 4, parent, HWND_TOP, 42, &data, nullptr);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(created.ctl, &data);
  EXPECT_EQ(created.cs.id, 42u);
  EXPECT_EQ(created.cs.x, 1);
  EXPECT_EQ(created.cs.cy, 4);
  EXPECT_STREQ(created.cs.pszText, "title");
  EXPECT_EQ(created.cs.hwndParent, parent);
  EXPECT_EQ(WinWindowFromID(parent, 42), w);
}

TEST_F(Core, CreationFailsWhenCreateAnswersTrueOrClassIsUnknown) {
  ASSERT_TRUE(WinRegisterClass(hab, "Refuse", RefuseCreate, 0, 0));
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Refuse", "", 0, 0, 0, 9, 9, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 9, 9, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
  PERRINFO info = WinGetErrorInfo(hab);
  ASSERT_NE(info, nullptr);
  auto* offsets = reinterpret_cast<ULONG*>(reinterpret_cast<char*>(info) + info->offaoffszMsg);
  EXPECT_STREQ(reinterpret_cast<char*>(info) + offsets[0], "Window class not registered.");
  EXPECT_EQ(info->idError, static_cast<ERRORID>(PMERR_INVALID_CLASS));
  WinFreeErrorInfo(info);
}

TEST_F(Core, DestroyDestroysChildrenFirst) {
  HWND parent = MakeWindow(HWND_DESKTOP);
  HWND child = MakeWindow(parent);
  ClearSeen();
  ASSERT_TRUE(WinDestroyWindow(parent));
  std::vector<Seen> all = SeenBy(0);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].hwnd, child);
  EXPECT_EQ(all[0].msg, static_cast<ULONG>(WM_DESTROY));
  EXPECT_EQ(all[1].hwnd, parent);
  EXPECT_FALSE(WinIsWindow(hab, child));
  EXPECT_FALSE(driver::headless::Window(parent).exists);
}

TEST_F(Core, CloseBecomesQuit) {
  HWND w = MakeWindow(HWND_DESKTOP);
  Drain();
  ClearSeen();
  WinPostMsg(w, WM_CLOSE, MPVOID, MPVOID);
  QMSG q;
  ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
  WinDispatchMsg(hab, &q);
  EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, static_cast<ULONG>(WM_QUIT));
  const Step want[] = {{WM_CLOSE, kPosted, 0, 0}, kEnd};  // WinPostMsg, dispatched
  EXPECT_TRUE(SequenceIs(SeenBy(w), want));
}

TEST_F(Core, PostFromAnotherThreadWakesTheLoop) {
  HWND w = MakeWindow(HWND_DESKTOP);
  Drain();
  ClearSeen();
  driver::headless::UseRealClock();
  std::thread poster([w] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WinPostMsg(w, WM_USER + 5, MPFROMLONG(1), MPFROMLONG(2));
  });
  QMSG q;
  ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));  // sleeps until the post
  poster.join();
  WinDispatchMsg(hab, &q);
  const Step want[] = {{WM_USER + 5, kPosted, 1, 2}, kEnd};
  EXPECT_TRUE(SequenceIs(SeenBy(w), want));
}

}  // namespace
}  // namespace wintest
