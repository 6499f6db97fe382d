// Spin button: typed input that reaches the value only as the user leaves
// the field or pauses, the order of its notifications, spinning on a timer while an arrow
// is held, and its look.
#include <algorithm>
#include <functional>
#include <string>

#include "controlfixture.h"
#include "gpi/font.h"
#include "gpi/surface.h"

namespace wintest {
namespace {

// The style of most tests here; some take a single flag out of it to show what that flag does.
constexpr ULONG kDialogStyle = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT | SPBS_NOBORDER | SPBS_FASTSPIN;
// A 60 x 24 pel window; its field and arrows are the digits, a pel above
// and below them and the field's two-pel edges tall (Body) at the window's
// bottom, the arrows three quarters of that wide on the right, the up one
// in the upper half.
constexpr LONG kW = 60, kH = 24;
// Six pels are added to the digit's height: one above and one below, and two for each of the
// field's edges. A digit 9 high gives 15. Being a function, it asks the font when a test runs, not
// while the program's constants are set up.
LONG Body() { return gpi::GlyphOf('0')->top + 6; }
// With a Body of 15 the arrows are 15 * 3 / 4 = 11 wide and begin at 49; their middle is (49 + 60)
// / 2 = 54.
LONG ArrowsLeft() { return kW - Body() * 3 / 4; }
LONG ArrowsMid() { return (ArrowsLeft() + kW) / 2; }
// The middle of the upper half, as Down is of the lower: with a Body of 15, rows 11 and 3 on
// either side of the division at 7.
POINTL Up() { return POINTL{ArrowsMid(), Body() * 3 / 4}; }
POINTL Down() { return POINTL{ArrowsMid(), Body() / 4}; }
POINTL Field() { return POINTL{10, Body() / 2}; }
RECTL UpArrow() { return RECTL{ArrowsLeft(), Body() / 2, kW, Body()}; }
RECTL DownArrow() { return RECTL{ArrowsLeft(), 0, kW, Body() / 2}; }

class Spin : public ControlTest {
 protected:
  // Leaves one spin button with the given limits and value, and no notices. The limits go first
  // because a value is clamped to those in force, and the notices are cleared last so that a test
  // counts just its own. SPBM_SETLIMITS takes the upper limit before the lower.
  HWND MakeSpin(LONG lower, LONG upper, LONG value, ULONG style = kDialogStyle) {
    // Tests call this in a loop, so the button of the last case goes first. A test that has
    // destroyed its button itself must set spin to 0 before coming here.
    if (spin) WinDestroyWindow(spin);
    spin = Make(WC_SPINBUTTON, style, 20, 20, kW, kH);
    WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(value), MPVOID);
    Drain();
    notes.clear();
    return spin;
  }
  std::string Shown() {
    char b[32];
    WinQueryWindowText(spin, sizeof b, b);
    return b;
  }
  LONG Query(USHORT mode, BOOL* valid = nullptr) {
    // A number that lies outside all the limits used here, so a query that writes nothing cannot
    // pass for a right answer.
    LONG v = -12345;
    // A buffer length of 0 asks for the value as a LONG; a length above 0 asks for text.
    BOOL ok = LONGFROMMR(WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, mode)));
    if (valid) *valid = ok;
    return v;
  }
  // Reads the value without taking over what is being typed, so a test may look in the midst of
  // typing and leave the field as it was.
  LONG Value() { return Query(SPBQ_DONOTUPDATE); }
  // The keys are all pushed before the queue is drained, so no time passes on the test's clock
  // between them.
  void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) Key(*k == '\b' ? uint32_t(driver::KeyBackspace) : uint32_t(*k));
    Drain();
  }
  // Drained at once, so a press has taken effect before the test moves the clock or the pointer. A
  // move carries button 0, the others button 1.
  void Mouse(driver::EventType type, POINTL at) {
    PushMouse(type, spin, at.x, at.y, type == driver::EventType::MouseMove ? 0 : 1);
    Drain();
  }
  // Time is the headless driver's own: it moves by calls such as this one, and the drain then
  // handles the timers that have come due. Tests can so stop a millisecond short of a limit.
  void Later(uint32_t ms) {
    driver::headless::AdvanceClock(ms);
    Drain();
  }
  HWND spin = 0;
};

// How the user leaves the field once the keys are typed.
enum class Leave { kFocus, kEnter, kPressElsewhere };

struct TypedCase {
  const char* name;
  LONG lower, upper, start;
  const char* typed;  // keys typed once the field has the focus ('\b': Backspace)
  const char* shown;  // the field before the user leaves it; queries answer start
  const char* left;   // the field once the user has left it
  LONG after;         // the value it then holds
  size_t alarms;      // warning alarms, from typing to leaving
};

TEST_F(Spin, TypedTextBecomesTheValueWhenTheUserLeavesTheField) {
  // Taking the focus selects the old text, so the first key replaces it: "\b" empties the field
  // and "12\b" leaves "1". With an upper limit of 100 a fourth digit is refused at once, with an
  // alarm, and "1000" stays "100". "4000" against 3600 has no digit too many, so it stands until
  // the user leaves, and the one alarm comes then.
  const TypedCase cases[] = {
      {"a number within the limits", 66, 100, 95, "90", "90", "90", 90, 0},
      {"past the upper limit: the limit", 1, 3600, 5, "4000", "4000", "3600", 3600, 1},
      {"under the lower limit: the limit", 66, 100, 95, "9", "9", "66", 66, 1},
      {"0 under a lower limit of 1", 1, 3600, 5, "0", "0", "1", 1, 1},
      {"an emptied field: the old value", 1, 3600, 5, "\b", "", "5", 5, 0},
      {"emptied by Backspaces: the old value", 1, 3600, 4, "12\b\b", "", "4", 4, 0},
      {"backspace at the end", 1, 3600, 5, "12\b", "1", "1", 1, 0},
      {"letters are refused", 0, 100, 8, "x", "8", "8", 8, 1},
      {"no minus over a lower limit of 0", 0, 100, 8, "-", "8", "8", 8, 1},
      {"a minus under 0", -10, 10, 0, "-5", "-5", "-5", -5, 0},
      {"a lone minus: the old value", -10, 10, 3, "-", "-", "3", 3, 0},
      {"no more digits than the limits", 1, 100, 8, "1000", "100", "100", 100, 1},
      {"leading zeros", 1, 3600, 5, "007", "007", "7", 7, 0},
  };
  // Runs the whole table once for each way of leaving, as the outcome must not depend on the way.
  for (Leave how : {Leave::kFocus, Leave::kEnter, Leave::kPressElsewhere}) {
    for (const auto& c : cases) {
      std::string name = std::string(c.name) + " / leaving by " + std::to_string(int(how));
      MakeSpin(c.lower, c.upper, c.start);
      WinSetFocus(HWND_DESKTOP, spin);
      Drain();
      notes.clear();
      driver::headless::ClearTones();
      Type(c.typed);
      BOOL valid = -1;
      // Even SPBQ_ALWAYSUPDATE must not take over half-typed text: with 95 in force and "90" typed
      // it answers 95, and the next check shows that the field still reads "90".
      EXPECT_EQ(Query(SPBQ_ALWAYSUPDATE, &valid), c.start) << name;
      EXPECT_EQ(Shown(), c.shown) << name;
      EXPECT_EQ(Codes(), std::vector<USHORT>{}) << name << ": no keystroke reaches the value";
      if (how == Leave::kFocus) WinSetFocus(HWND_DESKTOP, owner);
      if (how == Leave::kEnter) Key(driver::KeyEnter), Drain();
      // The point lies in the owner, left of and below the spin button, which stands at 20, 20.
      if (how == Leave::kPressElsewhere) Click(owner, 2, 2), Drain();
      EXPECT_EQ(Shown(), c.left) << name;
      EXPECT_EQ(Query(SPBQ_DONOTUPDATE, &valid), c.after) << name;
      EXPECT_TRUE(valid) << name;
      // Counted from before the typing until after the leaving, so a refused key and a clamped
      // number both show up here.
      EXPECT_EQ(driver::headless::Tones().size(), c.alarms) << name;
      auto codes = Codes();
      // One change at most, and none where the old value stands: 5 typed over with "4000" gives a
      // single change to 3600, not one to 4000 first. Other codes are passed over, since leaving
      // may also report the loss of the focus.
      EXPECT_EQ(std::count(codes.begin(), codes.end(), SPBN_CHANGE), c.after != c.start ? 1 : 0) << name;
    }
  }
}

TEST_F(Spin, ANumberLeftAloneForASecondIsTakenWhileTheFieldKeepsTheFocus) {
  struct {
    const char* name;
    const char* typed;
    LONG value;  // a second after the last key
    const char* shown;
  } cases[] = {
      {"within the limits", "40", 40, "40"},
      {"outside them: nothing yet", "4000", 5, "4000"},
      {"empty: nothing", "\b", 5, ""},
  };
  for (const auto& c : cases) {
    MakeSpin(1, 3600, 5);
    WinSetFocus(HWND_DESKTOP, spin);
    Drain();
    notes.clear();
    Type(c.typed);
    // A millisecond short of the second; the next step completes it and shows that the limit is
    // exact.
    Later(999);
    EXPECT_EQ(Value(), 5) << c.name << ": still being typed";
    Later(1);
    EXPECT_EQ(Value(), c.value) << c.name;
    EXPECT_EQ(Shown(), c.shown) << c.name;
    auto codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SPBN_CHANGE), c.value != 5 ? 1 : 0) << c.name;
  }
  // The "0" comes 900 ms after the "4", so at 1800 ms the last key is 900 ms old and the value is
  // still 5. Had the first key's second run on, 4 would have been taken at 1000 ms. The last 100
  // ms complete the second and give 40.
  MakeSpin(1, 3600, 5);
  WinSetFocus(HWND_DESKTOP, spin);
  Type("4");
  Later(900);
  Type("0");
  Later(900);
  EXPECT_EQ(Value(), 5) << "each key starts the second again";
  Later(100);
  EXPECT_EQ(Value(), 40);
}

TEST_F(Spin, PasteTakesANumberAsTypedAndRefusesAnythingElse) {
  enum How { kCtrlV, kShiftInsert, kMiddleButton };
  // Blanks at the ends are dropped but one inside refuses the whole text, as does a letter. "4000"
  // has as many digits as the limit 3600, so it is let in and clamped on leaving; "99999" has one
  // more and is refused whole, leaving "5".
  const struct {
    const char* name;
    How how;
    const char* clipboard;  // for the middle button: the primary selection
    const char* shown;      // the field right after the paste (its text was selected)
    LONG left;              // the value once the field is left
    size_t alarms;
  } cases[] = {
      {"Ctrl+V, a number", kCtrlV, "120", "120", 120, 0},
      {"Shift+Insert, blanks round it", kShiftInsert, " 42\n", "42", 42, 0},
      {"the middle button, the primary", kMiddleButton, "7", "7", 7, 0},
      {"outside the limits: the nearest, when left", kCtrlV, "4000", "4000", 3600, 1},
      {"letters refused", kCtrlV, "12a", "5", 5, 1},
      {"a number with a blank inside refused", kShiftInsert, "1 2", "5", 5, 1},
      {"too long refused", kCtrlV, "99999", "5", 5, 1},
      {"nothing to paste", kCtrlV, "", "5", 5, 1},
  };
  for (const auto& c : cases) {
    MakeSpin(1, 3600, 5);
    // Just one of the two selections is set for a case, the one its way of pasting should read.
    driver::headless::SetSelection(c.how == kMiddleButton ? driver::Selection::Primary : driver::Selection::Clipboard,
                                   c.clipboard);
    driver::headless::ClearTones();
    if (c.how == kMiddleButton) {
      // The field has not been given the focus here, yet the paste must replace the old text: "7",
      // not "57" or "75".
      Click(spin, Field().x, Field().y, 3);
      Drain();
    } else {
      WinSetFocus(HWND_DESKTOP, spin);
      Key(c.how == kCtrlV ? uint32_t('v') : uint32_t(driver::KeyInsert),
          c.how == kCtrlV ? driver::ModCtrl : driver::ModShift);
      Drain();
    }
    EXPECT_EQ(Shown(), c.shown) << c.name;
    EXPECT_EQ(Value(), 5) << c.name << ": a paste is typing, not yet the value";
    // The value is read right after this with no Drain between, so the number must be taken within
    // the call that moves the focus.
    WinSetFocus(HWND_DESKTOP, owner);
    EXPECT_EQ(Value(), c.left) << c.name;
    EXPECT_EQ(driver::headless::Tones().size(), c.alarms) << c.name;
  }
}

// With no user in the field there is nothing to wait for: the text is taken or clamped within the
// call, 7000 becoming 3600, and an empty text brings the old value back.
TEST_F(Spin, TextPutInByTheProgramIsTakenAsIfLeft) {
  const struct {
    const char* text;
    LONG value;
    const char* shown;
  } cases[] = {{"360", 360, "360"}, {"7000", 3600, "3600"}, {"", 5, "5"}};
  for (const auto& c : cases) {
    MakeSpin(1, 3600, 5);
    WinSetWindowText(spin, c.text);
    EXPECT_EQ(Value(), c.value) << c.text;
    EXPECT_EQ(Shown(), c.shown) << c.text;
  }
}

// The typed text is taken first and the step made from there: 4000 becomes 3600, then 3599. A step
// from the old value would give 4.
TEST_F(Spin, ATypedNumberIsWhereAnArrowStepsFrom) {
  MakeSpin(1, 3600, 5);
  WinSetFocus(HWND_DESKTOP, spin);
  Type("4000");
  Key(driver::KeyDown);
  Drain();
  EXPECT_EQ(Value(), 3599) << "from the nearest limit";
  EXPECT_EQ(Shown(), "3599");
}

TEST_F(Spin, QueryIntoATextBufferAndTheDialogCode) {
  MakeSpin(1, 3600, 250);
  // Filled with other characters, so the comparison with "250" also shows that the control ends
  // the text with a null.
  char text[8] = "xxxxxxx";
  EXPECT_TRUE(
      LONGFROMMR(WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(text), MPFROM2SHORT(sizeof text, SPBQ_ALWAYSUPDATE))));
  EXPECT_STREQ(text, "250");
  // A dialog asks this before it uses a key itself. Without these two flags it could take the
  // arrow keys to move between controls, and they would not spin the value.
  ULONG code = LONGFROMMR(WinSendMsg(spin, WM_QUERYDLGCODE, MPVOID, MPVOID));
  EXPECT_EQ(code & (DLGC_WANTARROWS | DLGC_WANTCHARS), ULONG(DLGC_WANTARROWS | DLGC_WANTCHARS));
}

// Refused limits leave the old ones in force, as the clamping of 99 to 10 shows. A value outside
// the limits is answered with FALSE and still takes effect as the nearest limit: 99 gives 10 and
// -3 gives 1.
TEST_F(Spin, LimitsAndValuesOutsideThemAreRefusedOrClamped) {
  MakeSpin(1, 10, 5);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(1), MPFROMLONG(10))));  // upper below lower
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(99), MPVOID)));
  EXPECT_EQ(Value(), 10);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(-3), MPVOID)));
  EXPECT_EQ(Value(), 1);
  EXPECT_EQ(Shown(), "1");
}

// The codes are the whole sequence expected, so a notice too many fails as much as one missing or
// out of place.
struct NoticeCase {
  const char* name;
  LONG start;
  bool focused;  // the field has the focus before the action
  std::function<void()> act;
  std::vector<USHORT> codes;
  LONG value;  // afterwards, read with SPBQ_ALWAYSUPDATE
};

TEST_F(Spin, NotificationsComeInTheirOrder) {
  // These makers are called before any spin button of the table exists. The actions hold this and
  // read spin when they run, so they reach the button made for their own case.
  auto send = [this](ULONG msg, LONG mp1, LONG mp2) {
    return [=, this] { WinSendMsg(spin, msg, MPFROMLONG(mp1), MPFROMLONG(mp2)); };
  };
  auto click = [this](POINTL at) {
    return [=, this] {
      Mouse(driver::EventType::ButtonDown, at);
      Mouse(driver::EventType::ButtonUp, at);
    };
  };
  auto key = [this](uint32_t k) {
    return [=, this] {
      Key(k);
      Drain();
    };
  };
  // A step reports the arrow, then the change, then the end of the spin; at a limit the change
  // alone drops out. The first number for SPBM_SETLIMITS is the upper limit, so 3 and 0 push the
  // value from 5 to 3, while 20 and 0 leave it and report nothing.
  const NoticeCase cases[] = {
      {"taking the focus", 5, false, [this] { WinSetFocus(HWND_DESKTOP, spin); }, {SPBN_SETFOCUS}, 5},
      {"losing it", 5, true, [this] { WinSetFocus(HWND_DESKTOP, owner); }, {SPBN_KILLFOCUS}, 5},
      {"up key", 5, true, key(driver::KeyUp), {SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN}, 6},
      {"down key", 5, true, key(driver::KeyDown), {SPBN_DOWNARROW, SPBN_CHANGE, SPBN_ENDSPIN}, 4},
      {"up key at the upper limit", 10, true, key(driver::KeyUp), {SPBN_UPARROW, SPBN_ENDSPIN}, 10},
      {"a typed digit", 5, true, key('3'), {}, 5},
      {"a refused character", 5, true, key('a'), {}, 5},
      {"click on the up arrow", 5, false, click(Up()), {SPBN_SETFOCUS, SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN}, 6},
      {"click on the down arrow at the lower limit", 0, true, click(Down()), {SPBN_DOWNARROW, SPBN_ENDSPIN}, 0},
      {"a new current value", 5, false, send(SPBM_SETCURRENTVALUE, 7, 0), {SPBN_CHANGE}, 7},
      {"the same current value", 5, false, send(SPBM_SETCURRENTVALUE, 5, 0), {}, 5},
      {"limits that move the value", 5, false, send(SPBM_SETLIMITS, 3, 0), {SPBN_CHANGE}, 3},
      {"limits round the value", 5, false, send(SPBM_SETLIMITS, 20, 0), {}, 5},
  };
  for (const auto& c : cases) {
    MakeSpin(0, 10, c.start);
    // The focus is put in place on both paths, and the notices this causes are cleared, so the
    // sequence begins with the action itself.
    WinSetFocus(HWND_DESKTOP, c.focused ? spin : owner);
    Drain();
    notes.clear();
    driver::headless::ClearTones();
    // Not drained afterwards: the actions that push input drain it themselves, and the others must
    // have reported by the time they return.
    c.act();
    EXPECT_EQ(Codes(), c.codes) << c.name;
    for (const auto& n : notes) {
      EXPECT_EQ(n.id, kId) << c.name;
      EXPECT_EQ(n.mp2, uintptr_t(spin)) << c.name;
    }
    EXPECT_EQ(Query(SPBQ_ALWAYSUPDATE), c.value) << c.name;
    // The names are compared as text, not as pointers. Running into a limit with an arrow makes no
    // sound, unlike a refused key.
    EXPECT_EQ(driver::headless::Tones().size(), c.name == std::string("a refused character") ? 1u : 0u) << c.name;
  }
}

// The press steps at once, the first repeat comes at 400 ms and the others 100 ms apart. With
// SPBS_FASTSPIN the step is 1 at first, 2 after two seconds and 4 after four; without it, it stays
// at 1 however long the arrow is held.
TEST_F(Spin, HeldArrowRepeatsAndFastSpinDoublesTheStepEveryTwoSeconds) {
  struct {
    ULONG style;
    uint32_t heldMs;
    LONG step;
  } cases[] = {{kDialogStyle, 1000, 1},
               {kDialogStyle, 2500, 2},
               {kDialogStyle, 4500, 4},
               {kDialogStyle & ~SPBS_FASTSPIN, 4500, 1}};
  for (const auto& c : cases) {
    MakeSpin(0, 100000, 0, c.style);
    Mouse(driver::EventType::ButtonDown, Up());
    EXPECT_EQ(Value(), 1);
    Later(399);
    EXPECT_EQ(Value(), 1) << "no repeat before 400 ms";
    Later(1);
    EXPECT_EQ(Value(), 2);
    // Goes on in single repeat intervals up to heldMs, so that the next 100 ms hold exactly one
    // step to measure. For 1000 that is six rounds, from 400 on.
    for (uint32_t held = 400; held < c.heldMs; held += 100) Later(100);
    LONG before = Value();
    Later(100);
    EXPECT_EQ(Value() - before, c.step) << c.heldMs;
    Mouse(driver::EventType::ButtonUp, Up());
    LONG released = Value();
    // Long enough for ten more repeats, had the release left the timer running.
    Later(1000);
    EXPECT_EQ(Value(), released) << "no step after the release";
    EXPECT_EQ(Codes().back(), SPBN_ENDSPIN);
  }
}

// A held key steps with the presses the keyboard repeats, while the time since the first press
// sets the size of the step. Here that is 1, then a step of 2 to reach 3; after a release the next
// step is 1 again and gives 4, not 5.
TEST_F(Spin, HeldArrowKeySpinsFasterToo) {
  MakeSpin(0, 100000, 0);
  WinSetFocus(HWND_DESKTOP, spin);
  driver::headless::PushKeyDown(0, driver::KeyUp);  // the keyboard repeats the press while held
  Drain();
  Later(2500);
  // No key-up went before this press, which is what marks it as a repeat of the same hold.
  driver::headless::PushKeyDown(0, driver::KeyUp);
  Drain();
  EXPECT_EQ(Value(), 3) << "1, then 2 after two seconds";
  driver::headless::PushKeyUp(0, driver::KeyUp);
  driver::headless::PushKeyDown(0, driver::KeyUp);
  Drain();
  EXPECT_EQ(Value(), 4) << "a new press starts slow again";
  driver::headless::PushKeyUp(0, driver::KeyUp);
  Drain();
}

TEST_F(Spin, PointerOffTheHeldArrowPausesTheSpin) {
  MakeSpin(0, 100, 0);
  Mouse(driver::EventType::ButtonDown, Up());
  Later(500);
  // Read rather than reckoned, since the test is about what is added to it from here on.
  LONG held = Value();
  Mouse(driver::EventType::MouseMove, Field());
  Later(1000);
  EXPECT_EQ(Value(), held);
  // The button is still down, so coming back is enough to go on; no second press is needed, and
  // one interval adds one step.
  Mouse(driver::EventType::MouseMove, Up());
  Later(100);
  EXPECT_EQ(Value(), held + 1);
  Mouse(driver::EventType::ButtonUp, Up());
}

// Each notice gives the owner a chance to destroy the control in the midst of its own work, so
// after sending one the control must not touch its window again. Starting at 5 within 0 to 10 and
// without the focus, one click would bring all four codes.
TEST_F(Spin, OwnerMayDestroyTheSpinButtonInsideANotification) {
  for (USHORT code : {SPBN_SETFOCUS, SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN}) {
    MakeSpin(0, 10, 5);
    onControl = [&](const Notice& n) {
      if (n.code == code) WinDestroyWindow(spin);
    };
    Click(spin, Up().x, Up().y);  // both pushed before the spin button may be gone
    // Handles the press and the release, and gives a timer started by the press time to come due
    // after its window is gone.
    Later(1000);
    EXPECT_FALSE(WinIsWindow(hab, spin)) << code;
    // The handler refers to this round's code, and the next MakeSpin sends notices of its own
    // before the test goes on, so it must be taken off here.
    onControl = nullptr;
    // The window is gone already; MakeSpin would otherwise destroy the old handle again.
    spin = 0;
  }
}

// The point is in the window's own pels from its bottom left, and setup runs once the button
// stands there.
struct LookCase {
  const char* name;
  ULONG style;
  std::function<void()> setup;
  POINTL at;
  uint32_t rgb;
};

TEST_F(Spin, ClassicLook) {
  auto none = [] {};
  auto disable = [this] { WinEnableWindow(spin, FALSE); };
  auto pressUp = [this] { Mouse(driver::EventType::ButtonDown, Up()); };
  // Rows count from 0, so top - 1 is the field's highest row and top is the first one above it,
  // where the owner's color has to show through.
  const LONG top = Body();
  const LookCase cases[] = {
      {"white field", kDialogStyle, none, Field(), kWhite},
      {"sunken field edge, outer", kDialogStyle, none, {10, top - 1}, kBlack},
      {"sunken field edge, inner", kDialogStyle, none, {10, top - 2}, kDarkGray},
      {"above the field what lies beneath", kDialogStyle, none, {10, top}, kPaleGray},
      {"pale gray arrow face", kDialogStyle, none, {kW - 4, top - 4}, kPaleGray},
      {"raised arrow", kDialogStyle, none, {ArrowsMid(), top - 2}, kWhite},
      {"held arrow sinks", kDialogStyle, pressUp, {ArrowsMid(), top - 2}, kDarkGray},
      {"disabled field", kDialogStyle, disable, Field(), kPaleGray},
      {"without SPBS_NOBORDER an outline", kDialogStyle & ~SPBS_NOBORDER, none, {0, 10}, kDarkGray},
      {"with it the field's own edge", kDialogStyle, none, {0, 10}, kBlack},
  };
  for (const auto& c : cases) {
    MakeSpin(0, 100, 5, c.style);
    c.setup();
    EXPECT_EQ(PelOf(spin, c.at.x, c.at.y), c.rgb) << c.name;
    // Sent after every case, though it matters just for the one that holds the arrow down, which
    // must not leave the press to the next.
    Mouse(driver::EventType::ButtonUp, Up());
  }
}

TEST_F(Spin, ArrowHeadsBlackAndGrayWhenDisabled) {
  // Cuts two pels off each side, so that the black and gray of the arrow's raised edges are not
  // counted as part of its head.
  auto inside = [](RECTL r) { return RECTL{r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2}; };
  MakeSpin(0, 100, 5);
  EXPECT_GT(CountPels(spin, inside(UpArrow()), kBlack), 3);
  EXPECT_GT(CountPels(spin, inside(DownArrow()), kBlack), 3);
  WinEnableWindow(spin, FALSE);
  for (RECTL r : {UpArrow(), DownArrow()}) {
    EXPECT_EQ(CountPels(spin, inside(r), kBlack), 0);
    EXPECT_GT(CountPels(spin, inside(r), kDarkGray), 3);
  }
}

// A label below the spin button in the z-order whose text reaches into the
// window's top (as in the program's templates) covers neither the field
// nor the arrows, and keeps its text in the strip above them.
TEST_F(Spin, LabelBeneathReachingIntoTheWindowLeavesTheFieldWhole) {
  MakeSpin(0, 100, 5);
  // The label's lowest four rows lie over the field's top four, and DT_BOTTOM puts its text right
  // there. The letters reaching below the line make the overlap matter.
  HWND label = WinCreateWindow(owner, WC_STATIC, "Wygmq Wygmq", SS_TEXT | DT_LEFT | DT_BOTTOM | WS_VISIBLE, 20,
                               20 + Body() - 4, kW, kH, owner, HWND_BOTTOM, 8, nullptr, nullptr);
  ASSERT_NE(label, NULLHANDLE);
  // Has the label painted again once the spin button is there, the order in which its text would
  // come out on top if the field were not kept clear.
  WinInvalidateRect(label, nullptr, FALSE);
  EXPECT_EQ(PelOf(spin, 10, Body() - 1), kBlack);                   // the field's top edge
  EXPECT_EQ(PelOf(spin, ArrowsMid(), Body() - 2), kWhite);          // the raised up arrow's light top
  // The strip above the field belongs to what lies beneath, so the label's ink must remain there.
  EXPECT_GT(CountPels(spin, RECTL{0, Body(), kW, kH}, kBlack), 3);  // the label's ink
  WinDestroyWindow(label);
}

TEST_F(Spin, FocusMarksTheTextUntilTheFirstKey) {
  MakeSpin(0, 100, 55);
  // The inside of the field, without its two-pel edges and the arrows, so that the dark blue
  // counted is the mark behind the text.
  RECTL field{2, 2, ArrowsLeft() - 2, Body() - 2};
  EXPECT_EQ(CountPels(spin, field, kDarkBlue), 0);
  WinSetFocus(HWND_DESKTOP, spin);
  EXPECT_GT(CountPels(spin, field, kDarkBlue), 20);
  Type("7");
  EXPECT_EQ(CountPels(spin, field, kDarkBlue), 0);
  // The marked text was replaced, not added to, or this would read "557".
  EXPECT_EQ(Shown(), "7");
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(Spin, SavePicture) {
  const char* dir = std::getenv("LODESTAT_PNG_OUT");
  // Ordinary runs do not set the variable, so they skip this and write no picture.
  if (!dir) GTEST_SKIP() << "set LODESTAT_PNG_OUT to save pictures";
  // Made directly and not by MakeSpin, which would destroy the one before; all five must stand in
  // the picture together.
  HWND plain = Make(WC_SPINBUTTON, kDialogStyle, 20, 240, kW, kH);
  HWND marked = Make(WC_SPINBUTTON, kDialogStyle, 20, 200, kW, kH);
  HWND typing = Make(WC_SPINBUTTON, kDialogStyle, 20, 160, kW, kH);
  HWND bordered = Make(WC_SPINBUTTON, kDialogStyle & ~SPBS_NOBORDER, 20, 120, kW, kH);
  HWND grayed = Make(WC_SPINBUTTON, kDialogStyle | WS_DISABLED, 20, 80, kW, kH);
  for (HWND s : {plain, marked, typing, bordered, grayed}) {
    WinSendMsg(s, SPBM_SETLIMITS, MPFROMLONG(3600), MPFROMLONG(1));
    WinSendMsg(s, SPBM_SETCURRENTVALUE, MPFROMLONG(s == marked ? 66 : 5), MPVOID);
  }
  // The order matters: the keys are pushed before the press on the other button, so they still go
  // to this one. That press is never released, which keeps the arrow sunken. The focus goes to
  // marked last, so its text is the one shown selected.
  WinSetFocus(HWND_DESKTOP, typing);
  Key('1'), Key('2');
  PushMouse(driver::EventType::ButtonDown, bordered, Up().x, Up().y, 1);
  Drain();
  WinSetFocus(HWND_DESKTOP, marked);
  Drain();
  EXPECT_TRUE(driver::headless::SavePng(owner, (std::string(dir) + "/spinbutton.png").c_str()));
}

// At the desktop's resolution the border and the field's sunken edge are
// as many pels wide as a 96-dpi pel is: from the left, the dark gray
// border, black and dark gray, then the white field.
class ScaledSpin : public Spin, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    // Set before the base class sets up, as it would come too late for anything done there.
    dpi_ = GetParam();
    Spin::SetUp();
  }
};

TEST_P(ScaledSpin, EdgesAreThe96DpiOnesMagnified) {
  // Rounded to the nearest whole pel, halves upward: 96 gives 144 / 96 = 1, 144 gives 192 / 96 = 2
  // and 192 gives 240 / 96 = 2.
  const LONG dpi = LONG(GetParam()), s = (dpi + 48) / 96;
  MakeSpin(0, 99, 5, SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT);
  // The window itself grows by the exact ratio, at 144 dpi to 90 by 36. With SWP_SIZE alone, the
  // place and the z-order given here are ignored.
  WinSetWindowPos(spin, HWND_TOP, 20, 20, kW * dpi / 96, kH * dpi / 96, SWP_SIZE);
  // Reads to the right from the left edge. The bottom border and edges take up 3 * s rows, so row
  // 4 * s lies above them and crosses just the left ones.
  std::vector<Run> across = RunsFrom(spin, POINTL{0, 4 * s}, 1, 0, 4);
  ASSERT_EQ(across.size(), 4u);
  EXPECT_EQ(across[0], (Run{kDarkGray, s}));
  EXPECT_EQ(across[1], (Run{kBlack, s}));
  EXPECT_EQ(across[2], (Run{kDarkGray, s}));
  // The width of the white run depends on the digits and the arrows, so its color alone is
  // checked.
  EXPECT_EQ(across[3].rgb, kWhite);
}

// 144 is the case where the edges are not an exact multiple: 1.5 pels must come out as 2.
INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledSpin, ::testing::Values(96u, 144u, 192u));

}  // namespace
}  // namespace wintest
