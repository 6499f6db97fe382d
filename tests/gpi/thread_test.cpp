// A second thread creating and using presentation spaces while the main
// thread draws: the handle table stays whole and no handle is handed out twice.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "canvas.h"

namespace {

TEST(GpiThreads, TwoThreadsCreateDrawAndDestroyAtOnce) {
  constexpr int kRounds = 300;
  std::vector<HPS> seen[2];
  auto work = [&](int who) {
    for (int i = 0; i < kRounds; ++i) {
      Canvas c(16, 8);
      seen[who].push_back(c.hps);
      GpiSetColor(c.hps, who ? CLR_RED : CLR_BLUE);
      c.Line(0, 0, 15, 7);
      POINTL at{1, 2};
      GpiCharStringAt(c.hps, &at, 2, const_cast<PCH>("Ab"));
      EXPECT_EQ(c.At(15, 7), who ? kRed : kBlue);
    }
  };
  std::thread other(work, 1);
  work(0);
  other.join();
  std::set<HPS> all(seen[0].begin(), seen[0].end());
  all.insert(seen[1].begin(), seen[1].end());
  EXPECT_EQ(all.size(), size_t(2 * kRounds));
}

}  // namespace
