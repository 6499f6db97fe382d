// The product-information box: what it shows, that only Ok closes it, and
// message 51 when it cannot be shown.
#include "app/fixture.h"
#include "clientparts.h"
#include "lodestat.h"
#include "productinfo.h"
#include "win/resource_testing.h"

namespace {

// Opens the product information box over an owner window and observes it from inside its modal
// loop. ShowProductInfo returns only when the box has closed, so the checks that need it open run
// from hooks: one called when the dialog is shown, and one that sees each message before it is
// handled. The hooks write into locals of the test, which are examined after the call returns. The
// failure case instead removes the dialog's template from the resources and reads the message box
// recorded by the fixture.
constexpr uint32_t kPaleGray = 0xCCCCCC;

class ProductInfo : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    driver::headless::SetClock(1000);
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 0};
    ownerFrame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 10, 10, 300, 200, NULLHANDLE, HWND_TOP, 1,
                                 &fcd, nullptr);
    clientWindow = WinCreateWindow(ownerFrame, WC_STATIC, "", WS_VISIBLE, 0, 0, 300, 180, ownerFrame, HWND_TOP,
                                   FID_CLIENT, nullptr, nullptr);
  }
  // The hooks refer to locals of the finished test and the resource table to its vector, so they
  // are cleared before windows are destroyed and messages flow again. Destroying the frame takes
  // its client child with it, which is why clientWindow is only reset.
  void TearDown() override {
    win::testing::OnDialogShown({});
    win::testing::SetSpy({});
    res::testing::UseTable(nullptr, 0);
    WinDestroyWindow(ownerFrame);
    clientWindow = NULLHANDLE;
    ProgramTest::TearDown();
  }
  // Window positions count up from the bottom edge, while the driver counts down from the top, so
  // y is flipped within the top window: in one 200 high, 30 becomes 169.
  static void ClickCentre(HWND top, HWND control) {
    SWP swp, topSwp;
    WinQueryWindowPos(control, &swp);
    WinQueryWindowPos(top, &topSwp);
    POINTL p{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(control, top, &p, 1);
    driver::headless::PushButtonDown(top, p.x, topSwp.cy - 1 - p.y, 1);
    driver::headless::PushButtonUp(top, p.x, topSwp.cy - 1 - p.y, 1);
  }
  HWND ownerFrame = 0;
};

TEST_F(ProductInfo, ShowsItsPictureAndTextsAndOnlyOkClosesIt) {
  HWND box = 0;
  bool openAfterCancels = false;
  std::string title, texts;
  uint32_t pictureCentre = 0;
  // Queues two attempts to close the box, Esc and the system menu's Close, then starts the timer
  // whose message triggers the look at the box.
  win::testing::OnDialogShown([&](HWND dlg) {
    box = dlg;
    driver::headless::PushKeyDown(0, driver::KeyEscape);
    driver::headless::PushKeyUp(0, driver::KeyEscape);
    WinPostMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    WinStartTimer(anchorBlock, clientWindow, 9, 5000);
  });
  // At the owner's timer, after Esc, Close and every paint: look, then press Ok.
  win::testing::SetSpy([&](const win::testing::Delivery& d) {
    // The spy sees every delivery, so all but the owner's own timer 9 are passed over. The timer
    // is stopped first, or a later tick would append the texts a second time.
    if (d.hwnd != clientWindow || d.msg != WM_TIMER || SHORT1FROMMP(d.mp1) != 9) return;
    WinStopTimer(anchorBlock, clientWindow, 9);
    openAfterCancels = WinIsWindowVisible(box);
    char b[64];
    WinQueryWindowText(box, sizeof b, b);
    title = b;
    for (ULONG id : {INFO_PRODUCT, INFO_GREETING, INFO_VERSION, INFO_OK}) {
      WinQueryDlgItemText(box, id, sizeof b, b);
      texts += std::string(b) + "|";
    }
    SWP pic, dlg;
    WinQueryWindowPos(WinWindowFromID(box, INFO_BITMAP), &pic);
    WinQueryWindowPos(box, &dlg);
    pictureCentre = driver::headless::Pixel(box, pic.x + 50, dlg.cy - 1 - (pic.y + 50));
    // A real mouse click, so the button itself has to produce the command that ends the box.
    ClickCentre(box, WinWindowFromID(box, INFO_OK));
  });
  ShowProductInfo();
  EXPECT_TRUE(openAfterCancels);
  EXPECT_EQ(title, "Lodestat Info");
  EXPECT_EQ(texts, "Lodestat|Have a wonderful day!!!|Version 1.1|Ok|");
  EXPECT_NE(pictureCentre, kPaleGray);
  EXPECT_FALSE(WinIsWindow(anchorBlock, box));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ProductInfo, MenuCommandOpensIt) {
  HWND box = 0;
  win::testing::OnDialogShown([&](HWND dlg) {
    box = dlg;
    // Posted rather than sent, so it waits for the box's own message loop. Without it the command
    // below would not return.
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(INFO_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  });
  ClientCommand(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_PRODUCTINFO), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_NE(box, NULLHANDLE);
}

// Only the template is left out of the copied table; every other resource, the message texts
// included, stays available, so the failure can still be reported.
TEST_F(ProductInfo, FailureShowsMessage51WithTheErrorText) {
  // The program's resources without the box's template.
  std::vector<ResourceEntry> table;
  for (uint32_t i = 0; i < programResourceCount; ++i) {
    if (programResources[i].type != RT_DIALOG || programResources[i].id != IDD_PRODUCTINFO)
      table.push_back(programResources[i]);
  }
  res::testing::UseTable(table.data(), static_cast<uint32_t>(table.size()));
  ShowProductInfo();
  ASSERT_EQ(boxes.size(), 1u);
  // Finding the text at position 0 makes this a prefix test; the error text after the line break
  // is left open.
  EXPECT_EQ(boxes[0].text.rfind("Could not display product info\n", 0), 0u) << boxes[0].text;
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_EQ(boxes[0].style, ULONG(MB_OK | MB_ERROR));
  EXPECT_GT(boxes[0].tonesBefore, 0u);
}

}  // namespace
