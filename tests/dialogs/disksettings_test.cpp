// The Disk Settings dialog on a machine with A:, C: and D: (B: absent): the
// list it loads, the radio processing in each mode, the forced selection and
// its re-entry from the list's own notifications, the free selection, and
// what Cancel and Save leave behind. Every forced poll reaches the client
// with the tick counter above any interval.
#include <cstring>
#include <string>

#include "dialogrun.h"
#include "disksettings.h"
#include "drives.h"
#include "lodestat.h"

namespace {

enum { A = 0, C = 2, D = 3 };

class DiskSettings : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::memset(driveKind, 0, sizeof(ULONG) * DRIVE_COUNT);
    driveKind[A] = DRIVE_FLOPPY;
    driveKind[C] = DRIVE_FIXED;
    driveKind[D] = DRIVE_FIXED;
    Options(0, 1, {A, C, D});
  }
  void TearDown() override {
    std::memset(driveKind, 0, sizeof(ULONG) * DRIVE_COUNT);
    DialogTest::TearDown();
  }
  static void Options(ULONG allDisks, ULONG allButFloppies, std::initializer_list<int> picked) {
    std::memset(&DiskOptions, 0, sizeof DiskOptions);
    DiskOptions.allDisks = allDisks;
    DiskOptions.allButFloppies = allButFloppies;
    for (int drive : picked) DiskOptions.selectedDrives[drive] = 1;
  }
  static ULONG Run(std::function<void(HWND)> steps, USHORT closeWith = DSET_OK) {
    return RunDialog(DiskSettingsDlgProc, IDD_DISKSETTINGS, steps, closeWith);
  }
  // The selected items as "x" or "-" each, in list order.
  static std::string Selection(HWND dlg) {
    LONG count = Ask(dlg, DSET_DRIVES, LM_QUERYITEMCOUNT);
    std::string s(count, '-');
    for (LONG k = Ask(dlg, DSET_DRIVES, LM_QUERYSELECTION, LIT_FIRST); k >= 0 && k < count;
         k = Ask(dlg, DSET_DRIVES, LM_QUERYSELECTION, k))
      s[k] = 'x';
    return s;
  }
  static std::string Picked() {
    std::string s;
    for (int drive = 0; drive < DRIVE_COUNT; drive++)
      if (DiskOptions.selectedDrives[drive]) s += char('A' + drive);
    return s;
  }
  // The user clicking an item: it toggles, and the list notifies.
  static void Toggle(HWND dlg, LONG item) {
    bool on = Selection(dlg)[item] == 'x';
    Send(dlg, DSET_DRIVES, LM_SELECTITEM, item, on ? FALSE : TRUE);
  }
};

TEST_F(DiskSettings, LoadsTheDrivesPresentAndTheModeWithoutPolling) {
  const struct {
    const char* name;
    ULONG allDisks, allButFloppies;
    std::initializer_list<int> picked;
    LONG checked;
    const char* selection;  // A: C: D:
  } cases[] = {
      {"all disks", 1, 0, {}, 0, "xxx"},
      {"all but A: and B:", 0, 1, {A}, 1, "-xx"},
      {"both flags set: all disks", 1, 1, {}, 0, "xxx"},
      {"selected disks", 0, 0, {D}, 2, "--x"},
      {"selected disks, an absent one picked", 0, 0, {A, 1, 25}, 2, "x--"},
      {"selected disks, none", 0, 0, {}, 2, "---"},
  };
  for (const auto& c : cases) {
    Options(c.allDisks, c.allButFloppies, c.picked);
    DISKOPTIONS before = DiskOptions;
    LONG checked = -2;
    std::string selection;
    ticks.clear();
    Run([&](HWND dlg) {
      checked = Ask(dlg, DSET_ALL, BM_QUERYCHECKINDEX);
      selection = Selection(dlg);
    });
    EXPECT_EQ(checked, c.checked) << c.name;
    EXPECT_EQ(selection, c.selection) << c.name;
    EXPECT_TRUE(ticks.empty()) << c.name;  // the triggering notification is consumed
    EXPECT_EQ(std::memcmp(&DiskOptions, &before, sizeof before), 0) << c.name;
  }
}

TEST_F(DiskSettings, ListsEveryDriveWithALetter) {
  for (int drive = 0; drive < DRIVE_COUNT; drive++) driveKind[drive] = drive < 2 ? DRIVE_FLOPPY : DRIVE_FIXED;
  Options(0, 0, {1, 25});
  std::string selection;
  Run([&](HWND dlg) { selection = Selection(dlg); });
  EXPECT_EQ(selection, "-x-----------------------x");
}

// More drives than the list's height: the keyboard still reaches Z:, the
// list scrolling to it, and picking it is a choice like any other.
TEST_F(DiskSettings, TheLastOfMoreDrivesThanFitCanBePicked) {
  for (int drive = 2; drive < DRIVE_COUNT; drive++) driveKind[drive] = DRIVE_FIXED;
  Options(0, 0, {});
  LONG count = 0;
  Run([&](HWND dlg) {
    count = Ask(dlg, DSET_DRIVES, LM_QUERYITEMCOUNT);
    ticks.clear();
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DSET_DRIVES));
    for (uint32_t key : {uint32_t(driver::KeyEnd), uint32_t(driver::KeySpace)}) {
      driver::headless::PushKeyDown(0, key);
      driver::headless::PushKeyUp(0, key);
    }
    QMSG q;
    while (WinPeekMsg(anchorBlock, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(anchorBlock, &q);
  });
  EXPECT_EQ(count, 25);  // A: and C: to Z:
  EXPECT_EQ(Picked(), "Z");
  EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(DiskSettings, EachRadioButtonSetsItsModeSelectsItsDrivesAndPolls) {
  const struct {
    const char* name;
    ULONG allDisks, allButFloppies;  // at opening; picked: A: and D:
    ULONG button;
    ULONG wantAll, wantNoFloppies;
    const char* selection;
  } cases[] = {
      {"to all disks", 0, 1, DSET_ALL, 1, 0, "xxx"},
      {"to all but A: and B:", 1, 0, DSET_NOFLOPPY, 0, 1, "-xx"},
      {"to selected disks: the picked ones, though each selection notifies", 0, 1, DSET_SELECTED, 0, 0, "x-x"},
      {"from selected disks to all", 0, 0, DSET_ALL, 1, 0, "xxx"},
      {"the same mode again still polls", 0, 1, DSET_NOFLOPPY, 0, 1, "-xx"},
  };
  for (const auto& c : cases) {
    Options(c.allDisks, c.allButFloppies, {A, D});
    std::string selection;
    Run([&](HWND dlg) {
      ticks.clear();
      Send(dlg, c.button, BM_CLICK);
      selection = Selection(dlg);
    });
    EXPECT_EQ(DiskOptions.allDisks, c.wantAll) << c.name;
    EXPECT_EQ(DiskOptions.allButFloppies, c.wantNoFloppies) << c.name;
    EXPECT_EQ(selection, c.selection) << c.name;
    EXPECT_EQ(Picked(), "AD") << c.name;
    EXPECT_EQ(ticks, std::vector<LONG>{TICKS_BEFORE_FIRST}) << c.name;
  }
}

TEST_F(DiskSettings, OutsideSelectedDisksTheListIsPulledBackToTheMode) {
  const struct {
    const char* name;
    ULONG allDisks, allButFloppies;
    LONG item;
    const char* selection;
  } cases[] = {
      {"all disks: deselecting C: is undone", 1, 0, 1, "xxx"},
      {"all but floppies: selecting A: is undone", 0, 1, 0, "-xx"},
      {"all but floppies: deselecting D: is undone", 0, 1, 2, "-xx"},
  };
  for (const auto& c : cases) {
    Options(c.allDisks, c.allButFloppies, {C});
    std::string selection;
    Run([&](HWND dlg) {
      ticks.clear();
      Toggle(dlg, c.item);
      selection = Selection(dlg);
    });
    EXPECT_EQ(selection, c.selection) << c.name;
    EXPECT_EQ(Picked(), "C") << c.name;
    EXPECT_TRUE(ticks.empty()) << c.name;
  }
}

TEST_F(DiskSettings, InSelectedDisksEachChangeRewritesAll26WordsAndPolls) {
  Options(0, 0, {C, 25});  // Z: is absent: its stale word goes
  std::vector<std::string> picked;
  Run([&](HWND dlg) {
    ticks.clear();
    Toggle(dlg, 0);  // A: on
    picked.push_back(Picked());
    Toggle(dlg, 1);  // C: off
    picked.push_back(Picked());
    Toggle(dlg, 0);  // A: off: nothing shown
    picked.push_back(Picked());
  });
  EXPECT_EQ(picked, (std::vector<std::string>{"AC", "A", ""}));
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_EQ(DiskOptions.allDisks + DiskOptions.allButFloppies, 0u);
}

// Only a selection is a choice: the list gaining and losing the focus
// neither rewrites the words (Z:'s, of an absent drive, would go) nor polls.
TEST_F(DiskSettings, InSelectedDisksTheListsFocusChangesNothing) {
  Options(0, 0, {C, 25});
  Run([&](HWND dlg) {
    ticks.clear();
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DSET_DRIVES));
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DSET_OK));
  });
  EXPECT_EQ(Picked(), "CZ");
  EXPECT_TRUE(ticks.empty());
}

TEST_F(DiskSettings, LeavingSelectedDisksAndComingBackKeepsThePick) {
  Options(0, 0, {C});
  std::string away, back;
  Run([&](HWND dlg) {
    Send(dlg, DSET_ALL, BM_CLICK);
    away = Selection(dlg);
    Send(dlg, DSET_NOFLOPPY, BM_CLICK);
    Send(dlg, DSET_SELECTED, BM_CLICK);
    back = Selection(dlg);
  });
  EXPECT_EQ(away, "xxx");
  EXPECT_EQ(back, "-x-");
  EXPECT_EQ(Picked(), "C");
}

TEST_F(DiskSettings, CancelRestoresAll112BytesAndSaveWritesThem) {
  const struct {
    USHORT button;
    bool restored, stored;
  } cases[] = {{DSET_CANCEL, true, false}, {DSET_SAVE, false, true}, {DSET_OK, false, false}};
  for (const auto& c : cases) {
    PrfCloseProfile(profileHandle);
    std::filesystem::remove("test.ini");
    profileHandle = PrfOpenProfile(anchorBlock, "test.ini");
    Options(0, 1, {A, C, D});
    const DISKOPTIONS before = DiskOptions;
    DISKOPTIONS edited{};
    ULONG result = Run(
        [&](HWND dlg) {
          Send(dlg, DSET_SELECTED, BM_CLICK);
          Toggle(dlg, 0);
          Toggle(dlg, 2);
          edited = DiskOptions;
        },
        c.button);
    EXPECT_EQ(result, c.button);
    EXPECT_EQ(Picked(), c.restored ? "ACD" : "C") << c.button;
    EXPECT_EQ(std::memcmp(&DiskOptions, c.restored ? &before : &edited, sizeof before), 0) << c.button;
    DISKOPTIONS stored{};
    ULONG size = sizeof stored + 8;
    EXPECT_EQ(Stored("disk options", &stored, &size), c.stored) << c.button;
    if (c.stored) {
      EXPECT_EQ(size, 112u);
      EXPECT_EQ(std::memcmp(&stored, &edited, sizeof stored), 0);
    }
  }
}

}  // namespace
