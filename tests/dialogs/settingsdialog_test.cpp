// The settings dialogs' shared push-button row: what each command does to
// the record, the profile and the dialog.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/fixture.h"
#include "lodestat.h"
#include "settingsdialog.h"

namespace {

// Sends push-button commands to a loaded dialog and checks what they leave behind. ButtonsProc
// hands each WM_COMMAND to SettingsCommand with the one `buttons` table, which points at these two
// arrays, so a test sets up a case by filling them before it loads the dialog. The profile must be
// open in the global profileHandle before the command is sent, since the stored bytes are read
// back through it afterwards.
ULONG record[3], snapshot[3];
const SETTINGSBUTTONS buttons = {PSET_OK, PSET_CANCEL, PSET_SAVE, record, snapshot, sizeof record, "test options"};

MRESULT ButtonsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Returning here keeps every command from WinDefDlgProc, so a dialog that closes or stays open
  // shows SettingsCommand's doing alone.
  if (msg == WM_COMMAND) return SettingsCommand(hwnd, mp1, &buttons);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class SettingsButtons : public ProgramTest {};

TEST_F(SettingsButtons, OkCancelSaveAndTheRest) {
  const struct {
    const char* name;
    USHORT id;
    bool closes;
    ULONG recordAfter;  // first word; the edit is 7, the snapshot 1
    bool stored;
  } cases[] = {
      {"Ok keeps the edit", PSET_OK, true, 7, false},
      {"Cancel restores the snapshot", PSET_CANCEL, true, 1, false},
      {"Save writes the record", PSET_SAVE, true, 7, true},
      {"DID_CANCEL is ignored", DID_CANCEL, false, 7, false},
      {"another id is ignored", PSET_HELP, false, 7, false},
  };
  for (const auto& c : cases) {
    // Without a new file, the record stored by the Save row would still be found in the two rows
    // after it, which expect none.
    std::filesystem::remove("test.ini");
    profileHandle = PrfOpenProfile(anchorBlock, "test.ini");
    ASSERT_NE(profileHandle, NULLHANDLE);
    ULONG edited[3] = {7, 8, 9}, original[3] = {1, 2, 3};
    std::memcpy(record, edited, sizeof record);
    std::memcpy(snapshot, original, sizeof snapshot);
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ButtonsProc, NULLHANDLE, IDD_CPUSETTINGS, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    WinShowWindow(dlg, TRUE);
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(c.id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    // Closing is judged by visibility; the window itself is destroyed only at the end of the row.
    EXPECT_EQ(WinIsWindowVisible(dlg) == FALSE, c.closes) << c.name;
    EXPECT_EQ(record[0], c.recordAfter) << c.name;
    // `size` goes in as the room available and comes back as the length stored.
    ULONG stored[3] = {0, 0, 0}, size = sizeof stored;
    BOOL found = PrfQueryProfileData(profileHandle, PROFILE_APP, "test options", stored, &size);
    EXPECT_EQ(found != FALSE, c.stored) << c.name;
    if (c.stored) {
      EXPECT_EQ(size, sizeof record) << c.name;
      // The last word, 9, shows that the whole array was stored and not just its start.
      EXPECT_EQ(stored[2], 9u) << c.name;
    }
    WinDestroyWindow(dlg);
    PrfCloseProfile(profileHandle);
    profileHandle = NULLHANDLE;
  }
}

// A Save the profile cannot store (the file replaced by a FIFO) shows the
// error box over the dialog with the system's reason and leaves the dialog
// open with the edit; the next Save, once the file is back, stores it.
TEST_F(SettingsButtons, ASaveThatCannotBeStoredSaysWhyAndKeepsTheDialogOpen) {
  std::filesystem::remove("test.ini");
  profileHandle = PrfOpenProfile(anchorBlock, "test.ini");
  ASSERT_NE(profileHandle, NULLHANDLE);
  // The profile is opened first, so that the Save meets the FIFO and not the open; mkfifo would
  // fail with the file still there.
  std::filesystem::remove("test.ini");
  ASSERT_EQ(mkfifo("test.ini", 0600), 0);
  ULONG edited[3] = {7, 8, 9};
  std::memcpy(record, edited, sizeof record);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ButtonsProc, NULLHANDLE, IDD_CPUSETTINGS, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  WinShowWindow(dlg, TRUE);
  WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(PSET_SAVE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  // Stops the test here if no box came, as boxes[0] is read next.
  ASSERT_EQ(boxes.size(), 1u);
  std::string path = std::filesystem::absolute("test.ini").string();
  EXPECT_EQ(boxes[0].text, "The settings could not be stored.\n" + path + ": " + std::strerror(EINVAL));
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_OK | MB_ERROR));
  std::filesystem::remove("test.ini");
  WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(PSET_SAVE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  EXPECT_EQ(boxes.size(), 1u);
  ULONG stored[3] = {0, 0, 0}, size = sizeof stored;
  EXPECT_TRUE(PrfQueryProfileData(profileHandle, PROFILE_APP, "test options", stored, &size));
  // The record was not refilled between the two Saves, so a 9 here also shows that the failed one
  // left the edit whole.
  EXPECT_EQ(stored[2], 9u);
  WinDestroyWindow(dlg);
  PrfCloseProfile(profileHandle);
  profileHandle = NULLHANDLE;
}

}  // namespace
