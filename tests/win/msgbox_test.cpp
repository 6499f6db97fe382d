// Message boxes: answers by key and click, modality over the owner, icons,
// the moveable title, the message table and error information.
#include <cstring>

#include "fixture.h"
#include "gpi/font.h"

namespace wintest {
namespace {

// Runs real message boxes and answers them from inside, since WinMessageBox returns only when the
// box has ended. Run sets a hook that is called once the box is up; there a case looks at the box
// and pushes the key or click that ends it, or arranges for one to come later. Whatever needs the
// living window has to be checked in that callback, while the answer and the state of the owner
// are checked after Run. `box` keeps the handle so that a case can see that the window is gone.
// The remaining tests cover messages, error information and tones without a box.
class Box : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
    Drain();
    ClearSeen();
  }
  // Runs a box owned by the client; `shown` pushes input once it is up.
  ULONG Run(ULONG style, std::function<void(HWND)> shown, const char* caption = "Caption") {
    // The hook may borrow `shown` because the box begins and ends within the WinMessageBox call
    // below.
    win::testing::OnMessageBoxShown([&](HWND box) {
      // The parameter hides the member, hence `this->`.
      this->box = box;
      shown(box);
    });
    return WinMessageBox(HWND_DESKTOP, client, "Some text for the box.", caption, 5, style);
  }
  // Aims at the middle of the button. There is no Drain, as the box's own message loop takes the
  // click.
  void ClickButton(HWND box, ULONG mbid) {
    RECTL r;
    ASSERT_TRUE(win::testing::MessageBoxButton(box, mbid, &r));
    Click(box, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
  }
  HWND frame = 0, client = 0, box = 0;
};

struct KeyCase {
  const char* name;
  ULONG style;
  // Pushed in order, and the last must answer, or the box would go on. In the last case Esc comes
  // before 'y', so an Esc that answered would show as something other than MBID_YES.
  std::vector<uint32_t> keys;
  ULONG answer;
};

TEST_F(Box, KeysAnswer) {
  const KeyCase cases[] = {
      {"OK, Enter", MB_OK, {driver::KeyEnter}, MBID_OK},
      {"OK ignores Esc", MB_OK, {driver::KeyEscape, driver::KeyEnter}, MBID_OK},
      {"OK/Cancel, Enter", MB_OKCANCEL, {driver::KeyEnter}, MBID_OK},
      {"OK/Cancel, Esc", MB_OKCANCEL, {driver::KeyEscape}, MBID_CANCEL},
      {"OK/Cancel default 2", MB_OKCANCEL | MB_DEFBUTTON2, {driver::KeyEnter}, MBID_CANCEL},
      {"Retry/Cancel, Enter", MB_RETRYCANCEL | MB_MOVEABLE, {driver::KeyEnter}, MBID_RETRY},
      {"Retry/Cancel, Esc", MB_RETRYCANCEL | MB_MOVEABLE, {driver::KeyEscape}, MBID_CANCEL},
      {"Retry/Cancel, right arrow", MB_RETRYCANCEL, {driver::KeyRight, driver::KeyEnter}, MBID_CANCEL},
      {"Retry/Cancel, mnemonic", MB_RETRYCANCEL, {'r'}, MBID_RETRY},
      {"Yes/No/Cancel, mnemonic", MB_YESNOCANCEL, {'n'}, MBID_NO},
      {"Yes/No, Esc does nothing", MB_YESNO, {driver::KeyEscape, 'y'}, MBID_YES},
  };
  for (const auto& c : cases) {
    ULONG got = Run(c.style, [&](HWND) {
      for (uint32_t k : c.keys) Key(k);
    });
    EXPECT_EQ(got, c.answer) << c.name;
    EXPECT_FALSE(WinIsWindow(hab, box)) << c.name;
  }
}

// Cancel is not the default button in these styles, so a click that merely triggered the default
// would be noticed.
TEST_F(Box, ClickAnswersWithTheButtonUnderThePointer) {
  struct {
    ULONG style, button;
  } cases[] = {
      {MB_OK, MBID_OK}, {MB_OKCANCEL, MBID_CANCEL}, {MB_RETRYCANCEL, MBID_RETRY}, {MB_RETRYCANCEL, MBID_CANCEL}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.style, [&](HWND b) { ClickButton(b, c.button); }), c.button);
  }
}

// The callback itself pushes no answer: the box ends only because the owner's timer messages are
// still delivered while it runs, and the third of them pushes Enter.
TEST_F(Box, OwnerIsDisabledWhileTheBoxRunsAndItsTimerGoesOn) {
  WinStartTimer(hab, client, 4, 100);
  int timers = 0, clicks = 0;
  // The box ends at the owner's third timer tick.
  win::testing::SetSpy([&](const win::testing::Delivery& d) {
    if (d.hwnd != client) return;
    clicks += d.msg == WM_BUTTON1DOWN;
    // Comparing the new count with 3 pushes Enter once, even if further ticks came.
    if (d.msg == WM_TIMER && ++timers == 3) Key(driver::KeyEnter);
  });
  bool disabledDuring = false;
  ULONG got = Run(MB_OK, [&](HWND) {
    // The client was given as the owner, yet it is its frame that gets disabled.
    disabledDuring = !WinIsWindowEnabled(frame);
    Click(client, 10, 10);  // refused: the owner is disabled
  });
  EXPECT_EQ(got, static_cast<ULONG>(MBID_OK));
  EXPECT_TRUE(disabledDuring);
  EXPECT_TRUE(WinIsWindowEnabled(frame));
  EXPECT_EQ(timers, 3);
  EXPECT_EQ(clicks, 0);
  // The activation must come back to the owner's frame once the box is gone.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
}

TEST_F(Box, CenteredOverTheOwnerWithTheCaptionInItsTitle) {
  SWP f;
  WinQueryWindowPos(frame, &f);
  Run(
      MB_OK,
      [&](HWND b) {
        SWP s;
        WinQueryWindowPos(b, &s);
        // Halving odd sizes cuts off half a pel, hence the tolerance of 1.
        EXPECT_NEAR(s.x + s.cx / 2, f.x + f.cx / 2, 1);
        EXPECT_NEAR(s.y + s.cy / 2, f.y + f.cy / 2, 1);
        char title[32];
        WinQueryWindowText(WinWindowFromID(b, FID_TITLEBAR), sizeof title, title);
        EXPECT_STREQ(title, "");
        Key(driver::KeyEnter);
      },
      "");
}

TEST_F(Box, IconsAreDrawn) {
  struct {
    ULONG style;
    uint32_t disc;
  } cases[] = {{MB_OK | MB_ERROR, 0xFF0000}, {MB_OK | MB_INFORMATION, 0x0000FF}};
  for (const auto& c : cases) {
    Run(c.style, [&](HWND b) {
      // Lets the box paint before its pels are read.
      Drain();
      HWND boxClient = WinWindowFromID(b, FID_CLIENT);
      SWP cs;
      WinQueryWindowPos(boxClient, &cs);
      // Left of the disc's centre, inside it, clear of the glyph.
      EXPECT_EQ(PelAt(b, cs.x + 12 + 4, cs.y + cs.cy - 12 - 16), c.disc);
      Key(driver::KeyEnter);
    });
  }
}

// At the desktop's resolution the box's picture and buttons are the 96-dpi
// ones magnified: the information sign's stem, 4 pels wide at 96 dpi, and
// a button's 12 pels of height above the font's.
class ScaledBox : public Box, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // The resolution has to be set before Box::SetUp, which already makes the frame.
  void SetUp() override {
    dpi_ = GetParam();
    Box::SetUp();
  }
};

TEST_P(ScaledBox, SignAndButtonsAreThe96DpiOnesMagnified) {
  const LONG dpi = LONG(GetParam());
  // Scales a 96-dpi length and rounds to the nearest pel: 4 becomes 624 / 96 = 6 at 144 dpi and
  // 816 / 96 = 8 at 192.
  auto at = [dpi](LONG pels) { return (pels * dpi + 48) / 96; };
  LONG stem = 0, buttonPad = 0;
  Run(MB_OK | MB_INFORMATION, [&](HWND b) {
    Drain();
    SWP cs;
    WinQueryWindowPos(WinWindowFromID(b, FID_CLIENT), &cs);
    // The centre of the sign: a margin of 12 and half of its 32 pels, from the left and from the
    // top of the client.
    const LONG cx = cs.x + at(12) + at(16), cy = cs.y + cs.cy - at(12) - at(16);
    // Looks 12 scaled pels to either side, which stays inside the disc's radius of 16, so white
    // counted here belongs to the stem.
    for (LONG x = cx - at(12); x < cx + at(12); ++x) stem += PelAt(b, x, cy) == kWhite;
    RECTL ok;
    // A plain `if`, so that a missing button still lets the Enter below end the box; `buttonPad`
    // then stays 0 and the check after Run fails.
    if (win::testing::MessageBoxButton(b, MBID_OK, &ok)) buttonPad = ok.yTop - ok.yBottom - gpi::SystemFont().height;
    Key(driver::KeyEnter);
  });
  EXPECT_EQ(stem, at(4));
  EXPECT_EQ(buttonPad, at(12));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledBox, ::testing::Values(96u, 144u, 192u));

// The title is dragged from x = 10 to x = 40, so a moveable box must shift by 30 and any other by
// nothing. Drain completes the drag before the second position is read.
TEST_F(Box, MoveableBoxFollowsATitleDrag) {
  for (bool moveable : {true, false}) {
    Run(MB_RETRYCANCEL | (moveable ? MB_MOVEABLE : 0), [&](HWND b) {
      SWP before;
      WinQueryWindowPos(b, &before);
      HWND title = WinWindowFromID(b, FID_TITLEBAR);
      PushMouse(driver::EventType::ButtonDown, title, 10, 5, 1);
      PushMouse(driver::EventType::MouseMove, title, 40, 5);
      PushMouse(driver::EventType::ButtonUp, title, 40, 5, 1);
      Drain();
      SWP after;
      WinQueryWindowPos(b, &after);
      EXPECT_EQ(after.x - before.x, moveable ? 30 : 0);
      Key(driver::KeyEscape);
    });
  }
}

// Both calls have to return at once, as no input is pushed that could end a box. The desktop is a
// valid owner, so the first fails by its style alone.
TEST_F(Box, InvalidStyleOrOwnerAnswersError) {
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "c", 1, 0x000f), static_cast<ULONG>(MBID_ERROR));
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0x7777777, "t", "c", 1, MB_OK), static_cast<ULONG>(MBID_ERROR));
}

TEST_F(Box, LoadMessageCopiesWhatFits) {
  char buf[60];
  // The length leaves out the terminating zero: 22 characters here, and 7 in the buffer of 8
  // below, where the last byte holds the zero.
  LONG n = WinLoadMessage(hab, 0, 41, sizeof buf, buf);
  EXPECT_EQ(n, 22);
  EXPECT_STREQ(buf, "Initialization failed.");
  char small[8];
  EXPECT_EQ(WinLoadMessage(hab, 0, 41, sizeof small, small), 7);
  EXPECT_STREQ(small, "Initial");
  // Filled so that the zero found in buf[0] must have been written by the failing call.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(WinLoadMessage(hab, 0, 45, sizeof buf, buf), 0);  // not in the table
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(WinGetLastError(hab), static_cast<ERRORID>(PMERR_RESOURCE_NOT_FOUND));
  EXPECT_EQ(WinGetLastError(hab), 0u);  // read once
}

TEST_F(Box, ErrorInfoBlockAndItsAbsence) {
  win::testing::ClearLastError(hab);
  EXPECT_EQ(WinGetErrorInfo(hab), nullptr);
  win::testing::SetLastError(hab, PMERR_INVALID_PARAMETER, "A test error.");
  PERRINFO info = WinGetErrorInfo(hab);
  ASSERT_NE(info, nullptr);
  const char* base = reinterpret_cast<const char*>(info);
  ULONG first;
  // Two steps lead to the text: offaoffszMsg is the distance from the block to an array of
  // offsets, whose first entry is the distance from the block to the string. The copy avoids
  // relying on the entry's alignment.
  std::memcpy(&first, base + info->offaoffszMsg, sizeof first);
  EXPECT_STREQ(base + first, "A test error.");
  EXPECT_EQ(info->idError, static_cast<ERRORID>(PMERR_INVALID_PARAMETER));
  EXPECT_TRUE(WinFreeErrorInfo(info));
  // Here a failing call, not the test hook, sets the error; the block must carry its text in the
  // same way.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, nullptr, 0, 4711, nullptr), static_cast<ULONG>(DID_ERROR));
  info = WinGetErrorInfo(hab);
  ASSERT_NE(info, nullptr);
  std::memcpy(&first, reinterpret_cast<const char*>(info) + info->offaoffszMsg, sizeof first);
  EXPECT_STREQ(reinterpret_cast<const char*>(info) + first, "Dialog template not found.");
  WinFreeErrorInfo(info);
}

TEST_F(Box, AlarmsAreDistinctTones) {
  // Earlier tones would spoil the count of three.
  driver::headless::ClearTones();
  WinAlarm(HWND_DESKTOP, WA_ERROR);
  WinAlarm(HWND_DESKTOP, WA_WARNING);
  WinAlarm(HWND_DESKTOP, WA_NOTE);
  auto tones = driver::headless::Tones();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_NE(tones[0].hz, tones[1].hz);
  EXPECT_NE(tones[1].hz, tones[2].hz);
  // The two checks before do not rule out that the first and the last are equal.
  EXPECT_NE(tones[0].hz, tones[2].hz);
}

TEST_F(Box, SavePicture) {
  const char* dir = std::getenv("LODESTAT_PNG_OUT");
  if (!dir) GTEST_SKIP() << "set LODESTAT_PNG_OUT to save pictures";
  win::testing::OnMessageBoxShown([&](HWND b) {
    Drain();
    EXPECT_TRUE(driver::headless::SavePng(b, (std::string(dir) + "/msgbox.png").c_str()));
    Key(driver::KeyEnter);
  });
  WinMessageBox(HWND_DESKTOP, client,
                "Drive letter: C:\nDrive label: SYSTEM\n\nThis is a local drive using the ext4 file system "
                "(a long attach text that has to wrap over more than one line of the box)",
                "Drive Status for C:", 5, MB_RETRYCANCEL | MB_MOVEABLE | MB_INFORMATION);
  // The hook is set anew because this box is saved under another name.
  win::testing::OnMessageBoxShown([&](HWND b) {
    Drain();
    EXPECT_TRUE(driver::headless::SavePng(b, (std::string(dir) + "/errorbox.png").c_str()));
    Key(driver::KeyEnter);
  });
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Initialization failed.\nWindow class not registered.", "ERROR!", 3,
                MB_OK | MB_ERROR);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// Uses WinTest itself, because Box::SetUp would already make a frame before the message box runs.
TEST_F(WinTest, FrameCreatedAfterABoxIsPlacedWhereAsked) {
  win::testing::OnMessageBoxShown([&](HWND) { Key(driver::KeyEnter); });
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "first start", "", 1, MB_OK | MB_INFORMATION);
  HWND client = 0;
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, &client, 2, 2, 320, 512);
  Drain();
  driver::headless::WindowInfo info = driver::headless::Window(frame);
  EXPECT_EQ(info.x, 2);
  EXPECT_EQ(info.y, 1024 - 2 - 512);
}

}  // namespace
}  // namespace wintest
