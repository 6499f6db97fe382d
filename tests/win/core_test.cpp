// Window tree, queue, timers and painting as message sequences.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "dos/testing.h"
#include "fixture.h"
#include "support/keymap.h"

namespace wintest {
namespace {

class Core : public WinTest {};

// Answering TRUE to WM_CREATE tells WinCreateWindow to give up, so the caller gets 0 instead of a
// handle.
MRESULT RefuseCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The structure behind mp2 is copied by value so that the test can read it after WinCreateWindow
// has returned. The copy is shallow: pszText remains a pointer.
struct CreateRecord {
  CREATESTRUCT cs;
  PVOID ctl;
};
// Global because a window procedure has no parameter for the test. It holds the latest WM_CREATE
// that KeepCreate handled, so read it right after the creation in question.
CreateRecord created;
MRESULT KeepCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) created = CreateRecord{*static_cast<CREATESTRUCT*>(mp2), mp1};
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Core, CreationSendsCreateThenSizeAndShows) {
  HWND w = MakeWindow(HWND_DESKTOP, WS_VISIBLE, 10, 20, 100, 80);
  ASSERT_NE(w, 0u);
  const Step want[] = {
      {WM_CREATE, kSent, 0},                    // WinCreateWindow, no control data
      {WM_SIZE, kSent, 0, MAKEULONG(100, 80)},  // it has a size
      {WM_SHOW, kSent, TRUE},                   // WS_VISIBLE
      kEnd,
  };
  EXPECT_TRUE(SequenceIs(SeenBy(w), want));
  EXPECT_TRUE(driver::headless::Window(w).visible);
  EXPECT_EQ(driver::headless::Window(w).w, 100);
}

// Position, size and id all differ (1, 2, 3, 4 and 42), so a field that landed in the wrong place
// would show up as a wrong number.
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
  // This failure has to be the last one before WinGetErrorInfo, because the checks below expect
  // the error of the unknown class and not that of the refused creation.
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 9, 9, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
  PERRINFO info = WinGetErrorInfo(hab);
  ASSERT_NE(info, nullptr);
  // The message is reached in two steps: offaoffszMsg is the byte offset of an array of offsets,
  // and each entry of that array is again counted from the start of the block. The block belongs
  // to the caller until WinFreeErrorInfo.
  auto* offsets = reinterpret_cast<ULONG*>(reinterpret_cast<char*>(info) + info->offaoffszMsg);
  EXPECT_STREQ(reinterpret_cast<char*>(info) + offsets[0], "Window class not registered.");
  EXPECT_EQ(info->idError, static_cast<ERRORID>(PMERR_INVALID_CLASS));
  WinFreeErrorInfo(info);
}

TEST_F(Core, DestroyDestroysChildrenFirst) {
  HWND parent = MakeWindow(HWND_DESKTOP);
  HWND child = MakeWindow(parent);
  // Forgets the creation messages, so that the two entries expected below can only come from the
  // destruction.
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
  // Nothing handles WM_CLOSE here, so the default procedure must turn it into WM_QUIT. That
  // happens only on dispatch, hence the order: get, dispatch, get again. WinGetMsg answers FALSE
  // for WM_QUIT, which is therefore never dispatched and is missing from the window's own
  // sequence.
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
  // The poster sleeps in real time, so the wait in WinGetMsg has to run on the real clock as well.
  driver::headless::UseRealClock();
  // The delay gives the main thread time to go to sleep in WinGetMsg, so that the post has to wake
  // it rather than be found already queued.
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

// The times follow from the period of 1000. The first tick is at 2000, and the clock then moves
// 5500 to 7500. Ticks at 3000, 4000, 5000, 6000 and 7000 have been missed, yet one message comes,
// stamped 7500. The next is due a full period after that, at 8500, and not at 8000 as a fixed grid
// would have it.
TEST_F(Core, TimersFireOnTheDriverClockWithoutPilingUp) {
  HWND w = MakeWindow(HWND_DESKTOP);
  Drain();
  ClearSeen();
  ASSERT_EQ(WinStartTimer(hab, w, 4, 1000), 4u);
  QMSG q;
  ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));  // the manual clock jumps to the due time
  EXPECT_EQ(q.msg, static_cast<ULONG>(WM_TIMER));
  EXPECT_EQ(LONGFROMMP(q.mp1), 4u);
  EXPECT_EQ(q.time, 2000u);
  driver::headless::AdvanceClock(5500);  // far behind: one WM_TIMER, then a period later
  ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
  EXPECT_EQ(q.time, 7500u);
  ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
  EXPECT_EQ(q.time, 8500u);
  EXPECT_TRUE(WinStopTimer(hab, w, 4));
  // The second stop answers FALSE because the timer is already gone, and the peek after it makes
  // sure that no WM_TIMER stays behind in the queue.
  EXPECT_FALSE(WinStopTimer(hab, w, 4));
  EXPECT_FALSE(WinPeekMsg(hab, &q, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Core, PaintComesOnlyWhenTheQueueIsEmpty) {
  HWND w = MakeWindow(HWND_DESKTOP);
  Drain();
  ClearSeen();
  // Invalidated before either post, so a paint queued like an ordinary message would come first.
  // Expecting it last shows that WM_PAINT is made only when nothing else waits.
  WinInvalidateRect(w, nullptr, FALSE);
  WinPostMsg(w, WM_USER, MPVOID, MPVOID);
  WinPostMsg(w, WM_USER + 1, MPVOID, MPVOID);
  Drain();
  const Step want[] = {
      {WM_USER, kPosted},
      {WM_USER + 1, kPosted},
      {WM_PAINT, kPosted},  // after both posts
      kEnd,
  };
  EXPECT_TRUE(SequenceIs(SeenBy(w), want));
  ClearSeen();
  Drain();  // validated: no second paint
  EXPECT_TRUE(SeenBy(w).empty());
}

TEST_F(Core, PaintUpdateRectIsTheUnionAndBeginPaintValidates) {
  HWND w = MakeWindow(HWND_DESKTOP);
  Drain();
  driver::headless::ClearPresents();
  // The fields run xLeft, yBottom, xRight, yTop. The smallest rectangle round both has left 10
  // from a, bottom 5 from b, right 40 from b and top 20 from a.
  RECTL a{10, 10, 20, 20}, b{30, 5, 40, 15};
  WinInvalidateRect(w, &a, FALSE);
  WinInvalidateRect(w, &b, FALSE);
  RECTL update;
  HPS hps = WinBeginPaint(w, NULLHANDLE, &update);
  EXPECT_EQ(update.xLeft, 10);
  EXPECT_EQ(update.yBottom, 5);
  EXPECT_EQ(update.xRight, 40);
  EXPECT_EQ(update.yTop, 20);
  RECTL r{0, 0, 100, 80};
  WinFillRect(hps, &r, CLR_RED);
  WinEndPaint(hps);
  // The pel at x 0 lies left of the update rectangle, which starts at 10, so this also expects the
  // fill to reach beyond that rectangle.
  EXPECT_EQ(PelAt(w, 0, 0), 0xFF0000u);
  QMSG q;
  // WinBeginPaint has validated the window, so even a peek for WM_PAINT alone must find nothing.
  EXPECT_FALSE(WinPeekMsg(hab, &q, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// The child covers x 50 to 149 and y 40 to 139 of a parent of 100 by 80, which leaves 50 by 40
// pels visible. Window coordinates count y from the bottom but presents count it from the top, so
// the part that reaches the parent's upper edge is presented at y 0. The last four checks probe
// both sides of the clipped area's edges.
TEST_F(Core, ChildPaintsInItsOwnCoordinatesClippedToItsParent) {
  HWND parent = MakeWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 100, 80);
  HWND child = MakeWindow(parent, WS_VISIBLE, 50, 40, 100, 100, 2);
  Drain();
  driver::headless::ClearPresents();
  HPS hps = WinGetPS(child);
  RECTL all{0, 0, 200, 200};
  WinFillRect(hps, &all, CLR_BLUE);
  WinReleasePS(hps);
  auto presents = driver::headless::Presents();  // only the child's visible part
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_EQ(presents[0].x, 50);
  EXPECT_EQ(presents[0].y, 0);
  EXPECT_EQ(presents[0].w, 50);
  EXPECT_EQ(presents[0].h, 40);
  EXPECT_EQ(PelAt(parent, 50, 40), 0x0000FFu);
  EXPECT_EQ(PelAt(parent, 99, 79), 0x0000FFu);
  EXPECT_NE(PelAt(parent, 49, 40), 0x0000FFu);
  EXPECT_NE(PelAt(parent, 50, 39), 0x0000FFu);
}

// The surface goes to the screen once: an exposure that comes while the
// window still has to paint waits for the paint, which presents it anyway;
// one with nothing to paint presents the surface at once.
TEST_F(Core, AnExposurePresentsTheWindowOnceAfterThePaintsDue) {
  HWND w = MakeWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 100, 80);
  Drain();
  // Clears the list first, so the result holds just the presents caused by this one exposure and
  // by the paints drained with it.
  auto exposeThenDrain = [&] {
    driver::headless::ClearPresents();
    driver::Event e;
    e.type = driver::EventType::Expose;
    e.window = w;
    driver::headless::Push(e);
    Drain();
    return driver::headless::Presents();
  };
  WinInvalidateRect(w, nullptr, FALSE);
  auto withPaint = exposeThenDrain();
  ASSERT_EQ(withPaint.size(), 1u) << "the surface was presented before the paint that replaces it";
  EXPECT_EQ(withPaint[0].w * withPaint[0].h, 100 * 80);
  // The drain in the first call has already validated the window, so this exposure finds no paint
  // due and must present the surface by itself.
  auto without = exposeThenDrain();
  ASSERT_EQ(without.size(), 1u);
  EXPECT_EQ(without[0].w * without[0].h, 100 * 80);
}

TEST_F(Core, MouseMessagesCarryWindowCoordinatesAndDoubleClicks) {
  HWND parent = MakeWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 200, 200);
  HWND child = MakeWindow(parent, WS_VISIBLE, 20, 30, 100, 100, 2);
  Drain();
  ClearSeen();
  PushMouse(driver::EventType::MouseMove, child, 5, 7);
  Click(child, 5, 7);  // DOWN, UP
  Click(child, 6, 8);  // DBLCLK instead of DOWN, UP
  Click(child, 6, 8);  // a third press starts over
  // The press before this was a plain DOWN, so another one at once would make a double click.
  // Moving the clock 600 on passes the limit of 500 checked at the end.
  driver::headless::AdvanceClock(600);
  Click(child, 6, 8);                                             // after the double-click time: DOWN
  Click(child, 6, 8, 2);                                          // button 2
  // The driver counts y from the top: 200 - 1 - 37 is 37 from the bottom of the parent. Less the
  // child's origin (20, 30), that gives (6, 7), one pel from the last button 2 click and near
  // enough for a double click.
  driver::headless::PushButtonDown(parent, 26, 200 - 1 - 37, 2);  // same place, through the driver directly
  Drain();
  const Step want[] = {
      {WM_MOUSEMOVE, kPosted, MAKEULONG(5, 7), 0},
      {WM_BUTTON1DOWN, kPosted, MAKEULONG(5, 7), 0},
      {WM_BUTTON1UP, kPosted, MAKEULONG(5, 7), 0},
      {WM_BUTTON1DBLCLK, kPosted, MAKEULONG(6, 8), 0},
      {WM_BUTTON1UP, kPosted, MAKEULONG(6, 8), 0},
      {WM_BUTTON1DOWN, kPosted, MAKEULONG(6, 8), 0},
      {WM_BUTTON1UP, kPosted, MAKEULONG(6, 8), 0},
      {WM_BUTTON1DOWN, kPosted, MAKEULONG(6, 8), 0},
      {WM_BUTTON1UP, kPosted, MAKEULONG(6, 8), 0},
      {WM_BUTTON2DOWN, kPosted, MAKEULONG(6, 8), 0},
      {WM_BUTTON2UP, kPosted, MAKEULONG(6, 8), 0},
      {WM_BUTTON2DBLCLK, kPosted, MAKEULONG(6, 7), 0},
      kEnd,
  };
  // Keeps the mouse messages only, so that others the child may receive do not disturb the
  // sequence.
  std::vector<Seen> mouse;
  for (const auto& s : SeenBy(child)) {
    if (s.msg >= WM_MOUSEMOVE && s.msg <= WM_BUTTON3DBLCLK) mouse.push_back(s);
  }
  EXPECT_TRUE(SequenceIs(mouse, want));
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME), 500);
}

TEST_F(Core, DoubleClickNeedsTheSamePlace) {
  HWND w = MakeWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 200, 200);
  Drain();
  ClearSeen();
  Click(w, 10, 10);
  // The clock has not moved since the first click, so only the distance can prevent a double
  // click. If it did not, the second press would arrive as WM_BUTTON1DBLCLK and the count would be
  // 1.
  Click(w, 15, 10);  // 5 pels away: a new click
  Drain();
  int downs = 0;
  for (const auto& s : SeenBy(w)) downs += s.msg == WM_BUTTON1DOWN;
  EXPECT_EQ(downs, 2);
}

TEST_F(Core, MouseMoveDefaultSetsTheArrowAndCaptureKeepsMessages) {
  HWND a = MakeWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 200, 200);
  HWND b = MakeWindow(a, WS_VISIBLE, 0, 0, 50, 50, 2);
  Drain();
  // Starts from another pointer shape, otherwise the arrow expected after the move would prove
  // nothing.
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZENS, FALSE));
  EXPECT_EQ(driver::headless::CurrentCursor(), driver::Cursor::SizeNS);
  WinSetCapture(HWND_DESKTOP, b);
  EXPECT_TRUE(driver::headless::PointerCaptured());
  ClearSeen();
  // The point (120, 100) is outside b, which is 50 by 50, and reaches it only through the capture.
  // Both windows share an origin, so the coordinates stay the same.
  PushMouse(driver::EventType::MouseMove, a, 120, 100);
  Drain();
  const Step want[] = {{WM_MOUSEMOVE, kPosted, MAKEULONG(120, 100), 0}, kEnd};
  EXPECT_TRUE(SequenceIs(SeenBy(b), want));
  EXPECT_EQ(driver::headless::CurrentCursor(), driver::Cursor::Arrow);
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  EXPECT_FALSE(driver::headless::PointerCaptured());
}

TEST_F(Core, KeysGoToTheFocusAndF1BecomesHelp) {
  HWND client = 0;
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
  Drain();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  ClearSeen();
  driver::headless::PushKeyDown(frame, 'a');
  driver::headless::PushKeyDown(frame, driver::KeyEnter);
  driver::headless::PushKeyDown(frame, driver::KeyF1);
  Drain();
  // In mp1 the low word holds the flags, and 1u << 16 is a repeat count of 1. In mp2 the character
  // is the low word and the virtual key the high one. Enter carries both, while F1 yields WM_HELP
  // in place of a WM_CHAR.
  const Step want[] = {
      {WM_CHAR, kPosted, KC_CHAR | KC_SCANCODE | (1u << 16), 'a'},
      {WM_CHAR, kPosted, KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE | (1u << 16), MAKEULONG('\r', VK_NEWLINE)},
      {WM_HELP, kPosted, 0, MAKEULONG(CMDSRC_ACCELERATOR, FALSE)},
      kEnd,
  };
  EXPECT_TRUE(SequenceIs(SeenBy(client), want));
}

// What the user types arrives as the layout's characters: Shift applied once
// (by the layout, not again by the core), Caps Lock on letters only, AltGr
// as no Alt, a dead key composed with the next one, non-ASCII as its code
// point; the virtual keys stay as they are.
TEST_F(Core, CharactersArriveAsTheKeyboardLayoutTypesThem) {
  using keymap::Keyboard;
  // One run of key presses on a layout and the text it must produce. The two lengths may differ:
  // the dead key row presses four keys for two characters, since each accent waits for its letter.
  struct Row {
    const char* name;
    const keymap::Layout& layout;
    std::vector<const char*> keys;  // XKB key names, or "shift", "altgr", "caps" (held from there on)
    std::u16string chars;
    bool shifted;  // KC_SHIFT on every character
  };
  const Row rows[] = {
      {"us shifted digits",
       keymap::Us(),
       {"shift", "AE01", "AE02", "AE03", "AE09", "AC10", "AB10", "AE05"},
       u"!@#(:?%",
       true},
      {"us Caps Lock", keymap::Us(), {"caps", "AC01", "AE01", "shift", "AC01"}, u"A1a", false},
      {"de shifted", keymap::De(), {"shift", "AE07", "AE08", "AE11"}, u"/(?", true},
      {"de AltGr", keymap::De(), {"altgr", "AD01", "AE07", "AD03"}, u"@{\u20ac", false},
      {"de umlaut and sharp s", keymap::De(), {"AD11", "AE11"}, u"\u00fc\u00df", false},
      {"de dead keys", keymap::De(), {"AE12", "AD03", "TLDE", "AC01"}, u"\u00e9\u00e2", false},
  };
  HWND client = 0;
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
  Drain();
  for (const Row& row : rows) {
    ClearSeen();
    // Made anew for each row, because shift, altgr and caps are never released within a row and
    // would otherwise carry over into the next one.
    Keyboard keyboard(row.layout, frame);
    for (const char* k : row.keys) {
      std::string key = k;
      if (key == "shift")
        keyboard.Shift(true);
      else if (key == "altgr")
        keyboard.AltGr(true);
      else if (key == "caps")
        keyboard.CapsLock();
      else
        ASSERT_TRUE(keyboard.Press(k)) << row.name << " " << k;
    }
    Drain();
    std::u16string chars;
    for (const Seen& s : SeenBy(client)) {
      // Key releases arrive as WM_CHAR too and are skipped, or each character would be counted
      // twice.
      if (s.msg != WM_CHAR || (SHORT1FROMMP(MPARAM(s.mp1)) & KC_KEYUP)) continue;
      USHORT flags = SHORT1FROMMP(MPARAM(s.mp1));
      EXPECT_TRUE(flags & KC_CHAR) << row.name;
      EXPECT_FALSE(flags & (KC_ALT | KC_CTRL | KC_VIRTUALKEY)) << row.name;
      if (row.shifted) EXPECT_TRUE(flags & KC_SHIFT) << row.name;
      chars += char16_t(SHORT1FROMMP(MPARAM(s.mp2)));
    }
    EXPECT_EQ(chars, row.chars) << row.name;
  }
  ClearSeen();
  // These keys type nothing, so KC_CHAR is absent and the character half of mp2 is 0, while
  // KC_SHIFT still reports the modifier.
  for (uint32_t k : {uint32_t(driver::KeyLeft), uint32_t(driver::KeyHome), uint32_t(driver::KeyInsert)})
    driver::headless::PushKeyDown(frame, k, driver::ModShift);
  Drain();
  const Step want[] = {
      {WM_CHAR, kPosted, KC_SHIFT | KC_VIRTUALKEY | KC_SCANCODE | (1u << 16), MAKEULONG(0, VK_LEFT)},
      {WM_CHAR, kPosted, KC_SHIFT | KC_VIRTUALKEY | KC_SCANCODE | (1u << 16), MAKEULONG(0, VK_HOME)},
      {WM_CHAR, kPosted, KC_SHIFT | KC_VIRTUALKEY | KC_SCANCODE | (1u << 16), MAKEULONG(0, VK_INSERT)},
      kEnd,
  };
  EXPECT_TRUE(SequenceIs(SeenBy(client), want));
}

// No call shows or hides the child in between, so its visibility has to follow from its place in
// the tree. The last call is refused because child is already below parent.
TEST_F(Core, SetParentToObjectHidesAndBackRestores) {
  HWND parent = MakeWindow(HWND_DESKTOP);
  HWND child = MakeWindow(parent, WS_VISIBLE, 0, 0, 10, 10, 7);
  ASSERT_TRUE(WinSetParent(child, HWND_OBJECT, FALSE));
  EXPECT_EQ(WinWindowFromID(parent, 7), 0u);
  EXPECT_FALSE(WinIsWindowVisible(child));
  EXPECT_EQ(WinQueryWindow(child, QW_PARENT), HWND_OBJECT);
  ASSERT_TRUE(WinSetParent(child, parent, TRUE));
  EXPECT_EQ(WinWindowFromID(parent, 7), child);
  EXPECT_TRUE(WinIsWindowVisible(child));
  EXPECT_FALSE(WinSetParent(parent, child, FALSE));  // no cycles
}

TEST_F(Core, ZOrderAndTreeQueries) {
  HWND parent = MakeWindow(HWND_DESKTOP);
  HWND first = MakeWindow(parent, WS_VISIBLE, 0, 0, 10, 10, 1);
  HWND second = MakeWindow(parent, WS_VISIBLE, 0, 0, 10, 10, 2);  // HWND_TOP: above the first
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), second);
  EXPECT_EQ(WinQueryWindow(second, QW_NEXT), first);
  EXPECT_EQ(WinQueryWindow(first, QW_PREV), second);
  EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), first);
  // With SWP_ZORDER alone the zeros for place and size are ignored. Were they applied, the window
  // would have no area and the hit test at (5, 5) below would miss it.
  WinSetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), first);
  POINTL p{5, 5};
  EXPECT_EQ(WinWindowFromPoint(parent, &p, TRUE), first);
  POINTL q{5, 5};
  WinMapWindowPoints(first, HWND_DESKTOP, &q, 1);
  EXPECT_EQ(q.x, 5);
  EXPECT_EQ(q.y, 5);
}

TEST_F(Core, WindowWordsTextAndEnable) {
  HWND w = MakeWindow(HWND_DESKTOP);
  EXPECT_TRUE(WinSetWindowULong(w, 4, 0xdeadbeef));
  EXPECT_EQ(WinQueryWindowULong(w, 4), 0xdeadbeefu);
  // A ULONG at offset 4 fills bytes 4 to 7, the last that fit, so offset 8 must be refused.
  EXPECT_FALSE(WinSetWindowULong(w, 8, 1));  // beyond the class's 8 bytes
  int x;
  WinSetWindowPtr(w, 0, &x);
  EXPECT_EQ(WinQueryWindowPtr(w, 0), &x);
  char buf[4];
  WinSetWindowText(w, "Lodestat");
  // The buffer of 4 has room for three characters and the terminating zero. The answer counts the
  // characters copied, not the eight of the full text.
  EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 3);
  EXPECT_STREQ(buf, "Lod");
  WinEnableWindow(w, FALSE);
  EXPECT_FALSE(WinIsWindowEnabled(w));
  ClearSeen();
  Click(w, 5, 5);
  Drain();
  for (const auto& s : SeenBy(w)) EXPECT_NE(s.msg, static_cast<ULONG>(WM_BUTTON1DOWN));
}

TEST_F(Core, SystemValues) {
  // The screen size belongs to the driver and SetScreenSize can change it, so the defaults are
  // restored before they are checked.
  driver::headless::Reset();
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1280);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 1024);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER), 1);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXICON), 64);
  EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), WinQuerySysValue(HWND_DESKTOP, SV_CYMENU));
}

// A plain TEST, since the test has to call WinInitialize itself and see it fail.
TEST(Initialize, FailureAnswersZeroWithOneLineOnStderr) {
  driver::Select("headless");
  driver::headless::Reset();
  driver::headless::FailOpen("cannot open display: no X server");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WinInitialize(0), 0u);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "lodestat: cannot open display: no X server\n");
  // Takes the prepared failure back, so that the next WinInitialize can succeed. This shows that a
  // failed start does not prevent a later one.
  driver::headless::FailOpen(nullptr);
  HAB hab = WinInitialize(0);
  EXPECT_NE(hab, 0u);
  EXPECT_TRUE(WinTerminate(hab));
}

// The first paint waits for the first drive poll, so the helper answering it
// starts with the window system, before any drive is asked for, and lives on.
TEST_F(Core, InitializingStartsTheDriveHelper) {
  pid_t helper = -1;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls because the helper may come up a little after WinInitialize returns. ServingHelper is
  // negative until then, and the deadline of 10 seconds turns a missing helper into a failure
  // instead of a hang.
  while ((helper = dos::testing::ServingHelper()) < 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GT(helper, 0) << "no helper after WinInitialize";
  // Long enough for the helper to be running its own program (a zombie
  // still answers kill and has a stat).
  std::string name, state;
  pid_t parent = 0;
  giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The line in stat begins with pid, name in parentheses, state and parent pid. Until the helper
  // runs its own program, the name is still that of the process it was forked from, so the loop
  // reads again. Linux keeps 15 characters of the name, exactly the length of the one expected.
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
    std::string pid;
    stat >> pid >> name >> state >> parent;
  } while (name != "(lodestat-fsprob)" && std::chrono::steady_clock::now() < giveUp);
  EXPECT_EQ(name, "(lodestat-fsprob)");
  // The helper must be a direct child of this process, not one handed over to another parent.
  EXPECT_EQ(parent, getpid());
  // Still there a while later: nothing the start left behind (a thread that
  // ended, say) takes it along.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
  std::string pid;
  stat >> pid >> name >> state;
  EXPECT_NE(state, "Z");
  // The same pid as at the start means that the helper lived on and was not replaced by a new one.
  EXPECT_EQ(helper, dos::testing::ServingHelper());
}

}  // namespace
}  // namespace wintest
