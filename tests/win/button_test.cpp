// The button and static controls outside a dialog: check states, the group
// rule of BM_QUERYCHECKINDEX, notifications, the user button's BN_PAINT, and
// the pels of their looks.
#include <cstdlib>
#include <vector>

#include "fixture.h"

namespace wintest {
namespace {

// One WM_CONTROL as the owner received it. The ub member is filled for BN_PAINT only and stays
// zero for other codes.
struct Note {
  USHORT id, code;
  USERBUTTON ub;
};
// Global because a window procedure is handed no pointer to the test. SetUp empties it, or notes
// from the previous test would be counted.
std::vector<Note> notes;

MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL) {
    Note n{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), {}};
    // For BN_PAINT mp2 points at the button's USERBUTTON. The structure is copied because the
    // tests look at it long after the message has been answered.
    if (n.code == BN_PAINT) n.ub = *static_cast<USERBUTTON*>(PVOIDFROMMP(mp2));
    notes.push_back(n);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Buttons : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    notes.clear();
    ASSERT_TRUE(WinRegisterClass(hab, "ButtonOwner", OwnerProc, 0, 0));
    frame = MakeFrame(FCF_TITLEBAR, &client);
    owner =
        WinCreateWindow(client, "ButtonOwner", "", WS_VISIBLE, 0, 0, 380, 260, client, HWND_TOP, 5, nullptr, nullptr);
  }
  // Buttons in order, each below the one before: the order groups follow.
  HWND Add(ULONG id, ULONG style, LONG y, const char* text = "Button") {
    // HWND_BOTTOM puts each new button behind its earlier siblings, so the order of the Add calls
    // is the order in which a group is walked. With HWND_TOP the groups and their indexes would be
    // reversed.
    return WinCreateWindow(owner, WC_BUTTON, text, style | WS_VISIBLE, 10, y, 120, 16, owner, HWND_BOTTOM, id, nullptr,
                           nullptr);
  }
  LONG Send(HWND b, ULONG msg, ULONG mp1 = 0) { return LONGFROMMR(WinSendMsg(b, msg, MPFROMLONG(mp1), MPVOID)); }
  HWND frame = 0, client = 0, owner = 0;
};

TEST_F(Buttons, RadioGroupsAndTheCheckIndex) {
  // Group 1: a, b, c; group 2: d, e.
  HWND a = Add(1, BS_AUTORADIOBUTTON | WS_GROUP, 200), b = Add(2, BS_AUTORADIOBUTTON, 184),
       c = Add(3, BS_AUTORADIOBUTTON, 168);
  HWND d = Add(4, BS_AUTORADIOBUTTON | WS_GROUP, 140), e = Add(5, BS_AUTORADIOBUTTON, 124);
  // Narrowed to SHORT so that an answer of -1 in 16 bits, which would read as 65535 when widened,
  // still compares equal.
  EXPECT_EQ(SHORT(Send(a, BM_QUERYCHECKINDEX)), -1);  // none checked
  Send(c, BM_CLICK);
  Send(e, BM_CLICK);
  // The index counts from zero within the asked button's own group: c is third of a, b, c and
  // gives 2, e is second of d, e and gives 1.
  EXPECT_EQ(Send(a, BM_QUERYCHECKINDEX), 2);
  EXPECT_EQ(Send(d, BM_QUERYCHECKINDEX), 1);
  Send(b, BM_CLICK);  // unchecks c, leaves the other group alone
  EXPECT_EQ(Send(c, BM_QUERYCHECK), 0);
  EXPECT_EQ(Send(a, BM_QUERYCHECKINDEX), 1);
  EXPECT_EQ(Send(e, BM_QUERYCHECK), 1);
  // BM_SETCHECK sets one button only; the index is the first checked one.
  Send(a, BM_SETCHECK, 1);
  EXPECT_EQ(Send(b, BM_QUERYCHECK), 1);
  EXPECT_EQ(Send(a, BM_QUERYCHECKINDEX), 0);
  std::vector<USHORT> clicked;
  // Any other notification turns into 0 and breaks the comparison, so this also shows that
  // BM_SETCHECK and the queries tell the owner nothing. The ids are those of the clicks on c, e
  // and b.
  for (const auto& n : notes) clicked.push_back(n.code == BN_CLICKED ? n.id : 0);
  EXPECT_EQ(clicked, (std::vector<USHORT>{3, 5, 2}));
}

TEST_F(Buttons, MessagesAndTheirAnswers) {
  HWND check = Add(1, BS_AUTOCHECKBOX, 200), tri = Add(2, BS_AUTO3STATE, 180), plain = Add(3, BS_CHECKBOX, 160);
  // The steps run in order and each starts from the state the one before left in its button. The
  // answer is what the message returns, checkAfter what BM_QUERYCHECK gives next.
  const struct {
    const char* name;
    HWND button;
    ULONG msg, mp1;
    LONG answer, checkAfter;
  } steps[] = {
      {"set check answers the old state", check, BM_SETCHECK, 1, 0, 1},
      {"set it again", check, BM_SETCHECK, 0, 1, 0},
      {"click toggles an auto check box", check, BM_CLICK, 0, 0, 1},
      {"and back", check, BM_CLICK, 0, 0, 0},
      {"three states go round", tri, BM_CLICK, 0, 0, 1},
      {"to indeterminate", tri, BM_CLICK, 0, 0, 2},
      {"and off", tri, BM_CLICK, 0, 0, 0},
      {"a plain check box only notifies", plain, BM_CLICK, 0, 0, 0},
      {"hilite answers the old state", check, BM_SETHILITE, 1, 0, 0},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(Send(s.button, s.msg, s.mp1), s.answer) << s.name;
    EXPECT_EQ(Send(s.button, BM_QUERYCHECK), s.checkAfter) << s.name;
  }
  EXPECT_EQ(Send(check, BM_QUERYHILITE), 1);
  int clicks = 0;
  for (const auto& n : notes) clicks += n.code == BN_CLICKED;
  // Two clicks on the auto check box, three on the three-state one and one on the plain one;
  // BM_SETCHECK and BM_SETHILITE add none.
  EXPECT_EQ(clicks, 6);
}

TEST_F(Buttons, UserButtonIsPaintedByItsOwner) {
  HWND user = Add(7, BS_USERBUTTON, 200);
  // Painting is done from the message loop, so the BN_PAINT is there only after the queue has been
  // drained.
  Drain();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().code, BN_PAINT);
  EXPECT_EQ(notes.back().ub.hwnd, user);
  EXPECT_NE(notes.back().ub.hps, NULLHANDLE);
  EXPECT_EQ(notes.back().ub.fsState & BDS_HILITED, 0u);
  notes.clear();
  Send(user, BM_SETHILITE, 1);
  Drain();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().ub.fsState & BDS_HILITED, ULONG(BDS_HILITED));
  // The old state lets an owner draw just what changed: hilited now, not hilited before.
  EXPECT_EQ(notes.back().ub.fsStateOld & BDS_HILITED, 0u);
  // A repeated BM_SETCHECK repaints too: the owner's colour may have changed.
  notes.clear();
  Send(user, BM_SETCHECK, 0);
  Drain();
  // The check state was 0 already, yet exactly one paint is expected.
  EXPECT_EQ(notes.size(), 1u);
  Send(user, BM_CLICK);
  EXPECT_EQ(notes.back().code, BN_CLICKED);
}

// Pels of a control, counted from its bottom-left corner.
uint32_t At(WinTest* t, HWND top, HWND c, LONG x, LONG y) {
  // Window coordinates count up from the bottom and the driver's pixels down from the top, so y is
  // turned over within the height of the top window: in one 100 high, y 0 is pixel row 99.
  POINTL p{x, y};
  WinMapWindowPoints(c, top, &p, 1);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  return driver::headless::Pixel(top, p.x, swp.cy - 1 - p.y);
}

TEST_F(Buttons, LooksShowDefaultCheckAndDisabledStates) {
  HWND def = Add(1, BS_PUSHBUTTON | BS_DEFAULT, 200, "Save"), push = Add(2, BS_PUSHBUTTON, 180, "Ok");
  HWND check = Add(3, BS_AUTOCHECKBOX, 160, "Mark"), off = Add(4, BS_AUTOCHECKBOX, 140, "Mark");
  HWND radio = Add(5, BS_AUTORADIOBUTTON | WS_GROUP, 120, "Dot"),
       grey = Add(6, BS_PUSHBUTTON | WS_DISABLED, 100, "Off");
  Send(check, BM_SETCHECK, 1);
  Send(radio, BM_SETCHECK, 1);
  Drain();
  // The default button's heavier border: black on its top edge too.
  EXPECT_EQ(At(this, frame, def, 20, 15), kBlack);
  EXPECT_NE(At(this, frame, push, 20, 15), kBlack);
  // A checked box has black ink inside its white square; an unchecked one none.
  auto inkInBox = [&](HWND b) {
    // Looks at 7 by 7 pels inside the box, leaving out its outline, which would count as ink in
    // both states.
    int ink = 0;
    for (LONG x = 3; x < 10; ++x)
      for (LONG y = 5; y < 12; ++y) ink += At(this, frame, b, x, y) == kBlack;
    return ink;
  };
  EXPECT_GT(inkInBox(check), 4);
  EXPECT_EQ(inkInBox(off), 0);
  EXPECT_EQ(At(this, frame, radio, 6, 8), kBlack);  // the dot
  // Disabled text is gray: no black pels in the label's middle.
  int black = 0, gray = 0;
  // The range stays away from the button's edges, so that border pels are not taken for text.
  for (LONG x = 40; x < 80; ++x)
    for (LONG y = 3; y < 13; ++y) {
      uint32_t p = At(this, frame, grey, x, y);
      black += p == kBlack, gray += p == 0x808080;
    }
  EXPECT_EQ(black, 0);
  EXPECT_GT(gray, 5);
}

TEST_F(Buttons, StaticTextFollowsItsAlignment) {
  const struct {
    ULONG align;
    bool left, centred, right;
  } cases[] = {
      {DT_LEFT, true, false, false},
      {DT_CENTER | DT_VCENTER, false, true, false},
      {DT_RIGHT, false, false, true},
  };
  for (const auto& c : cases) {
    HWND s = WinCreateWindow(owner, WC_STATIC, "Version 1.1", SS_TEXT | c.align | WS_VISIBLE, 10, 100, 200, 20, owner,
                             HWND_TOP, 9, nullptr, nullptr);
    Drain();
    LONG first = -1, last = -1;
    // Finds the leftmost and rightmost columns with black ink, whatever the height, since the
    // cases differ in vertical alignment too.
    for (LONG x = 0; x < 200; ++x)
      for (LONG y = 0; y < 20; ++y)
        if (At(this, frame, s, x, y) == kBlack) {
          if (first < 0) first = x;
          last = x;
        }
    ASSERT_GE(first, 0) << c.align;
    EXPECT_EQ(first < 5, c.left) << c.align;
    // Compares the margins on both sides: ink from 62 to 139 leaves 62 and 60, a difference of 2,
    // which passes.
    EXPECT_EQ(std::abs(first - (199 - last)) <= 4, c.centred) << c.align;  // glyph bearings
    EXPECT_EQ(last > 194, c.right) << c.align;
    // The next case puts its control in the same place, where this one's text would be in the way.
    WinDestroyWindow(s);
  }
}

TEST_F(Buttons, BitmapStaticWithAMissingBitmapKeepsItsSize) {
  HWND s = WinCreateWindow(owner, WC_STATIC, "#999", SS_BITMAP | WS_VISIBLE, 10, 100, 30, 20, owner, HWND_TOP, 9,
                           nullptr, nullptr);
  Drain();
  SWP swp;
  WinQueryWindowPos(s, &swp);
  EXPECT_EQ(swp.cx, 30);
  EXPECT_EQ(swp.cy, 20);
  // The middle pel shows the background, so nothing was drawn in place of the bitmap.
  EXPECT_EQ(At(this, frame, s, 15, 10), kPaleGray);
}

// The focus dots round a push button's text are squares a 96-dpi pel wide,
// one such pel apart, in a ring that thick: at 192 dpi 2×2 dots two apart.
class ScaledFocus : public Buttons, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    dpi_ = GetParam();
    Buttons::SetUp();
  }
};

TEST_P(ScaledFocus, PushButtonDotsAreThe96DpiOnesMagnified) {
  const LONG dpi = LONG(GetParam()), s = (dpi + 48) / 96, cx = 100 * dpi / 96, cy = 30 * dpi / 96;
  HWND push = WinCreateWindow(owner, WC_BUTTON, "Save", BS_PUSHBUTTON | WS_VISIBLE, 10, 10, cx, cy, owner, HWND_TOP, 9,
                              nullptr, nullptr);
  WinSetFocus(HWND_DESKTOP, push);
  Drain();
  auto black = [&](LONG x, LONG y) { return At(this, frame, push, x, y) == kBlack; };
  // Up from the bottom edge's line work, the first row with ink in the
  // middle half is the ring's lowest.
  LONG bottom = -1;
  for (LONG y = 3 * s; y < cy / 2 && bottom < 0; ++y)
    for (LONG x = cx / 4; x < 3 * cx / 4; ++x)
      if (black(x, y)) {
        bottom = y;
        break;
      }
  ASSERT_GE(bottom, 0) << "no focus dots";
  LONG first = cx / 4, last = 3 * cx / 4;
  while (first > 0 && black(first - 1, bottom)) --first;
  while (!black(first, bottom)) ++first;
  while (last > first && !black(last, bottom)) --last;
  std::vector<LONG> runs;  // lengths of alternating ink and gap along the ring
  bool was = true;
  LONG length = 0;
  for (LONG x = first; x <= last; ++x) {
    bool is = black(x, bottom);
    for (LONG up = 1; up < s; ++up) EXPECT_EQ(black(x, bottom + up), is) << "the ring's rows differ at " << x;
    if (x >= first + s && x <= last - s) {
      EXPECT_FALSE(black(x, bottom + s)) << "ink just above the ring at " << x;
    }
    if (is == was) {
      ++length;
      continue;
    }
    runs.push_back(length);
    was = is, length = 1;
  }
  runs.push_back(length);
  ASSERT_GE(runs.size(), 7u);
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], s) << "run " << i;
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledFocus, ::testing::Values(96u, 144u, 192u));

}  // namespace
}  // namespace wintest
