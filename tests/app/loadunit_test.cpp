#include <gtest/gtest.h>

#include "settings.h"

TEST(LoadUnit, EveryPercentComesBack) {
  for (ULONG p = 1; p <= 100; p++) EXPECT_EQ(LoadUnitToPercent(PercentToLoadUnit(p)), p) << p;
}

TEST(LoadUnit, KnownValues) {
  struct {
    ULONG percent, loadUnit;
  } cases[] = {{1, 640}, {50, 32768}, {66, 43136}, {95, 62208}, {100, 65536}};
  for (auto c : cases) EXPECT_EQ(PercentToLoadUnit(c.percent), c.loadUnit) << c.percent;
  // The default levels show as 66 and 95 although they convert back higher.
  EXPECT_EQ(LoadUnitToPercent(43008), 66u);
  EXPECT_EQ(LoadUnitToPercent(61952), 95u);
}
