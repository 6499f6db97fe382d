// Renders each of the program's six dialog templates with its controls into
// <build>/gallery/dialog-<id>.png, so that a reviewer can look at every
// dialog. The dialogs run modally under a stand-in procedure that only
// paints the user buttons' labels and closes the dialog once it has painted.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "fixture.h"
#include "lodestat.h"

namespace wintest {
namespace {

std::string GalleryDir() {
  const char* bin = std::getenv("LODESTAT_BINARY_DIR");
  std::string dir = std::string(bin ? bin : ".") + "/gallery";
  mkdir(dir.c_str(), 0755);
  return dir;
}

std::string pngPath;
bool saved = false;

MRESULT GalleryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == BN_PAINT) {
    auto* ub = static_cast<USERBUTTON*>(PVOIDFROMMP(mp2));
    char text[100];
    WinQueryWindowText(ub->hwnd, sizeof text, text);
    RECTL r;
    WinQueryWindowRect(ub->hwnd, &r);
    r.xLeft += 16;
    WinDrawText(ub->hps, -1, text, &r, CLR_BLACK, CLR_PALEGRAY, DT_LEFT | DT_VCENTER);
    return 0;
  }
  if (msg == WM_TIMER) {
    saved = driver::headless::SavePng(hwnd, pngPath.c_str());
    WinDismissDlg(hwnd, DID_OK);
    return 0;
  }
  if (msg == WM_COMMAND) return 0;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class Gallery : public WinTest {};

TEST_F(Gallery, EveryTemplateRendersToPng) {
  std::string dir = GalleryDir();
  // The timer fires once the queue has no paints left.
  win::testing::OnDialogShown([&](HWND dlg) { WinStartTimer(hab, dlg, 1, 10); });
  for (ULONG id : {IDD_DISKDISPLAY, IDD_DISKSETTINGS, IDD_CPUSETTINGS, IDD_COLORS, IDD_CPUDISPLAY, IDD_PRODUCTINFO}) {
    pngPath = dir + "/dialog-" + std::to_string(id) + ".png";
    saved = false;
    ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, GalleryProc, NULLHANDLE, id, nullptr);
    EXPECT_EQ(result, ULONG(DID_OK)) << id;
    EXPECT_TRUE(saved) << pngPath;
  }
  win::testing::OnDialogShown({});
}

}  // namespace
}  // namespace wintest
