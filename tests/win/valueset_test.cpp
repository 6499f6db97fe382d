// Value set: the cell encoding (row in the low word, column in the high
// word, both from 1), the VSCDATA grid, selection by message, mouse and
// arrow keys with VN_SELECT and VN_ENTER, and the look of the cells.
#include <functional>

#include "controlfixture.h"

namespace wintest {
namespace {

// Builds value sets, drives them by messages, clicks and keys, and compares the selection, the
// notices sent to the owner and the drawn pels with expected ones. MakeSet leaves a filled grid
// and an empty notes list, so that a case counts only what its own actions cause. Cell and Middle
// turn a row and column into pels for both clicks and colour checks. The helpers share the handle
// in set, so it must be filled before they are used; the scaled cases fill it themselves, at a
// size that follows the resolution.
constexpr ULONG kStyle = VS_COLORINDEX | VS_BORDER | VS_ITEMBORDER;
// 160 x 136 pels inside a 2-pel edge: cells of 39 x 33.
constexpr LONG kW = 160, kH = 136, kCellW = 39, kCellH = 33;

// The colours of a 4 x 4 palette, row by row, and how the screen shows them.
constexpr LONG kPalette[16] = {CLR_BLACK,     CLR_DARKGRAY, CLR_BLUE,    CLR_CYAN,     CLR_GREEN,    CLR_YELLOW,
                               CLR_RED,       CLR_PINK,     CLR_WHITE,   CLR_PALEGRAY, CLR_DARKBLUE, CLR_DARKCYAN,
                               CLR_DARKGREEN, CLR_BROWN,    CLR_DARKRED, CLR_DARKPINK};
// Pairs with kPalette by index, so both arrays must change together: entry 6 is CLR_RED there and
// 0xFF0000 here, and MakeSet puts it in cell 2,3.
constexpr uint32_t kShown[16] = {0x000000, 0x808080, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF,
                                 0xFFFFFF, 0xCCCCCC, 0x000080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800080};

// Cell 1,3 packs to 0x00030001. Swapped arguments would still compile and address cell 3,1.
MPARAM CellOf(LONG row, LONG column) { return MPFROM2SHORT(row, column); }

class ValueSet : public ControlTest {
 public:  // for the cases' actions
  // A set left from an earlier call is destroyed first, so loops may call this once per case. A
  // test that keeps the old window, or has already destroyed it, must zero set beforehand.
  HWND MakeSet(ULONG style = kStyle, USHORT rows = 4, USHORT columns = 4) {
    if (set) WinDestroyWindow(set);
    VSCDATA data{sizeof(VSCDATA), rows, columns};
    set = Make(WC_VALUESET, style, 20, 20, kW, kH, &data);
    // Fills row by row until the grid or the palette ends. With 4 columns, i = 6 gives row 6 / 4 +
    // 1 = 2 and column 6 % 4 + 1 = 3.
    for (LONG i = 0; i < rows * columns && i < 16; ++i) {
      WinSendMsg(set, VM_SETITEM, CellOf(i / columns + 1, i % columns + 1), MPFROMLONG(kPalette[i]));
    }
    Drain();
    notes.clear();
    return set;
  }
  ULONG Selected() { return LONGFROMMR(WinSendMsg(set, VM_QUERYSELECTEDITEM, MPVOID, MPVOID)); }
  BOOL Select(LONG row, LONG column) { return LONGFROMMR(WinSendMsg(set, VM_SELECTITEM, CellOf(row, column), MPVOID)); }
  // A cell's rectangle in the value set, row 1 at the top.
  static RECTL Cell(LONG row, LONG column) {
    // Window coordinates grow upwards, so rows count down from the top edge. Cell 2,3 gets x = 2 +
    // 2 * 39 = 80 and top = 136 - 2 - 33 = 101, hence 80 to 119 across and 68 to 101 up. Holds
    // only for a 4 x 4 grid of kW x kH.
    LONG x = 2 + (column - 1) * kCellW, top = kH - 2 - (row - 1) * kCellH;
    return RECTL{x, top - kCellH, x + kCellW, top};
  }
  static POINTL Middle(LONG row, LONG column) {
    RECTL r = Cell(row, column);
    return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  }
  void ClickCell(LONG row, LONG column) {
    Click(set, Middle(row, column).x, Middle(row, column).y);
    Drain();
  }
  void Type(uint32_t key) {
    Key(key);
    Drain();
  }
  void Later(uint32_t ms) {
    driver::headless::AdvanceClock(ms);
    Drain();
  }
  HWND set = 0;
};

TEST_F(ValueSet, CellsTravelAsRowInTheLowWordAndColumnInTheHighWord) {
  MakeSet();
  EXPECT_EQ(Selected(), 0u) << "none selected at first";
  struct {
    LONG row, column;
    BOOL answer;
    ULONG selected;  // afterwards
  } cases[] = {
      {1, 3, TRUE, 0x00030001},  {4, 4, TRUE, 0x00040004},  {2, 1, TRUE, 0x00010002},  {0, 1, FALSE, 0x00010002},
      {5, 1, FALSE, 0x00010002}, {1, 5, FALSE, 0x00010002}, {1, 0, FALSE, 0x00010002}, {4, 3, TRUE, 0x00030004},
  };
  // The cases run in order on one set: a refused cell must leave the selection as it was, so the
  // three after 2,1 and 0,1 still expect 0x00010002.
  for (const auto& c : cases) {
    notes.clear();
    EXPECT_EQ(Select(c.row, c.column), c.answer) << c.row << "," << c.column;
    EXPECT_EQ(Selected(), c.selected) << c.row << "," << c.column;
    if (c.answer) {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0].code, VN_SELECT);
      EXPECT_EQ(notes[0].mp2, uintptr_t(c.selected));
    } else {
      EXPECT_TRUE(notes.empty());
    }
  }
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(set, VM_SETITEM, CellOf(5, 1), MPFROMLONG(CLR_RED))));
  EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(set, VM_QUERYITEM, CellOf(4, 3), MPVOID))), CLR_DARKRED);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(set, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_WANTARROWS);
}

TEST_F(ValueSet, SelectingTheSelectedCellAgainSendsNothing) {
  MakeSet();
  Select(2, 2);
  notes.clear();
  Select(2, 2);
  EXPECT_TRUE(notes.empty());
}

TEST_F(ValueSet, TheNotificationSeesTheNewSelection) {
  MakeSet();
  ULONG seen = 0;
  // Asks from within the notice, while VM_SELECTITEM is still being handled. If no notice comes,
  // seen stays 0 and the check fails too.
  onControl = [&](const Notice&) { seen = Selected(); };
  Select(3, 2);
  EXPECT_EQ(seen, 0x00020003u);
}

TEST_F(ValueSet, ControlDataGivesTheGrid) {
  struct {
    PVOID data;
    LONG row, column;
    BOOL answer;
  } cases[] = {{nullptr, 1, 1, TRUE}, {nullptr, 1, 2, FALSE}, {nullptr, 2, 1, FALSE}};
  for (const auto& c : cases) {
    HWND h = Make(WC_VALUESET, kStyle, 0, 0, 40, 40, c.data, 9);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, VM_SELECTITEM, CellOf(c.row, c.column), MPVOID)), ULONG(c.answer));
    WinDestroyWindow(h);
  }
  // Rows and columns differ so that a mix-up shows: read as 3 x 2, cell 2,3 would be refused and
  // 3,1 accepted.
  VSCDATA wide{sizeof(VSCDATA), 2, 3};
  HWND h = Make(WC_VALUESET, kStyle, 0, 0, 60, 40, &wide, 9);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(h, VM_SELECTITEM, CellOf(2, 3), MPVOID)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(h, VM_SELECTITEM, CellOf(3, 1), MPVOID)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(h, VM_SELECTITEM, CellOf(1, 4), MPVOID)));
}

TEST_F(ValueSet, EachCellShowsItsColour) {
  MakeSet();
  for (LONG i = 0; i < 16; ++i) {
    POINTL m = Middle(i / 4 + 1, i % 4 + 1);
    EXPECT_EQ(PelOf(set, m.x, m.y), kShown[i]) << "cell " << i / 4 + 1 << "," << i % 4 + 1;
  }
}

struct InputCase {
  const char* name;
  LONG row, column;  // selected before; row 0: none
  std::function<void(ValueSet*)> act;
  ULONG selected;
  std::vector<USHORT> codes;
};

TEST_F(ValueSet, MouseAndArrowKeys) {
  auto click = [](LONG r, LONG c) { return [=](ValueSet* t) { t->ClickCell(r, c); }; };
  auto key = [](uint32_t k) { return [=](ValueSet* t) { t->Type(k); }; };
  const InputCase cases[] = {
      {"a click selects", 0, 0, click(2, 3), 0x00030002, {VN_SELECT}},
      {"a click on the selected cell", 2, 3, click(2, 3), 0x00030002, {}},
      {"a double click enters",
       0,
       0,
       [](ValueSet* t) { t->ClickCell(4, 1), t->ClickCell(4, 1); },
       0x00010004,
       {VN_SELECT, VN_ENTER}},
      {"right", 1, 1, key(driver::KeyRight), 0x00020001, {VN_SELECT}},
      {"down", 3, 3, key(driver::KeyDown), 0x00030004, {VN_SELECT}},
      {"up", 3, 3, key(driver::KeyUp), 0x00030002, {VN_SELECT}},
      {"left stops at the edge", 1, 1, key(driver::KeyLeft), 0x00010001, {}},
      {"down stops at the edge", 4, 2, key(driver::KeyDown), 0x00020004, {}},
      {"an arrow with none selected", 0, 0, key(driver::KeyDown), 0x00010001, {VN_SELECT}},
      {"Space enters", 2, 2, key(driver::KeySpace), 0x00020002, {VN_ENTER}},
  };
  for (const auto& c : cases) {
    MakeSet();
    if (c.row) Select(c.row, c.column);
    WinSetFocus(HWND_DESKTOP, set);
    // Moves the clock on so that a click here cannot pair with one from the case before; the first
    // two cases both click cell 2,3 and could otherwise pass for a double click.
    Later(1000);
    // Select and the focus change send notices of their own, which must not count as the action's.
    notes.clear();
    c.act(this);
    EXPECT_EQ(Selected(), c.selected) << c.name;
    EXPECT_EQ(Codes(), c.codes) << c.name;
    for (const auto& n : notes) EXPECT_EQ(n.mp2, uintptr_t(c.selected)) << c.name;
  }
}

TEST_F(ValueSet, FocusNotifications) {
  MakeSet();
  WinSetFocus(HWND_DESKTOP, set);
  WinSetFocus(HWND_DESKTOP, owner);
  EXPECT_EQ(Codes(), (std::vector<USHORT>{VN_SETFOCUS, VN_KILLFOCUS}));
}

TEST_F(ValueSet, OwnerMayDestroyTheValueSetInsideANotification) {
  // The first click on a fresh set brings both the focus and the selection, the second brings
  // VN_ENTER, so each code in turn is the moment at which the window goes away.
  for (USHORT code : {VN_SETFOCUS, VN_SELECT, VN_ENTER}) {
    MakeSet();
    onControl = [&](const Notice& n) {
      if (n.code == code) WinDestroyWindow(set);
    };
    ClickCell(2, 2);
    if (WinIsWindow(hab, set)) ClickCell(2, 2);  // the double click
    EXPECT_FALSE(WinIsWindow(hab, set)) << code;
    // The handler refers to the loop variable code, so it is removed before that ends. Zeroing set
    // keeps the next MakeSet from destroying a dead handle.
    onControl = nullptr;
    set = 0;
  }
}

struct LookCase {
  const char* name;
  std::function<void(ValueSet*)> setup;
  LONG row, column;
  POINTL inset;  // from the cell's bottom-left corner
  uint32_t rgb;
};

TEST_F(ValueSet, SelectedCellIsClearlyMarked) {
  auto none = [](ValueSet*) {};
  auto select13 = [](ValueSet* t) { t->Select(1, 3); };
  auto focus13 = [](ValueSet* t) { t->Select(1, 3), WinSetFocus(HWND_DESKTOP, t->set); };
  auto disabled = [](ValueSet* t) { WinEnableWindow(t->set, FALSE); };
  // Insets with y = 16 cross the cell's left side at about mid-height. In a selected cell x = 1
  // and 2 are black, 3 is white, 4 the item border and 5 the swatch; for cell 1,3 these are window
  // pels 81 to 85 at y = 117.
  const LookCase cases[] = {
      {"a plain cell's margin is the face", select13, 1, 2, {1, 16}, kPaleGray},
      {"the selected cell's black frame", select13, 1, 3, {1, 16}, kBlack},
      {"and its second line", select13, 1, 3, {2, 16}, kBlack},
      {"the white ring inside it", select13, 1, 3, {3, 16}, kWhite},
      {"even round a white cell", [](ValueSet* t) { t->Select(3, 1); }, 3, 1, {1, 16}, kBlack},
      {"the item border", none, 1, 3, {4, 16}, kDarkGray},
      {"the swatch", none, 1, 3, {5, 16}, 0x0000FF},
      {"no focus rectangle without the focus", select13, 1, 3, {0, 0}, kPaleGray},
      {"the focus rectangle", focus13, 1, 3, {0, 0}, kBlack},
      {"the focus rectangle's gap", focus13, 1, 3, {1, 0}, kPaleGray},
      {"halftoned when disabled", disabled, 2, 3, {10, 10}, kPaleGray},
      {"and its other pels keep the colour", disabled, 2, 3, {11, 10}, 0xFF0000},
  };
  for (const auto& c : cases) {
    MakeSet();
    c.setup(this);
    RECTL r = Cell(c.row, c.column);
    EXPECT_EQ(PelOf(set, r.xLeft + c.inset.x, r.yBottom + c.inset.y), c.rgb) << c.name;
  }
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(ValueSet, SavePicture) {
  const char* dir = std::getenv("LODESTAT_PNG_OUT");
  if (!dir) GTEST_SKIP() << "set LODESTAT_PNG_OUT to save pictures";
  MakeSet();
  Select(1, 3);
  WinSetFocus(HWND_DESKTOP, set);
  HWND focused = set;
  // Forgets the first set without destroying it, so that both appear in one picture: one with the
  // focus, the other disabled.
  set = 0;
  MakeSet();
  WinSetWindowPos(set, HWND_TOP, 200, 20, 0, 0, SWP_MOVE);
  Select(3, 1);
  WinEnableWindow(set, FALSE);
  Drain();
  EXPECT_NE(focused, set);
  EXPECT_TRUE(driver::headless::SavePng(owner, (std::string(dir) + "/valueset.png").c_str()));
}

// At the desktop's resolution every line of the selected cell's marking is
// as many pels wide as a 96-dpi pel is: top down through the set's edge
// and the cell, black and dark gray (the sunken edge), the face, the black
// frame two lines wide, the white ring, the item border, then the swatch.
class ScaledValueSet : public ValueSet, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    // Stored before the inherited SetUp runs, so that the resolution is already there for whatever
    // it prepares.
    dpi_ = GetParam();
    ValueSet::SetUp();
  }
};

TEST_P(ScaledValueSet, SelectedCellIsThe96DpiOneMagnified) {
  const LONG w = kW * LONG(GetParam()) / 96, h = kH * LONG(GetParam()) / 96;
  VSCDATA data{sizeof(VSCDATA), 4, 4};
  set = Make(WC_VALUESET, kStyle, 0, 0, w, h, &data);
  WinSendMsg(set, VM_SETITEM, CellOf(1, 3), MPFROMLONG(CLR_BLUE));
  Select(1, 3);
  // Pels per line, rounded to the nearest whole number: 96 gives 1, 144 gives 192 / 96 = 2, and
  // 192 gives 240 / 96 = 2.
  const LONG s = (LONG(GetParam()) + 48) / 96;
  const std::vector<Run> want = {{kBlack, s}, {kDarkGray, s}, {kPaleGray, s},       {kBlack, 2 * s},
                                 {kWhite, s}, {kDarkGray, s}, {0x0000FF, 0 /*any*/}};
  // Scans straight down from the topmost row through the third column: at 96 dpi x = 160 * 5 / 8 =
  // 100, inside 80 to 119. The marking takes 7 pels there before the swatch begins.
  std::vector<Run> got = RunsFrom(set, POINTL{w * 5 / 8, h - 1}, 0, -1, want.size());
  ASSERT_EQ(got.size(), want.size());
  got.back().length = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].rgb, want[i].rgb) << "run " << i;
    EXPECT_EQ(got[i].length, want[i].length) << "run " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledValueSet, ::testing::Values(96u, 144u, 192u));

}  // namespace
}  // namespace wintest
