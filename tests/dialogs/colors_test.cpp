// The Colors dialog: the palette cells both ways, the colour buttons'
// look, the order of the steps of a button click, messages 46 and 47, and
// what Ok, Cancel and Save leave in the record and the profile.
#include "colors.h"

#include <cstring>
#include <tuple>
#include <vector>

#include "app/fixture.h"
#include "client.h"
#include "lodestat.h"
#include "support/memoryps.h"

namespace {

// The entries are cell indices 0 to 15 in the order background, divider, CPU graph, text, disk
// full, disk warning, disk usage. So the CPU graph opens on index 2, blue, in row 1, column 3.
constexpr COLORTABLE kDefaults = {1, 9, 2, 0, 6, 5, 4};

// Pels read from the screen come back as RGB, while those read from a MemoryPS compare with CLR_
// values; the two kinds must not be mixed in one check.
constexpr uint32_t kWhiteRgb = 0xFFFFFF, kBlackRgb = 0x000000, kBlueRgb = 0x0000FF, kPaleGrayRgb = 0xCCCCCC;

class Colors : public ProgramTest {
 protected:
  // The dialog edits the global ColorTable in place, so a test that did not start from the
  // defaults would inherit the colours of the one before. The client window must exist before
  // Open, which passes it as the owner.
  void SetUp() override {
    ProgramTest::SetUp();
    driver::headless::SetClock(1000);
    ColorTable = kDefaults;
    clientWindow = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 200, 100, NULLHANDLE, HWND_TOP, 1,
                                   nullptr, nullptr);
    profileHandle = PrfOpenProfile(anchorBlock, "test.ini");
    ASSERT_NE(profileHandle, NULLHANDLE);
  }
  void TearDown() override {
    // The spy goes first: a test's spy holds references to its local variables, and destroying the
    // window below delivers messages.
    win::testing::SetSpy({});
    WinDestroyWindow(clientWindow);
    clientWindow = NULLHANDLE;
    ProgramTest::TearDown();
  }

  // The dialog is loaded without a modal loop, so the test drives it by sending messages and must
  // destroy it itself. A failure is reported with EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  static HWND Open() {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, clientWindow, ColorsDlgProc, NULLHANDLE, IDD_COLORS, nullptr);
    EXPECT_NE(dlg, NULLHANDLE);
    return dlg;
  }
  // Dispatches what is queued, paint messages included, before pels are read. The guard ends the
  // loop should a window keep asking to be painted without ever validating itself.
  void Drain() {
    QMSG q;
    for (int guard = 0; guard < 10000 && WinPeekMsg(anchorBlock, &q, NULLHANDLE, 0, 0, PM_REMOVE); ++guard)
      WinDispatchMsg(anchorBlock, &q);
  }
  static ULONG Ask(HWND dlg, ULONG id, ULONG msg, MPARAM mp1 = MPVOID) {
    return LONGFROMMR(WinSendDlgItemMsg(dlg, id, msg, mp1, MPVOID));
  }
  static void Pick(HWND dlg, ULONG button) { WinSendDlgItemMsg(dlg, button, BM_CLICK, MPVOID, MPVOID); }
  // Rows and columns count from 1, with (1, 1) at the top left. The value goes into the entry of
  // whichever button is current, so Pick has to come first.
  static void SelectCell(HWND dlg, USHORT row, USHORT column) {
    WinSendDlgItemMsg(dlg, COLOR_VALUESET, VM_SELECTITEM, MPFROM2SHORT(row, column), MPVOID);
  }
  // Sent, not posted: the dialog has handled the button by the time this returns, and its effects
  // can be checked on the next line.
  static void Command(HWND dlg, USHORT id) {
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  // The screen pel of a control at (x, yUp) of the control.
  static uint32_t ScreenPel(HWND dlg, ULONG id, LONG x, LONG yUp) {
    POINTL p{x, yUp};
    WinMapWindowPoints(WinWindowFromID(dlg, id), dlg, &p, 1);
    SWP swp;
    WinQueryWindowPos(dlg, &swp);
    // Window coordinates count y from the bottom, Pixel counts rows from the top. In a dialog 200
    // pels high, y 0 is row 199.
    return driver::headless::Pixel(dlg, p.x, swp.cy - 1 - p.y);
  }
  // A colour button's disc: its centre and its width, in the button's pels.
  struct Disc {
    LONG x, y, d;
  };
  static Disc DiscOf(HWND dlg, ULONG id) {
    RECTL r;
    WinQueryWindowRect(WinWindowFromID(dlg, id), &r);
    // A margin of 3 pels above and below leaves the diameter. A button 22 pels high gives d = 16
    // and a centre at ((2 * 3 + 16) / 2, 22 / 2) = (11, 11).
    LONG d = r.yTop - r.yBottom - 6;
    return Disc{(2 * (r.xLeft + 3) + d) / 2, (r.yBottom + r.yTop) / 2, d};
  }
};

// The cells as the dialog shows them, row by row from the top.
const LONG kCells[16] = {
    CLR_BLACK, CLR_DARKGRAY, CLR_BLUE,     CLR_CYAN,     CLR_GREEN,     CLR_YELLOW, CLR_RED,     CLR_PINK,
    CLR_WHITE, CLR_PALEGRAY, CLR_DARKBLUE, CLR_DARKCYAN, CLR_DARKGREEN, CLR_BROWN,  CLR_DARKRED, CLR_DARKPINK,
};

TEST_F(Colors, EveryIndexOpensOnItsCellAndEveryCellStoresItsIndex) {
  for (USHORT n = 0; n < 16; n++) {
    ColorTable = kDefaults;
    ColorTable.cpuGraphColor = n;
    HWND dlg = Open();
    EXPECT_EQ(Ask(dlg, COLOR_VALUESET, VM_QUERYSELECTEDITEM), MAKEULONG(n / 4 + 1, n % 4 + 1)) << "index " << n;
    // Opening selects a cell, and the notice of that selection stores an index again; it has to be
    // the one that was there.
    EXPECT_EQ(ColorTable.cpuGraphColor, n) << "opening changed the entry";
    if (n == 0) {
      for (USHORT i = 0; i < 16; i++)
        EXPECT_EQ((LONG)Ask(dlg, COLOR_VALUESET, VM_QUERYITEM, MPFROM2SHORT(i / 4 + 1, i % 4 + 1)), kCells[i])
            << "cell of index " << i;
    }
    WinDestroyWindow(dlg);
  }
  ColorTable = kDefaults;
  HWND dlg = Open();
  Pick(dlg, COLOR_BACKGROUND);
  // Background starts at index 1 and the loop runs from 15 down to 0, so each selection asks for a
  // value the entry does not yet hold. A selection that stored nothing would fail.
  for (USHORT row = 4; row >= 1; row--) {
    for (USHORT column = 4; column >= 1; column--) {
      SelectCell(dlg, row, column);
      EXPECT_EQ(ColorTable.backgroundColor, (row - 1) * 4 + column - 1) << "row " << row << " column " << column;
    }
  }
  WinDestroyWindow(dlg);
}

// A user button painted into memory that starts pale gray, so the pels the
// painting leaves alone show.
class ColorButtonPaint : public Colors {
 protected:
  static constexpr LONG kWidth = 160, kHeight = 22;  // r: 3..157 x 3..19, d = 16, centre (11, 11)
  static constexpr LONG kCx = 11, kCy = 11;
  HWND button = 0;
  void SetUp() override {
    Colors::SetUp();
    button = WinCreateWindow(clientWindow, WC_BUTTON, "Text Color", WS_VISIBLE | BS_USERBUTTON, 0, 0, kWidth, kHeight,
                             clientWindow, HWND_TOP, COLOR_TEXT, nullptr, nullptr);
    ASSERT_NE(button, NULLHANDLE);
  }
  // Both corners belong to the rectangle: 3, 3, 19, 19 covers 17 by 17 pels, the whole square with
  // its edges.
  static int CountIn(const MemoryPS& ps, LONG x0, LONG y0, LONG x1, LONG y1, LONG color) {
    int n = 0;
    for (LONG y = y0; y <= y1; y++)
      for (LONG x = x0; x <= x1; x++) n += ps.Pel(x, y) == color;
    return n;
  }
};

TEST_F(ColorButtonPaint, RingDiscAndLabel) {
  const struct {
    const char* name;
    LONG color;
    BOOL hilite, check;
    // The inside of the ring is white, so a current white button's disc could not be told from an
    // ordinary ring; a black circle 4 pels out marks it instead.
    LONG centre;  // colour at the disc's centre
    LONG mark;    // 4 pels from the centre: the current disc's edge, a white current button's circle
    LONG ring;    // 7 pels from the centre
  } cases[] = {
      {"ordinary", CLR_BLUE, FALSE, FALSE, CLR_WHITE, CLR_WHITE, CLR_BLUE},
      {"current (highlighted)", CLR_BLUE, TRUE, FALSE, CLR_BLUE, CLR_BLUE, CLR_BLUE},
      {"current (checked)", CLR_RED, FALSE, TRUE, CLR_RED, CLR_RED, CLR_RED},
      {"white", CLR_WHITE, FALSE, FALSE, CLR_WHITE, CLR_WHITE, CLR_WHITE},
      {"white and current", CLR_WHITE, TRUE, TRUE, CLR_WHITE, CLR_BLACK, CLR_WHITE},
      {"black and current", CLR_BLACK, TRUE, TRUE, CLR_BLACK, CLR_BLACK, CLR_BLACK},
  };
  for (const auto& c : cases) {
    // One button serves the whole table, so both states are set in each case, also to FALSE. The
    // two "current" rows with a single state show that either one is enough to fill the disc.
    WinSendMsg(button, BM_SETHILITE, MPFROMSHORT(c.hilite), MPVOID);
    WinSendMsg(button, BM_SETCHECK, MPFROMSHORT(c.check), MPVOID);
    MemoryPS ps(kWidth, kHeight);
    ps.Fill(CLR_PALEGRAY);
    PaintColorButton(button, ps.hps, c.color);
    EXPECT_EQ(ps.Pel(kCx, kCy), c.centre) << c.name;
    EXPECT_EQ(ps.Pel(kCx + 4, kCy), c.mark) << c.name;
    EXPECT_EQ(ps.Pel(kCx - 4, kCy), c.mark) << c.name;
    EXPECT_EQ(ps.Pel(kCx + 7, kCy), c.ring) << c.name;
    EXPECT_EQ(ps.Pel(kCx, kCy + 7), c.ring) << c.name;
    EXPECT_EQ(ps.Pel(kCx, kCy - 7), c.ring) << c.name;
    // Between the ring and a current button's disc: white.
    EXPECT_EQ(ps.Pel(kCx + 5, kCy), CLR_WHITE) << c.name;
    EXPECT_EQ(ps.Pel(kCx, kCy - 5), CLR_WHITE) << c.name;
    // The square's corners are white; the 3-pel margin is left untouched.
    EXPECT_EQ(ps.Pel(3, 3), CLR_WHITE) << c.name;
    EXPECT_EQ(ps.Pel(19, 19), CLR_WHITE) << c.name;
    EXPECT_EQ(ps.Pel(2, 2), CLR_PALEGRAY) << c.name;
    // Column 20 is the gap between the square, which ends at 19, and the label, which starts at
    // 21.
    EXPECT_EQ(ps.Pel(20, kCy), CLR_PALEGRAY) << c.name;
    EXPECT_EQ(ps.Pel(kWidth - 1, kHeight - 1), CLR_PALEGRAY) << c.name;
    // The label: black, from two pels right of the square, centred on the disc.
    EXPECT_EQ(CountIn(ps, 0, 0, kWidth - 1, kHeight - 1, CLR_BLACK) - CountIn(ps, 3, 3, 19, 19, CLR_BLACK),
              CountIn(ps, 21, 0, kWidth - 1, kHeight - 1, CLR_BLACK))
        << c.name << ": black beside the square but left of the label";
    EXPECT_GT(CountIn(ps, 21, 0, 22, kHeight - 1, CLR_BLACK), 0) << c.name << ": the label does not start at 21";
    // Black both above and below the centre line shows that the label is centred vertically; a
    // label sitting on one side would leave one of the two counts near zero.
    EXPECT_GT(CountIn(ps, 21, kCy + 1, kWidth - 1, kHeight - 1, CLR_BLACK), 10) << c.name;
    EXPECT_GT(CountIn(ps, 21, 0, kWidth - 1, kCy - 1, CLR_BLACK), 10) << c.name;
    EXPECT_EQ(CountIn(ps, 120, 0, kWidth - 1, kHeight - 1, CLR_BLACK), 0) << c.name << ": text beyond the label";
  }
}

// At the desktop's scale the button is the 96-dpi one magnified: the
// margin, the ring, a white current button's circle and the label's gap.
class ScaledColorButton : public ColorButtonPaint, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    dpi_ = GetParam();
    ColorButtonPaint::SetUp();
  }
  // The runs of colour from the disc's centre rightwards.
  std::vector<std::pair<LONG, LONG>> RunsRight(const MemoryPS& ps, LONG cx, LONG cy, LONG to) {
    std::vector<std::pair<LONG, LONG>> runs;
    for (LONG x = cx; x < to; x++) {
      LONG pel = ps.Pel(x, cy);
      if (!runs.empty() && runs.back().first == pel)
        runs.back().second++;
      else
        runs.push_back({pel, 1});
    }
    return runs;
  }
};

TEST_P(ScaledColorButton, RingCircleAndLabelGapAreThe96DpiOnesMagnified) {
  const LONG s = LONG(GetParam() + 48) / 96, w = kWidth * s, h = kHeight * s, c = kCx * s;
  WinSetWindowPos(button, HWND_TOP, 0, 0, w, h, SWP_SIZE);
  const struct {
    LONG color;
    BOOL current;
    std::vector<std::pair<LONG, LONG>> runs;  // right of the centre to the square's edge, the margin to the label
  } cases[] = {
      {CLR_BLUE, FALSE, {{CLR_WHITE, 5 * s}, {CLR_BLUE, 3 * s}, {CLR_PALEGRAY, 2 * s - 1}}},
      {CLR_WHITE, TRUE, {{CLR_WHITE, 3 * s}, {CLR_BLACK, s}, {CLR_WHITE, 4 * s}, {CLR_PALEGRAY, 2 * s - 1}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.color);
    WinSendMsg(button, BM_SETCHECK, MPFROMSHORT(k.current), MPVOID);
    MemoryPS ps(w, h);
    ps.Fill(CLR_PALEGRAY);
    PaintColorButton(button, ps.hps, k.color);
    EXPECT_EQ(RunsRight(ps, c + 1, c, 21 * s), k.runs);
    EXPECT_GT(CountIn(ps, 21 * s, 0, 23 * s, h - 1, CLR_BLACK), 0) << "the label starts two 96-dpi pels on";
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledColorButton, ::testing::Values(96u, 192u));

TEST_F(Colors, TheDialogOpensWithTheCpuGraphButtonCurrentAndMovesTheMarkOnAClick) {
  HWND dlg = Open();
  WinShowWindow(dlg, TRUE);
  Drain();
  Disc cpu = DiscOf(dlg, COLOR_CPUGRAPH), text = DiscOf(dlg, COLOR_TEXT);
  EXPECT_EQ(ScreenPel(dlg, COLOR_CPUGRAPH, cpu.x, cpu.y), kBlueRgb);
  EXPECT_EQ(ScreenPel(dlg, COLOR_TEXT, text.x, text.y), kWhiteRgb);
  // With d = 16 this is 7 pels from the centre, the radius at which the ring is drawn.
  EXPECT_EQ(ScreenPel(dlg, COLOR_TEXT, text.x + text.d / 2 - 1, text.y), kBlackRgb) << "the text button's black ring";
  EXPECT_EQ(Ask(dlg, COLOR_VALUESET, VM_QUERYSELECTEDITEM), MAKEULONG(1, 3));

  Pick(dlg, COLOR_TEXT);
  Drain();
  EXPECT_EQ(ScreenPel(dlg, COLOR_CPUGRAPH, cpu.x, cpu.y), kWhiteRgb) << "the CPU graph button is a ring again";
  EXPECT_EQ(ScreenPel(dlg, COLOR_TEXT, text.x, text.y), kBlackRgb);
  EXPECT_EQ(Ask(dlg, COLOR_VALUESET, VM_QUERYSELECTEDITEM), MAKEULONG(1, 1));
  // The click must have cleared both states on the former current button and left the others
  // alone, since either state alone would paint a filled disc.
  for (ULONG id :
       {COLOR_CPUGRAPH, COLOR_DIVIDER, COLOR_DISKUSAGE, COLOR_DISKWARNING, COLOR_DISKFULL, COLOR_BACKGROUND}) {
    EXPECT_EQ(Ask(dlg, id, BM_QUERYCHECK), 0u) << id;
    EXPECT_EQ(Ask(dlg, id, BM_QUERYHILITE), 0u) << id;
  }
  EXPECT_EQ(Ask(dlg, COLOR_TEXT, BM_QUERYCHECK), 1u);
  EXPECT_EQ(Ask(dlg, COLOR_TEXT, BM_QUERYHILITE), 1u);

  // The value set's focus notices change nothing.
  redrawAll = redrawDisks = 0;
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, COLOR_VALUESET));
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, COLOR_OK));
  EXPECT_EQ(redrawAll + redrawDisks, 0u);

  // A new cell repaints the current button in its colour at once.
  Pick(dlg, COLOR_DISKFULL);
  // Picking the button selects its cell too, which can ask for redraws by itself. Clearing here
  // leaves just what the new cell causes.
  redrawAll = redrawDisks = 0;
  SelectCell(dlg, 4, 3);
  // Row 4, column 3 is (4 - 1) * 4 + 3 - 1 = 14, dark red, which the screen shows below as
  // 0x800000.
  EXPECT_EQ(ColorTable.diskFullColor, 14);
  EXPECT_EQ(redrawAll, 1u);
  EXPECT_EQ(redrawDisks, 1u);
  Drain();
  Disc full = DiscOf(dlg, COLOR_DISKFULL);
  EXPECT_EQ(ScreenPel(dlg, COLOR_DISKFULL, full.x, full.y), 0x800000u);
  EXPECT_EQ(ScreenPel(dlg, COLOR_DISKFULL, 0, 0), kPaleGrayRgb);
  WinDestroyWindow(dlg);
}

// The steps of a click on "Disk Full Color" while "CPU Graph Color" is
// current: the value set notifies from inside VM_SELECTITEM, and what it
// stores must go into the new current entry.
TEST_F(Colors, AClickMakesTheButtonCurrentBeforeItsCellIsSelected) {
  HWND dlg = Open();
  HWND cpu = WinWindowFromID(dlg, COLOR_CPUGRAPH), full = WinWindowFromID(dlg, COLOR_DISKFULL);
  HWND values = WinWindowFromID(dlg, COLOR_VALUESET);
  std::vector<std::tuple<HWND, ULONG, ULONG>> seen;
  // Keeps the button state changes, the value set's selections and queries, and the dialog's
  // notices from the value set. With the window and mp1 recorded, the list fixes who was told what
  // and in which order.
  win::testing::SetSpy([&](const win::testing::Delivery& d) {
    bool button = d.msg == BM_SETHILITE || d.msg == BM_SETCHECK;
    bool valueSet = d.msg == VM_SELECTITEM || d.msg == VM_QUERYSELECTEDITEM;
    bool notice = d.hwnd == dlg && d.msg == WM_CONTROL && SHORT1FROMMP(d.mp1) == COLOR_VALUESET;
    if (button || valueSet || notice) seen.emplace_back(d.hwnd, d.msg, LONGFROMMP(d.mp1));
  });
  WinSendMsg(full, BM_CLICK, MPVOID, MPVOID);
  win::testing::SetSpy({});
  // The notice and the query come from inside the selection, so the old button must be cleared and
  // the new one marked before it. The last two entries mark the current button again after the
  // store.
  const std::vector<std::tuple<HWND, ULONG, ULONG>> want = {
      {cpu, BM_SETHILITE, 0},
      {cpu, BM_SETCHECK, 0},
      {full, BM_SETHILITE, 1},
      {full, BM_SETCHECK, 1},
      {values, VM_SELECTITEM, MAKEULONG(2, 3)},
      {dlg, WM_CONTROL, MAKEULONG(COLOR_VALUESET, VN_SELECT)},
      {values, VM_QUERYSELECTEDITEM, 0},
      {full, BM_SETCHECK, 1},
      {full, BM_SETHILITE, 1},
  };
  EXPECT_EQ(seen, want);
  // Had the cell been selected first, the 6 of the disk full colour would have been stored here
  // over the 2.
  EXPECT_EQ(ColorTable.cpuGraphColor, 2);
  EXPECT_EQ(ColorTable.diskFullColor, 6);
  Command(dlg, COLOR_OK);
  WinDestroyWindow(dlg);

  // Opened again, the CPU graph button is current before its cell is selected.
  dlg = Open();
  // Disk full was current when the dialog closed. Selecting cell 2 before making the CPU graph
  // button current would turn its 6 into a 2.
  EXPECT_EQ(std::memcmp(&ColorTable, &kDefaults, sizeof ColorTable), 0) << "opening stored into the last current entry";
  EXPECT_EQ(Ask(dlg, COLOR_CPUGRAPH, BM_QUERYCHECK), 1u);
  WinDestroyWindow(dlg);
}

// A value set of the test's own in place of the real one, answering
// VM_SETITEM and VM_SELECTITEM as the case says.
LONG refuseCell;    // the index of the cell VM_SETITEM refuses, -1 for none
BOOL refuseSelect;  // VM_SELECTITEM refuses
std::vector<LONG> cellsSet;
int selects;

// Accepts or refuses but sends no notices, so nothing is stored through it. The cell number means
// something for the two messages answered here: row 3, column 2 gives 9.
MRESULT RefusingValueSet(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  LONG cell = (SHORT1FROMMP(mp1) - 1) * 4 + (SHORT2FROMMP(mp1) - 1);
  if (msg == VM_SETITEM) {
    cellsSet.push_back(cell);
    return MRFROMLONG(cell != refuseCell);
  }
  if (msg == VM_SELECTITEM) {
    selects++;
    return MRFROMLONG(!refuseSelect);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Colors, AValueSetThatRefusesIsReportedAndTheDialogOpensAnyway) {
  const struct {
    const char* name;
    LONG refuseCell;
    BOOL refuseSelect;
    const char* text;  // "" for no box
    size_t cellsTried;
    int selects;
  } cases[] = {
      {"all accepted", -1, FALSE, "", 16, 1},
      {"the first cell refused", 0, FALSE, "Could not set Color dialog color", 1, 0},
      {"a middle cell refused", 9, FALSE, "Could not set Color dialog color", 10, 0},
      {"the last cell refused", 15, TRUE, "Could not set Color dialog color", 16, 0},
      {"the selection refused", -1, TRUE, "Could not select default Color", 16, 1},
  };
  // Registering the class name again puts this procedure behind the value sets of the dialogs
  // opened below.
  ASSERT_TRUE(WinRegisterClass(anchorBlock, WC_VALUESET, RefusingValueSet, 0, 0));
  for (const auto& c : cases) {
    refuseCell = c.refuseCell;
    refuseSelect = c.refuseSelect;
    cellsSet.clear();
    selects = 0;
    boxes.clear();
    driver::headless::ClearTones();
    HWND dlg = Open();
    ASSERT_NE(dlg, NULLHANDLE) << c.name;
    // Filling stops at the first refusal: refusing index 9 means ten attempts. The selection is
    // then skipped, so the case that refuses both the last cell and the selection still shows a
    // single box.
    EXPECT_EQ(cellsSet.size(), c.cellsTried) << c.name;
    for (size_t i = 0; i < cellsSet.size(); i++) EXPECT_EQ(cellsSet[i], (LONG)i) << c.name;
    EXPECT_EQ(selects, c.selects) << c.name;
    if (*c.text) {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].text, c.text) << c.name;
      EXPECT_EQ(boxes[0].style & (MB_OK | MB_ERROR), ULONG(MB_OK | MB_ERROR)) << c.name;
      EXPECT_EQ(boxes[0].tonesBefore, 1u) << c.name << ": the alarm before the box";
    } else {
      EXPECT_TRUE(boxes.empty()) << c.name;
    }
    EXPECT_EQ(Ask(dlg, COLOR_CPUGRAPH, BM_QUERYCHECK), 1u) << c.name;
    EXPECT_EQ(std::memcmp(&ColorTable, &kDefaults, sizeof ColorTable), 0) << c.name;
    WinDestroyWindow(dlg);
  }
}

// Every entry changed, then the dialog closed by each push button.
TEST_F(Colors, OkKeepsCancelRestoresAllSevenSaveStoresFourteenBytes) {
  const struct {
    const char* name;
    USHORT id;
    bool restored, stored;
  } cases[] = {
      {"Ok", COLOR_OK, false, false},
      {"Cancel", COLOR_CANCEL, true, false},
      {"Save", COLOR_SAVE, false, true},
  };
  const USHORT changed[7][3] = {
      // button, and the cell picked for it
      {COLOR_BACKGROUND, 2, 2}, {COLOR_DIVIDER, 4, 4},     {COLOR_CPUGRAPH, 2, 3},  {COLOR_TEXT, 3, 1},
      {COLOR_DISKFULL, 4, 3},   {COLOR_DISKWARNING, 1, 1}, {COLOR_DISKUSAGE, 1, 4},
  };
  const COLORTABLE want = {5, 15, 6, 8, 14, 0, 3};
  for (const auto& c : cases) {
    ColorTable = kDefaults;
    // The profile is closed before its file is removed, and a new one opened, so a "color table"
    // found later can only come from this case.
    PrfCloseProfile(profileHandle);
    std::filesystem::remove("test.ini");
    profileHandle = PrfOpenProfile(anchorBlock, "test.ini");
    HWND dlg = Open();
    WinShowWindow(dlg, TRUE);
    for (const auto& step : changed) {
      Pick(dlg, step[0]);
      SelectCell(dlg, step[1], step[2]);
    }
    // The edits are in the global record before a push button is used; Ok has nothing left to
    // copy, and Cancel must bring back all seven entries.
    EXPECT_EQ(std::memcmp(&ColorTable, &want, sizeof want), 0) << c.name << ": the edits";
    Command(dlg, COLOR_HELP);
    EXPECT_TRUE(WinIsWindowVisible(dlg)) << c.name << ": another command closed the dialog";
    Command(dlg, c.id);
    // The push buttons hide the dialog but leave the window in place, so it can still be queried
    // here and is destroyed at the end of the case.
    EXPECT_FALSE(WinIsWindowVisible(dlg)) << c.name;
    const COLORTABLE& after = c.restored ? kDefaults : want;
    EXPECT_EQ(std::memcmp(&ColorTable, &after, sizeof after), 0) << c.name;
    // Larger than the seven 2-byte entries, so a record longer than 14 bytes would show in the
    // returned size instead of being cut to fit.
    BYTE stored[32] = {};
    ULONG size = sizeof stored;
    BOOL found = PrfQueryProfileData(profileHandle, PROFILE_APP, "color table", stored, &size);
    EXPECT_EQ(found != FALSE, c.stored) << c.name;
    if (c.stored) {
      EXPECT_EQ(size, 14u) << c.name;
      EXPECT_EQ(std::memcmp(stored, &want, 14), 0) << c.name;
    }
    WinDestroyWindow(dlg);
  }
}

}  // namespace
