// The builder's conversions and geometric tests: binary angles, rounded lengths, the cut
// of a seg by a partition line and the test of a LineDef against a box.
#include <gtest/gtest.h>

#include "level/geometry.h"
#include "nodes/nodes.h"
#include "tests/builder/levels.h"

namespace {

// Runs tables of worked inputs through BinaryAngle, RoundedLength, CrossPoint and
// LineDefTouchesBox and compares the results with exact integers, so that a change in rounding or
// at an edge shows up as a labelled case. The first three get plain numbers, while
// LineDefTouchesBox looks its LineDef up by number in the global levelData, which its tests must
// clear and fill first. Angles divide a full turn into 65536 steps, with 0 along positive x and
// 16384 along positive y.
struct AngleCase {
  int dx, dy;
  uint16_t angle;
};

TEST(BinaryAngle, QuartersAndDiagonals) {
  const AngleCase cases[] = {
      {1, 0, 0},         {0, 1, 16384},   {-1, 0, 32768},  {0, -1, 49153},  // -pi/2 is -16383
      {1, 1, 8192},      {-1, -1, 40961}, {1, -1, 57345},  {0, 0, 0},
      {-5, 0, 32768},    {128, -128, 57345},
  };
  for (const AngleCase& c : cases) EXPECT_EQ(BinaryAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(BinaryAngle, OppositeSidesDifferByHalfATurn) {
  for (auto [dx, dy] : {std::pair{37, 11}, std::pair{-200, 64}, std::pair{5, -1000}}) {
    // The cast wraps a negative difference into one turn: (0, 1) against (0, -1) gives 16384 -
    // 49153 = -32769, which becomes 32767. The tolerance of one is needed because negative angles
    // can come out a step high, 49153 instead of 49152.
    uint16_t difference = static_cast<uint16_t>(BinaryAngle(dx, dy) - BinaryAngle(-dx, -dy));
    EXPECT_NEAR(difference, 32768, 1) << dx << "," << dy;
  }
}

TEST(RoundedLength, RoundsHalfUpAndKeepsLow16Bits) {
  // The angle field holds the expected length here. The last length, about 92680.49, rounds to
  // 92680 and keeps 92680 - 65536 = 27144.
  const AngleCase cases[] = {{3, 4, 5}, {1, 1, 1}, {2, 2, 3}, {0, 0, 0}, {-3, -4, 5},
                             {65534, 0, 65534}, {65535, 65535, 27144}};
  for (const AngleCase& c : cases) EXPECT_EQ(RoundedLength(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

struct CutCase {
  const char* situation;
  SegLine partition, seg;
  bool cut;
  int16_t x, y;
};

// The last case crosses near (-40.7, -40.3): truncation gives (-40, -40), where rounding down
// would give (-41, -41).
TEST(CrossPoint, CutsUnlessParallelOrOutsideTheSeg) {
  const SegLine up{0, 0, 0, 100};
  const SegLine diagonal{0, 0, 100, 100};
  const CutCase cases[] = {
      {"crossing", up, {-50, 50, 50, 50}, true, 0, 50},
      {"parallel", up, {10, 0, 10, 50}, false, 0, 0},
      {"collinear", up, {0, 120, 0, 200}, false, 0, 0},
      {"at the seg's start", up, {0, 50, 50, 50}, false, 0, 0},
      {"one unit from the seg's start", up, {-1, 50, 50, 50}, true, 0, 50},
      {"one unit from the seg's end", up, {-50, 44, 1, 50}, true, 0, 49},
      {"truncated off the seg", diagonal, {1, 0, 0, 1}, false, 0, 0},
      {"truncated onto the seg's start", diagonal, {0, 1, 60, 0}, false, 0, 0},
      // Only the seg's own ends count.
      {"near the partition's end", up, {-50, 95, 50, 95}, true, 0, 95},
      {"through the partition's start", up, {-50, -7, 50, 7}, true, 0, 0},
      {"truncated toward zero", {-41, -100, -40, 100}, {-100, -40, 100, -41}, true, -40, -40},
  };
  for (const CutCase& c : cases) {
    CutPoint point = CrossPoint(c.partition, c.seg);
    EXPECT_EQ(point.cut, c.cut) << c.situation;
    // Rows without a cut carry 0, 0 only as filler, so their coordinates are not compared.
    if (c.cut) {
      EXPECT_EQ(point.x, c.x) << c.situation;
      EXPECT_EQ(point.y, c.y) << c.situation;
    }
  }
}

struct BoxCase {
  const char* situation;
  int sx, sy, ex, ey;
  int touches;
};

// The corner cases differ by one unit: (5, 15) to (15, 5) keeps x + y = 20 and meets (10, 10),
// while (5, 16) to (16, 5) keeps 21 and passes outside.
TEST(LineDefTouchesBox, EndsInsideOrEdgeCrossings) {
  // The box is (0,0)-(10,10), bounds included.
  const BoxCase cases[] = {
      {"inside", 2, 2, 8, 8, 1},
      {"start on a corner", 10, 10, 20, 20, 1},
      {"through a corner only", 5, 15, 15, 5, 1},
      {"along the bottom edge, passing through", -10, 0, 20, 0, 1},
      {"crossing, no end inside", -5, 5, 15, 5, 1},
      {"crossing bottom and top only, no end inside", 5, -5, 5, 15, 1},
      {"steep, crossing bottom and top only", 3, -20, 6, 30, 1},
      {"outside", 20, 0, 30, 10, 0},
      {"missing the corner by one", 5, 16, 16, 5, 0},
      {"below the box", -10, -1, 20, -1, 0},
  };
  for (const BoxCase& c : cases) {
    ClearLevel();
    AddWall(AddVertex(c.sx, c.sy), AddVertex(c.ex, c.ey));
    EXPECT_EQ(LineDefTouchesBox(0, 0, 0, 10, 10), c.touches) << c.situation;
  }
}

TEST(LineDefTouchesBox, BadReferencesTouchNothing) {
  ClearLevel();
  AddWall(AddVertex(2, 2), AddVertex(8, 8));
  EXPECT_EQ(LineDefTouchesBox(-1, 0, 0, 10, 10), 0);
  EXPECT_EQ(LineDefTouchesBox(1, 0, 0, 10, 10), 0);
  // Only vertices 0 and 1 exist, so 7 is past the end; the LineDef must then touch nothing,
  // although its start lies in the box.
  levelData.lineDefArray[0].endVertex = 7;
  EXPECT_EQ(LineDefTouchesBox(0, 0, 0, 10, 10), 0);
}

}  // namespace
