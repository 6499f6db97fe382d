// Threads of one process writing through their own handles and a shared one:
// the lock file serializes them as it does processes.
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"

namespace {

TEST(ProfileThreads, ConcurrentWritersInOneProcessLoseNothing) {
  prftest::ScratchDir dir;
  std::string path = dir / "p.ini";
  HINI shared = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(shared, NULLHANDLE);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      HINI own = PrfOpenProfile(0, path.c_str());
      for (int i = 0; i < 25; ++i) {
        std::string key = std::to_string(t) + "-" + std::to_string(i);
        prftest::Write(i % 2 ? own : shared, "app", key.c_str(), key);
      }
      PrfCloseProfile(own);
    });
  for (std::thread& writer : writers) writer.join();

  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i) {
      std::string key = std::to_string(t) + "-" + std::to_string(i);
      EXPECT_EQ(prftest::Query(shared, "app", key.c_str()), key);
    }
  PrfCloseProfile(shared);
}

}  // namespace
