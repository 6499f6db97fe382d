/*
 * Runs LoadSettings against profiles prepared in a scratch directory and checks the globals it
 * fills, the boxes it shows and what ends up in the file. Tests store their keys first, because
 * the load reads them once, and an absent file means a first run with defaults. The tests run
 * inside that directory, so the bare name lodestat.ini and dir / "lodestat.ini" are the same file.
 * A successful load leaves profileHandle open; tests that load in a loop close it and set it to
 * NULLHANDLE before the next round.
 */
#include <string.h>

#include "dos/testing.h"
#include "drives.h"
#include "fixture.h"
#include "lodestat.h"
#include "profilekeys.h"

class LoadSettingsTest : public ProgramTest {};

// Gives 0 for a key that is not in the profile, so a missing key fails a comparison with its
// expected size just as a wrong size does.
static ULONG StoredSize(PCSZ key) {
  ULONG size = 0;
  return PrfQueryProfileSize(profileHandle, PROFILE_APP, key, &size) ? size : 0;
}

TEST_F(LoadSettingsTest, FirstRunCreatesEveryKeyAfterTheNotice) {
  // Drops tones from before the load, so any found afterwards come from the notice.
  driver::headless::ClearTones();
  ASSERT_EQ(LoadSettings(anchorBlock), 0u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "lodestat.ini file was not found, it will be created");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].style, (ULONG)(MB_OK | MB_INFORMATION));
  EXPECT_FALSE(driver::headless::Tones().empty()) << "the notice comes with the alarm";
  EXPECT_STREQ(profilePath, "lodestat.ini");
  EXPECT_TRUE(std::filesystem::exists(dir / "lodestat.ini"));
  for (ULONG key = 0; key < KEY_COUNT; key++) EXPECT_EQ(StoredSize(ProfileKeyName(key)), ProfileKeySize(key));
  // Starts at 1 so that a query that fills in nothing cannot pass for a stored 0.
  ULONG stored = 1;
  ULONG size = 4;
  PrfQueryProfileData(profileHandle, PROFILE_APP, "calibration value", &stored, &size);
  EXPECT_EQ(stored, 0u) << "no calibration yet: the sampler calibrates at start";
  EXPECT_EQ(calibration.load(), 0u);
}

TEST_F(LoadSettingsTest, DefaultPlacementsFollowTheScreen) {
  // The client lies inside the 4-pel sizing border, below the title bar and
  // the menu bar of the system font (23 and 21 pels high).
  ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 23) << "the numbers below are for another font";
  ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), 21);
  // The frame takes a quarter of the screen's width and half its height: 1280 / 4 = 320 and 1024 /
  // 2 = 512. The client is 320 - 2 * 4 = 312 wide. Its top edge lies at 512 - 4 - 23 - 21 = 464,
  // and as it starts at y 3 it is 461 high.
  struct {
    LONG screenWidth, screenHeight;
    LONG frameWidth, frameHeight;
    LONG clientWidth, clientHeight;
  } cases[] = {
      {1280, 1024, 320, 512, 312, 461},
      {1600, 900, 400, 450, 392, 399},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenWidth << " x " << c.screenHeight);
    // Without the file each round is a first run; otherwise the second would find the placements
    // stored for the first screen.
    std::filesystem::remove(dir / "lodestat.ini");
    driver::headless::SetScreenSize(c.screenWidth, c.screenHeight);
    ASSERT_EQ(LoadSettings(anchorBlock), 0u);
    EXPECT_EQ(framePosition.x, 2);
    EXPECT_EQ(framePosition.y, 2);
    EXPECT_EQ(framePosition.cx, c.frameWidth);
    EXPECT_EQ(framePosition.cy, c.frameHeight);
    EXPECT_EQ(windowPosition.x, 4);
    EXPECT_EQ(windowPosition.y, 3);
    EXPECT_EQ(windowPosition.cx, c.clientWidth);
    EXPECT_EQ(windowPosition.cy, c.clientHeight);
    // 66 % of 65536, rounded up; unlike the placements it does not depend on the screen.
    EXPECT_EQ(sizePercent, 43254u);
    PrfCloseProfile(profileHandle);
    profileHandle = NULLHANDLE;
  }
}

// A profile of an earlier run with every statistic set to something known.
static void StoreStatistics(const std::string& path, ULONG restore, ULONG recalibrate, ULONG reset) {
  // Static storage starts out zeroed, so only the first and last samples of the ring are set. The
  // statistics below all differ, so a value read into the wrong global shows.
  static ULONG history[HISTORY_SIZE];
  history[0] = 777;
  history[1279] = 65536;
  PROCESSOROPTIONS options = {restore, recalibrate, reset};
  ProgramTest::Store(path, "processor options", &options, sizeof options);
  ProgramTest::StoreULong(path, "calibration value", 123456);
  ProgramTest::Store(path, "cpu data", history, sizeof history);
  ProgramTest::StoreULong(path, "num cpu data", 5);
  ProgramTest::StoreULong(path, "avg cpu total", 11);
  ProgramTest::StoreULong(path, "user cpu total", 22);
  ProgramTest::StoreULong(path, "avg cpu mult", 33);
  ProgramTest::StoreULong(path, "num samples", 44);
}

TEST_F(LoadSettingsTest, StartUpOptionsChooseWhatIsRead) {
  struct {
    ULONG restore, recalibrate, reset;
    ULONG calibration, firstSample, index, averageIdle, userLoad, sampleCount;
  } cases[] = {
      {1, 0, 0, 123456, 777, 5, 11, 22, 44},
      {0, 0, 0, 123456, 0, 0, 11, 22, 44},    // history not restored
      {1, 1, 0, 0, 777, 5, 11, 22, 44},       // recalibrate at start
      {1, 0, 1, 123456, 777, 5, 0, 5120, 0},  // averages start afresh
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "lodestat.ini");
    StoreStatistics("lodestat.ini", c.restore, c.recalibrate, c.reset);
    // These two are cleared because the last case expects 0 after earlier rounds loaded 11 and 44.
    // The other globals keep the previous round's values, so the load itself must bring samples[0]
    // from 777 to 0 in the second case and userLoadUnit from 22 to 5120 in the last.
    averageIdle = 0;
    sampleCount = 0;
    ASSERT_EQ(LoadSettings(anchorBlock), 0u);
    SCOPED_TRACE(testing::Message() << "options " << c.restore << c.recalibrate << c.reset);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(calibration.load(), c.calibration);
    EXPECT_EQ(calibrationCopy.load(), (double)c.calibration);
    EXPECT_EQ(LoadHistory.samples[0].load(), c.firstSample);
    EXPECT_EQ(LoadHistory.historyIndex.load(), c.index);
    EXPECT_EQ(averageIdle.load(), c.averageIdle);
    EXPECT_EQ(userLoadUnit, c.userLoad);
    EXPECT_EQ(sampleCount.load(), c.sampleCount);
    PrfCloseProfile(profileHandle);
    profileHandle = NULLHANDLE;
  }
}

TEST_F(LoadSettingsTest, ShortAndMissingKeysKeepTheDefaults) {
  // Covers just the first two colours of the table; the keys not stored at all must come out at
  // their defaults too.
  USHORT twoColors[2] = {8, 3};
  Store("lodestat.ini", "color table", twoColors, sizeof twoColors);
  ASSERT_EQ(LoadSettings(anchorBlock), 0u);
  EXPECT_EQ(ColorTable.backgroundColor, 8);
  EXPECT_EQ(ColorTable.dividerColor, 3);
  EXPECT_EQ(ColorTable.cpuGraphColor, 2) << "the rest of a short value stays at the default";
  EXPECT_EQ(ColorTable.diskUsageColor, 4);
  EXPECT_EQ(sizePercent, 43254u);
  EXPECT_EQ(CpuDisplayOptions.cpuUpdateSeconds, 5u);
  EXPECT_EQ(DiskDisplayOptions.diskCheckSeconds, 180u);
  EXPECT_EQ(ProcessorOptions.restoreStatistics, 1u);
}

TEST_F(LoadSettingsTest, StoredDriveSelectionIsUsed) {
  dos::testing::MountFixture mounts;
  // The root file system appears as C: and /data as D:. The list has to be in place before the
  // load, which is to meet both drives.
  mounts.mountinfo =
      "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
      "23 22 8:2 / /data rw,relatime - ext4 /dev/sda2 rw\n";
  dos::testing::SetMounts(mounts);
  DISKOPTIONS onlyD = {0, 0, {}};
  // Drives are indexed from A: as 0, so 3 is D: and 2 is C:.
  onlyD.selectedDrives[3] = 1;
  Store("lodestat.ini", "disk options", &onlyD, sizeof onlyD);
  ASSERT_EQ(LoadSettings(anchorBlock), 0u);
  EXPECT_FALSE(IsDriveShown(2)) << "C: is present but not selected";
  EXPECT_TRUE(IsDriveShown(3));
  dos::testing::UseSystemMounts();
}

// Two kinds of repair are expected. A bad colour or ring index is replaced, so index 5000 becomes
// 0 and not 1279, while a size or interval moves to the nearest limit: 70000 to 65536, 0 seconds
// to 1 and 99999 seconds to 3600.
TEST_F(LoadSettingsTest, OutOfRangeValuesAreBroughtIntoRange) {
  // Only 20, 16 and 0xffff are above 15; the 9 between them must survive, which shows that colours
  // are judged one by one.
  COLORTABLE colors = {20, 9, 16, 0, 6, 5, 0xffff};
  Store("lodestat.ini", "color table", &colors, sizeof colors);
  StoreULong("lodestat.ini", "num cpu data", 5000);
  StoreULong("lodestat.ini", "size percent", 70000);
  CPUDISPLAYOPTIONS cpu = {0, {0, 1, 0, 0, 1}, 1, 0, 0};
  Store("lodestat.ini", "cpu display options", &cpu, sizeof cpu);
  DISKDISPLAYOPTIONS disk = {99999, 43008, 61952, 0, 0, 0, {0, 0, 0, 0, 1, 0, 0, 1}};
  Store("lodestat.ini", "disk display options", &disk, sizeof disk);
  ASSERT_EQ(LoadSettings(anchorBlock), 0u);
  EXPECT_EQ(ColorTable.backgroundColor, 1) << "a colour above 15 falls back to its default";
  EXPECT_EQ(ColorTable.cpuGraphColor, 2);
  EXPECT_EQ(ColorTable.diskUsageColor, 4);
  EXPECT_EQ(ColorTable.dividerColor, 9);
  EXPECT_EQ(LoadHistory.historyIndex.load(), 0u);
  EXPECT_EQ(sizePercent, 65536u);
  EXPECT_EQ(CpuDisplayOptions.cpuUpdateSeconds, 1u);
  EXPECT_EQ(DiskDisplayOptions.diskCheckSeconds, 3600u);
}

TEST_F(LoadSettingsTest, ProfileAlongDpathIsUsedInPlace) {
  std::filesystem::create_directory(dir / "there");
  std::string there = (dir / "there" / "lodestat.ini").string();
  StoreULong(there, "size percent", 1000);
  // The first DPATH entry does not exist, so the search has to go on to the second.
  std::string dpath = (dir / "nowhere").string() + ";" + (dir / "there").string();
  setenv("DPATH", dpath.c_str(), 1);
  ASSERT_EQ(LoadSettings(anchorBlock), 0u);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(std::filesystem::path(profilePath), there);
  EXPECT_EQ(sizePercent, 1000u);
  // A later write must go to the profile that was found, and not create a new one in the current
  // directory.
  sizePercent = 2000;
  WriteProfileKey(KEY_SIZE_PERCENT);
  EXPECT_FALSE(std::filesystem::exists(dir / "lodestat.ini"));
  // Opened again by its path, so the value is read from the file along DPATH whatever
  // profileHandle refers to.
  HINI ini = PrfOpenProfile(0, there.c_str());
  ULONG stored = 0, size = 4;
  PrfQueryProfileData(ini, PROFILE_APP, "size percent", &stored, &size);
  PrfCloseProfile(ini);
  EXPECT_EQ(stored, 2000u);
}

TEST_F(LoadSettingsTest, ProfileThatCannotBeOpenedIsFatal) {
  // A directory of the profile's name exists but cannot be opened as a file, so the load must
  // return the message number and leave no handle.
  std::filesystem::create_directory(dir / "lodestat.ini");
  EXPECT_EQ(LoadSettings(anchorBlock), (ULONG)MSG_INI_NOT_CREATED);
  EXPECT_EQ(profileHandle, NULLHANDLE);
}
