// Finding the drive under the pointer: strips a whole pitch thick, laid out
// like the bars, bounds included, the earlier drive winning on a border.
#include <gtest/gtest.h>

#include "drivestatus.h"
#include "drivetable.h"

using namespace disktest;

namespace {

struct Point {
  LONG x, y, drive;  // drive index, or -1
};

class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisks();
    SetDrive('C', 100, 0);
    SetDrive('D', 100, 0);
    SetDrive('E', 100, 0);
  }
  void Check(const RECTL& pane, const Point* points, size_t count) {
    CountShown();
    for (size_t i = 0; i < count; i++) {
      const Point& p = points[i];
      EXPECT_EQ(DriveAtPoint(pane.xLeft, pane.yBottom, pane.xRight, pane.yTop, p.x, p.y), p.drive)
          << "at " << p.x << "," << p.y;
    }
  }
};

// Pane 300 x 100: slot 100, margin 12, strips C 12..112, D 112..212, E 212..312;
// C's bar is 89 wide (12..101), its gap 102..112 still C's.
TEST_F(HitTest, VerticalStripsGapsAndMargins) {
  DiskDisplayOptions.vertical = 1;
  const Point points[] = {
      {11, 50, -1}, {12, 50, 2},  {60, 0, 2},  {60, 100, 2}, {60, 101, -1}, {105, 50, 2},  {112, 50, 2},
      {113, 50, 3}, {212, 50, 3}, {213, 0, 4}, {312, 50, 4}, {313, 50, -1}, {200, -1, -1},
  };
  Check(RECTL{0, 0, 300, 100}, points, std::size(points));
}

// Pane 200 x 90 with horizontal bars: slot 30, margin 3, strips going down
// from y 87: C 87..57, D 57..27, E 27..-3; bars 200 long from x 0.
TEST_F(HitTest, HorizontalStripsGapsAndMargins) {
  DiskDisplayOptions.vertical = 0;
  const Point points[] = {
      {50, 88, -1}, {50, 87, 2}, {0, 60, 2},  {200, 60, 2}, {201, 60, -1}, {50, 57, 2},
      {50, 56, 3},  {50, 27, 3}, {50, 26, 4}, {50, -3, 4},  {50, -4, -1},  {-1, 60, -1},
  };
  Check(RECTL{0, 0, 200, 90}, points, std::size(points));
}

// Strips follow the sized pitches: 300 pels split 2:1 after a 12-pel margin.
TEST_F(HitTest, SizedStripsFollowTheBars) {
  ResetDisks();
  DiskDisplayOptions.vertical = 1;
  DiskDisplayOptions.widthBySize = 1;
  SetDrive('C', 200, 0);
  SetDrive('F', 100, 0);
  // slot 150, margin 18; C pitch 200 (18..218), F pitch 100 (218..318)
  const Point points[] = {{17, 5, -1}, {18, 5, 2}, {218, 5, 2}, {219, 5, 5}, {318, 5, 5}, {319, 5, -1}};
  Check(RECTL{0, 0, 300, 100}, points, std::size(points));
}

// Hidden drives have no strip: the next shown drive takes the place.
TEST_F(HitTest, OnlyShownDrivesHaveStrips) {
  DiskDisplayOptions.vertical = 1;
  DiskOptions.allButFloppies = 0;
  DiskOptions.selectedDrives[3] = 0;
  const Point points[] = {{20, 5, 2}, {170, 5, 4}, {318, 5, 4}, {319, 5, -1}};
  Check(RECTL{0, 0, 300, 100}, points, std::size(points));
}

TEST_F(HitTest, NothingIsHitWithoutShownDrives) {
  DiskOptions.allButFloppies = 0;
  std::memset(DiskOptions.selectedDrives, 0, sizeof DiskOptions.selectedDrives);
  CountShown();
  ASSERT_EQ(shownCount, 0u);
  EXPECT_EQ(DriveAtPoint(0, 0, 300, 100, 50, 50), -1);
}

}  // namespace
