/*
 * Runs a help window on a simulated screen and gives tests the means to feed it input and read
 * back what it drew. SetUp opens the session and a program frame; a test then writes a library,
 * creates an instance from it, and only after that may send keys or clicks or read pels, since
 * these look up the instance's frame. Input is pushed to the driver in frame coordinates and takes
 * effect when Drain dispatches the queue. Pels are read back through the same mapping from client
 * to frame.
 */
#include "fixture.h"

#include <fstream>
#include <string_view>

#include "utf8/utf8.h"

namespace {

constexpr PCSZ kAppClass = "HelpTestApp";

MRESULT AppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // TRUE asks for the background to be filled with the window colour, so this class needs no
  // painting of its own.
  if (msg == WM_ERASEBACKGROUND) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

std::string LongParagraph(int words) {
  std::string s;
  // Numbers start at 10, so up to 90 words all have two digits and the same length: 3 gives
  // "word10 word11 word12".
  for (int i = 0; i < words; ++i) s += (i ? " word" : "word") + std::to_string(10 + i);
  return s;
}

void HelpTest::SetUp() {
  // The driver is chosen, reset and given its clock and resolution before WinInitialize opens the
  // session on it. A derived fixture that wants another dpi_ must set it before calling this.
  driver::Select("headless");
  driver::headless::Reset();
  driver::headless::SetClock(1000);
  driver::headless::SetDpi(dpi_);
  hab = WinInitialize(0);
  ASSERT_NE(hab, 0u);
  hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_TRUE(WinRegisterClass(hab, kAppClass, AppProc, CS_SIZEREDRAW, 0));
  FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, 0, 0};
  frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "App", 0, 100, 400, 300, 200, 0, HWND_TOP, 1, &fcd, nullptr);
  // Created with no size: FID_CLIENT is the id by which the frame finds the window that fills its
  // inside.
  client =
      WinCreateWindow(frame, kAppClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
  WinSetWindowPos(frame, HWND_TOP, 100, 400, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  // mkdtemp writes the directory's name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/lodestat-help-XXXXXX";
  dir = mkdtemp(pattern);
  Drain();
}

void HelpTest::TearDown() {
  // Everything goes in the reverse order of its making; instance is still 0 in a test that created
  // none.
  if (instance) WinDestroyHelpInstance(instance);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::filesystem::remove_all(dir);
}

std::vector<uint8_t> HelpTest::Compile(const std::string& markup) {
  std::vector<uint8_t> bytes;
  hc::Diagnostics diag;
  bool ok = hc::CompileHelp(markup, "test", {}, &bytes, &diag);
  EXPECT_TRUE(ok) << (diag.errors.empty() ? "" : diag.errors.front());
  return bytes;
}

std::string HelpTest::WriteLibrary(const std::string& markup, const std::string& name) {
  std::vector<uint8_t> bytes = Compile(markup);
  std::string path = (dir / name).string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anyone opens the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

HWND HelpTest::CreateInstance(const std::string& library, ULONG* returnCode) {
  HELPINIT init{sizeof(HELPINIT),
                0,
                nullptr,
                nullptr,
                0,
                0,
                0,
                0,
                const_cast<PSZ>("Test Help"),
                0,
                const_cast<PSZ>(library.c_str())};
  instance = WinCreateHelpInstance(hab, &init);
  // Handed over even when no instance was created, so a test of a failure can see the reason.
  if (returnCode) *returnCode = init.ulReturnCode;
  if (instance) WinAssociateHelpInstance(instance, frame);
  return instance;
}

void HelpTest::Drain() {
  QMSG msg;
  while (WinPeekMsg(hab, &msg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &msg);
}

void HelpTest::Key(uint32_t key, uint32_t mods) {
  HWND top = help::testing::FrameOf(instance);
  driver::headless::PushKeyDown(top, key, mods);
  driver::headless::PushKeyUp(top, key, mods);
  Drain();
}

void HelpTest::Type(const char* text) {
  const std::string_view s(text);
  // Next moves the position on itself, so a character of several bytes is sent as one key.
  for (size_t at = 0; at < s.size();) Key(utf8::Next(s, &at));
}

void HelpTest::ClickClient(LONG x, LONG yUp) {
  HWND top = help::testing::FrameOf(instance);
  POINTL p{x, yUp};
  WinMapWindowPoints(help::testing::ClientOf(instance), top, &p, 1);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  int32_t yDown = swp.cy - 1 - p.y;
  driver::headless::PushButtonDown(top, p.x, yDown, 1);
  driver::headless::PushButtonUp(top, p.x, yDown, 1);
  Drain();
}

uint32_t HelpTest::ClientPel(LONG x, LONG yUp) {
  HWND top = help::testing::FrameOf(instance);
  POINTL p{x, yUp};
  WinMapWindowPoints(help::testing::ClientOf(instance), top, &p, 1);
  SWP swp;
  WinQueryWindowPos(top, &swp);
  return driver::headless::Pixel(top, p.x, swp.cy - 1 - p.y);
}

std::vector<LONG> HelpTest::InkRows() {
  RECTL page = help::testing::PageArea(instance);
  std::vector<LONG> rows;
  for (LONG y = page.yTop - 1; y >= page.yBottom; --y) {
    for (LONG x = page.xLeft; x < page.xRight; ++x) {
      uint32_t p = ClientPel(x, y);
      // Exact matches for black, dark blue and blue, the inks of text, titles and links; one such
      // pel is enough to count the row.
      if (p == 0x000000 || p == 0x000080 || p == 0x0000FF) {
        rows.push_back(page.yTop - 1 - y);
        break;
      }
    }
  }
  return rows;
}

void HelpTest::SavePng(const char* name) {
  // Without the variable nothing is written, so a test may leave its call in place.
  if (const char* out = std::getenv("LODESTAT_HELP_PNG")) {
    std::string path = std::string(out) + "/" + name;
    driver::headless::SavePng(help::testing::FrameOf(instance), path.c_str());
  }
}
