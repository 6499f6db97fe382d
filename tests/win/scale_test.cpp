// The desktop's scale: at 144 and 192 dpi every frame metric, the system
// font and what is measured from it are 1.5 and 2 times the 96-dpi sizes,
// within the pel that rounding and the font's own hinting may add.
#include "fixture.h"

#include <cstdlib>

#include "gpi/font.h"
#include "win/dialog.h"

namespace wintest {
namespace {

struct Metrics {
  LONG sizeBorder, dlgFrame, border, titleBar, menuBar, vscroll, pointer, emHeight, charWidth, charHeight;
  LONG frameW, frameH;  // a dialog-unit frame of 100 x 50 units with a title bar
};

class Scale : public ::testing::Test {
 protected:
  void TearDown() override { WinTerminate(1); }
  static Metrics At(uint32_t dpi) {
    WinTerminate(1);
    driver::Select("headless");
    driver::headless::Reset();
    driver::headless::SetDpi(dpi);
    EXPECT_NE(WinInitialize(0), 0u);
    Metrics m{};
    m.sizeBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    m.dlgFrame = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    m.border = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    m.titleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    m.menuBar = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    m.vscroll = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    m.pointer = WinQuerySysValue(HWND_DESKTOP, SV_CXPOINTER);
    FONTMETRICS fm{};
    gpi::FillFontMetrics(&fm);
    m.emHeight = fm.lEmHeight;
    m.charWidth = fm.lAveCharWidth;
    m.charHeight = fm.lMaxBaselineExt;
    RECTL r = win::DialogUnitsToPels(0, 0, 100, 50);
    m.frameW = r.xRight - r.xLeft;
    m.frameH = r.yTop - r.yBottom;
    return m;
  }
};

TEST_F(Scale, EverySizeFollowsTheResolution) {
  const Metrics base = At(96);
  EXPECT_EQ(base.emHeight, 12);
  EXPECT_EQ(base.sizeBorder, 4);
  for (uint32_t dpi : {144u, 192u}) {
    const Metrics m = At(dpi);
    auto near = [&](LONG at96, LONG got, LONG slack, const char* what) {
      LONG want = LONG((int64_t(at96) * dpi + 48) / 96);
      EXPECT_LE(std::abs(got - want), slack) << what << " at " << dpi << " dpi: " << got << ", not " << want;
    };
    near(base.sizeBorder, m.sizeBorder, 0, "size border");
    near(base.dlgFrame, m.dlgFrame, 0, "dialog frame");
    near(base.border, m.border, 0, "border");
    near(base.vscroll, m.vscroll, 0, "scroll bar");
    near(base.pointer, m.pointer, 0, "pointer");
    near(base.emHeight, m.emHeight, 0, "em height");
    near(base.charHeight, m.charHeight, 2, "character height");
    near(base.charWidth, m.charWidth, 1, "average character width");
    near(base.titleBar, m.titleBar, 2, "title bar");
    near(base.menuBar, m.menuBar, 2, "menu bar");
    // Dialog units are a quarter of the average width and an eighth of the height.
    near(base.frameW, m.frameW, 25, "100 dialog units across");
    near(base.frameH, m.frameH, 12, "50 dialog units up");
  }
}

}  // namespace
}  // namespace wintest
