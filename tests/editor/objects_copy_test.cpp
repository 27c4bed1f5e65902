// DuplicateObjects: copies of Things and vertices, LineDefs on shared new vertices, Sectors
// with their LineDefs and SideDefs, and copies that would not fit.
#include <gtest/gtest.h>

#include <set>

#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/objects_fixtures.h"

namespace {

using DuplicateObjectsTest = ObjectsTest;

TEST_F(DuplicateObjectsTest, ThingsInPlaceVerticesOnTheGrid) {
  MakeThreeThings();
  MarkList things{2, 0};
  // The list is read for what to copy and rewritten with the copies. Thing 2 stands first in it,
  // so Thing 3 is its copy at x 200 and Thing 4 is the copy of Thing 0 at x -200.
  DuplicateObjects(OBJ_THINGS, things);
  EXPECT_EQ(things, (MarkList{3, 4})) << "each entry names its copy, head first";
  EXPECT_EQ(levelData.thingArray[3].x, 200);
  EXPECT_EQ(levelData.thingArray[4].x, -200);

  // Starting from an empty level makes the new vertex number 0 and its copy number 1.
  ClearLevel();
  AddVertex(13, -3);
  MarkList vertices{0};
  DuplicateObjects(OBJ_VERTEXES, vertices);
  EXPECT_EQ(vertices, MarkList{1});
  // Vertices go down to the multiple of 8 at or below, not to the nearest one: 13 gives 8 although
  // 16 is closer, and -3 gives -8 although 0 is closer.
  EXPECT_EQ(levelData.vertexArray[1].x, 8);
  EXPECT_EQ(levelData.vertexArray[1].y, -8);
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(DuplicateObjectsTest, LineDefsSharingAVertexGetThreeNewVertices) {
  MakeSquareRoom();  // LineDefs 0 (0->1) and 1 (1->2) share vertex 1
  MarkList lines{1, 0};
  DuplicateObjects(OBJ_LINEDEFS, lines);
  EXPECT_EQ(levelData.vertexCount(), 7) << "three new vertices, not four";
  // The copies follow the order of the list, so LineDef 4 is the copy of LineDef 1 and LineDef 5
  // that of LineDef 0. LineDef 1 starts at the shared vertex and LineDef 0 ends there, hence the
  // comparison of a's start with b's end.
  ASSERT_EQ(lines, (MarkList{4, 5}));
  const LineDef& a = levelData.lineDefArray[4];
  const LineDef& b = levelData.lineDefArray[5];
  EXPECT_EQ(a.startVertex, b.endVertex) << "the copies share their new vertex";
  for (const LineDef* copy : {&a, &b}) {
    // Numbers 0 to 3 are the original vertices; a copy hanging on one of them would drag the old
    // room along when moved.
    EXPECT_GE(copy->startVertex, 4);
    EXPECT_GE(copy->endVertex, 4);
    EXPECT_EQ(copy->firstSideDef, -1) << "copied LineDefs have no SideDefs";
  }
  EXPECT_EQ(std::get<0>(SegmentOf(4)), 0);
  EXPECT_EQ(std::get<1>(SegmentOf(4)), 128) << "the copy lies on the original (0,128)-(128,128)";
  EXPECT_EQ(std::get<2>(SegmentOf(4)), 128);
}

TEST_F(DuplicateObjectsTest, TwoAdjacentSectorsCopyTheirSharedWallOnce) {
  MakeTwoRooms();
  // Light 144 and tag 5 mark Sector 1, so the checks below can tell which copy came first.
  SetSector(levelData, 1, Sector{8, 96, "FLAT1", "FLAT2", 144, 9, 5});
  std::multiset<Segment> before = Segments();
  MarkList sectors{1, 0};
  DuplicateObjects(OBJ_SECTORS, sectors);
  EXPECT_EQ(sectors, (MarkList{2, 3}));
  // Every count except that of the Things, which is 0, doubles from 7 LineDefs, 8 SideDefs, 6
  // vertices and 2 Sectors. Copying the rooms one after the other would make the shared wall twice
  // and give 15 LineDefs.
  EXPECT_EQ(Counts(), (std::vector<int>{0, 14, 16, 12, 4}));
  EXPECT_EQ(levelData.sectorArray[2].lightLevel, 144) << "Sector 1's copy is listed first";
  EXPECT_EQ(levelData.sectorArray[2].tag, 5);
  // The copies: the same seven walls, facing the new Sectors 3 (west) and 2 (east).
  std::multiset<Segment> copies;
  for (int16_t i = 7; i < 14; ++i) copies.insert(SegmentOf(i));
  std::multiset<Segment> expected;
  // Each Segment is taken by value, because its Sector numbers are rewritten here to those of the
  // copies. A missing side, -1, matches neither case and stays.
  for (Segment s : before) {
    for (int* sector : {&std::get<4>(s), &std::get<5>(s)}) {
      if (*sector == 0) *sector = 3;
      else if (*sector == 1) *sector = 2;
    }
    expected.insert(s);
  }
  EXPECT_EQ(copies, expected);
  EXPECT_TRUE(ReferencesSound());
}

TEST_F(DuplicateObjectsTest, ARoomCopiedAloneStaysJoinedToItsUncopiedNeighbour) {
  MakeTwoRooms();
  MarkList sectors{1};
  DuplicateObjects(OBJ_SECTORS, sectors);
  ASSERT_EQ(sectors, MarkList{2});
  int facingWest = 0;
  for (int16_t i = 7; i < levelData.lineDefCount(); ++i) {
    const LineDef& copy = levelData.lineDefArray[i];
    // The test for a missing side comes first, since -1 must not be used as an index.
    if (copy.firstSideDef >= 0 && levelData.sideDefArray[copy.firstSideDef].sector == 0) ++facingWest;
  }
  EXPECT_EQ(levelData.lineDefCount(), 11) << "the east room's four LineDefs";
  EXPECT_EQ(facingWest, 1) << "the copied shared wall still faces the west room on its right";
}

TEST_F(DuplicateObjectsTest, CopiesThatWouldNotFitBeepAndChangeNothing) {
  MakeSquareRoom();
  levelData.vertexArray.resize(kMaxLevelRecords - 2);
  // LineDefs 0 and 2 are opposite walls of the square and share no vertex, so the batch needs all
  // four.
  MarkList lines{0, 2};  // four vertices to copy, room for two
  DuplicateObjects(OBJ_LINEDEFS, lines);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(levelData.lineDefCount(), 4);
  EXPECT_EQ(levelData.vertexCount(), kMaxLevelRecords - 2);
  MarkList none;
  // An empty list is no error and adds nothing.
  DuplicateObjects(OBJ_LINEDEFS, none);
  EXPECT_EQ(levelData.lineDefCount(), 4);
}

}  // namespace
