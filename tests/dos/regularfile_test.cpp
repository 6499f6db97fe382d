// Files named from outside, opened without waiting: only a regular file is
// opened; a FIFO (with no writer), a device and a directory are refused at
// once. An alarm ends the test if an open waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "dos/regularfile.h"

namespace {

namespace fs = std::filesystem;

struct RegularFile : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dos-regular-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "plain") << "some text";
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    alarm(20);
  }
  void TearDown() override {
    alarm(0);
    fs::remove_all(dir);
  }
};

TEST_F(RegularFile, OnlyARegularFileOpensAndNothingWaits) {
  struct Case {
    std::string path;
    bool opens;
    int error;
  } cases[] = {
      {(dir / "plain").string(), true, 0},         {(dir / "fifo").string(), false, EINVAL},
      {(dir / "folder").string(), false, EINVAL},  {"/dev/null", false, EINVAL},
      {(dir / "missing").string(), false, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    int fd = dos::OpenRegularFile(c.path.c_str());
    EXPECT_EQ(fd >= 0, c.opens);
    if (fd >= 0) {
      EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
      close(fd);
    } else {
      EXPECT_EQ(errno, c.error);
    }
    std::string text = "left over";
    EXPECT_EQ(dos::ReadRegularFile(c.path.c_str(), 1 << 20, &text), c.opens);
    EXPECT_EQ(text, c.opens ? "some text" : "");
  }
}

TEST_F(RegularFile, AFileLongerThanTheLimitIsRefused) {
  std::string text;
  EXPECT_FALSE(dos::ReadRegularFile((dir / "plain").c_str(), 8, &text));
  EXPECT_TRUE(dos::ReadRegularFile((dir / "plain").c_str(), 9, &text));
  EXPECT_EQ(text, "some text");
}

}  // namespace
