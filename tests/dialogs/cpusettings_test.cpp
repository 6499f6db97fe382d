// The Processor Settings dialog: the three start-up options loaded, edited,
// restored and saved; the two action boxes with their message boxes, each
// answer and a box that cannot be shown.
#include <cstring>
#include <string>

#include "cpudialogs.h"
#include "cputick.h"
#include "help.h"
#include "help/testing.h"
#include "samplersteps.h"

namespace {

// The tests run the Processor Settings dialog against the program's own globals: a case sets the
// record and counters, opens the dialog with a lambda that clicks and queries it while it is
// shown, closes it with a chosen button, and then checks globals, profile and message boxes. A
// handler set by the fixture answers each message box with boxAnswer and notes the counters as the
// box opened, which tells an action done before its box from one done after the answer. The last
// test opens five dialogs by menu command and compares the help panel each brings up.
const char* kRecalibrateText =
    "The calibration procedure takes 4 seconds to complete. During this time you should not do any processor "
    "intensive tasks (such as a lot of background processing or opening and closing a number of windows).  Using "
    "this option will overwrite the current calibration value.  Press OK to re-calibrate or CANCEL to return "
    "without re-calibrating.  When the calibration routine has finished you will hear a beep.";
const char* kResetText = "The running average has been reset to zero and will start averaging data as of now.";

class CpuSettings : public CpuDialogTest {
 protected:
  // The counters are copied while the box is open, because once the dialog has closed the end
  // state no longer shows whether the action ran before or after its box.
  struct BoxSeen {
    HWND parent, owner;
    std::string text, caption;
    ULONG id, style;
    ULONG averageIdle, averageSum, sampleCount, peakLoad, request;  // as the box opened
  };
  // Grows with each box shown during a test, so a loop that counts boxes per case has to clear it
  // first.
  std::vector<BoxSeen> seen;

  void SetUp() override {
    CpuDialogTest::SetUp();
    // boxAnswer is read when a box opens, not when the handler is installed, so a case can choose
    // its answer after SetUp has run.
    win::testing::SetMessageBoxHandler([this](const win::testing::MessageBoxCall& call) {
      seen.push_back({call.parent, call.owner, call.text, call.caption, call.id, call.style, averageIdle.load(),
                      averageSum.load(), sampleCount.load(), peakLoad, recalibrateRequest.load()});
      return boxAnswer;
    });
    recalibrateRequest = 0;
  }
  static void Open(std::function<void(HWND)> steps, USHORT closeWith) { RunDialog(IDM_CPUSETTINGS, steps, closeWith); }
  // Puts the check state of the five boxes into one string in the order of the id list, so a
  // dialog with just the restore option checked gives "10000".
  static std::string Checks(HWND dlg) {
    std::string s;
    for (ULONG id : {PSET_RESTORE, PSET_RECAL_STARTUP, PSET_RESET_STARTUP, PSET_RECAL_NOW, PSET_RESET_NOW})
      s += std::to_string(Ask(dlg, id, BM_QUERYCHECK));
    return s;
  }
};

TEST_F(CpuSettings, OpensShowingTheThreeOptionsAndBothActionsUnchecked) {
  const struct {
    PROCESSOROPTIONS options;
    const char* checks;  // restore, recalibrate at start, reset at start, recalibrate now, reset now
  } cases[] = {
      {{1, 0, 0}, "10000"},  // the defaults
      {{0, 1, 0}, "01000"},
      {{0, 0, 1}, "00100"},
      {{2, 1, 7}, "11100"},  // any non-zero word checks its box
  };
  for (const auto& c : cases) {
    ProcessorOptions = c.options;
    std::string checks, title;
    Open(
        [&](HWND dlg) {
          checks = Checks(dlg);
          char text[64];
          WinQueryWindowText(dlg, sizeof text, text);
          title = text;
        },
        PSET_OK);
    EXPECT_EQ(title, "Processor Settings");
    EXPECT_EQ(checks, c.checks) << c.checks;
    // The dialog was closed with OK on purpose: Cancel puts the old record back and would hide a
    // write made while loading. The {2, 1, 7} case must keep its 2 and 7 rather than have them
    // turned into 1.
    EXPECT_EQ(std::memcmp(&ProcessorOptions, &c.options, sizeof c.options), 0) << "opening wrote the record";
    EXPECT_EQ(redrawAll, 1u) << "the client repaints after the dialog";
  }
  EXPECT_TRUE(seen.empty());
}

TEST_F(CpuSettings, OptionsEditInPlaceOkKeepsCancelRestoresSaveWritesTwelveBytes) {
  const struct {
    USHORT closeWith;
    PROCESSOROPTIONS after;
    bool stored;
  } cases[] = {
      {PSET_OK, {0, 1, 1}, false},
      {PSET_CANCEL, {1, 0, 0}, false},
      {PSET_SAVE, {0, 1, 1}, true},
  };
  for (const auto& c : cases) {
    ProcessorOptions = {1, 0, 0};
    // The profile starts with the opening values, so the cases that do not save still find a
    // 12-byte record to compare with.
    PrfWriteProfileData(profileHandle, PROFILE_APP, "processor options", &ProcessorOptions, 12);
    PROCESSOROPTIONS whileOpen{};
    Open(
        [&](HWND dlg) {
          // One click flips each option, which turns {1, 0, 0} into {0, 1, 1}.
          for (ULONG id : {PSET_RESTORE, PSET_RECAL_STARTUP, PSET_RESET_STARTUP}) Send(dlg, id, BM_CLICK);
          // Copied before the closing button is pushed, to show that a click changes the global
          // record at once and does not wait for OK.
          whileOpen = ProcessorOptions;
        },
        c.closeWith);
    SCOPED_TRACE(c.closeWith);
    EXPECT_EQ(whileOpen.restoreStatistics, 0u);
    EXPECT_EQ(whileOpen.recalibrateAtStartup, 1u);
    EXPECT_EQ(whileOpen.resetAverageAtStartup, 1u);
    EXPECT_EQ(std::memcmp(&ProcessorOptions, &c.after, sizeof c.after), 0);
    const PROCESSOROPTIONS atOpen = {1, 0, 0};
    // The buffer holds four words and the record three, so a returned size of 12 is the stored
    // length and not just the room offered.
    ULONG stored[4] = {9, 9, 9, 9}, size = sizeof stored;
    ASSERT_TRUE(Stored("processor options", stored, &size));
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(stored, c.stored ? &c.after : &atOpen, 12), 0);
  }
}

TEST_F(CpuSettings, ActionBoxesAskOrTellThenUncheckThemselves) {
  const struct {
    const char* name;
    USHORT box;
    ULONG answer;
    // Of the three answers tried, only Cancel leaves the request at 0; a box that could not be
    // shown counts as consent.
    ULONG requestAfter;
    bool reset;
    const char* caption;
    const char* text;
    ULONG style;
  } cases[] = {
      {"recalibrate, OK", PSET_RECAL_NOW, MBID_OK, 1, false, "Recalibrate?", kRecalibrateText, MB_OKCANCEL},
      {"recalibrate, Cancel", PSET_RECAL_NOW, MBID_CANCEL, 0, false, "Recalibrate?", kRecalibrateText, MB_OKCANCEL},
      {"recalibrate, no box", PSET_RECAL_NOW, MBID_ERROR, 1, false, "Recalibrate?", kRecalibrateText, MB_OKCANCEL},
      {"reset, OK", PSET_RESET_NOW, MBID_OK, 0, true, "Average Reset", kResetText, MB_OK},
      {"reset, no box", PSET_RESET_NOW, MBID_ERROR, 0, true, "Average Reset", kResetText, MB_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    boxAnswer = c.answer;
    recalibrateRequest = 0;
    // The counters and the peak start non-zero so that a reset can be seen, and so that a
    // recalibration touching them would be noticed too.
    averageIdle = 1000;
    averageSum = 5;
    sampleCount = 77;
    LoadAverages();
    peakLoad = 40000;
    HWND dialog = 0;
    LONG checkAfter = -1;
    std::string checksAfter;
    // The dialog's Cancel undoes neither action.
    Open(
        [&](HWND dlg) {
          dialog = dlg;
          Send(dlg, c.box, BM_CLICK);
          // Asked right after the click, since by then the message box has been shown and answered
          // and the check mark must already be gone.
          checkAfter = Ask(dlg, c.box, BM_QUERYCHECK);
          checksAfter = Checks(dlg);
        },
        PSET_CANCEL);
    // Stops the test here if no box came up, because seen[0] below needs an element.
    ASSERT_EQ(seen.size(), 1u);
    const BoxSeen& box = seen[0];
    EXPECT_EQ(box.parent, HWND_DESKTOP);
    EXPECT_EQ(box.owner, dialog);
    EXPECT_EQ(box.id, 4u);
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.style, c.style) << "no icon";
    EXPECT_EQ(checkAfter, 0) << "the box unchecks itself";
    EXPECT_EQ(checksAfter, "10000");
    EXPECT_EQ(recalibrateRequest.load(), c.requestAfter);
    // The two actions run in opposite order: a reset zeroes its values and then tells the user,
    // while a recalibration asks first and sets its request after the answer.
    if (c.reset) {
      EXPECT_EQ(box.averageIdle + box.averageSum + box.sampleCount + box.peakLoad, 0u)
          << "all four zero before the notice";
    } else {
      EXPECT_EQ(box.averageIdle, 1000u) << "the question comes before anything is done";
      EXPECT_EQ(box.request, 0u);
    }
    ULONG idle, sum, counts;
    QueryAverages(&idle, &sum, &counts);
    // The values are unsigned and small, so their sum is 0 just when each of them is 0. The
    // averages are checked through QueryAverages here and in the counters themselves on the next
    // line.
    EXPECT_EQ(idle + sum + counts + peakLoad == 0, c.reset);
    EXPECT_EQ(averageIdle.load() + averageSum.load() + sampleCount.load() == 0, c.reset);
    EXPECT_EQ(ProcessorOptions.restoreStatistics, 1u) << "an action is no option";
  }
}

TEST_F(CpuSettings, AnUncheckedActionBoxDoesNothing) {
  Open(
      [&](HWND dlg) {
        // Sends the click notification by hand without BM_CLICK, so the box is still unchecked
        // when the dialog asks for its state, and neither action may start.
        for (USHORT id : {PSET_RECAL_NOW, PSET_RESET_NOW})
          WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(WinWindowFromID(dlg, id)));
      },
      PSET_OK);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(recalibrateRequest.load(), 0u);
}

// Every settings dialog: the Help button shows the dialog's panel and the
// dialog stays open; F1 on one of its controls shows the same panel (the
// dialog answers the help request itself).
TEST_F(CpuSettings, HelpButtonsShowTheirPanels) {
  // HELP has to be set before InitHelp runs, and LODESTAT_BINARY_DIR must exist in the environment
  // because setenv needs a real string.
  setenv("HELP", std::getenv("LODESTAT_BINARY_DIR"), 1);
  InitHelp();
  ASSERT_EQ(helpAvailable, 1u);
  const struct {
    USHORT menuCommand, helpButton, okButton;
    USHORT panel;
    USHORT control;  // F1 with the focus on it
  } cases[] = {
      {IDM_CPUSETTINGS, PSET_HELP, PSET_OK, PANEL_CPUSETTINGS, PSET_RECAL_NOW},
      {IDM_CPUDISPLAY, PDISP_HELP, PDISP_OK, PANEL_CPUDISPLAY, PDISP_INTERVAL},
      {IDM_DISKDISPLAY, DDISP_HELP, DDISP_OK, PANEL_DISKDISPLAY, DDISP_INTERVAL},
      {IDM_DISKSETTINGS, DSET_HELP, DSET_OK, PANEL_DISKSETTINGS, DSET_DRIVES},
      {IDM_COLORS, COLOR_HELP, COLOR_OK, PANEL_COLORS, COLOR_VALUESET},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menuCommand);
    // Starts from the general panel, so the panel found later must have come from the Help button.
    DisplayHelpPanel(PANEL_GENERAL);
    USHORT shown = 0, shownForControl = 0;
    bool open = false;
    RunDialog(
        c.menuCommand,
        [&](HWND dlg) {
          Send(dlg, c.helpButton, BM_CLICK);
          RunUntilIdle();
          shown = help::testing::CurrentOf(helpInstance).panel;
          open = WinIsWindowVisible(dlg);
          // Goes back to the general panel, or F1 could pass on the result the button left behind.
          DisplayHelpPanel(PANEL_GENERAL);
          // F1 goes to the control with the focus. A failed assertion leaves just this lambda;
          // shownForControl then stays 0 and the comparison after the dialog fails as well.
          ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, c.control)));
          driver::headless::PushKeyDown(0, driver::KeyF1);
          driver::headless::PushKeyUp(0, driver::KeyF1);
          RunUntilIdle();
          shownForControl = help::testing::CurrentOf(helpInstance).panel;
        },
        c.okButton);
    EXPECT_EQ(shown, c.panel);
    EXPECT_TRUE(open);
    EXPECT_EQ(shownForControl, c.panel);
  }
  DestroyHelp();
  unsetenv("HELP");
}

}  // namespace
