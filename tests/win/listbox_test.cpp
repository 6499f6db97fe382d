// List box: selection by message, mouse and keyboard with the LN_SELECT
// notifications, an owner that re-enters the list from its own handler, the
// scroll bar of a list whose items do not fit, and the look.
#include <functional>
#include <string>

#include "controlfixture.h"
#include "gpi/font.h"
#include "gpi/surface.h"

namespace wintest {
namespace {

// The tests build list boxes on the headless driver, act on them, and compare the selection, the
// owner's notifications or single pels with what a table expects. MakeList leaves the new window
// in `list` and empties `notes`, so a case counts only what its own actions caused. The helpers
// that click, type or wait end with Drain, so the list has handled the input before the next
// check. Table entries carry lambdas that take the fixture as List*, since sizes such as `rowH`
// are known only after SetUp. A handler put in `onControl` borrows locals of its test and has to
// be taken out before they end.
constexpr LONG kW = 80;
// The list shows exactly this many rows: 5 items fit, a sixth brings the scroll bar, and of 20
// items the first shown can be at most 20 - 5 = 15.
constexpr LONG kRows = 5;

class List : public ControlTest {
 public:  // for the cases' actions
  void SetUp() override {
    ControlTest::SetUp();
    rowH = gpi::SystemFont().height + 2;
    // The 4 is the sunken edge, two pels above and two below, so the rows fill the rest without a
    // remainder.
    height = 4 + kRows * rowH;
  }
  // Replaces the list of the round before by one with the items "A:", "B:" and so on. A case whose
  // list is already destroyed must set `list` to 0, or the old handle would be destroyed again
  // here.
  HWND MakeList(ULONG style, int items) {
    if (list) WinDestroyWindow(list);
    list = Make(WC_LISTBOX, style, 20, 20, kW, height);
    for (int i = 0; i < items; ++i) {
      std::string text = std::string(1, char('A' + i)) + ":";
      WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
    }
    Drain();
    // Emptied only after Drain, so that nothing from making and filling the list is counted for
    // the case.
    notes.clear();
    return list;
  }
  // Walks the selection by asking each time for the next selected item after the last one found.
  // With 1 and 3 selected the answers are 1, then 3, then LIT_NONE.
  std::vector<LONG> Selected() {
    std::vector<LONG> out;
    SHORT after = LIT_FIRST;
    // The bound ends the walk even if the list never answers LIT_NONE.
    for (int guard = 0; guard < 100; ++guard) {
      // The index comes back as an unsigned 16-bit half; the cast restores the sign, without which
      // the negative LIT_NONE would not compare equal.
      SHORT i = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(after), MPVOID)));
      if (i == LIT_NONE) break;
      out.push_back(i);
      after = i;
    }
    return out;
  }
  BOOL Select(SHORT i, BOOL on) { return LONGFROMMR(WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(on))); }
  // The middle of a shown row, with y growing upwards from the window's lower edge. For a rowH of
  // 16 the height is 84, so row 0 is at 84 - 2 - 8 = 74 and row 1 at 58. Rows count from the top
  // of the window, not from item 0, once the list has scrolled.
  POINTL Row(LONG row) { return POINTL{12, height - 2 - row * rowH - rowH / 2}; }
  void ClickAt(LONG x, LONG y) {
    Click(list, x, y);
    Drain();
  }
  void ClickRow(LONG row) { ClickAt(Row(row).x, Row(row).y); }
  void Type(uint32_t key) {
    Key(key);
    Drain();
  }
  // Sends a single mouse event, so that a case can hold the button or drag between press and
  // release.
  void Press(driver::EventType type, LONG x, LONG y) {
    PushMouse(type, list, x, y, type == driver::EventType::MouseMove ? 0 : 1);
    Drain();
  }
  // Moves the driver's clock, not the real one, and then lets the timers that came due run.
  void Later(uint32_t ms) {
    driver::headless::AdvanceClock(ms);
    Drain();
  }
  LONG BarX() { return kW - 2 - 8; }  // the middle of the scroll bar
  HWND list = 0;
  LONG rowH = 0, height = 0;
};

struct SelectCase {
  const char* name;
  ULONG style;
  std::vector<std::pair<SHORT, BOOL>> calls;  // LM_SELECTITEM index and state
  std::vector<LONG> selected;
  // LN_SELECT count over all calls. A call that changes nothing adds none, and a single selection
  // moving from 1 to 3 adds one, not a second one for the item it leaves.
  size_t notices;
  BOOL answer;  // of the last call
};

TEST_F(List, SelectItemNotifiesEachChange) {
  const SelectCase cases[] = {
      {"two items", LS_MULTIPLESEL, {{1, TRUE}, {3, TRUE}}, {1, 3}, 2, TRUE},
      {"the same item twice", LS_MULTIPLESEL, {{1, TRUE}, {1, TRUE}}, {1}, 1, TRUE},
      {"deselected again", LS_MULTIPLESEL, {{1, TRUE}, {3, TRUE}, {1, FALSE}}, {3}, 3, TRUE},
      {"LIT_NONE clears all silently", LS_MULTIPLESEL, {{1, TRUE}, {3, TRUE}, {LIT_NONE, FALSE}}, {}, 2, TRUE},
      {"LIT_NONE with nothing selected", LS_MULTIPLESEL, {{LIT_NONE, FALSE}}, {}, 0, TRUE},
      {"single selection moves", 0, {{1, TRUE}, {3, TRUE}}, {3}, 2, TRUE},
      {"single selection deselected", 0, {{3, TRUE}, {3, FALSE}}, {}, 2, TRUE},
      {"an index past the end", LS_MULTIPLESEL, {{5, TRUE}}, {}, 0, FALSE},
      {"a negative index", LS_MULTIPLESEL, {{-2, TRUE}}, {}, 0, FALSE},
  };
  for (const auto& c : cases) {
    MakeList(c.style, 5);
    BOOL answer = FALSE;
    for (auto [i, on] : c.calls) answer = Select(i, on);
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(Selected(), c.selected) << c.name;
    EXPECT_EQ(notes.size(), c.notices) << c.name;
    // The count alone would also accept notices of another kind or from another window.
    for (const auto& n : notes) {
      EXPECT_EQ(n.code, LN_SELECT) << c.name;
      EXPECT_EQ(n.mp2, uintptr_t(list)) << c.name;
    }
  }
}

TEST_F(List, InsertCountAndDeleteAll) {
  MakeList(LS_MULTIPLESEL, 0);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("C:"))), 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("D:"))), 1u);
  Select(1, TRUE);
  // "D:" was selected as item 1; the insertion in front pushes it to 2.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("A:"))), 0u);
  EXPECT_EQ(Selected(), std::vector<LONG>{2}) << "the selection moves with its item";
  // Index 9 lies past the three items, so the insertion is refused and the count below stays 3.
  EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(9), MPFROMP("Z:")))), LIT_ERROR);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 3u);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID)));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 0u);
  EXPECT_EQ(Selected(), std::vector<LONG>{});
  ULONG code = LONGFROMMR(WinSendMsg(list, WM_QUERYDLGCODE, MPVOID, MPVOID));
  EXPECT_TRUE(code & DLGC_WANTARROWS);
}

// The owner forces the selection to follow a rule from inside LN_SELECT,
// re-entering the list with LM_SELECTITEM, as the disk dialog does.
struct RuleCase {
  const char* name;
  // True for the items that must be selected when the action is over.
  std::function<bool(LONG)> rule;
  bool followingAtFirst;  // else nothing is selected before the action
  std::function<void(List*)> act;
  std::vector<LONG> selected;
};

TEST_F(List, OwnerReentersFromItsOwnSelection) {
  auto all = [](LONG) { return true; };
  auto noFloppies = [](LONG i) { return i >= 2; };
  const RuleCase cases[] = {
      {"the owner selects one, the rule the rest", all, false, [](List* t) { t->Select(0, TRUE); }, {0, 1, 2, 3, 4}},
      {"a user's deselection is undone", all, true, [](List* t) { t->ClickRow(3); }, {0, 1, 2, 3, 4}},
      {"selecting A: is undone", noFloppies, true, [](List* t) { t->ClickRow(0); }, {2, 3, 4}},
  };
  for (const auto& c : cases) {
    MakeList(LS_MULTIPLESEL, 5);
    // Off while the starting selection is built, or the handler would bend that to the rule as
    // well.
    bool forcing = false;
    int deepest = 0;
    // Each correction made here notifies again before Select returns. In the first case the action
    // selects 0, the handler selects 1, the notice for that selects 2, and so on to 4: five levels
    // deep. On the way back each level finds nothing left to change.
    onControl = [&](const Notice& n) {
      deepest = std::max(deepest, n.depth);
      if (n.code != LN_SELECT || !forcing) return;
      for (LONG i = 0; i < 5; ++i) {
        SHORT from = i == 0 ? SHORT(LIT_FIRST) : SHORT(i - 1);
        // Asks for the first selected item after i - 1; the answer is i exactly when i itself is
        // selected.
        bool on = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(from), MPVOID))) == i;
        if (on != c.rule(i)) Select(SHORT(i), c.rule(i));
      }
    };
    for (LONG i = 0; i < 5; ++i) Select(SHORT(i), c.followingAtFirst && c.rule(i));
    forcing = true;
    // The notices of the set-up have counted too; from here on only the action does.
    deepest = 0;
    c.act(this);
    EXPECT_EQ(Selected(), c.selected) << c.name;
    EXPECT_GE(deepest, 2) << c.name << ": the rule's own selections notify at once";
    EXPECT_LE(deepest, 6) << c.name << ": at most one level per item";
    // The handler refers to `c`, `forcing` and `deepest`, which end with this round.
    onControl = nullptr;
  }
}

struct Input {
  enum Kind { kClick, kWait, kKey } kind;
  // The row for a click, milliseconds for a wait, the key code for a key.
  LONG arg;
};

struct InputCase {
  const char* name;
  ULONG style;
  std::vector<Input> inputs;
  std::vector<LONG> selected;
  std::vector<USHORT> codes;
};

// The cursor of a new list stands on item 0, so two Downs reach item 2; Space there, then Up and
// Space on item 1, give {1, 2}. In a single selection the first Up selects item 0 and notifies,
// while the second changes nothing.
TEST_F(List, MouseAndKeys) {
  constexpr ULONG multi = LS_MULTIPLESEL;
  auto click = [](LONG row) { return Input{Input::kClick, row}; };
  auto key = [](uint32_t k) { return Input{Input::kKey, LONG(k)}; };
  // Long enough that the next click on the same row is not the second half of a double click.
  Input wait{Input::kWait, 1000};
  Input down = key(driver::KeyDown), up = key(driver::KeyUp), space = key(driver::KeySpace);
  const InputCase cases[] = {
      {"a click selects", multi, {click(2)}, {2}, {LN_SELECT}},
      {"a later click deselects", multi, {click(2), wait, click(2)}, {}, {LN_SELECT, LN_SELECT}},
      {"a double click toggles twice and enters", multi, {click(2), click(2)}, {}, {LN_SELECT, LN_SELECT, LN_ENTER}},
      {"clicks add up", multi, {click(1), click(3)}, {1, 3}, {LN_SELECT, LN_SELECT}},
      {"single: the last click wins", 0, {click(1), click(3)}, {3}, {LN_SELECT, LN_SELECT}},
      {"arrows move the cursor only", multi, {down, down}, {}, {}},
      {"Space toggles the cursor item", multi, {down, down, space, up, space}, {1, 2}, {LN_SELECT, LN_SELECT}},
      {"single: arrows move the selection", 0, {down, down}, {2}, {LN_SELECT, LN_SELECT}},
      {"single: Up at the top", 0, {up, up}, {0}, {LN_SELECT}},
      {"End and Home", 0, {key(driver::KeyEnd), key(driver::KeyHome)}, {0}, {LN_SELECT, LN_SELECT}},
      {"a click moves the cursor", multi, {click(3), down, space}, {3, 4}, {LN_SELECT, LN_SELECT}},
  };
  for (const auto& c : cases) {
    MakeList(c.style, 5);
    WinSetFocus(HWND_DESKTOP, list);
    Later(1000);  // no double click with the last case's clicks
    // Taking the focus has itself sent LN_SETFOCUS, which the expected codes leave out.
    notes.clear();
    for (const auto& in : c.inputs) {
      if (in.kind == Input::kClick) ClickRow(in.arg);
      if (in.kind == Input::kWait) Later(uint32_t(in.arg));
      if (in.kind == Input::kKey) Key(uint32_t(in.arg)), Drain();
    }
    EXPECT_EQ(Selected(), c.selected) << c.name;
    EXPECT_EQ(Codes(), c.codes) << c.name;
  }
}

TEST_F(List, FocusNotifications) {
  MakeList(LS_MULTIPLESEL, 3);
  WinSetFocus(HWND_DESKTOP, list);
  WinSetFocus(HWND_DESKTOP, owner);
  EXPECT_EQ(Codes(), (std::vector<USHORT>{LN_SETFOCUS, LN_KILLFOCUS}));
}

// The list is still in the middle of its own mouse handling when its window goes, so it must not
// use its state once the owner's handler has returned.
TEST_F(List, OwnerMayDestroyTheListInsideANotification) {
  for (USHORT code : {LN_SETFOCUS, LN_SELECT, LN_ENTER}) {
    MakeList(LS_MULTIPLESEL, 5);
    onControl = [&](const Notice& n) {
      if (n.code == code) WinDestroyWindow(list);
    };
    ClickRow(1);
    // Needed for LN_ENTER only; with the other codes the first click has already ended the window.
    // No wait comes between the two, or they would not pair.
    if (WinIsWindow(hab, list)) ClickRow(1);  // the double click
    EXPECT_FALSE(WinIsWindow(hab, list)) << code;
    onControl = nullptr;
    // The handle is dead, and MakeList would otherwise destroy it again.
    list = 0;
  }
}

// Each action scrolls a list of 20 items that shows 5; the first shown item
// is then found by clicking the top row.
struct ScrollCase {
  const char* name;
  std::function<void(List*)> act;
  LONG top;
};

TEST_F(List, ScrollBarOfItsOwnWhenTheItemsDoNotFit) {
  const ScrollCase cases[] = {
      {"nothing", [](List*) {}, 0},
      {"the down arrow", [](List* t) { t->ClickAt(t->BarX(), 5); }, 1},
      {"the up arrow at the top", [](List* t) { t->ClickAt(t->BarX(), t->height - 5); }, 0},
      {"the track below the thumb", [](List* t) { t->ClickAt(t->BarX(), 25); }, 5},
      {"the down arrow held",
       [](List* t) {
         // The expected top of 3 is one step for the press and two repeats in the 480 ms during
         // which the button stays down.
         t->Press(driver::EventType::ButtonDown, t->BarX(), 5);
         t->Later(400);
         t->Later(80);
         t->Press(driver::EventType::ButtonUp, t->BarX(), 5);
         t->Later(1000);
       },
       3},
      {"the thumb dragged to the bottom",
       [](List* t) {
         // The thumb's topmost pel while the list is at its start, below the edge of 2 and the
         // arrow of 16. The drag then goes to y = -40, beyond the window's lower end, and the list
         // must stop at 15.
         LONG thumbTop = t->height - 2 - 16 - 1;
         t->Press(driver::EventType::ButtonDown, t->BarX(), thumbTop);
         t->Press(driver::EventType::MouseMove, t->BarX(), -40);
         t->Press(driver::EventType::ButtonUp, t->BarX(), -40);
       },
       15},
      {"End shows the last item", [](List* t) { t->Type(driver::KeyEnd); }, 15},
  };
  for (const auto& c : cases) {
    MakeList(LS_MULTIPLESEL, 20);
    WinSetFocus(HWND_DESKTOP, list);
    Later(1000);
    c.act(this);
    // Keeps the click on row 0 from pairing with a click of the action.
    Later(1000);
    // A click toggles in a multiple selection, so the selection is emptied first; the one index
    // left afterwards is then the item in the top row.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
    ClickRow(0);
    EXPECT_EQ(Selected(), std::vector<LONG>{c.top}) << c.name;
  }
}

struct LookCase {
  const char* name;
  int items;
  std::function<void(List*)> setup;
  std::function<POINTL(List*)> at;
  uint32_t rgb;
};

TEST_F(List, ClassicLook) {
  auto none = [](List*) {};
  auto selectRow1 = [](List* t) { t->Select(1, TRUE); };
  auto disabled = [](List* t) { t->Select(1, TRUE), WinEnableWindow(t->list, FALSE); };
  auto focused = [](List* t) { WinSetFocus(HWND_DESKTOP, t->list); };
  // Six pels from the right edge, clear of the short item text, so the pel shows the row's
  // background.
  auto rowRight = [](LONG row) { return [row](List* t) { return POINTL{kW - 6, t->Row(row).y}; }; };
  // Three pels inside the corner where the up arrow would be: well with 5 items, button face with
  // 6.
  auto barButton = [](List* t) { return POINTL{kW - 2 - 16 + 3, t->height - 2 - 3}; };
  // The lower left corner of the first row, where the cursor starts; neighbouring pels tell the
  // dots of the rectangle from its gaps.
  auto cursorCorner = [](LONG dx) { return [dx](List* t) { return POINTL{2 + dx, t->height - 2 - t->rowH}; }; };
  const LookCase cases[] = {
      {"white well", 5, none, rowRight(0), kWhite},
      {"sunken edge", 5, none,
       [](List* t) {
         return POINTL{20, t->height - 1};
       },
       kBlack},
      {"a selected item", 5, selectRow1, rowRight(1), kDarkBlue},
      {"grayed selection when disabled", 5, disabled, rowRight(1), kDarkGray},
      {"no scroll bar when the items fit", 5, none, barButton, kWhite},
      {"a scroll bar when they do not", 6, none, barButton, kPaleGray},
      {"focus rectangle, a dot", 5, focused, cursorCorner(0), kBlack},
      {"focus rectangle, a gap", 5, focused, cursorCorner(1), kWhite},
      {"no focus rectangle without the focus", 5, none, cursorCorner(0), kWhite},
  };
  for (const auto& c : cases) {
    MakeList(LS_MULTIPLESEL, c.items);
    c.setup(this);
    POINTL p = c.at(this);
    EXPECT_EQ(PelOf(list, p.x, p.y), c.rgb) << c.name;
  }
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(List, SavePicture) {
  const char* dir = std::getenv("LODESTAT_PNG_OUT");
  if (!dir) GTEST_SKIP() << "set LODESTAT_PNG_OUT to save pictures";
  HWND fits = MakeList(LS_MULTIPLESEL, 4);
  list = 0;
  HWND grayed = Make(WC_LISTBOX, LS_MULTIPLESEL, 120, 20, kW, height);
  HWND scrolls = Make(WC_LISTBOX, LS_MULTIPLESEL, 220, 20, kW, height);
  for (HWND h : {grayed, scrolls}) {
    // Eight items in five rows, so these two lists show their scroll bars.
    for (const char* t : {"A:", "C:", "D:", "E:", "F:", "G:", "H:", "I:"}) {
      WinSendMsg(h, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
    }
  }
  for (HWND h : {fits, grayed, scrolls}) {
    WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
    WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
  }
  WinEnableWindow(grayed, FALSE);
  // Focus and one Down bring the focus rectangle into the picture; the selection stays, as arrows
  // move only the cursor here.
  WinSetFocus(HWND_DESKTOP, scrolls);
  Key(driver::KeyDown);
  Drain();
  EXPECT_TRUE(driver::headless::SavePng(owner, (std::string(dir) + "/listbox.png").c_str()));
}

// At the desktop's resolution the sunken edge is two 96-dpi lines wide and
// a row is the font's height and a 96-dpi pad of two pels, scaled: down
// from the top, black and dark gray, then the selected first row.
class ScaledList : public List, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // The resolution has to be set before List::SetUp, which already measures the font.
  void SetUp() override {
    dpi_ = GetParam();
    List::SetUp();
  }
};

TEST_P(ScaledList, EdgeAndRowsAreThe96DpiOnesMagnified) {
  // Rounded to the nearest whole pel: 96 dpi gives 1, 144 gives 192 / 96 = 2, and 192 gives 240 /
  // 96 = 2.
  const LONG dpi = LONG(GetParam()), s = (dpi + 48) / 96;
  // Made directly, because `height` counts an edge of 4 pels at every resolution.
  list = Make(WC_LISTBOX, 0, 0, 0, kW * dpi / 96, 120 * dpi / 96);
  for (const char* text : {"A:", "B:"}) WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
  Select(0, TRUE);
  // Goes down from the top line, near the right side where no text interrupts the runs.
  std::vector<Run> down = RunsFrom(list, POINTL{kW * dpi / 96 - 8 * s, 120 * dpi / 96 - 1}, 0, -1, 4);
  ASSERT_EQ(down.size(), 4u);
  EXPECT_EQ(down[0], (Run{kBlack, s}));
  EXPECT_EQ(down[1], (Run{kDarkGray, s}));
  EXPECT_EQ(down[2].rgb, kDarkBlue);
  // The pad is rounded by itself, not taken as twice `s`: at 144 dpi it is 336 / 96 = 3 pels,
  // where 2 * s would be 4.
  EXPECT_EQ(down[2].length - gpi::SystemFont().height, (2 * dpi + 48) / 96) << "the row's pad";
  EXPECT_EQ(down[3].rgb, kWhite);
  // Goes right along the first line below the top edge, which is the selected row's topmost.
  std::vector<Run> across = RunsFrom(list, POINTL{0, 120 * dpi / 96 - 2 * s - 1}, 1, 0, 3);
  ASSERT_EQ(across.size(), 3u);
  EXPECT_EQ(across[0], (Run{kBlack, s}));
  EXPECT_EQ(across[1], (Run{kDarkGray, s}));
  EXPECT_EQ(across[2].rgb, kDarkBlue);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledList, ::testing::Values(96u, 144u, 192u));

}  // namespace
}  // namespace wintest
