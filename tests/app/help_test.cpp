// The program's help: set up once at start-up, message 50 when that fails
// and at every refused request, and the requests of the menu, F1 and the
// dialogs' Help buttons reaching their panels.
#include <filesystem>
#include <fstream>

#include "client.h"
#include "fixture.h"
#include "help.h"
#include "help/testing.h"
#include "lodestat.h"
#include "startup.h"

namespace {

using help::testing::CurrentOf;
using help::testing::Shows;

// Message 50 word for word. HelpBoxes compares whole texts, so a box worded differently does not
// count as one.
const char* kHelpFailed = "Could not display help for Lodestat";

// LODESTAT_BINARY_DIR must be set, as its value goes straight into a std::string. A file that
// cannot be opened gives an empty vector, so a caller that damages the bytes has to check the size
// first.
std::vector<uint8_t> BuiltLibrary() {
  std::ifstream in(std::string(std::getenv("LODESTAT_BINARY_DIR")) + "/LODESTAT.HLP", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes to the current directory and replaces an earlier copy. The temporary stream is closed at
// the end of the statement, so the bytes are on disk before InitHelp looks for them.
void WriteFile(const std::vector<uint8_t>& bytes) {
  std::ofstream("LODESTAT.HLP", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class HelpProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A HELP value inherited from the environment could lead InitHelp to a library the test did
    // not choose.
    unsetenv("HELP");
    UseOneRootDrive();
    ASSERT_EQ(LoadSettings(anchorBlock), 0u);
    // With no lodestat.ini yet, LoadSettings shows its notice box. It is dropped here so that the
    // tests count from zero.
    boxes.clear();
    // A calibration other than 0 has to be in place before the windows exist, or the first tick
    // would wait for a sampler.
    calibration = 80000;
    calibrationCopy = 80000.0;
    ASSERT_TRUE(WinRegisterClass(anchorBlock, CLIENT_CLASS, ClientWndProc, CS_SIZEREDRAW, 0));
    CreateMainWindows();
    PlaceAndShowWindows();
  }
  void TearDown() override {
    // Comes before the frame is destroyed. In tests that have already called DestroyHelp it runs
    // again with helpInstance at 0.
    DestroyHelp();
    unsetenv("HELP");
    WinDestroyWindow(frameWindow);
    ProgramTest::TearDown();
  }
  // Peeks instead of getting, so the loop ends when the queue is empty and does not block. What a
  // request posts is thus handled before the expectations that follow.
  static void RunUntilIdle() {
    QMSG msg;
    while (WinPeekMsg(anchorBlock, &msg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(anchorBlock, &msg);
  }
  // Sends the command as a menu choice made without the pointer, then drains whatever its handling
  // posted.
  static void Command(USHORT id) {
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    RunUntilIdle();
  }
  static void F1InClient() {
    // An earlier request may have left the focus elsewhere, and the key has to reach the client
    // for this route to be tested.
    WinSetFocus(HWND_DESKTOP, clientWindow);
    driver::headless::PushKeyDown(frameWindow, driver::KeyF1);
    driver::headless::PushKeyUp(frameWindow, driver::KeyF1);
    RunUntilIdle();
  }
  // Leaves the focus alone, because the menu tests need consecutive keys to go to the menu that is
  // open.
  static void Key(uint32_t key, uint32_t mods = 0) {
    driver::headless::PushKeyDown(frameWindow, key, mods);
    driver::headless::PushKeyUp(frameWindow, key, mods);
    RunUntilIdle();
  }
  size_t HelpBoxes() const {
    size_t n = 0;
    for (const Box& b : boxes) n += b.text == kHelpFailed;
    return n;
  }
  // Call it before InitHelp. A LODESTAT.HLP in the current directory still wins over this one.
  void UseBuiltLibrary() { setenv("HELP", std::getenv("LODESTAT_BINARY_DIR"), 1); }
  // Every request the program can make, by each of its ways.
  void RequestEverything() {
    Command(IDM_HELPINDEX);
    Command(IDM_GENERALHELP);
    Command(IDM_USINGHELP);
    F1InClient();
    DisplayHelpPanel(PANEL_DISKDISPLAY);
  }
};

}  // namespace

TEST_F(HelpProgramTest, WithoutALibraryMessage50ComesOnceAndHelpDoesNothing) {
  size_t tones = driver::headless::Tones().size();
  InitHelp();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kHelpFailed);
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].style, ULONG(MB_OK | MB_ERROR));
  EXPECT_GT(boxes[0].tonesBefore, tones);  // the alarm sounded before the box
  EXPECT_EQ(helpAvailable, 0u);
  EXPECT_NE(helpInstance, 0u);  // kept, so that DestroyHelp destroys it
  RequestEverything();
  // With helpAvailable at 0 the five requests are dropped without a box, so the count stays at the
  // one from start-up.
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(help::testing::FrameOf(helpInstance), 0u);
  EXPECT_TRUE(WinIsWindowVisible(frameWindow));
}

TEST_F(HelpProgramTest, ADamagedLibraryIsToldOnceAtStartUp) {
  const std::vector<uint8_t> good = BuiltLibrary();
  ASSERT_GT(good.size(), 1000u);
  struct {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
      {"another version", [](std::vector<uint8_t>& b) { b[4] = 9; }},
      {"not a library", [](std::vector<uint8_t>& b) { b.assign(100, 'x'); }},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy, so the damage does not add up from one case to the next.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    WriteFile(bytes);
    boxes.clear();
    InitHelp();
    EXPECT_EQ(HelpBoxes(), 1u);
    EXPECT_EQ(helpAvailable, 0u);
    RequestEverything();
    // Counts boxes of any text, so a refusal with another message would fail here too.
    EXPECT_EQ(boxes.size(), 1u);
    // Takes the instance down so that the next case's InitHelp starts without one.
    DestroyHelp();
  }
}

// The header is all that start-up reads; damage deeper in is found at the
// first request, which is refused like every one after it.
TEST_F(HelpProgramTest, BadOffsetsInsideAreFoundAtTheFirstRequest) {
  std::vector<uint8_t> bytes = BuiltLibrary();
  // Bytes 44 to 47 become 0xffffffff, which reads the same in either byte order and lies far
  // beyond the end of the library.
  bytes[32 + 12] = bytes[32 + 13] = bytes[32 + 14] = bytes[32 + 15] = 0xff;  // first panel's body offset
  WriteFile(bytes);
  InitHelp();
  EXPECT_EQ(boxes.size(), 0u);
  Command(IDM_GENERALHELP);
  F1InClient();
  // One box for the menu command and one for F1. After a good start-up a refused request is
  // reported each time, unlike after a failed one.
  EXPECT_EQ(HelpBoxes(), 2u);
  EXPECT_EQ(help::testing::FrameOf(helpInstance), 0u);
}

TEST_F(HelpProgramTest, TheLibraryInTheCurrentDirectoryComesFirst) {
  UseBuiltLibrary();
  std::vector<uint8_t> bytes = BuiltLibrary();
  bytes[4] = 9;
  WriteFile(bytes);
  InitHelp();
  EXPECT_EQ(HelpBoxes(), 1u);  // the damaged copy here, not the good one along HELP
}

TEST_F(HelpProgramTest, MenuCommandsAndF1ShowTheirPanels) {
  UseBuiltLibrary();
  InitHelp();
  EXPECT_EQ(boxes.size(), 0u);
  ASSERT_EQ(helpAvailable, 1u);
  Command(IDM_GENERALHELP);
  HWND window = help::testing::FrameOf(helpInstance);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(driver::headless::Window(window).title, "Lodestat Help");
  EXPECT_TRUE(driver::headless::Window(window).visible);
  EXPECT_EQ(CurrentOf(helpInstance).shows, Shows::kPanel);
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_GENERAL);
  Command(IDM_HELPINDEX);
  EXPECT_EQ(CurrentOf(helpInstance).shows, Shows::kIndex);
  EXPECT_GT(CurrentOf(helpInstance).links, 50);
  Command(IDM_USINGHELP);
  EXPECT_EQ(CurrentOf(helpInstance).shows, Shows::kUsingHelp);
  // Moves away from the general panel first, so that finding it after F1 proves that F1 brought it
  // up.
  DisplayHelpPanel(PANEL_CPUDISPLAY);
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_CPUDISPLAY);
  F1InClient();
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_GENERAL);
  EXPECT_EQ(boxes.size(), 0u);
}

TEST_F(HelpProgramTest, EveryPanelTheProgramNamesIsThere) {
  UseBuiltLibrary();
  InitHelp();
  const ULONG panels[] = {PANEL_GENERAL,    PANEL_DISKDISPLAY, PANEL_DISKSETTINGS, PANEL_CPUSETTINGS, PANEL_COLORS,
                          PANEL_CPUDISPLAY, PANEL_EXIT,        PANEL_OTHER_ITEM,   PANEL_PRODUCTINFO};
  for (ULONG panel : panels) {
    DisplayHelpPanel(panel);
    EXPECT_EQ(CurrentOf(helpInstance).panel, panel);
  }
  EXPECT_EQ(boxes.size(), 0u);
}

TEST_F(HelpProgramTest, APanelTheLibraryLacksShowsMessage50EveryTime) {
  UseBuiltLibrary();
  InitHelp();
  DisplayHelpPanel(PANEL_GENERAL);
  for (int i = 1; i <= 3; ++i) {
    DisplayHelpPanel(2999);
    EXPECT_EQ(HelpBoxes(), size_t(i));
    EXPECT_EQ(boxes.back().style, ULONG(MB_OK | MB_ERROR));
  }
  // The refused requests leave the panel shown before them in place.
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_GENERAL);
}

TEST_F(HelpProgramTest, F1OnAHighlightedMenuItemShowsThatItemsPanel) {
  UseBuiltLibrary();
  InitHelp();
  WinSetFocus(HWND_DESKTOP, clientWindow);
  Key('h', driver::ModAlt);  // the Help pull-down, its first item highlighted
  ASSERT_NE(win::testing::OpenPullDown(), 0u);
  Key(driver::KeyF1);
  // F1 also closes the pull-down, so the next menu key starts from a closed menu.
  EXPECT_EQ(win::testing::OpenPullDown(), 0u);
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_HELPINDEX);
  WinSetFocus(HWND_DESKTOP, clientWindow);
  Key('s', driver::ModAlt);
  // The pull-down opens with its first item highlighted, so one step down reaches the second.
  Key(driver::KeyDown);  // Disk Display
  Key(driver::KeyF1);
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_DISKDISPLAY);
  WinSetFocus(HWND_DESKTOP, clientWindow);
  Key(driver::KeyF10);  // the bar, "Settings" highlighted
  Key(driver::KeyF1);
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_SETTINGS);
}

// WM_HELP that reaches the frame unanswered: the help table's extended-help
// panel of the frame's first entry.
TEST_F(HelpProgramTest, HelpTheFrameGetsUnansweredComesFromTheHelpTable) {
  UseBuiltLibrary();
  InitHelp();
  // Shows a different panel first, so that PANEL_GENERAL below can have come only from WM_HELP.
  DisplayHelpPanel(PANEL_COLORS);
  EXPECT_EQ(WinSendMsg(frameWindow, WM_HELP, MPVOID, MPVOID), MRFROMLONG(TRUE));
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_GENERAL);
}

TEST_F(HelpProgramTest, DestroyHelpTakesTheWindow) {
  UseBuiltLibrary();
  InitHelp();
  Command(IDM_GENERALHELP);
  // The handle is taken while the instance still exists, since DestroyHelp sets helpInstance to 0.
  HWND window = help::testing::FrameOf(helpInstance);
  DestroyHelp();
  EXPECT_FALSE(WinIsWindow(anchorBlock, window));
  EXPECT_EQ(helpInstance, 0u);
  Command(IDM_GENERALHELP);
  EXPECT_EQ(boxes.size(), 0u);
}

// F1 in the main window and in each dialog, as the user presses it once the
// dialog is up: the settings dialogs answer it with their own panels, the
// product-information box, which does not, gets the panel its subtable
// names.
TEST_F(HelpProgramTest, F1InEachWindowShowsThePanelItsSubtableNames) {
  UseBuiltLibrary();
  InitHelp();
  const struct {
    USHORT command;
    USHORT closeWith;
    USHORT panel;
  } cases[] = {
      {IDM_DISKDISPLAY, DDISP_CANCEL, PANEL_DISKDISPLAY}, {IDM_DISKSETTINGS, DSET_CANCEL, PANEL_DISKSETTINGS},
      {IDM_CPUSETTINGS, PSET_CANCEL, PANEL_CPUSETTINGS},  {IDM_COLORS, COLOR_CANCEL, PANEL_COLORS},
      {IDM_CPUDISPLAY, PDISP_CANCEL, PANEL_CPUDISPLAY},   {IDM_PRODUCTINFO, INFO_OK, PANEL_PRODUCTINFO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    DisplayHelpPanel(PANEL_EXIT);
    USHORT shown = 0;
    win::testing::OnDialogShown([&](HWND dlg) {
      driver::headless::PushKeyDown(dlg, driver::KeyF1);
      driver::headless::PushKeyUp(dlg, driver::KeyF1);
      RunUntilIdle();
      shown = CurrentOf(helpInstance).panel;
      WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(c.closeWith), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    Command(c.command);
    win::testing::OnDialogShown({});
    EXPECT_EQ(shown, c.panel);
  }
  F1InClient();
  EXPECT_EQ(CurrentOf(helpInstance).panel, PANEL_GENERAL);
  EXPECT_EQ(boxes.size(), 0u);
}

// Help asked for in a dialog and closed with Esc hands the activation back
// to the dialog, never to the frame the dialog disables; a request to bring
// that frame forward while the dialog is open (a second start) brings the
// dialog. Once the dialog is gone the frame is active again.
TEST_F(HelpProgramTest, ClosingHelpFromADialogGoesBackToTheDialog) {
  UseBuiltLibrary();
  InitHelp();
  HWND helpShown = 0, afterEsc = 0, afterRequest = 0, dialog = 0;
  win::testing::OnDialogShown([&](HWND dlg) {
    dialog = dlg;
    WinSendMsg(dlg, WM_HELP, MPVOID, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    RunUntilIdle();
    helpShown = WinQueryActiveWindow(HWND_DESKTOP);
    HWND help = help::testing::FrameOf(helpInstance);
    driver::headless::PushKeyDown(help, driver::KeyEscape);
    driver::headless::PushKeyUp(help, driver::KeyEscape);
    RunUntilIdle();
    afterEsc = WinQueryActiveWindow(HWND_DESKTOP);
    WinSetActiveWindow(HWND_DESKTOP, frameWindow);
    afterRequest = WinQueryActiveWindow(HWND_DESKTOP);
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DDISP_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  });
  Command(IDM_DISKDISPLAY);
  win::testing::OnDialogShown({});
  EXPECT_EQ(helpShown, help::testing::FrameOf(helpInstance));
  EXPECT_EQ(afterEsc, dialog);
  EXPECT_EQ(afterRequest, dialog);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frameWindow);
}
