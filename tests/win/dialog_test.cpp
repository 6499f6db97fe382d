// The dialog manager: templates built into frames and controls at their
// places, the modal loop over a live owner, the first focus that starts a
// dialog's loading, and the keyboard rules. Dialogs come from the program's
// templates; a radio group is added to one of them where the rules need it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "lodestat.h"
#include "win/dialog.h"
#include "win/resource.h"

namespace wintest {
namespace {

constexpr ULONG kRadioA = 901, kRadioB = 902, kRadioC = 903, kTail = 904;
constexpr ULONG kEndTimer = 77;

// What the test dialog procedure saw, and how it answers.
struct Record {
  ULONG msg;
  USHORT id, code;
};
std::vector<Record> got;
std::function<void(HWND)> onInit;
bool initAnswer = FALSE;
ULONG lastFocusId = 0;  // the focus control's id when the dialog ended

// Keeps the dialog open on every command, as the program's dialogs do, and
// ends it with the test's timer once all pushed input has been handled.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      got.push_back({msg, 0, 0});
      if (onInit) onInit(hwnd);
      return MRFROMLONG(initAnswer);
    case WM_CONTROL:
    case WM_COMMAND:
    case WM_HELP:
      got.push_back({msg, SHORT1FROMMP(mp1), msg == WM_CONTROL ? SHORT2FROMMP(mp1) : SHORT1FROMMP(mp2)});
      return 0;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != kEndTimer) return 0;
      lastFocusId = WinQueryWindowUShortId(WinQueryFocus(HWND_DESKTOP));
      WinDismissDlg(hwnd, 4242);
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// A radio group A, B, C after the template's controls, closed by a check box.
void AddRadioGroup(HWND dlg) {
  const struct { ULONG id, style; } rows[] = {{kRadioA, WS_GROUP | WS_TABSTOP}, {kRadioB, 0}, {kRadioC, 0}};
  LONG y = 10;
  for (const auto& r : rows) {
    WinCreateWindow(dlg, WC_BUTTON, "radio", BS_AUTORADIOBUTTON | WS_VISIBLE | r.style, 250, y, 60, 12, dlg,
                    HWND_BOTTOM, r.id, nullptr, nullptr);
    y += 14;
  }
  WinCreateWindow(dlg, WC_BUTTON, "tail", BS_AUTOCHECKBOX | WS_VISIBLE | WS_GROUP, 250, y, 60, 12, dlg, HWND_BOTTOM,
                  kTail, nullptr, nullptr);
}

class Dialog : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    got.clear();
    onInit = nullptr;
    initAnswer = FALSE;
    frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
    Drain();
  }
  void TearDown() override {
    win::testing::OnDialogShown({});
    WinTest::TearDown();
  }
  // Runs template id modally; `shown` pushes input once it is up.
  ULONG Run(ULONG id, std::function<void(HWND)> shown) {
    win::testing::OnDialogShown([this, shown](HWND dlg) {
      this->dlg = dlg;
      focusAtShow = WinQueryWindowUShortId(WinQueryFocus(HWND_DESKTOP));
      if (shown) shown(dlg);
      WinStartTimer(hab, dlg, kEndTimer, 60000);
    });
    return WinDlgBox(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, id, nullptr);
  }
  HWND Item(ULONG id) { return WinWindowFromID(dlg, id); }
  HWND frame = 0, client = 0, dlg = 0;
  ULONG focusAtShow = 0;  // the focus control's id once shown
};

bool Saw(ULONG msg, USHORT id, USHORT code) {
  for (const auto& r : got) {
    if (r.msg == msg && r.id == id && r.code == code) return true;
  }
  return false;
}

// ---- building

TEST_F(Dialog, EveryControlSitsAtItsTemplatePlace) {
  LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  for (ULONG id : {IDD_DISKDISPLAY, IDD_DISKSETTINGS, IDD_CPUSETTINGS, IDD_COLORS, IDD_CPUDISPLAY, IDD_PRODUCTINFO}) {
    res::Dialog t;
    ASSERT_TRUE(res::LoadDialog(0, id, &t));
    HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, id, nullptr);
    ASSERT_NE(d, NULLHANDLE) << id;
    SWP swp;
    WinQueryWindowPos(d, &swp);
    RECTL f = win::DialogUnitsToPels(t.frame.x, t.frame.y, t.frame.cx, t.frame.cy);
    // FS_SCREENALIGN: from the screen's corner; the border and title bar go round the template's room.
    EXPECT_EQ(swp.x, f.xLeft) << id;
    EXPECT_EQ(swp.y, f.yBottom) << id;
    EXPECT_EQ(swp.cx, f.xRight - f.xLeft + 2 * border) << id;
    EXPECT_GT(swp.cy, f.yTop - f.yBottom + 2 * border) << id;
    for (const auto& item : t.frame.children) {
      HWND c = WinWindowFromID(d, item.id);
      ASSERT_NE(c, NULLHANDLE) << item.id;
      RECTL r = win::DialogUnitsToPels(item.x, item.y, item.cx, item.cy);
      WinQueryWindowPos(c, &swp);
      EXPECT_EQ(swp.x, border + r.xLeft) << item.id;
      EXPECT_EQ(swp.y, border + r.yBottom) << item.id;
      if (item.id == INFO_BITMAP) {  // the picture's own size, not the template's
        EXPECT_EQ(swp.cx, 100);
        EXPECT_EQ(swp.cy, 100);
        continue;
      }
      EXPECT_EQ(swp.cx, r.xRight - r.xLeft) << item.id;
      EXPECT_EQ(swp.cy, r.yTop - r.yBottom) << item.id;
    }
    WinDestroyWindow(d);
  }
}

// On a screen too small for a template's place, each dialog moves only as
// far as it must to lie whole on the screen; a screen larger than the
// dialog never leaves it off an edge.
TEST_F(Dialog, ATemplateOffTheScreenMovesAsLittleAsItMust) {
  const struct { LONG w, h; } screens[] = {{1280, 1024}, {640, 480}, {320, 200}};
  for (ULONG id : {IDD_DISKDISPLAY, IDD_DISKSETTINGS, IDD_CPUSETTINGS, IDD_COLORS, IDD_CPUDISPLAY, IDD_PRODUCTINFO}) {
    res::Dialog t;
    ASSERT_TRUE(res::LoadDialog(0, id, &t));
    RECTL f = win::DialogUnitsToPels(t.frame.x, t.frame.y, t.frame.cx, t.frame.cy);
    for (const auto& screen : screens) {
      SCOPED_TRACE(std::to_string(id) + " on " + std::to_string(screen.w) + "x" + std::to_string(screen.h));
      driver::headless::SetScreenSize(screen.w, screen.h);
      HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, id, nullptr);
      ASSERT_NE(d, NULLHANDLE);
      SWP swp;
      WinQueryWindowPos(d, &swp);
      LONG x = std::max<LONG>(std::min<LONG>(f.xLeft, screen.w - swp.cx), 0);
      LONG y = std::min<LONG>(std::max<LONG>(f.yBottom, 0), screen.h - swp.cy);
      EXPECT_EQ(swp.x, x);
      EXPECT_EQ(swp.y, y);
      if (swp.cx <= screen.w && swp.cy <= screen.h) {
        EXPECT_GE(swp.x, 0);
        EXPECT_LE(swp.x + swp.cx, screen.w);
        EXPECT_GE(swp.y, 0);
        EXPECT_LE(swp.y + swp.cy, screen.h);
      } else {
        EXPECT_EQ(swp.y + swp.cy, screen.h) << "the title bar stays on the screen";
      }
      WinDestroyWindow(d);
    }
  }
  driver::headless::SetScreenSize(1280, 1024);
}

// Where two controls of a template overlap (a label's text reaching into a
// spin button's window above it), each shows beside the other every pel it
// shows alone: the field does not cross the text, and the label's
// background does not cover the field or the arrows.
TEST_F(Dialog, OverlappingControlsHideNothingOfEachOther) {
  int pairs = 0;
  for (ULONG id : {IDD_DISKDISPLAY, IDD_DISKSETTINGS, IDD_CPUSETTINGS, IDD_COLORS, IDD_CPUDISPLAY, IDD_PRODUCTINFO}) {
    HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, id, nullptr);
    ASSERT_NE(d, NULLHANDLE) << id;
    WinShowWindow(d, TRUE);
    WinSetFocus(HWND_DESKTOP, d);  // no focus mark that moves when a control hides
    Drain();
    std::vector<HWND> controls = win::ControlsOf(d);
    auto rectOf = [](HWND c) {
      SWP s;
      WinQueryWindowPos(c, &s);
      return RECTL{s.x, s.y, s.x + s.cx, s.y + s.cy};
    };
    for (size_t i = 0; i < controls.size(); ++i) {
      for (size_t j = i + 1; j < controls.size(); ++j) {
        HWND a = controls[i], b = controls[j];
        RECTL ra = rectOf(a), rb = rectOf(b);
        if (std::max(ra.xLeft, rb.xLeft) >= std::min(ra.xRight, rb.xRight) ||
            std::max(ra.yBottom, rb.yBottom) >= std::min(ra.yTop, rb.yTop)) {
          continue;
        }
        ++pairs;
        RECTL u{std::min(ra.xLeft, rb.xLeft), std::min(ra.yBottom, rb.yBottom), std::max(ra.xRight, rb.xRight),
                std::max(ra.yTop, rb.yTop)};
        auto grab = [&](bool showA, bool showB) {
          WinShowWindow(a, showA);
          WinShowWindow(b, showB);
          WinInvalidateRect(d, nullptr, TRUE);  // all painted in the order of the system, not of the showing
          Drain();
          std::vector<uint32_t> pels;
          for (LONG y = u.yBottom; y < u.yTop; ++y) {
            for (LONG x = u.xLeft; x < u.xRight; ++x) pels.push_back(PelAt(d, x, y));
          }
          return pels;
        };
        std::vector<uint32_t> none = grab(false, false), onlyA = grab(true, false), onlyB = grab(false, true),
                              both = grab(true, true);
        int lostA = 0, lostB = 0;
        for (size_t k = 0; k < both.size(); ++k) {
          lostA += onlyA[k] != none[k] && both[k] != onlyA[k];
          lostB += onlyB[k] != none[k] && both[k] != onlyB[k];
        }
        USHORT ida = WinQueryWindowUShortId(a), idb = WinQueryWindowUShortId(b);
        EXPECT_EQ(lostA, 0) << "dialog " << id << ": control " << ida << " loses pels to " << idb;
        EXPECT_EQ(lostB, 0) << "dialog " << id << ": control " << idb << " loses pels to " << ida;
      }
    }
    WinDestroyWindow(d);
  }
  EXPECT_GE(pairs, 2);  // the two labels over the processor display's spin buttons at least
}

TEST_F(Dialog, NoControlLiesUnderTheTitleBar) {
  HWND d = WinLoadDlg(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, IDD_PRODUCTINFO, nullptr);
  SWP title, pic;
  WinQueryWindowPos(WinWindowFromID(d, FID_TITLEBAR), &title);
  WinQueryWindowPos(WinWindowFromID(d, INFO_BITMAP), &pic);
  EXPECT_LE(pic.y + pic.cy, title.y);
  WinDestroyWindow(d);
}

TEST_F(Dialog, MissingTemplateAnswersDidError) {
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, RecordingProc, NULLHANDLE, 4711, nullptr), ULONG(DID_ERROR));
  EXPECT_EQ(WinGetLastError(hab), ULONG(PMERR_RESOURCE_NOT_FOUND));
  EXPECT_TRUE(got.empty());
}

// ---- the modal loop

TEST_F(Dialog, OwnerKeepsItsTimerAndPaintsButTakesNoInput) {
  WinStartTimer(hab, client, 4, 1000);
  int ticks = 0, clicks = 0, paints = 0;
  win::testing::SetSpy([&](const win::testing::Delivery& d) {
    if (d.hwnd != client) return;
    clicks += d.msg == WM_BUTTON1DOWN;
    paints += d.msg == WM_PAINT;
    if (d.msg == WM_TIMER) {
      ++ticks;
      WinInvalidateRect(client, nullptr, FALSE);  // a live change shown at once
    }
  });
  ULONG result = Run(IDD_PRODUCTINFO, [&](HWND) { Click(client, 20, 20); });
  EXPECT_EQ(result, 4242u);
  EXPECT_GE(ticks, 50);  // the end timer comes after 60 s of the manual clock
  EXPECT_GE(paints, ticks);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(WinIsWindowEnabled(frame));  // enabled again afterwards
  EXPECT_FALSE(WinIsWindow(hab, dlg));
}

TEST_F(Dialog, SessionEndUnderAnOpenDialogCancelsItAndQuitsTheLoop) {
  EXPECT_EQ(Run(IDD_PRODUCTINFO, [](HWND) { driver::headless::PushQuit(); }), ULONG(DID_CANCEL));
  QMSG q;
  ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, ULONG(WM_QUIT));
  EXPECT_TRUE(WinIsWindowEnabled(frame));
}

// ---- first focus

TEST_F(Dialog, FirstTabStopGetsTheFocusAndAButtonIsToldBeforeAnyPaint) {
  std::vector<ULONG> order;
  win::testing::SetSpy([&](const win::testing::Delivery& d) {
    if (d.msg == WM_PAINT && WinQueryWindow(d.hwnd, QW_PARENT) == dlg) order.push_back(WM_PAINT);
    if (d.msg == WM_CONTROL && SHORT2FROMMP(d.mp1) == BN_SETFOCUS) order.push_back(WM_CONTROL);
  });
  Run(IDD_CPUSETTINGS, nullptr);
  EXPECT_EQ(focusAtShow, ULONG(PSET_RECAL_STARTUP));
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), ULONG(WM_CONTROL));
  EXPECT_EQ(std::count(order.begin(), order.end(), ULONG(WM_CONTROL)), 1);
  EXPECT_TRUE(Saw(WM_CONTROL, PSET_RECAL_STARTUP, BN_SETFOCUS));
}

// The deferred loading of the settings dialogs: the first notification of
// the first tab stop loads every control, before any of them is painted.
bool initPending = false;
ULONG triggersSeen = 0;
MRESULT DeferredProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      initPending = true;
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) != PSET_RECAL_STARTUP || !initPending) return 0;
      ++triggersSeen;
      initPending = false;
      WinSendMsg(hwnd, WM_USER + 3, mp1, mp2);
      return 0;
    case WM_USER + 3:
      WinSendDlgItemMsg(hwnd, PSET_RESTORE, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
      return 0;
    case WM_TIMER:
      WinDismissDlg(hwnd, 1);
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

TEST_F(Dialog, DeferredLoadingHappensBeforeTheFirstPaint) {
  triggersSeen = 0;
  int paints = 0, paintsUnloaded = 0;
  win::testing::SetSpy([&](const win::testing::Delivery& d) {
    if (d.msg != WM_PAINT || WinQueryWindowUShortId(d.hwnd) != PSET_RESTORE) return;
    ++paints;
    paintsUnloaded += LONGFROMMR(WinSendMsg(d.hwnd, BM_QUERYCHECK, MPVOID, MPVOID)) != 1;
  });
  win::testing::OnDialogShown([&](HWND d) { WinStartTimer(hab, d, 1, 1000); });
  WinDlgBox(HWND_DESKTOP, client, DeferredProc, NULLHANDLE, IDD_CPUSETTINGS, nullptr);
  EXPECT_EQ(triggersSeen, 1u);
  EXPECT_GT(paints, 0);
  EXPECT_EQ(paintsUnloaded, 0);
}

TEST_F(Dialog, EachDeferredDialogsTriggerArrivesBeforeAnyPaint) {
  const struct {
    ULONG dialog, trigger;
    USHORT code;
  } cases[] = {
      {IDD_DISKDISPLAY, DDISP_WIDTH_SIZE, BN_SETFOCUS},
      {IDD_DISKSETTINGS, DSET_ALL, BN_SETFOCUS},
      {IDD_CPUDISPLAY, PDISP_INTERVAL, SPBN_SETFOCUS},
  };
  for (const auto& c : cases) {
    got.clear();
    int paintsBefore = -1, paints = 0;
    win::testing::SetSpy([&](const win::testing::Delivery& d) {
      paints += d.msg == WM_PAINT;
      if (d.msg == WM_CONTROL && paintsBefore < 0) paintsBefore = paints;
    });
    ASSERT_NE(Run(c.dialog, nullptr), ULONG(DID_ERROR)) << c.dialog;
    EXPECT_EQ(focusAtShow, c.trigger) << c.dialog;
    ASSERT_GE(got.size(), 2u) << c.dialog;
    EXPECT_EQ(got[1].msg, ULONG(WM_CONTROL)) << c.dialog;  // right after WM_INITDLG
    EXPECT_EQ(got[1].id, c.trigger) << c.dialog;
    EXPECT_EQ(got[1].code, c.code) << c.dialog;
    EXPECT_EQ(paintsBefore, 0) << c.dialog;
  }
}

TEST_F(Dialog, InitDlgAnsweringTrueKeepsItsOwnFocus) {
  initAnswer = TRUE;
  onInit = [](HWND d) { WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, PSET_CANCEL)); };
  Run(IDD_CPUSETTINGS, nullptr);
  EXPECT_EQ(focusAtShow, ULONG(PSET_CANCEL));
  EXPECT_FALSE(Saw(WM_CONTROL, PSET_RECAL_STARTUP, BN_SETFOCUS));
}

// ---- keyboard

struct KeyCase {
  const char* name;
  std::vector<std::pair<uint32_t, uint32_t>> keys;  // key, modifiers
  ULONG focus;                                      // where the focus ends
  Record want;                                      // a message the dialog must have seen (msg 0: none)
};

TEST_F(Dialog, KeyboardRules) {
  using P = std::pair<uint32_t, uint32_t>;
  const P tab{driver::KeyTab, 0}, backTab{driver::KeyTab, driver::ModShift};
  const KeyCase cases[] = {
      {"Tab goes to the next tab stop", {tab}, PSET_RECAL_NOW, {0, 0, 0}},
      {"Shift+Tab wraps to the last", {backTab}, kRadioA, {0, 0, 0}},
      {"Tab skips a disabled control", {tab, tab, tab, tab, tab}, PSET_CANCEL, {0, 0, 0}},
      {"Space toggles a check box",
       {{driver::KeySpace, 0}},
       PSET_RECAL_STARTUP,
       {WM_CONTROL, PSET_RECAL_STARTUP, BN_CLICKED}},
      {"Enter presses the default button",
       {{driver::KeyEnter, 0}},
       PSET_RECAL_STARTUP,
       {WM_COMMAND, PSET_SAVE, CMDSRC_PUSHBUTTON}},
      {"Enter presses the focused push button",
       {tab, tab, tab, tab, tab, {driver::KeyEnter, 0}},
       PSET_CANCEL,
       {WM_COMMAND, PSET_CANCEL, CMDSRC_PUSHBUTTON}},
      {"Esc is DID_CANCEL", {{driver::KeyEscape, 0}}, PSET_RECAL_STARTUP, {WM_COMMAND, DID_CANCEL, CMDSRC_ACCELERATOR}},
      {"F1 is help for the dialog", {{driver::KeyF1, 0}}, PSET_RECAL_STARTUP, {WM_HELP, 0, CMDSRC_ACCELERATOR}},
      {"Down moves within the group", {{driver::KeyDown, 0}}, PSET_RECAL_NOW, {0, 0, 0}},
      {"Up wraps within the group", {{driver::KeyUp, 0}}, PSET_RESTORE, {0, 0, 0}},
      {"Right moves on within the group", {{driver::KeyRight, 0}}, PSET_RECAL_NOW, {0, 0, 0}},
      {"Left wraps to the group's end", {{driver::KeyLeft, 0}}, PSET_RESTORE, {0, 0, 0}},
      {"Left steps back", {{driver::KeyRight, 0}, {driver::KeyLeft, 0}}, PSET_RECAL_STARTUP, {0, 0, 0}},
      {"Right wraps to the group's start",
       {{driver::KeyLeft, 0}, {driver::KeyRight, 0}},
       PSET_RECAL_STARTUP,
       {0, 0, 0}},
      {"Down wraps to the group's start", {{driver::KeyUp, 0}, {driver::KeyDown, 0}}, PSET_RECAL_STARTUP, {0, 0, 0}},
      {"Right clicks the radio it reaches",
       {backTab, {driver::KeyRight, 0}},
       kRadioB,
       {WM_CONTROL, kRadioB, BN_CLICKED}},
      {"Down clicks the radio it reaches", {backTab, {driver::KeyDown, 0}}, kRadioB, {WM_CONTROL, kRadioB, BN_CLICKED}},
      {"Tab into a radio group lands on its checked button",
       {backTab, {driver::KeyDown, 0}, tab, backTab},
       kRadioB,
       {0, 0, 0}},
  };
  for (const auto& c : cases) {
    got.clear();
    onInit = [](HWND d) {
      AddRadioGroup(d);
      WinEnableWindow(WinWindowFromID(d, PSET_OK), FALSE);
    };
    Run(IDD_CPUSETTINGS, [&](HWND) {
      for (const auto& k : c.keys) Key(k.first, k.second);
    });
    SCOPED_TRACE(c.name);
    if (c.want.msg) {
      EXPECT_TRUE(Saw(c.want.msg, c.want.id, c.want.code));
    }
    EXPECT_EQ(lastFocusId, c.focus);
  }
}

TEST_F(Dialog, CancelRequestsLeaveTheDialogToItsProcedure) {
  const struct {
    const char* name;
    std::function<void(HWND)> send;
  } cases[] = {
      {"system menu Close", [](HWND d) { WinPostMsg(d, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID); }},
      {"desktop close request", [](HWND d) { driver::headless::PushCloseRequest(d); }},
  };
  for (const auto& c : cases) {
    got.clear();
    EXPECT_EQ(Run(IDD_PRODUCTINFO, c.send), 4242u) << c.name;  // still open until the test ends it
    EXPECT_TRUE(Saw(WM_COMMAND, DID_CANCEL, CMDSRC_OTHER)) << c.name;
  }
}

TEST_F(Dialog, HelpButtonSendsHelpAndKeepsTheFocus) {
  Run(IDD_CPUSETTINGS, [&](HWND) {
    SWP swp;
    WinQueryWindowPos(Item(PSET_HELP), &swp);
    Click(Item(PSET_HELP), swp.cx / 2, swp.cy / 2);
  });
  EXPECT_TRUE(Saw(WM_HELP, PSET_HELP, CMDSRC_PUSHBUTTON));
  EXPECT_FALSE(Saw(WM_COMMAND, PSET_HELP, CMDSRC_PUSHBUTTON));
  EXPECT_EQ(lastFocusId, ULONG(PSET_RECAL_STARTUP));
}

TEST_F(Dialog, ClickOnAPushButtonTakesTheFocusAndCommands) {
  Run(IDD_CPUSETTINGS, [&](HWND) {
    SWP swp;
    WinQueryWindowPos(Item(PSET_CANCEL), &swp);
    Click(Item(PSET_CANCEL), swp.cx / 2, swp.cy / 2);
  });
  EXPECT_TRUE(Saw(WM_COMMAND, PSET_CANCEL, CMDSRC_PUSHBUTTON));
  EXPECT_EQ(lastFocusId, ULONG(PSET_CANCEL));
}

}  // namespace
}  // namespace wintest
