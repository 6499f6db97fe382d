// The Processor Display Settings dialog: its deferred loading, the scale
// group's words, the user-defined load at its limits, the CPU pane redrawn
// while the dialog is open, Cancel restoring every word and the user load
// (and the frame with the title-bar flag), Save's 36 bytes, and an end
// with the dialog open taken as its Cancel.
#include <cstring>
#include <string>

#include "cpudialogs.h"
#include "cpudisplay.h"

namespace {

// Each test presets the global option record and user load, opens the real dialog through its menu
// command and edits through control messages. The steps run while the dialog is up, so a test can
// see an edit reach the globals and the CPU pane before any button is pressed. Values wanted after
// closing are copied into locals of the test, since the dialog window is gone by then. Pane checks
// count scale-line pels in one column, which makes the scale testable as a number. Expected
// results lean on the settings loaded by the fixture wherever a test sets none itself.
const CPUDISPLAYOPTIONS kDefaults = {5, {0, 1, 0, 0, 1}, 1, 0, 0};
const USHORT kMarkers[5] = {PDISP_MARK5, PDISP_MARK10, PDISP_MARK25, PDISP_MARK33, PDISP_MARK50};

class CpuDisplay : public CpuDialogTest {
 protected:
  static void Open(std::function<void(HWND)> steps, USHORT closeWith) { RunDialog(IDM_CPUDISPLAY, steps, closeWith); }
  static bool Same(const CPUDISPLAYOPTIONS& a, const CPUDISPLAYOPTIONS& b) { return std::memcmp(&a, &b, 36) == 0; }
  static std::string Shown(HWND dlg) {
    std::string s =
        std::to_string(SpinValue(dlg, PDISP_INTERVAL)) + " " + std::to_string(SpinValue(dlg, PDISP_USERLOAD));
    s += " scale " + std::to_string((SHORT)Ask(dlg, PDISP_PERCENT, BM_QUERYCHECKINDEX)) + " marks ";
    for (USHORT id : kMarkers) s += std::to_string(Ask(dlg, id, BM_QUERYCHECK));
    return s + " title " + std::to_string(Ask(dlg, PDISP_TITLEBAR, BM_QUERYCHECK));
  }
  static void Notify(HWND dlg, USHORT id, USHORT code) {
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(WinWindowFromID(dlg, id)));
  }
  // The pane as the user sees it once the client has painted.
  static int PaneLines() {
    RunUntilIdle();
    return ScalePelsInColumn(cpuPane.xLeft + 1);
  }
};

TEST_F(CpuDisplay, OpensShowingTheRecordAndTheUserLoadAsAPercent) {
  const struct {
    CPUDISPLAYOPTIONS options;
    ULONG userLoad;
    const char* shown;
    ULONG averageAfter, userAfter;  // the scale words once loaded
  } cases[] = {
      {kDefaults, 5120, "5 8 scale 0 marks 01001 title 1", 0, 0},
      {{3600, {1, 1, 1, 1, 1}, 0, 1, 0}, 65536, "3600 100 scale 1 marks 11111 title 0", 1, 0},
      {{1, {0, 0, 0, 0, 0}, 1, 0, 1}, 640, "1 1 scale 2 marks 00000 title 1", 0, 1},
      {kDefaults, 5000, "5 8 scale 0 marks 01001 title 1", 0, 0},  // no whole percent: kept as it is
      // Both words set: the average scale wins and its click writes it back.
      {{5, {0, 0, 7, 0, 0}, 1, 1, 1}, 5120, "5 8 scale 1 marks 00100 title 1", 1, 0},
  };
  // Only the last row expects loading to change a word. The row with 5000 shows why the load must
  // not be read back: it displays as 8, and writing 8 % back would turn it into 5120.
  for (const auto& c : cases) {
    CpuDisplayOptions = c.options;
    userLoadUnit = c.userLoad;
    std::string shown, title;
    ULONG userLoadWhileOpen = 0;
    Open(
        [&](HWND dlg) {
          shown = Shown(dlg);
          char text[64];
          WinQueryWindowText(dlg, sizeof text, text);
          title = text;
          userLoadWhileOpen = userLoadUnit;
        },
        PDISP_OK);
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(title, "Processor Display Settings");
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(userLoadWhileOpen, c.userLoad) << "the load as a percent is not read back";
    EXPECT_EQ(CpuDisplayOptions.cpuUpdateSeconds, c.options.cpuUpdateSeconds);
    EXPECT_EQ(CpuDisplayOptions.showAverageUnits, c.averageAfter);
    EXPECT_EQ(CpuDisplayOptions.showUserUnits, c.userAfter);
    EXPECT_EQ(redrawAll, 1u) << "the client repaints after the dialog";
  }
}

// Loaded dialog-by-hand: without being shown no focus arrives, so nothing
// loads until the interval's first notification, which does nothing else.
TEST_F(CpuDisplay, LoadsAtTheIntervalsFirstNotificationOnly) {
  CpuDisplayOptions.cpuUpdateSeconds = 42;
  userLoadUnit = 65536;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, clientWindow, CpuDisplayDlgProc, NULLHANDLE, IDD_CPUDISPLAY, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  ASSERT_FALSE(WinIsWindowVisible(dlg));
  Notify(dlg, PDISP_MARK5, BN_CLICKED);  // not the trigger: an ordinary notice of an unloaded box
  EXPECT_NE(SpinValue(dlg, PDISP_INTERVAL), 42) << "loaded before its trigger";
  EXPECT_EQ(CpuDisplayOptions.cpuUpdateSeconds, 42u);
  Notify(dlg, PDISP_INTERVAL, SPBN_CHANGE);
  EXPECT_EQ(SpinValue(dlg, PDISP_INTERVAL), 42);
  EXPECT_EQ(SpinValue(dlg, PDISP_USERLOAD), 100);
  EXPECT_EQ(CpuDisplayOptions.cpuUpdateSeconds, 42u) << "the trigger was consumed";
  // The spin button sends its own change notice for this message, so no Notify is needed for the
  // record to follow.
  Send(dlg, PDISP_INTERVAL, SPBM_SETCURRENTVALUE, 9);
  EXPECT_EQ(CpuDisplayOptions.cpuUpdateSeconds, 9u) << "later notifications edit";
  // A second load would show this value as 1 %, so a field still at 100 proves that the later
  // notice did not load again.
  userLoadUnit = 640;
  Notify(dlg, PDISP_INTERVAL, SPBN_CHANGE);
  EXPECT_EQ(SpinValue(dlg, PDISP_USERLOAD), 100) << "loaded once";
  // The dialog was only loaded, never run, so no push button ends it and the test must destroy it.
  WinDestroyWindow(dlg);
}

// The rows depend on their order, because each one opens with the scale words the row before left
// behind. The last row therefore starts from 0 and 1 and shows that a group with nothing checked
// leaves them so. The user scale has 12 lines because 65536 / 5120 is 12.8, rounded up to 13
// units, with a line between neighbours.
TEST_F(CpuDisplay, EachScalePositionSetsItsTwoWordsAndRedrawsThePaneAtOnce) {
  const struct {
    const char* name;
    USHORT button;  // 0: no button checked
    ULONG average, user;
    int linePels;  // in a column of the pane, while the dialog is open
  } cases[] = {
      {"percentage: 10, 50 and 90 %", PDISP_PERCENT, 0, 0, 3},
      {"average loads: none yet, one unit", PDISP_AVERAGE, 1, 0, 0},
      {"user loads of 8 %: 13 units over the full peak", PDISP_USER, 0, 1, 12},
      {"none checked: both words stay", 0, 0, 1, 12},
  };
  ULONG lastAverage = 0, lastUser = 0;
  for (const auto& c : cases) {
    CpuDisplayOptions = kDefaults;
    CpuDisplayOptions.showAverageUnits = lastAverage;
    CpuDisplayOptions.showUserUnits = lastUser;
    // Values that no row expects, so steps that never ran cannot pass.
    ULONG average = 9, user = 9;
    int pels = -1;
    Open(
        [&](HWND dlg) {
          // Paints left over from opening are handled here, so that the flag and the pels read
          // below belong to the click.
          PaneLines();
          if (c.button) {
            Send(dlg, c.button, BM_CLICK);
          } else {
            // A click would check the button, so the empty group is made by clearing the check
            // directly and sending the click notice by hand.
            Send(dlg, PDISP_USER, BM_SETCHECK, 0);
            Notify(dlg, PDISP_USER, BN_CLICKED);
          }
          average = CpuDisplayOptions.showAverageUnits;
          user = CpuDisplayOptions.showUserUnits;
          EXPECT_EQ(redrawAll, 1u) << c.name;
          pels = PaneLines();
        },
        PDISP_OK);
    EXPECT_EQ(average, c.average) << c.name;
    EXPECT_EQ(user, c.user) << c.name;
    EXPECT_EQ(pels, c.linePels) << c.name;
    lastAverage = average;
    lastUser = user;
  }
}

TEST_F(CpuDisplay, UserLoadFromOneToOneHundredPercentRescalesThePane) {
  const struct {
    const char* typed;  // into the emptied field, then Tab leaves it
    LONG shown;
    ULONG userLoad;
    int linePels;
    size_t alarms;
  } cases[] = {
      {"1", 1, 640, 20, 0},                                // 103 units: dense, lines at every tenth, two pels each
      {"100", 100, 65536, 0, 0},                           // one unit is the maximum load
      {"0", 1, 640, 20, 1},                                // outside the limits: the nearest, with the alarm
      {"101", 100, 65536, 0, 1}, {"50", 50, 32768, 1, 0},  // two units
      {"8", 8, 5120, 12, 0},                               // back to the default: 13 units
  };
  CpuDisplayOptions = kDefaults;
  userLoadUnit = 5120;
  Open(
      [&](HWND dlg) {
        Send(dlg, PDISP_USER, BM_CLICK);
        for (const auto& c : cases) {
          WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, PDISP_USERLOAD));
          driver::headless::ClearTones();
          TypeKeys(std::string("\b") + c.typed + "\t");
          EXPECT_EQ(SpinValue(dlg, PDISP_USERLOAD), c.shown) << c.typed;
          EXPECT_EQ(userLoadUnit, c.userLoad) << c.typed;
          EXPECT_EQ(PaneLines(), c.linePels) << c.typed;
          EXPECT_EQ(driver::headless::Tones().size(), c.alarms) << c.typed;
        }
      },
      PDISP_OK);
  EXPECT_EQ(userLoadUnit, 5120u);
}

TEST_F(CpuDisplay, SpinArrowNoticesAloneChangeNothing) {
  Open(
      [&](HWND dlg) {
        // The spin button is left at 60 while the record goes back to 5, and the load is set to
        // 1234 while its field shows 8. A handler that read either control on the wrong notice
        // would overwrite these values.
        WinSendDlgItemMsg(dlg, PDISP_INTERVAL, SPBM_SETCURRENTVALUE, MPFROMLONG(60), MPVOID);
        CpuDisplayOptions.cpuUpdateSeconds = 5;
        userLoadUnit = 1234;
        for (USHORT code : {SPBN_UPARROW, SPBN_DOWNARROW, SPBN_SETFOCUS, SPBN_KILLFOCUS}) {
          Notify(dlg, PDISP_INTERVAL, code);
          Notify(dlg, PDISP_USERLOAD, code);
        }
        EXPECT_EQ(CpuDisplayOptions.cpuUpdateSeconds, 5u);
        EXPECT_EQ(userLoadUnit, 1234u);
        // The end of a spin is the notice that takes the value over: the 60 still in the field,
        // and below it 8 % as 5120.
        Notify(dlg, PDISP_INTERVAL, SPBN_ENDSPIN);
        EXPECT_EQ(CpuDisplayOptions.cpuUpdateSeconds, 60u);
        Notify(dlg, PDISP_USERLOAD, SPBN_ENDSPIN);
        EXPECT_EQ(userLoadUnit, 5120u);
      },
      PDISP_OK);
}

// Every control changed, then each button; the profile holds the defaults
// of the first start until Save.
TEST_F(CpuDisplay, CancelRestoresEveryWordTheUserLoadAndTheFrameOkKeepsSaveWrites36Bytes) {
  // The defaults after one click on each box: markers 01001 flip to 10110 and the title bar goes
  // off. Clicking the user scale sets the last word.
  const CPUDISPLAYOPTIONS edited = {1, {1, 0, 1, 1, 0}, 0, 0, 1};
  const struct {
    USHORT closeWith;
    bool restored;
    bool saved;
  } cases[] = {{PDISP_CANCEL, true, false}, {PDISP_OK, false, false}, {PDISP_SAVE, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closeWith);
    CpuDisplayOptions = kDefaults;
    userLoadUnit = 640;
    // The OK round leaves the title bar hidden, so the frame is shown again to match the defaults
    // just set.
    ShowFrameControls(TRUE);
    // Rewritten in each round, so the bytes found afterwards tell whether this round's button
    // saved.
    PrfWriteProfileData(profileHandle, PROFILE_APP, "cpu display options", (PVOID)&kDefaults, 36);
    CPUDISPLAYOPTIONS whileOpen{};
    bool shownWhileOpen = true;
    Open(
        [&](HWND dlg) {
          Send(dlg, PDISP_INTERVAL, SPBM_SETCURRENTVALUE, 1);
          for (USHORT id : kMarkers) Send(dlg, id, BM_CLICK);
          Send(dlg, PDISP_TITLEBAR, BM_CLICK);
          Send(dlg, PDISP_USER, BM_CLICK);
          Send(dlg, PDISP_USERLOAD, SPBM_SETCURRENTVALUE, 100);
          whileOpen = CpuDisplayOptions;
          shownWhileOpen = FrameControlsShown();
        },
        c.closeWith);
    EXPECT_TRUE(Same(whileOpen, edited));
    EXPECT_FALSE(shownWhileOpen) << "the title-bar box acts at once";
    EXPECT_TRUE(Same(CpuDisplayOptions, c.restored ? kDefaults : edited));
    EXPECT_EQ(userLoadUnit, c.restored ? 640u : 65536u);
    EXPECT_EQ(FrameControlsShown(), c.restored) << "the frame follows the flag";
    // Ten words, one more than the record, so that a longer stored record would show in the
    // returned size.
    ULONG stored[10] = {};
    ULONG size = sizeof stored;
    ASSERT_TRUE(Stored("cpu display options", stored, &size));
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(std::memcmp(stored, c.saved ? &edited : &kDefaults, 36), 0);
    RunUntilIdle();
    // Cancel brings back the percentage scale with its three lines. The edited state has a user
    // load of 100 %, a single unit without a line.
    EXPECT_EQ(ScalePelsInColumn(cpuPane.xLeft + 1), c.restored ? 3 : 0) << "the pane after the dialog";
  }
}

TEST_F(CpuDisplay, CancelLeavesAFrameAloneWhoseFlagItDidNotChange) {
  const struct {
    ULONG flagAtOpen;
    bool clickBox;
    ULONG flagAfter;
    bool shownAfter;
  } cases[] = {
      {0, false, 0, false},  // hidden by a double-click before; Cancel keeps it hidden
      {0, true, 0, false},   // shown from the dialog, hidden again by Cancel
      {1, false, 1, true},
  };
  for (const auto& c : cases) {
    CpuDisplayOptions = kDefaults;
    if (c.flagAtOpen == 0) WinSendMsg(clientWindow, WM_BUTTON1DBLCLK, MPFROM2SHORT(10, 390), MPVOID);
    ASSERT_EQ(CpuDisplayOptions.showTitleBar, c.flagAtOpen);
    Open(
        [&](HWND dlg) {
          if (c.clickBox) Send(dlg, PDISP_TITLEBAR, BM_CLICK);
        },
        PDISP_CANCEL);
    EXPECT_EQ(CpuDisplayOptions.showTitleBar, c.flagAfter);
    EXPECT_EQ(FrameControlsShown(), c.shownAfter);
    ShowFrameControls(TRUE);
  }
}

// Nothing is edited in the dialog, so Save must write the whole record from memory, including a
// flag changed before it opened. The other words are expected to be the defaults the fixture
// loaded.
TEST_F(CpuDisplay, SaveStoresATitleBarHiddenByADoubleClick) {
  WinSendMsg(clientWindow, WM_BUTTON1DBLCLK, MPFROM2SHORT(10, 390), MPVOID);
  ASSERT_EQ(CpuDisplayOptions.showTitleBar, 0u);
  Open([](HWND) {}, PDISP_SAVE);
  CPUDISPLAYOPTIONS stored{}, expected = kDefaults;
  expected.showTitleBar = 0;
  ULONG size = sizeof stored;
  ASSERT_TRUE(Stored("cpu display options", &stored, &size));
  EXPECT_TRUE(Same(stored, expected));
}

}  // namespace

namespace {

// The program ending, or the dialog's window destroyed by someone else,
// while the dialog is open: as its Cancel, so the exit stores the user load
// the dialog found, and the frame takes input again.
TEST_F(CpuDisplay, AnEndWithTheDialogOpenIsItsCancel) {
  const struct {
    const char* name;
    std::function<void(HWND)> end;
  } cases[] = {
      {"the program ends", [](HWND) { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); }},
      {"the window is destroyed from outside",
       [](HWND dlg) {
         driver::Event gone;
         gone.type = driver::EventType::Destroyed;
         gone.window = dlg;
         driver::headless::Push(gone);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CpuDisplayOptions = kDefaults;
    userLoadUnit = 640;
    HWND dialog = NULLHANDLE;
    // The command after the steps is one the dialog ignores.
    Open(
        [&](HWND dlg) {
          dialog = dlg;
          Send(dlg, PDISP_INTERVAL, SPBM_SETCURRENTVALUE, 60);
          Send(dlg, PDISP_USERLOAD, SPBM_SETCURRENTVALUE, 3);
          ASSERT_EQ(userLoadUnit, PercentToLoadUnit(3));
          c.end(dlg);
        },
        DID_CANCEL);
    EXPECT_EQ(userLoadUnit, 640u);
    EXPECT_TRUE(Same(CpuDisplayOptions, kDefaults));
    EXPECT_FALSE(WinIsWindow(anchorBlock, dialog));
    EXPECT_TRUE(WinIsWindowEnabled(frameWindow));
    RunUntilIdle();
  }
}

}  // namespace
