// Cutting a Sector along a new LineDef between two vertices or two LineDefs' midpoints: the
// results against the rooms drawn, and every refusal leaving the level as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/level.h"
#include "level/store.h"
#include "ops/sectorops.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"

namespace {

TEST_F(SectorOpsTest, CuttingASquareBetweenOppositeCornersMakesTwoTriangles) {
  MakeSquareRoom();  // walls 0..3: west, top, east, bottom, facing in
  ClearChangeFlags(levelData);
  ASSERT_TRUE(CutSectorAlongPath(0, 2));
  EXPECT_EQ(Counts(), (std::vector<int>{0, 5, 6, 4, 2}));
  const LineDef& cut = levelData.lineDefArray[4];
  EXPECT_EQ(cut.startVertex, 0);
  EXPECT_EQ(cut.endVertex, 2);
  EXPECT_EQ(cut.flags, 4);
  EXPECT_EQ(cut.type, 0);
  EXPECT_EQ(SidesOf(4), std::make_pair(0, 1)) << "first side towards the old Sector";
  for (int16_t side : {cut.firstSideDef, cut.secondSideDef}) {
    EXPECT_EQ(Name(levelData.sideDefArray[side].upperTexture), "-");
    EXPECT_EQ(Name(levelData.sideDefArray[side].normalTexture), "-");
    EXPECT_EQ(Name(levelData.sideDefArray[side].lowerTexture), "-");
  }
  // The walk from (0,0) went up the west wall and along the top: that half is the new Sector.
  EXPECT_EQ(SectorsAround(32, 96), std::vector<int16_t>{1});
  EXPECT_EQ(SectorsAround(96, 32), std::vector<int16_t>{0});
  EXPECT_TRUE(ReferencesSound());
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(SectorOpsTest, WhatLiesInsideThePartCutOffMovesWithIt) {
  ClearLevel();
  AddSector();
  AddRoom({{0, 0}, {0, 256}, {256, 256}, {256, 0}});
  // Two pillars facing out into the room: one in the north-west half, one in the south-east.
  AddRoom({{32, 160}, {64, 160}, {64, 192}, {32, 192}});   // LineDefs 4..7
  AddRoom({{160, 32}, {192, 32}, {192, 64}, {160, 64}});   // LineDefs 8..11
  ASSERT_TRUE(CutSectorAlongPath(0, 2));
  for (int16_t i = 4; i < 8; ++i) EXPECT_EQ(SidesOf(i).first, 1) << "north-west pillar, LineDef " << i;
  for (int16_t i = 8; i < 12; ++i) EXPECT_EQ(SidesOf(i).first, 0) << "south-east pillar, LineDef " << i;
  EXPECT_EQ(SectorsAround(16, 128), std::vector<int16_t>{1});
  EXPECT_EQ(SectorsAround(128, 16), std::vector<int16_t>{0});
}

TEST_F(SectorOpsTest, TheSideMovedIsTheOneTheWalkUsed) {
  // The west wall runs down (b -> a) with the room on both of its sides: the walk from a
  // takes it by its second side, and that side, not its first, must go to the new Sector.
  ClearLevel();
  AddSector();
  const int16_t a = AddVertex(0, 0), b = AddVertex(0, 128), c = AddVertex(128, 128), d = AddVertex(128, 0);
  AddWall(b, c);
  AddWall(c, d);
  AddWall(d, a);
  AddTwoSidedLine(b, a, 0, 0);
  ASSERT_TRUE(CutSectorAlongPath(a, c));
  EXPECT_EQ(SidesOf(3), std::make_pair(0, 1));
  EXPECT_EQ(SidesOf(0).first, 1);
  EXPECT_EQ(SidesOf(1).first, 0);
  EXPECT_EQ(SidesOf(2).first, 0);
}

TEST_F(SectorOpsTest, CuttingBetweenLineDefsSplitsBothAtTheirMiddles) {
  MakeSquareRoom();
  ASSERT_TRUE(CutSectorBetweenLineDefs(0, 2));  // west wall (selected last), east wall
  EXPECT_EQ(Counts(), (std::vector<int>{0, 7, 8, 6, 2}));
  // The east wall's middle is vertex V - 2, the west wall's V - 1; the cut runs from V - 1.
  EXPECT_EQ(levelData.vertexArray[4].x, 128);
  EXPECT_EQ(levelData.vertexArray[4].y, 64);
  EXPECT_EQ(levelData.vertexArray[5].x, 0);
  EXPECT_EQ(levelData.vertexArray[5].y, 64);
  EXPECT_EQ(SegmentOf(6), Segment(0, 64, 128, 64, 0, 1, "-", "-"));
  EXPECT_EQ(SectorsAround(64, 96), std::vector<int16_t>{1});
  EXPECT_EQ(SectorsAround(64, 32), std::vector<int16_t>{0});
  EXPECT_TRUE(ReferencesSound());
  EXPECT_TRUE(levelData.mapChanged);
}

// A level, two vertices (or LineDefs) and the keys that answer the notice.
struct Refused {
  const char* what;
  void (*make)();
  int16_t first, second;
};

void TwoRoomsApart() {
  MakeSquareRoom();
  AddSector();
  AddRoom({{256, 0}, {256, 128}, {384, 128}, {384, 0}}, 1);  // vertices 4..7, LineDefs 4..7
}
void SquareWithVertexOnCorner() {
  MakeSquareRoom();
  AddVertex(0, 0);  // 4: not merged with vertex 0
}
void SquareWithLooseVertex() {
  MakeSquareRoom();
  AddVertex(32, 32);  // 4: on no LineDef
}
void RoomAndNarrowRoom() {
  MakeTwoRooms();
  levelData.vertexArray[4].x = 160;  // the east room becomes 32 wide
  levelData.vertexArray[5].x = 160;
}
void TinyRoom() {
  // The middles of its west and top walls, (0,3) and (3,6), both snap to (0,0).
  ClearLevel();
  AddSector();
  AddRoom({{0, 0}, {0, 6}, {6, 6}, {6, 0}});
}
void SquareWithStub() {
  // The stub (0,128)->(32,96) has the room on both sides and is the lowest LineDef at both of
  // its ends, so a walk that only stops at P or Q would go back and forth along it for ever.
  ClearLevel();
  AddSector();
  const int16_t a = AddVertex(0, 0), b = AddVertex(0, 128), c = AddVertex(128, 128), d = AddVertex(128, 0);
  const int16_t e = AddVertex(32, 96);
  AddTwoSidedLine(b, e, 0, 0);
  AddWall(a, b);
  AddWall(b, c);
  AddWall(c, d);
  AddWall(d, a);
}

TEST_F(SectorOpsTest, RefusedCutsChangeNothing) {
  const std::vector<Refused> cases = {
      {"the same vertex twice", MakeSquareRoom, 0, 0},
      {"two vertices at one place", SquareWithVertexOnCorner, 0, 4},
      {"no Sector around the middle", TwoRoomsApart, 0, 6},
      {"the walk comes back to P", RoomAndNarrowRoom, 0, 4},
      {"nothing starts at P", SquareWithLooseVertex, 4, 2},
      {"a LineDef walked twice", SquareWithStub, 0, 2},
      {"a concave Sector's cut crossing a wall", MakeNotchedRoom, 1, 4},
  };
  for (const Refused& c : cases) {
    c.make();
    FitLevelBounds();
    levelData.levelChanged = levelData.mapChanged = false;
    const std::string before = LevelBytes();
    Script("key Enter");  // the notice
    EXPECT_FALSE(CutSectorAlongPath(c.first, c.second)) << c.what;
    EXPECT_EQ(LevelBytes(), before) << c.what;
    EXPECT_EQ(Beeps(), 1) << c.what;
  }
}

TEST_F(SectorOpsTest, RefusedCutsBetweenLineDefsLeaveThemWhole) {
  const std::vector<Refused> cases = {
      {"no Sector in common", TwoRoomsApart, 0, 4},
      {"one LineDef twice", MakeSquareRoom, 1, 1},
      {"two middles snapped to one point", TinyRoom, 0, 1},
      // The middles (0,128) and (160,160): the line between them crosses the notch's wall.
      {"the cut would cross a wall", MakeNotchedRoom, 0, 4},
  };
  for (const Refused& c : cases) {
    c.make();
    FitLevelBounds();
    levelData.levelChanged = levelData.mapChanged = false;
    const std::string before = LevelBytes();
    Script("key Enter");
    EXPECT_FALSE(CutSectorBetweenLineDefs(c.first, c.second)) << c.what;
    EXPECT_EQ(LevelBytes(), before) << c.what;
    EXPECT_EQ(Beeps(), 1) << c.what;
  }
}

// After a save that copied derived entries no longer fitting the map, the level is unchanged
// but its map still changed; a refused cut, which split the two LineDefs before it found the
// wall in its way, puts exactly that back.
TEST_F(SectorOpsTest, RefusedCutKeepsAMapChangedOnlySave) {
  MakeNotchedRoom();
  FitLevelBounds();
  SetChangeFlags(levelData, false, true);
  const std::string before = LevelBytes();
  Script("key Enter");
  EXPECT_FALSE(CutSectorBetweenLineDefs(0, 4));
  EXPECT_EQ(LevelBytes(), before);
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(SectorOpsTest, NumbersPointingNowhereOnlyBeep) {
  MakeSquareRoom();
  const std::string before = LevelBytes();
  Script("");
  EXPECT_FALSE(CutSectorAlongPath(0, 9));
  EXPECT_FALSE(CutSectorAlongPath(-1, 2));
  EXPECT_FALSE(CutSectorBetweenLineDefs(0, 4));
  EXPECT_EQ(LevelBytes(), before);
  EXPECT_EQ(Beeps(), 3);
}

}  // namespace
