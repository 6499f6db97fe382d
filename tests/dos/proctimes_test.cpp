// The processors' times read from files in the kernel's /proc/stat format:
// the columns that count as idle and as busy, processors without a line, and
// files cut off or garbled.
#include <gtest/gtest.h>
#include <os2.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos/testing.h"

namespace {

class ProcessorTimes : public ::testing::Test {
 protected:
  void TearDown() override {
    dos::testing::UseProcessorTimesFile("");
    std::remove(path_.c_str());
  }
  // Reads `text` as the system's file.
  APIRET Read(const std::string& text, ULONG count) {
    FILE* file = std::fopen(path_.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    dos::testing::UseProcessorTimesFile(path_);
    for (auto& t : times_) t = PROCESSORTIMES{99, 99, 99};
    return DosQueryProcessorTimes(count, times_);
  }
  std::string path_ = "/tmp/proctimes_test." + std::to_string(getpid());
  PROCESSORTIMES times_[8];
};

const char kHeader[] = "cpu  100 0 100 1000 10 0 0 0 0 0\n";

// user nice system idle iowait irq softirq steal guest guest_nice: guest
// time is inside user and nice already, steal is busy, iowait is idle.
TEST_F(ProcessorTimes, ColumnsOfOneProcessor) {
  ASSERT_EQ(NO_ERROR, Read(std::string(kHeader) + "cpu0 10 20 30 400 50 6 7 80 9000 900\n"
                                                  "intr 1 2 3\nctxt 44\n",
                           1));
  EXPECT_EQ(times_[0].state, (ULONG)PROCESSOR_ONLINE);
  EXPECT_EQ(times_[0].total, 10u + 20 + 30 + 400 + 50 + 6 + 7 + 80);
  EXPECT_EQ(times_[0].idle, 450u);
}

// Older kernels have fewer columns; the summary line says how many.
TEST_F(ProcessorTimes, KernelWithoutGuestColumns) {
  ASSERT_EQ(NO_ERROR, Read("cpu  1 2 3 4 5 6 7 8\ncpu0 1 2 3 4 5 6 7 8\n", 1));
  EXPECT_EQ(times_[0].total, 36u);
  EXPECT_EQ(times_[0].idle, 9u);
}

// An offline processor has no line; processors beyond the count asked for
// are not looked at.
TEST_F(ProcessorTimes, ProcessorsWithoutALine) {
  ASSERT_EQ(NO_ERROR, Read(std::string(kHeader) + "cpu0 1 0 1 10 0 0 0 0 0 0\n"
                                                  "cpu2 2 0 2 20 0 0 0 0 0 0\n"
                                                  "cpu9 3 0 3 30 0 0 0 0 0 0\n",
                           4));
  EXPECT_EQ(times_[0].state, (ULONG)PROCESSOR_ONLINE);
  EXPECT_EQ(times_[1].state, (ULONG)PROCESSOR_OFFLINE);
  EXPECT_EQ(times_[2].state, (ULONG)PROCESSOR_ONLINE);
  EXPECT_EQ(times_[2].total, 24u);
  EXPECT_EQ(times_[3].state, (ULONG)PROCESSOR_OFFLINE);
  EXPECT_EQ(times_[4].total, 99u) << "an entry beyond the count was written";
}

// A file cut off in a line, and lines that are not numbers, make those
// processors unreadable, never a smaller time.
TEST_F(ProcessorTimes, CutOffAndGarbledLines) {
  struct {
    const char* body;
    ULONG states[3];
  } cases[] = {
      {"cpu0 1 0 1 10 0 0 0 0 0 0\ncpu1 2 0 2 2", {PROCESSOR_ONLINE, PROCESSOR_UNREADABLE, PROCESSOR_OFFLINE}},
      {"cpu0 1 0 1 10 0 0 0 0 0 0\ncpu1 2 0 2 20 0 0 0 0 0 0",
       {PROCESSOR_ONLINE, PROCESSOR_UNREADABLE, PROCESSOR_OFFLINE}},
      {"cpu0 1 0 1 10 0 0\ncpu1 2 0 x 20 0 0 0 0 0 0\ncpu2 1 0 1 10 0 0 0 0 0 0 7\n",
       {PROCESSOR_UNREADABLE, PROCESSOR_UNREADABLE, PROCESSOR_UNREADABLE}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(NO_ERROR, Read(std::string(kHeader) + c.body, 3));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(times_[i].state, c.states[i]) << c.body << " processor " << i;
  }
  // Without the summary line no processor line can be trusted.
  ASSERT_EQ(NO_ERROR, Read("cpu0 1 0 1 10 0 0 0 0 0 0\n", 1));
  EXPECT_EQ(times_[0].state, (ULONG)PROCESSOR_UNREADABLE);
}

TEST_F(ProcessorTimes, MissingFile) {
  dos::testing::UseProcessorTimesFile("/nonexistent/stat");
  times_[0].state = PROCESSOR_ONLINE;
  EXPECT_EQ(ERROR_NOT_READY, DosQueryProcessorTimes(2, times_));
  EXPECT_EQ(times_[0].state, (ULONG)PROCESSOR_UNREADABLE);
  EXPECT_EQ(times_[1].state, (ULONG)PROCESSOR_UNREADABLE);
}

// The system's own file: every processor the machine has online is there.
TEST_F(ProcessorTimes, SystemFile) {
  dos::testing::UseProcessorTimesFile("");
  ASSERT_EQ(NO_ERROR, DosQueryProcessorTimes(1, times_));
  EXPECT_EQ(times_[0].state, (ULONG)PROCESSOR_ONLINE);
  EXPECT_GT(times_[0].total, times_[0].idle);
}

}  // namespace
