// A fresh process state for the program's tests: the window system on the
// headless driver, an empty working directory, no DPATH, message boxes
// answered by the test and recorded.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/testing.h"
#include "driver/headless/headless.h"
#include "win/testing.h"

#include "cputick.h"
#include "sampler.h"
#include "settings.h"
#include "shell.h"

class ProgramTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  std::filesystem::path oldDir;
  struct Box {
    std::string text, caption;
    ULONG id, style;
    size_t tonesBefore;  // alarms sounded before the box
  };
  std::vector<Box> boxes;
  ULONG boxAnswer = MBID_OK;
  uint32_t dpi_ = 96;  // the desktop's resolution the session opens at

  void SetUp() override {
    oldDir = std::filesystem::current_path();
    char pattern[] = "/tmp/lodestat-app-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::current_path(dir);
    unsetenv("DPATH");
    driver::headless::Reset();
    driver::headless::SetDpi(dpi_);
    anchorBlock = WinInitialize(0);
    ASSERT_NE(anchorBlock, NULLHANDLE);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    win::testing::SetMessageBoxHandler([this](const win::testing::MessageBoxCall& call) {
      boxes.push_back({call.text, call.caption, call.id, call.style, driver::headless::Tones().size()});
      return boxAnswer;
    });
    averageIdle = 0;
    averageSum = 0;
    sampleCount = 0;
  }

  // One drive: C: on the root file system, 1000 units of which 250 free.
  static void UseOneRootDrive() {
    dos::testing::MountFixture mounts;
    mounts.mountinfo = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n";
    dos::testing::SetMounts(mounts);
    dos::testing::FsAnswer answer;
    answer.units = 1000;
    answer.unitsFree = 250;
    dos::testing::SetFsAnswer(3, answer);
  }

  void TearDown() override {
    dos::testing::UseSystemMounts();
    if (profileHandle != NULLHANDLE) PrfCloseProfile(profileHandle);
    profileHandle = NULLHANDLE;
    win::testing::SetMessageBoxHandler(nullptr);
    WinDestroyMsgQueue(messageQueue);
    WinTerminate(anchorBlock);
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(dir);
  }

 public:
  // Writes a key of the profile in `path` directly, as an earlier run would have.
  static void Store(const std::string& path, PCSZ key, const void* data, ULONG size) {
    HINI ini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(ini, NULLHANDLE);
    PrfWriteProfileData(ini, PROFILE_APP, key, (PVOID)data, size);
    PrfCloseProfile(ini);
  }
  static void StoreULong(const std::string& path, PCSZ key, ULONG value) { Store(path, key, &value, 4); }
};
