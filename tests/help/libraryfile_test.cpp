// The library file as it is at the first request, not as it was when the
// instance found it: one replaced by a FIFO, a directory or a device is
// refused at once with an error, and the program runs on. An alarm ends the
// test if the request waits.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixture.h"

namespace {

using help::testing::CurrentOf;
using help::testing::Shows;

class HelpLibraryFileTest : public HelpTest {
 protected:
  void TearDown() override {
    alarm(0);
    HelpTest::TearDown();
  }
  MRESULT Display(USHORT panel) {
    MRESULT r = WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    Drain();
    return r;
  }
};

TEST_F(HelpLibraryFileTest, ALibraryReplacedAfterTheStartIsRefusedWithoutWaiting) {
  enum class Becomes { kFifo, kDirectory, kDeviceLink };
  for (Becomes becomes : {Becomes::kFifo, Becomes::kDirectory, Becomes::kDeviceLink}) {
    SCOPED_TRACE(static_cast<int>(becomes));
    std::string path = WriteLibrary("@panel 100 1 First\nText.\n");
    ULONG rc = 1;
    ASSERT_NE(CreateInstance(path, &rc), 0u);
    ASSERT_EQ(rc, 0u);
    std::filesystem::remove(path);
    switch (becomes) {
      case Becomes::kFifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
      case Becomes::kDirectory:
        std::filesystem::create_directory(path);
        break;
      case Becomes::kDeviceLink:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    }
    alarm(20);
    EXPECT_NE(Display(100), nullptr);
    alarm(0);
    EXPECT_EQ(CurrentOf(instance).shows, Shows::kNothing);
    WinDestroyHelpInstance(instance);
    instance = 0;
    std::filesystem::remove(path);
  }
}

}  // namespace
