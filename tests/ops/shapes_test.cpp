// The shapes inserted at a point, the two-number dialog, and rotating and scaling by the values
// entered, driven by scripted keys on levels built in code.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/shapes.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"

namespace {

using ShapesTest = SectorOpsTest;
using Points = std::vector<std::pair<int, int>>;

// Calls the shape, dialog and rotation functions directly, with scripted keys as the user's
// answers, and compares the level with numbers worked out by hand. Script has to come before the
// call that reads its keys. VertexPoints and Links list records by number, so they also fix the
// order in which a shape makes them, while PointSet compares places alone. Where a call must be
// refused, LevelBytes is compared before and after it.
Points VertexPoints(int from = 0) {
  Points points;
  for (int n = from; n < levelData.vertexCount(); ++n) points.push_back({levelData.vertexArray[n].x, levelData.vertexArray[n].y});
  return points;
}

// A set forgets which vertex is where and merges equal places: four vertices at (64, 64) give one
// point.
std::set<std::pair<int, int>> PointSet() {
  Points points = VertexPoints();
  return {points.begin(), points.end()};
}

// The start and end vertex of every LineDef from `from` on.
Points Links(int from = 0) {
  Points links;
  for (int i = from; i < levelData.lineDefCount(); ++i) {
    links.push_back({levelData.lineDefArray[i].startVertex, levelData.lineDefArray[i].endVertex});
  }
  return links;
}

TEST_F(ShapesTest, ARectangleOutsideAnySectorIsANewRoom) {
  ClearLevel();
  Script("key 1\nkey Enter\nkey Enter");  // the rectangle, 256 by 128 as offered
  InsertPresetShape(-1, -1, 1000, 1000);
  EXPECT_EQ(VertexPoints(), (Points{{872, 936}, {1128, 936}, {1128, 1064}, {872, 1064}}));
  // The LineDefs run against the vertex order so that their right sides face inwards: 3 to 2 heads
  // east along the top edge, with the room to its south. A pillar's links run the other way round.
  EXPECT_EQ(Links(), (Points{{3, 2}, {2, 1}, {1, 0}, {0, 3}}));
  EXPECT_EQ(Counts(), (std::vector<int>{0, 4, 4, 4, 1}));
  for (int16_t i = 0; i < 4; ++i) {
    EXPECT_EQ(SidesOf(i), std::make_pair(0, -1));
    EXPECT_EQ(levelData.lineDefArray[i].flags, 1);
  }
  EXPECT_EQ(SectorsAround(1000, 1000), std::vector<int16_t>{0}) << "the walls face into the new room";
  EXPECT_TRUE(levelData.mapChanged);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(ShapesTest, ARectangleInsideASectorIsAPillarFacingOut) {
  ClearLevel();
  AddSector();
  AddRoom({{0, 0}, {0, 2048}, {2048, 2048}, {2048, 0}});
  FitLevelBounds();
  Script("key 1\ntext \"100\"\nkey Enter\ntext \"3\"\nkey Enter");  // 100 by 3: the height becomes 8
  InsertPresetShape(-1, -1, 1000, 1000);
  // The left edge is 1000 less half the width, snapped down to 944, and the right edge is 104
  // further on, so the width of 100 has grown to a multiple of 8. The lower edge is 1000 - 4 =
  // 996, snapped down to 992.
  EXPECT_EQ(VertexPoints(4), (Points{{944, 992}, {1048, 992}, {1048, 1000}, {944, 1000}}));
  EXPECT_EQ(Links(4), (Points{{4, 5}, {5, 6}, {6, 7}, {7, 4}}));
  EXPECT_EQ(levelData.sectorCount(), 1);
  for (int16_t i = 4; i < 8; ++i) EXPECT_EQ(SidesOf(i), std::make_pair(0, -1));
  // The insertion point (1000, 1000) is on the pillar's top edge, so the test uses y = 996,
  // halfway up.
  EXPECT_EQ(SectorsAround(1000, 996), std::vector<int16_t>{}) << "inside the pillar";
  EXPECT_EQ(SectorsAround(500, 500), std::vector<int16_t>{0});
}

TEST_F(ShapesTest, APolygonOfTooFewSidesAndTooSmallARadiusIsMadeLarger) {
  ClearLevel();
  // Two sides become three and the radius of 5 becomes 8, which puts the first vertex at 1000 + 8.
  Script("key 2\ntext \"2\"\nkey Enter\ntext \"5\"\nkey Enter");
  InsertPresetShape(-1, -1, 1000, 1000);
  // (1000 + 8, 1000), (1000 + trunc(8 cos 2.0933), 1000 + trunc(8 sin 2.0944)), ... snapped.
  EXPECT_EQ(VertexPoints(), (Points{{1008, 1000}, {992, 1000}, {992, 992}}));
  EXPECT_EQ(Links(), (Points{{1, 0}, {2, 1}, {0, 2}}));
  EXPECT_EQ(levelData.sectorCount(), 1);
  // At x = 997 the triangle reaches from y = 994.5 up to 1000, so this point is inside it although
  // the shape is so thin.
  EXPECT_EQ(SectorsAround(997, 997), std::vector<int16_t>{0});
}

// Truncating goes towards zero but snapping goes to the lower multiple of 8, so a ring need not be
// symmetric: with radius 128 it reaches 120 above its centre and 128 below.
TEST_F(ShapesTest, RingVerticesTruncateThenSnapDown) {
  ClearLevel();
  ASSERT_TRUE(PlaceRingVertices(0, 0, 4, 128));
  // 128 sin(1.5708) is just below 128: truncated to 127, snapped down to 120.
  EXPECT_EQ(VertexPoints(), (Points{{128, 0}, {0, 120}, {-128, 0}, {0, -128}}));
  ClearLevel();
  ASSERT_TRUE(PlaceRingVertices(-500, -500, 6, 100));
  // Negative places snap away from zero: -500 becomes -504, and -500 + trunc(86.6) = -414 becomes
  // -416.
  EXPECT_EQ(VertexPoints(), (Points{{-400, -504}, {-456, -416}, {-552, -416}, {-600, -504}, {-552, -592}, {-456, -592}}));
  EXPECT_EQ(levelData.lineDefCount(), 0) << "only the vertices";
}

TEST_F(ShapesTest, ShapesThatCannotBeMadeChangeNothing) {
  struct Case {
    const char* what;
    int x, y;
    std::string keys;
    int beeps;
  };
  // With radius 8 each coordinate can only snap to -8, 0 or 8, which leaves nine places for 32
  // vertices. The rectangle's east side would be at 32700 + 128 = 32828, more than an int16_t
  // holds.
  const std::vector<Case> cases = {
      {"a polygon whose vertices would coincide", 0, 0, "key 2\ntext \"32\"\nkey Enter\ntext \"8\"\nkey Enter\nkey Enter", 1},
      {"a rectangle past the east end of the map", 32700, 0, "key 1\nkey Enter\nkey Enter", 1},
      {"a polygon past the south end", 0, -32700, "key 2\nkey Enter\nkey Enter", 1},
      {"the menu left with Esc", 0, 0, "key Esc", 0},
      {"the dialog left with Esc", 0, 0, "key 1\nkey Esc", 0},
  };
  for (const Case& c : cases) {
    MakeSquareRoom();
    FitLevelBounds();
    // LevelBytes includes both flags; if they were already set, a refused shape that set them
    // would go unnoticed.
    levelData.levelChanged = levelData.mapChanged = false;
    const std::string before = LevelBytes();
    Script(c.keys);
    InsertPresetShape(-1, -1, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
    EXPECT_EQ(LevelBytes(), before) << c.what;
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
  }
}

TEST_F(ShapesTest, TheTwoNumberDialog) {
  struct Case {
    const char* what;
    std::string keys;
    bool accepted;
    int first, second, beeps;
  };
  // Enter in the first value moves on to the second, and Enter in the second accepts both; Tab
  // only switches. Typed text replaces the offered number, so "300" gives 300 and not 256300.
  const std::vector<Case> cases = {
      {"both values as offered", "key Enter\nkey Enter", true, 256, 128, 0},
      {"Tab to the second value", "text \"300\"\nkey Tab\ntext \"50\"\nkey Enter", true, 300, 50, 0},
      {"Right and Left switch", "key Right\ntext \"7\"\nkey Left\ntext \"9\"\nkey Right\nkey Enter", true, 9, 7, 0},
      {"Shift+Tab switches back", "key Enter\nkey Shift+Tab\ntext \"12\"\nkey Enter\nkey Enter", true, 12, 128, 0},
      {"Esc keeps the values given", "text \"99\"\nkey Esc", false, 256, 128, 0},
      {"a first value past its limit is not accepted", "text \"999\"\nkey Tab\nkey Enter\nkey Esc", false, 256, 128, 1},
      {"Up is no key of the dialog", "key Up\nkey Enter\nkey Enter", true, 256, 128, 1},
  };
  for (const Case& c : cases) {
    // Set afresh for each case because an accepted dialog writes its values back through the
    // pointers.
    int16_t first = 256, second = 128;
    Script(c.keys);
    // The limits are 500 for the first value and 2000 for the second, so a first value of 999 is
    // refused with a beep and Esc is still needed to leave.
    EXPECT_EQ(AskTwoNumbers(-1, -1, "Width", "Height", 500, 2000, &first, &second), c.accepted) << c.what;
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(second, c.second) << c.what;
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
  }
}

TEST_F(ShapesTest, TurningFourCornersByARightAngleGivesTheSameSquare) {
  ClearLevel();
  AddRoom({{0, 0}, {0, 128}, {128, 128}, {128, 0}});
  const std::set<std::pair<int, int>> before = PointSet();
  Script("text \"90\"\nkey Enter\nkey Enter");
  ASSERT_TRUE(RotateAndScaleByValues(OBJ_VERTEXES, MarkList{3, 2, 1, 0}));
  EXPECT_EQ(PointSet(), before);
  // The set of corners would also be equal if nothing had turned; this shows that vertex 0 has
  // really moved.
  EXPECT_NE(VertexPoints()[0], (std::pair<int, int>{0, 0})) << "the corners were exchanged";
}

TEST_F(ShapesTest, AScaleOfNothingPutsTheVerticesOnTheirCentre) {
  ClearLevel();
  AddRoom({{0, 0}, {0, 128}, {128, 128}, {128, 0}});
  Script("key Enter\ntext \"0\"\nkey Enter");
  ASSERT_TRUE(RotateAndScaleByValues(OBJ_VERTEXES, MarkList{3, 2, 1, 0}));
  EXPECT_EQ(PointSet(), (std::set<std::pair<int, int>>{{64, 64}}));
  EXPECT_EQ(levelData.vertexCount(), 4) << "no merging follows";
}

TEST_F(ShapesTest, AScaleThatWouldLeaveTheMapChangesNothing) {
  ClearLevel();
  AddRoom({{30000, 30000}, {30000, 32000}, {32000, 32000}, {32000, 30000}});
  FitLevelBounds();
  const std::string before = LevelBytes();
  // The far corners are 1000 from the centre and would go to 31000 + 3000 = 34000, past 32767. The
  // near ones would fit at 28000, but they must stay where they are too.
  Script("key Enter\ntext \"300\"\nkey Enter");  // 300 per cent about (31000, 31000)
  RotateAndScaleByValues(OBJ_VERTEXES, MarkList{3, 2, 1, 0});
  EXPECT_EQ(LevelBytes(), before);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(ShapesTest, TurningNeedsTwoThingsOrVerticesButOneLineDefOrSector) {
  MakeRoomWithThing();
  const std::string before = LevelBytes();
  for (int16_t mode : {OBJ_THINGS, OBJ_VERTEXES}) {
    Script("key Enter");  // the notice
    EXPECT_FALSE(RotateAndScaleByValues(mode, MarkList{0}));
    EXPECT_EQ(Beeps(), 1);
  }
  // Compared here because the LineDef turned next does change the level.
  EXPECT_EQ(LevelBytes(), before);
  Script("text \"90\"\nkey Enter\nkey Enter");
  EXPECT_TRUE(RotateAndScaleByValues(OBJ_LINEDEFS, MarkList{0}));
  Script("key Esc");
  // False without a beep means that the one Sector was enough to open the dialog and that Esc then
  // left it.
  EXPECT_FALSE(RotateAndScaleByValues(OBJ_SECTORS, MarkList{0}));
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
