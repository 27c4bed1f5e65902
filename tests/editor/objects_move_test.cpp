// MoveSelectionTo and TurnAndScaleObjects: grid steps from the reference point, moves through
// the vertices of LineDefs and Sectors, Sectors without LineDefs, and the 16-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/objects_fixtures.h"

namespace {

using MoveTest = ObjectsTest;

TEST_F(MoveTest, GridStepsFromTheReferencePoint) {
  MakeThreeThings();
  MarkList things{1};
  // With an empty list the call moves nothing and only sets the reference point from which the
  // next call measures its step.
  EXPECT_TRUE(MoveSelectionTo(OBJ_THINGS, {}, 0, 0, 64));
  EXPECT_TRUE(MoveSelectionTo(OBJ_THINGS, things, 31, 40, 64)) << "(31, 40) snaps to (0, 64)";
  EXPECT_EQ(levelData.thingArray[1].x, 0);
  EXPECT_EQ(levelData.thingArray[1].y, 64);
  // (20, 70) also snaps to (0, 64), which is the reference point by now, so the step is zero.
  EXPECT_FALSE(MoveSelectionTo(OBJ_THINGS, things, 20, 70, 64)) << "the same grid point again";
  EXPECT_EQ(levelData.thingArray[1].y, 64);
  EXPECT_TRUE(levelData.levelChanged);
  // Moving Things sets levelChanged alone; moving vertices, as in the next test, sets mapChanged
  // as well.
  EXPECT_FALSE(levelData.mapChanged);
  EXPECT_EQ(objectsState.refY, 64);
}

TEST_F(MoveTest, LineDefsMoveEachOfTheirVerticesOnce) {
  MakeSquareRoom();
  MarkList lines{0, 1};  // (0,0)-(0,128)-(128,128), vertex 1 shared
  // A grid of 0 means no snapping, so the step below is exactly (16, -8).
  MoveSelectionTo(OBJ_LINEDEFS, {}, 0, 0, 0);
  EXPECT_TRUE(MoveSelectionTo(OBJ_LINEDEFS, lines, 16, -8, 0));
  // Vertex 1 goes from (0, 128) to (16, 120). Moved once for each of its two LineDefs it would end
  // at (32, 112).
  EXPECT_EQ(levelData.vertexArray[1].x, 16);
  EXPECT_EQ(levelData.vertexArray[1].y, 120);
  EXPECT_EQ(levelData.vertexArray[3].x, 128) << "vertex 3 belongs to neither";
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(MoveTest, SectorsMoveTheirBorderAndSectorsWithoutLineDefsDoNotMove) {
  MakeTwoRooms();
  AddSector();  // Sector 2: no LineDef faces it
  MarkList east{1}, lonely{2};
  MoveSelectionTo(OBJ_SECTORS, {}, 0, 0, 8);
  EXPECT_TRUE(MoveSelectionTo(OBJ_SECTORS, east, 64, 0, 8));
  EXPECT_EQ(levelData.vertexArray[0].x, 0) << "the west room's own corner stays";
  EXPECT_EQ(levelData.vertexArray[2].x, 192) << "the shared wall moves with the east room";
  // The move of the east room has set the flags; they are cleared so that the check below speaks
  // of the Sector without LineDefs alone.
  ClearChangeFlags(levelData);
  EXPECT_FALSE(MoveSelectionTo(OBJ_SECTORS, lonely, 128, 128, 8)) << "nothing to move";
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_EQ(objectsState.refX, 64) << "the reference point stays: no endless moves";
  EXPECT_FALSE(MoveSelectionTo(OBJ_SECTORS, lonely, 256, 128, 8));
}

TEST_F(MoveTest, AMoveOutOfTheMapIsRefusedWhole) {
  ClearLevel();
  AddVertex(32000, 0);
  AddVertex(32760, 0);
  MarkList both{0, 1};
  MoveSelectionTo(OBJ_VERTEXES, {}, 0, 0, 0);
  // 32760 + 16 is 32776, above the 16-bit limit of 32767. Vertex 0 would still fit, but moving it
  // alone would bend the shape, so both stay.
  EXPECT_FALSE(MoveSelectionTo(OBJ_VERTEXES, both, 16, 0, 0));
  EXPECT_EQ(Beeps(), 1);
  EXPECT_FALSE(MoveSelectionTo(OBJ_VERTEXES, both, 16, 0, 0));
  EXPECT_EQ(Beeps(), 1) << "a drag held at the refused point beeps once, not every cycle";
  EXPECT_FALSE(MoveSelectionTo(OBJ_VERTEXES, both, 24, 0, 0));
  EXPECT_EQ(Beeps(), 2) << "a new refused point beeps again";
  EXPECT_EQ(levelData.vertexArray[0].x, 32000) << "nothing moved";
  EXPECT_EQ(levelData.vertexArray[1].x, 32760);
  // The refused calls have left the reference point at 0, so this is a step of 7 and ends exactly
  // on the limit. Had it followed to 24, the step would be -17.
  EXPECT_TRUE(MoveSelectionTo(OBJ_VERTEXES, both, 7, 0, 0));
  EXPECT_EQ(levelData.vertexArray[1].x, 32767);
}

TEST_F(MoveTest, ASquareTurnedBy45DegreesLandsOnTheGrid) {
  MakeFourCorners();  // (0,0) (0,128) (128,128) (128,0), centre (64, 64)
  MarkList corners{0, 1, 2, 3};
  // The factor turns degrees into radians, and a positive angle turns counter-clockwise.
  TurnAndScaleObjects(OBJ_VERTEXES, corners, 45 * 0.0174533, 1.0);
  const double half = 64 * std::sqrt(2.0);
  // Each corner lies 64 * sqrt(2), about 90.5, from the centre. Corner 0 at the lower left
  // therefore swings to straight below it, at about (64, -26.5).
  const double expected[4][2] = {{64, 64 - half}, {64 - half, 64}, {64, 64 + half}, {64 + half, 64}};
  for (int v = 0; v < 4; ++v) {
    const Vertex& p = levelData.vertexArray[v];
    EXPECT_EQ(p.x % 8, 0) << v;
    EXPECT_EQ(p.y % 8, 0) << v;
    // Snapping to the nearest multiple of 8 shifts a coordinate by up to 4, and rounding by up to
    // 0.5 more. For -26.5 this accepts -24, which is 2.5 off, but not -32, which is 5.5 off.
    EXPECT_LE(std::fabs(p.x - expected[v][0]), 4.5) << v;
    EXPECT_LE(std::fabs(p.y - expected[v][1]), 4.5) << v;
  }
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(MoveTest, ThingsScaledAboutTheirCentreStayOffTheGrid) {
  MakeThreeThings();  // x = -200, 0, 200
  AddThing(3, 10);
  MarkList things{0, 1, 2};
  // The centre comes from the listed Things only and is at x 0; Thing 3 has no part in it.
  TurnAndScaleObjects(OBJ_THINGS, things, 0.0, 0.5);
  // Results are rounded by adding 0.5 and truncating toward zero: -100 becomes -99.
  EXPECT_EQ(levelData.thingArray[0].x, -99);
  EXPECT_EQ(levelData.thingArray[2].x, 100);
  EXPECT_EQ(levelData.thingArray[3].x, 3) << "not listed";
  TurnAndScaleObjects(OBJ_THINGS, things, std::numbers::pi / 2, 1.0);
  EXPECT_EQ(levelData.thingArray[0].x, 0);
  // The rounding applies again to the result of the first call: -99 + 0.5 is -98.5, cut to -98,
  // while 100.5 is cut to 100.
  EXPECT_EQ(levelData.thingArray[0].y, -98) << "a quarter turn to the left";
  EXPECT_EQ(levelData.thingArray[2].x, 0);
  EXPECT_EQ(levelData.thingArray[2].y, 100);
  EXPECT_FALSE(levelData.mapChanged);
}

TEST_F(MoveTest, NothingToTurnForEmptyGroupsAndSectorsWithoutLineDefs) {
  MakeSquareRoom();
  AddSector();
  std::multiset<Segment> before = Segments();
  ClearChangeFlags(levelData);
  // Neither a Sector without LineDefs nor an empty list gives any point to take a centre from.
  // Such calls end silently, unlike a refusal, which beeps.
  TurnAndScaleObjects(OBJ_SECTORS, MarkList{1}, 1.0, 2.0);
  TurnAndScaleObjects(OBJ_VERTEXES, MarkList{}, 1.0, 2.0);
  TurnAndScaleObjects(OBJ_THINGS, MarkList{5}, 1.0, 2.0);
  EXPECT_EQ(Segments(), before);
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(MoveTest, ATurnOrScaleOutOfTheMapIsRefusedWhole) {
  MakeSquareRoom();
  std::multiset<Segment> before = Segments();
  // The corners lie 64 from the centre, so a factor of 600 puts them 38400 away, beyond 16 bits.
  // NaN needs its own case because every ordered comparison with it is false, so a test for "too
  // large" alone would let it through.
  for (double factor : {600.0, std::nan(""), HUGE_VAL}) {
    // One beep is expected on each pass, so the count has to start afresh here.
    Script("");
    TurnAndScaleObjects(OBJ_LINEDEFS, MarkList{0, 1, 2, 3}, 0.0, factor);
    EXPECT_EQ(Beeps(), 1) << factor;
    EXPECT_EQ(Segments(), before) << factor;
  }
}

}  // namespace
