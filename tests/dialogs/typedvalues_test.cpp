// Numbers typed into the settings dialogs' spin buttons with the keyboard:
// what reaches the record and the profile is the number the field shows once
// the user leaves it, and the monitor does not follow the prefixes typed on
// the way.
#include <cstdlib>
#include <string>
#include <vector>

#include "cpudialogs.h"

namespace {

enum class Field { kDiskInterval, kWarning, kFull, kCpuInterval, kUserLoad };

struct FieldInfo {
  USHORT menu, control, save;
};

FieldInfo InfoOf(Field f) {
  switch (f) {
    case Field::kDiskInterval:
      return {IDM_DISKDISPLAY, DDISP_INTERVAL, DDISP_SAVE};
    case Field::kWarning:
      return {IDM_DISKDISPLAY, DDISP_WARNING, DDISP_SAVE};
    case Field::kFull:
      return {IDM_DISKDISPLAY, DDISP_FULL, DDISP_SAVE};
    case Field::kCpuInterval:
      return {IDM_CPUDISPLAY, PDISP_INTERVAL, PDISP_SAVE};
    case Field::kUserLoad:
      return {IDM_CPUDISPLAY, PDISP_USERLOAD, PDISP_SAVE};
  }
  return {};
}

// The field's value in the record, as the dialog shows it.
ULONG InRecord(Field f) {
  switch (f) {
    case Field::kDiskInterval:
      return DiskDisplayOptions.diskCheckSeconds;
    case Field::kWarning:
      return DiskDisplayOptions.warningLevel;
    case Field::kFull:
      return DiskDisplayOptions.fullLevel;
    case Field::kCpuInterval:
      return CpuDisplayOptions.cpuUpdateSeconds;
    case Field::kUserLoad:
      return userLoadUnit;
  }
  return 0;
}

// The field's value as Save stored it (the user load is stored at exit only).
ULONG InProfile(Field f) {
  DISKDISPLAYOPTIONS disk{};
  CPUDISPLAYOPTIONS cpu{};
  ULONG size = sizeof disk;
  PrfQueryProfileData(profileHandle, PROFILE_APP, "disk display options", &disk, &size);
  size = sizeof cpu;
  PrfQueryProfileData(profileHandle, PROFILE_APP, "cpu display options", &cpu, &size);
  switch (f) {
    case Field::kDiskInterval:
      return disk.diskCheckSeconds;
    case Field::kWarning:
      return disk.warningLevel;
    case Field::kFull:
      return disk.fullLevel;
    case Field::kCpuInterval:
      return cpu.cpuUpdateSeconds;
    case Field::kUserLoad:
      return userLoadUnit;
  }
  return 0;
}

class TypedValues : public CpuDialogTest {};

struct TypedRow {
  const char* name;
  Field field;
  ULONG start;        // in the record when the dialog opens
  const char* typed;  // once the field has the focus; then a second passes
  ULONG afterPause;   // in the record before the user leaves the field
  const char* leave;  // the key that leaves the field: "\n" saves, "\t" goes on
  ULONG stored;       // in the record and, after Enter, in the profile
  size_t alarms;
};

TEST_F(TypedValues, TheRecordGetsTheNumberTheFieldShowsWhenTheUserLeavesIt) {
  const ULONG full95 = PercentToLoadUnit(95), warn66 = 43008;
  const TypedRow rows[] = {
      {"disk interval 4000", Field::kDiskInterval, 5, "\b4000", 5, "\n", 3600, 1},
      {"disk interval 0", Field::kDiskInterval, 5, "0", 5, "\n", 1, 1},
      {"disk interval 120", Field::kDiskInterval, 5, "120", 120, "\n", 120, 0},
      {"disk interval erased", Field::kDiskInterval, 45, "\b", 45, "\n", 45, 0},
      {"warning 99 with full at 95", Field::kWarning, warn66, "99", warn66, "\n", full95, 1},
      {"warning 50", Field::kWarning, warn66, "50", PercentToLoadUnit(50), "\t", PercentToLoadUnit(50), 0},
      {"cpu interval 7200", Field::kCpuInterval, 5, "7200", 5, "\n", 3600, 1},
      {"cpu interval erased by Backspaces", Field::kCpuInterval, 4, "4\b", 4, "\n", 4, 0},
      {"user load 101", Field::kUserLoad, 5120, "101", 5120, "\t", 65536, 1},
      {"user load 0", Field::kUserLoad, 5120, "0", 5120, "\t", 640, 1},
  };
  for (const auto& row : rows) {
    DiskDisplayOptions.diskCheckSeconds = 5;
    DiskDisplayOptions.warningLevel = warn66;
    DiskDisplayOptions.fullLevel = 61952;  // 95 %
    CpuDisplayOptions.cpuUpdateSeconds = 5;
    userLoadUnit = 5120;
    if (row.field == Field::kDiskInterval) DiskDisplayOptions.diskCheckSeconds = row.start;
    if (row.field == Field::kCpuInterval) CpuDisplayOptions.cpuUpdateSeconds = row.start;
    FieldInfo info = InfoOf(row.field);
    ULONG whileTyping = 0;
    RunDialog(
        info.menu,
        [&](HWND dlg) {
          WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, info.control));
          driver::headless::ClearTones();
          TypeKeys(row.typed);
          driver::headless::AdvanceClock(1000);
          RunUntilIdle();
          whileTyping = InRecord(row.field);
          TypeKeys(row.leave);
        },
        info.save);
    EXPECT_EQ(whileTyping, row.afterPause) << row.name;
    EXPECT_EQ(InRecord(row.field), row.stored) << row.name;
    EXPECT_EQ(InProfile(row.field), row.stored) << row.name;
    EXPECT_EQ(driver::headless::Tones().size(), row.alarms) << row.name;
  }
}

// While the user types, the monitor follows no prefix: 9 on the way to 99
// is not applied, and 99 lies outside the limits; only leaving stores 95.
TEST_F(TypedValues, TypingNinetyNineNeverAppliesNine) {
  DiskDisplayOptions.warningLevel = 43008;
  DiskDisplayOptions.fullLevel = 61952;
  std::vector<ULONG> seen;
  RunDialog(
      IDM_DISKDISPLAY,
      [&](HWND dlg) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DDISP_WARNING));
        for (const char* key : {"9", "9"}) {
          TypeKeys(key);
          seen.push_back(DiskDisplayOptions.warningLevel);
        }
        driver::headless::AdvanceClock(2000);
        RunUntilIdle();
        seen.push_back(DiskDisplayOptions.warningLevel);
        TypeKeys("\t");
        seen.push_back(DiskDisplayOptions.warningLevel);
      },
      DDISP_OK);
  EXPECT_EQ(seen, (std::vector<ULONG>{43008, 43008, 43008, PercentToLoadUnit(95)}));
}

// Every spin field's limits, reached by the arrows and by typing past them:
// the field stops at the limit, and Save stores the limit.
struct LimitRow {
  const char* name;
  Field field;
  ULONG percentOrSeconds;  // the field's value when the dialog opens
  int arrows;              // presses of Up (> 0) or Down (< 0)
  const char* typed;       // then typed, and the field left by Enter
  ULONG stored;            // in the record and in the profile
};

TEST_F(TypedValues, EverySpinFieldStopsAtItsLimitsByArrowsAndByTyping) {
  const auto unit = [](ULONG percent) { return PercentToLoadUnit(percent); };
  // The warning level may not pass the full level (80 %), nor the full level the warning (40 %).
  const LimitRow rows[] = {
      {"disk interval down from 1", Field::kDiskInterval, 1, -2, "", 1},
      {"disk interval up from 3600", Field::kDiskInterval, 3600, 2, "", 3600},
      {"disk interval typed 0", Field::kDiskInterval, 5, 0, "\b0", 1},
      {"disk interval typed 3601", Field::kDiskInterval, 5, 0, "\b3601", 3600},
      {"cpu interval down from 1", Field::kCpuInterval, 1, -2, "", 1},
      {"cpu interval up from 3600", Field::kCpuInterval, 3600, 2, "", 3600},
      {"cpu interval typed 0", Field::kCpuInterval, 5, 0, "\b0", 1},
      {"cpu interval typed 3601", Field::kCpuInterval, 5, 0, "\b3601", 3600},
      {"user load down from 1", Field::kUserLoad, 1, -2, "", unit(1)},
      {"user load up from 100", Field::kUserLoad, 100, 2, "", unit(100)},
      {"user load typed 0", Field::kUserLoad, 5, 0, "\b0", unit(1)},
      {"user load typed 101", Field::kUserLoad, 5, 0, "\b101", unit(100)},
      {"warning down from 0", Field::kWarning, 0, -2, "", 0},
      {"warning up to the full level", Field::kWarning, 78, 4, "", unit(80)},
      {"warning typed past the full level", Field::kWarning, 40, 0, "\b\b90", unit(80)},
      {"full level up from 100", Field::kFull, 100, 2, "", unit(100)},
      {"full level down to the warning", Field::kFull, 42, -4, "", unit(40)},
      {"full level typed below the warning", Field::kFull, 80, 0, "\b\b30", unit(40)},
      {"full level typed 101", Field::kFull, 80, 0, "\b\b101", unit(100)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DiskDisplayOptions.diskCheckSeconds = 5;
    DiskDisplayOptions.warningLevel = unit(40);
    DiskDisplayOptions.fullLevel = unit(80);
    CpuDisplayOptions.cpuUpdateSeconds = 5;
    userLoadUnit = unit(5);
    const ULONG v = row.percentOrSeconds;
    switch (row.field) {
      case Field::kDiskInterval:
        DiskDisplayOptions.diskCheckSeconds = v;
        break;
      case Field::kWarning:
        DiskDisplayOptions.warningLevel = v == 0 ? 0 : unit(v);
        break;
      case Field::kFull:
        DiskDisplayOptions.fullLevel = unit(v);
        break;
      case Field::kCpuInterval:
        CpuDisplayOptions.cpuUpdateSeconds = v;
        break;
      case Field::kUserLoad:
        userLoadUnit = unit(v);
        break;
    }
    FieldInfo info = InfoOf(row.field);
    RunDialog(
        info.menu,
        [&](HWND dlg) {
          WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, info.control));
          for (int i = 0; i < std::abs(row.arrows); i++) {
            uint32_t key = row.arrows > 0 ? driver::KeyUp : driver::KeyDown;
            driver::headless::PushKeyDown(0, key);
            driver::headless::PushKeyUp(0, key);
          }
          RunUntilIdle();
          TypeKeys(std::string(row.typed) + "\n");
        },
        info.save);
    EXPECT_EQ(InRecord(row.field), row.stored);
    EXPECT_EQ(InProfile(row.field), row.stored);
  }
}

}  // namespace
