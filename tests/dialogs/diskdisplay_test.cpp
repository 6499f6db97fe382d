// The Disk Display Settings dialog: what it shows of the record, what each
// control writes back, the limits the spin buttons keep, and what Cancel
// and Save leave in memory and in the profile.
#include <cstring>

#include "dialogrun.h"
#include "diskdisplay.h"
#include "lodestat.h"

namespace {

// The tests open the Disk Display dialog on known records, move its controls through the Run, Spin
// and SpinValue helpers, and check what reaches memory and the profile. Two global records are
// involved, since the title bar box belongs to the Processor Display record while the other
// controls edit the disk one. The levels are stored in load units, where 65536 is 100 percent, but
// are shown as whole percents, so several cases check that merely showing a level does not rewrite
// it. Edits reach memory while the dialog is open; the closing button decides whether they stay,
// are undone or are also saved.
const DISKDISPLAYOPTIONS kDefaults = {180, 43008, 61952, 0, 0, 0, {0, 0, 0, 0, 1, 0, 0, 1}};
// The word after the five-word array is showTitleBar, the one field of this record that the dialog
// edits.
const CPUDISPLAYOPTIONS kCpuDefaults = {5, {0, 1, 0, 0, 1}, 1, 0, 0};

class DiskDisplay : public DialogTest {
 protected:
  // Both records are globals and are put back before each test; a test that loops over cases has
  // to reset what it changes itself.
  void SetUp() override {
    DialogTest::SetUp();
    DiskDisplayOptions = kDefaults;
    CpuDisplayOptions = kCpuDefaults;
  }
  // Closes with OK by default, since that keeps the edits for checking afterwards.
  static ULONG Run(std::function<void(HWND)> steps, USHORT closeWith = DDISP_OK) {
    return RunDialog(DiskDisplayDlgProc, IDD_DISKDISPLAY, steps, closeWith);
  }
  // Reads the number without updating the control, so looking at a value cannot change it. The
  // starting -1 lies below the range of all three spin buttons and so marks a query that gave
  // nothing.
  static LONG SpinValue(HWND dlg, ULONG id) {
    LONG value = -1;
    WinSendDlgItemMsg(dlg, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return value;
  }
  // As an arrow would: the value moves and the spin button notifies.
  static void Spin(HWND dlg, ULONG id, LONG value) { Send(dlg, id, SPBM_SETCURRENTVALUE, value); }
};

TEST_F(DiskDisplay, OpensShowingTheRecordAndOkWithoutEditsChangesNothing) {
  const struct {
    const char* name;
    ULONG warningLevel, fullLevel;
    // Percents are rounded up: 43008 of 65536 is 65.6 and shows as 66, and a single unit shows as
    // 1, while 0 stays 0. 70000 would be 107 and is held at 100. In the last case the warning
    // would be 95 but is held at the full level's 66.
    LONG warnShown, fullShown;
  } cases[] = {
      {"the defaults", 43008, 61952, 66, 95},
      {"levels the dialog wrote for 1 and 100", 640, 65536, 1, 100},
      {"a warning level spun down to 0", 0, 61952, 0, 95},
      {"a level of 1 unit", 1, 2, 1, 1},
      {"a full level above full scale", 43008, 70000, 66, 100},
      {"a warning level above the full one", 61952, 43008, 66, 66},
  };
  for (const auto& c : cases) {
    DiskDisplayOptions = kDefaults;
    DiskDisplayOptions.warningLevel = c.warningLevel;
    DiskDisplayOptions.fullLevel = c.fullLevel;
    DISKDISPLAYOPTIONS before = DiskDisplayOptions;
    LONG warn = -1, full = -1, interval = -1;
    Run([&](HWND dlg) {
      warn = SpinValue(dlg, DDISP_WARNING);
      full = SpinValue(dlg, DDISP_FULL);
      interval = SpinValue(dlg, DDISP_INTERVAL);
    });
    EXPECT_EQ(warn, c.warnShown) << c.name;
    EXPECT_EQ(full, c.fullShown) << c.name;
    EXPECT_EQ(interval, 180) << c.name;
    // The whole record is compared, so a level that was capped for display, such as 70000, must
    // still be stored as it was.
    EXPECT_EQ(std::memcmp(&DiskDisplayOptions, &before, sizeof before), 0) << c.name;
  }
}

TEST_F(DiskDisplay, OpensWithTheRecordsButtonsAndBoxesChecked) {
  const struct {
    ULONG widthBySize, lengthBySize, vertical, showTitleBar;
  } cases[] = {{0, 0, 0, 1}, {1, 1, 1, 0}, {1, 0, 1, 1}};
  for (const auto& c : cases) {
    DiskDisplayOptions = {7, 43008, 61952, c.widthBySize, c.lengthBySize, c.vertical, {1, 0, 1, 0, 0, 1, 0, 1}};
    const DISKDISPLAYOPTIONS before = DiskDisplayOptions;
    CpuDisplayOptions.showTitleBar = c.showTitleBar;
    // Starts at -2 because BM_QUERYCHECKINDEX itself answers -1 when no button of the group is
    // checked.
    LONG width = -2, length = -2, direction = -2, title = -2;
    LONG marks[8];
    // The order has to follow diskMarkers, as the loops below use one index for both.
    const ULONG boxes[8] = {DDISP_MARK10, DDISP_MARK25, DDISP_MARK33, DDISP_MARK50,
                            DDISP_MARK66, DDISP_MARK75, DDISP_MARK90, DDISP_MARK95};
    Run([&](HWND dlg) {
      width = Ask(dlg, DDISP_WIDTH_SIZE, BM_QUERYCHECKINDEX);
      length = Ask(dlg, DDISP_LENGTH_SIZE, BM_QUERYCHECKINDEX);
      direction = Ask(dlg, DDISP_HORIZ, BM_QUERYCHECKINDEX);
      title = Ask(dlg, DDISP_TITLEBAR, BM_QUERYCHECK);
      for (int i = 0; i < 8; i++) marks[i] = Ask(dlg, boxes[i], BM_QUERYCHECK);
    });
    // The index counts from the first button of the group. The by-size button comes first, so a
    // set field gives 0; horizontal comes first in its group, so a set vertical field gives 1.
    EXPECT_EQ(width, c.widthBySize ? 0 : 1);
    EXPECT_EQ(length, c.lengthBySize ? 0 : 1);
    EXPECT_EQ(direction, c.vertical ? 1 : 0);
    EXPECT_EQ(title, LONG(c.showTitleBar));
    EXPECT_EQ(std::memcmp(&DiskDisplayOptions, &before, sizeof before), 0);
    for (int i = 0; i < 8; i++) EXPECT_EQ(marks[i], LONG(DiskDisplayOptions.diskMarkers[i])) << i;
  }
}

TEST_F(DiskDisplay, EachButtonAndBoxWritesItsFieldAndRepaintsTheDiskPane) {
  const struct {
    ULONG control;
    // A pointer to member lets one loop check different fields; a null one sends the case to
    // diskMarkers instead.
    ULONG DISKDISPLAYOPTIONS::*field;
    int marker;  // index into diskMarkers when field is null
    ULONG want;
  } cases[] = {
      {DDISP_WIDTH_SIZE, &DISKDISPLAYOPTIONS::widthBySize, -1, 1},
      {DDISP_LENGTH_SIZE, &DISKDISPLAYOPTIONS::lengthBySize, -1, 1},
      {DDISP_VERT, &DISKDISPLAYOPTIONS::vertical, -1, 1},
      {DDISP_MARK10, nullptr, 0, 1},
      {DDISP_MARK50, nullptr, 3, 1},
      {DDISP_MARK66, nullptr, 4, 0},
      {DDISP_MARK95, nullptr, 7, 0},
  };
  for (const auto& c : cases) {
    DiskDisplayOptions = kDefaults;
    ULONG redrawn = 0, backAgain = 99;
    Run([&](HWND dlg) {
      // Cleared once the dialog has loaded, so the count covers this click alone. It is read
      // before the second click below can add to it.
      redrawDisks = 0;
      Send(dlg, c.control, BM_CLICK);
      redrawn = redrawDisks;
      if (c.field) {
        ULONG got = DiskDisplayOptions.*c.field;
        EXPECT_EQ(got, c.want) << c.control;
        // The group's other button puts the field back.
        Send(dlg, c.control - 1, BM_CLICK);  // 2118, 2112, 2101
        backAgain = DiskDisplayOptions.*c.field;
      } else {
        // A marker box toggles, so 10 and 50, off in the defaults, become 1, while 66 and 95, on
        // in the defaults, become 0.
        EXPECT_EQ(DiskDisplayOptions.diskMarkers[c.marker], c.want) << c.control;
      }
    });
    EXPECT_EQ(redrawn, 1u) << c.control;
    if (c.field) {
      EXPECT_EQ(backAgain, 0u) << c.control;
    }
  }
}

TEST_F(DiskDisplay, SpunPercentsBecomeLoadUnits) {
  const struct {
    ULONG spin;
    LONG percent;
    // The division drops the remainder before the shift: 66 * 512 is 33792, over 100 gives 337,
    // and 337 << 7 is 43136. Each level is therefore a multiple of 128.
    ULONG level;  // ((percent * 512) / 100) << 7
  } cases[] = {
      {DDISP_WARNING, 0, 0},       {DDISP_WARNING, 1, 640},  {DDISP_WARNING, 66, 43136}, {DDISP_WARNING, 95, 62208},
      {DDISP_WARNING, 100, 65536}, {DDISP_FULL, 0, 0},       {DDISP_FULL, 1, 640},       {DDISP_FULL, 66, 43136},
      {DDISP_FULL, 95, 62208},     {DDISP_FULL, 100, 65536},
  };
  for (const auto& c : cases) {
    DiskDisplayOptions = kDefaults;
    Run([&](HWND dlg) {
      // Room first: the warning level up to 100 needs the full one there;
      // and the value must move to notify, so it leaves 66 and 95 first.
      if (c.spin == DDISP_WARNING) Spin(dlg, DDISP_FULL, 100);
      // The warning level is the lower limit of the full one, so it must be at 0 before the full
      // level can go down to 0 or 1.
      if (c.spin == DDISP_FULL) Spin(dlg, DDISP_WARNING, 0);
      // No case asks for 50, so the next spin is a real move and does notify.
      Spin(dlg, c.spin, 50);
      Spin(dlg, c.spin, c.percent);
    });
    ULONG level = c.spin == DDISP_WARNING ? DiskDisplayOptions.warningLevel : DiskDisplayOptions.fullLevel;
    EXPECT_EQ(level, c.level) << c.spin << " at " << c.percent;
  }
}

TEST_F(DiskDisplay, SpinningAwayAndBackStoresTheDialogsOwnLevel) {
  Run([&](HWND dlg) {
    Spin(dlg, DDISP_WARNING, 67);
    Spin(dlg, DDISP_WARNING, 66);
  });
  // The default 43008 also shows as 66, but spinning back to 66 stores 43136, since the level is
  // worked out again from the percent and the original is not remembered.
  EXPECT_EQ(DiskDisplayOptions.warningLevel, ((66u * 512) / 100) << 7);
  EXPECT_EQ(DiskDisplayOptions.fullLevel, 61952u);  // untouched
}

TEST_F(DiskDisplay, EachLevelLimitsTheOtherAndTheIntervalStaysWithin1To3600) {
  const struct {
    const char* name;
    ULONG first;
    // With the defaults the warning level can go from 0 to 95 and the full level from 66 to 100.
    // Moving one shifts the other's limit at once: with full at 80, a warning of 90 stops at 80.
    LONG firstValue;  // spun first (0: nothing)
    ULONG spin;
    LONG asked, shown;
  } cases[] = {
      {"warning stops at the full level", 0, 0, DDISP_WARNING, 99, 95},
      {"full stops at the warning level", 0, 0, DDISP_FULL, 10, 66},
      {"a lower full level lowers the warning limit", DDISP_FULL, 80, DDISP_WARNING, 90, 80},
      {"a higher warning level raises the full limit", DDISP_WARNING, 90, DDISP_FULL, 70, 90},
      {"warning goes down to 0", 0, 0, DDISP_WARNING, -5, 0},
      {"full goes up to 100", 0, 0, DDISP_FULL, 150, 100},
      {"interval 0", 0, 0, DDISP_INTERVAL, 0, 1},
      {"interval 1", 0, 0, DDISP_INTERVAL, 1, 1},
      {"interval 3600", 0, 0, DDISP_INTERVAL, 3600, 3600},
      {"interval 3601", 0, 0, DDISP_INTERVAL, 3601, 3600},
  };
  for (const auto& c : cases) {
    DiskDisplayOptions = kDefaults;
    LONG shown = -1;
    Run([&](HWND dlg) {
      if (c.first) Spin(dlg, c.first, c.firstValue);
      Spin(dlg, c.spin, c.asked);
      shown = SpinValue(dlg, c.spin);
    });
    EXPECT_EQ(shown, c.shown) << c.name;
    // The interval is stored in the same unit it is shown in; the levels are not, so for them just
    // the shown percent is compared.
    if (c.spin == DDISP_INTERVAL) {
      EXPECT_EQ(DiskDisplayOptions.diskCheckSeconds, ULONG(c.shown)) << c.name;
    }
  }
}

// Focus notifications are not changes: tabbing through the dialog would
// otherwise turn the stored 43008 into the dialog's own 43136.
TEST_F(DiskDisplay, FocusPassingThroughTheSpinButtonsChangesNothing) {
  ULONG redrawn = 99;
  Run([&](HWND dlg) {
    redrawDisks = 0;
    // The title bar box comes last so that the third spin button loses the focus too, not just
    // gains it.
    for (ULONG id : {DDISP_INTERVAL, DDISP_WARNING, DDISP_FULL, DDISP_TITLEBAR})
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, id));
    redrawn = redrawDisks;
  });
  EXPECT_EQ(std::memcmp(&DiskDisplayOptions, &kDefaults, sizeof kDefaults), 0);
  EXPECT_EQ(redrawn, 0u);
}

TEST_F(DiskDisplay, CancelRestoresAll56BytesButNotTheTitleBar) {
  Run(
      [&](HWND dlg) {
        Spin(dlg, DDISP_INTERVAL, 30);
        Spin(dlg, DDISP_FULL, 99);
        Spin(dlg, DDISP_WARNING, 12);
        Send(dlg, DDISP_WIDTH_SIZE, BM_CLICK);
        Send(dlg, DDISP_LENGTH_SIZE, BM_CLICK);
        Send(dlg, DDISP_VERT, BM_CLICK);
        // Flips all eight markers, so together with the steps above every field of the disk record
        // differs from the defaults before Cancel.
        for (ULONG box : {DDISP_MARK10, DDISP_MARK25, DDISP_MARK33, DDISP_MARK50, DDISP_MARK66, DDISP_MARK75,
                          DDISP_MARK90, DDISP_MARK95})
          Send(dlg, box, BM_CLICK);
        Send(dlg, DDISP_TITLEBAR, BM_CLICK);
        // Makes sure there was something to undo; without it the test would also pass if none of
        // the edits had taken effect.
        EXPECT_NE(std::memcmp(&DiskDisplayOptions, &kDefaults, sizeof kDefaults), 0);
      },
      DDISP_CANCEL);
  EXPECT_EQ(std::memcmp(&DiskDisplayOptions, &kDefaults, sizeof kDefaults), 0);
  // The title bar word is in the other record, which Cancel leaves as edited: 1 before the click,
  // 0 after the dialog.
  EXPECT_EQ(CpuDisplayOptions.showTitleBar, 0u);
}

TEST_F(DiskDisplay, SaveWritesTheRecordAndOnlyTheTitleBarWordOfTheStoredCpuRecord) {
  const CPUDISPLAYOPTIONS stored = {9, {1, 0, 1, 0, 1}, 1, 1, 0};
  const struct {
    const char* name;
    // 20 bytes is less than the 36 of a full record, and such a record is treated like a missing
    // one: the defaults are used as the base.
    ULONG storedSize;  // 0: no stored record
    CPUDISPLAYOPTIONS want;
  } cases[] = {
      {"the stored record", sizeof stored, {9, {1, 0, 1, 0, 1}, 0, 1, 0}},
      {"no stored record", 0, {5, {0, 1, 0, 0, 1}, 0, 0, 0}},
      {"a short stored record", 20, {5, {0, 1, 0, 0, 1}, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The file is removed between cases so that a record saved by the previous one cannot be
    // found; the profile has to be closed before that and opened again after.
    PrfCloseProfile(profileHandle);
    std::filesystem::remove("test.ini");
    profileHandle = PrfOpenProfile(anchorBlock, "test.ini");
    if (c.storedSize)
      PrfWriteProfileData(profileHandle, PROFILE_APP, "cpu display options", (PVOID)&stored, c.storedSize);
    DiskDisplayOptions = kDefaults;
    // None of these values but the title bar word may reach the profile: a 77 there would mean
    // that unsaved Processor Display edits were saved along with it.
    CpuDisplayOptions = {77, {1, 1, 1, 1, 1}, 1, 0, 1};  // as the Processor Display dialog's Ok left it
    ULONG result = Run(
        [&](HWND dlg) {
          Spin(dlg, DDISP_INTERVAL, 42);
          Send(dlg, DDISP_TITLEBAR, BM_CLICK);
        },
        DDISP_SAVE);
    EXPECT_EQ(result, ULONG(DDISP_SAVE)) << c.name;
    DISKDISPLAYOPTIONS disk{};
    ULONG size = sizeof disk + 8;
    ASSERT_TRUE(Stored("disk display options", &disk, &size)) << c.name;
    EXPECT_EQ(size, 56u) << c.name;
    EXPECT_EQ(disk.diskCheckSeconds, 42u) << c.name;
    EXPECT_EQ(std::memcmp(&disk, &DiskDisplayOptions, sizeof disk), 0) << c.name;
    CPUDISPLAYOPTIONS cpu{};
    size = sizeof cpu + 8;
    ASSERT_TRUE(Stored("cpu display options", &cpu, &size)) << c.name;
    // The record is written back at full length even when the one found was short or absent.
    EXPECT_EQ(size, 36u) << c.name;
    EXPECT_EQ(std::memcmp(&cpu, &c.want, sizeof cpu), 0) << c.name;
  }
}

TEST_F(DiskDisplay, OkKeepsTheEditsAndWritesNothing) {
  ULONG result = Run([&](HWND dlg) { Spin(dlg, DDISP_INTERVAL, 5); });
  EXPECT_EQ(result, ULONG(DDISP_OK));
  EXPECT_EQ(DiskDisplayOptions.diskCheckSeconds, 5u);
  ULONG size = 56;
  DISKDISPLAYOPTIONS disk;
  // The key must not exist at all after OK; the new interval of 5 is in memory alone.
  EXPECT_FALSE(Stored("disk display options", &disk, &size));
}

}  // namespace
