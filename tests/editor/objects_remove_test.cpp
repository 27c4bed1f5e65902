// RemoveObjects: what goes with each kind, shared SideDefs kept while used, renumbering
// checked through the geometry that stays, the list, and the change flags.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/support/peers.h"

namespace {

using RemoveObjectsTest = ObjectsTest;

// Vertices 0..5 on a row 64 apart; LineDefs 0..1..2..3 and 5..4, the last two-sided so that
// LineDefs 2 and 3 both end at vertex 3 and have four SideDefs between them.
void MakeRowEndingTwiceAtVertex3() {
  // The walls come to 1 + 1 + 2 + 2 + 1 = 7 SideDefs on 6 vertices. LineDef 4 (5 to 4) touches
  // neither vertex 3 nor the deleted lines, so it shows whether the numbers after a gap are moved
  // down.
  ClearLevel();
  AddSector();
  AddSector();
  for (int x = 0; x < 6; ++x) AddVertex(x * 64, 0);
  AddWall(0, 1);
  AddWall(1, 2);
  AddTwoSidedLine(2, 3, 0, 1);
  AddTwoSidedLine(4, 3, 1, 0);
  AddWall(5, 4, 1);
}

// SideDefs that no LineDef uses.
int UnusedSideDefs() {
  // One flag per SideDef, so a SideDef shared by several LineDefs counts as used once.
  // ValidSideDef keeps the -1 of a missing side from being taken as an index.
  std::vector<bool> used(levelData.sideDefCount(), false);
  for (const LineDef& line : levelData.lineDefArray) {
    for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
      if (ValidSideDef(side)) used[side] = true;
    }
  }
  int unused = 0;
  for (bool u : used) unused += u ? 0 : 1;
  return unused;
}

// Vertex 3 ends LineDefs 2 and 3, so 5 - 2 = 3 LineDefs, 7 - 4 = 3 SideDefs and 5 vertices are
// left, with both Sectors. Counts lists Things, LineDefs, SideDefs, vertices and Sectors in that
// order.
TEST_F(RemoveObjectsTest, AVertexTakesItsLineDefsAndTheirSideDefs) {
  MakeRowEndingTwiceAtVertex3();
  // Taken before the removal, while 2 and 3 still number the doomed LineDefs. Erasing through find
  // drops a single entry; erasing by value would drop every LineDef that joins the same points.
  std::multiset<Segment> expected = Segments();
  expected.erase(expected.find(SegmentOf(2)));
  expected.erase(expected.find(SegmentOf(3)));
  RemoveObject(OBJ_VERTEXES, 3);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 3, 3, 5, 2}));
  EXPECT_EQ(Segments(), expected) << "the LineDefs beyond vertex 3 still join the same points";
  // Old LineDef 4 is number 2 now, and its vertices 5 and 4 both lay above the deleted 3.
  EXPECT_EQ(levelData.lineDefArray[2].startVertex, 4) << "5 -> 4 renumbered";
  EXPECT_EQ(levelData.lineDefArray[2].endVertex, 3);
  EXPECT_TRUE(ReferencesSound());
  EXPECT_TRUE(levelData.mapChanged);
}

// Whether a SideDef goes depends on the LineDefs that remain, not on the deleted one alone. The
// texture name marks SideDef 0, so that the test can recognise it whatever its number becomes.
TEST_F(RemoveObjectsTest, ASharedSideDefStaysWhileAnotherLineDefUsesIt) {
  MakeSquareRoom();
  // LineDefs 0 and 1 share SideDef 0 (a lump-saving trick of some levels).
  LineDef second = levelData.lineDefArray[1];
  second.firstSideDef = 0;
  SetLineDef(levelData, 1, second);
  SideDef shared = levelData.sideDefArray[0];
  memcpy(shared.normalTexture, "SHARED\0", 8);
  SetSideDef(levelData, 0, shared);
  RemoveObject(OBJ_LINEDEFS, 0);
  ASSERT_EQ(levelData.lineDefCount(), 3);
  // Old LineDef 1 has moved down to 0, so its side is looked up afresh.
  int16_t side = levelData.lineDefArray[0].firstSideDef;
  ASSERT_TRUE(ValidSideDef(side)) << "the shared SideDef must stay";
  EXPECT_EQ(Name(levelData.sideDefArray[side].normalTexture), "SHARED");
  EXPECT_EQ(levelData.sideDefCount(), 4) << "SideDef 1 (now unused) was never LineDef 0's";
  EXPECT_TRUE(ReferencesSound());
  // Its last user gone, the shared SideDef goes too.
  RemoveObject(OBJ_LINEDEFS, 0);
  // Four SideDefs less the shared one. Old SideDef 1, which no LineDef has used since the setup,
  // is still among the three: a removal takes only the SideDefs of the LineDef it deletes.
  EXPECT_EQ(levelData.sideDefCount(), 3);
  EXPECT_TRUE(ReferencesSound());
}

// Deleting number 2 once per side would also take old SideDef 3, which has moved down to 2 by
// then, and leave two SideDefs instead of three.
TEST_F(RemoveObjectsTest, ALineDefUsingOneSideDefTwiceRemovesItOnce) {
  MakeSquareRoom();
  LineDef both = levelData.lineDefArray[2];
  both.secondSideDef = both.firstSideDef;  // SideDef 2 on both sides
  SetLineDef(levelData, 2, both);
  RemoveObject(OBJ_LINEDEFS, 2);
  EXPECT_EQ(levelData.sideDefCount(), 3) << "only SideDef 2 goes";
  EXPECT_EQ(levelData.lineDefArray[2].firstSideDef, 2) << "SideDef 3 moved down to 2";
  EXPECT_TRUE(ReferencesSound());
}

// A Sector takes its four SideDefs along but no LineDef or vertex: 8 - 4 = 4 SideDefs, and still 7
// LineDefs on 6 vertices.
TEST_F(RemoveObjectsTest, ASectorLeavesItsLineDefsWithThatSideMissing) {
  MakeTwoRooms();
  RemoveObject(OBJ_SECTORS, 0);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 7, 4, 6, 1}));
  // The two counts overlap nowhere and add up to 4 + 3 = 7, so every LineDef is accounted for.
  int oneSided = 0, missingRight = 0;
  for (const LineDef& line : levelData.lineDefArray) {
    if (line.firstSideDef == -1) ++missingRight;
    if (line.firstSideDef >= 0 && line.secondSideDef == -1) ++oneSided;
  }
  EXPECT_EQ(missingRight, 4) << "the west room's three walls and the shared wall lost their west side";
  EXPECT_EQ(oneSided, 3) << "the east room's walls";
  // Number 3 still holds here because no LineDef was deleted.
  const LineDef& shared = levelData.lineDefArray[3];
  EXPECT_EQ(shared.firstSideDef, -1) << "the west side of the shared wall went";
  ASSERT_TRUE(ValidSideDef(shared.secondSideDef));
  EXPECT_EQ(levelData.sideDefArray[shared.secondSideDef].sector, 0) << "the east room is Sector 0 now";
  EXPECT_TRUE(levelData.mapChanged);
}

// Things 5 and 6 have types 12 and 13. Were 5 deleted first and the mark 6 then used as it stands,
// it would name old Thing 7 and type 14 would be lost. Both orders of marking must therefore end
// alike, with types 11 and 14 at 4 and 5.
TEST_F(RemoveObjectsTest, TwoMarkedObjectsInEitherOrder) {
  for (bool fiveFirst : {true, false}) {
    MakeThreeThings();
    for (int type = 10; type < 15; ++type) AddThing(type * 10, 0, type);  // Things 3..7
    MarkList marks;
    SelectObject(marks, fiveFirst ? 5 : 6);
    SelectObject(marks, fiveFirst ? 6 : 5);
    RemoveObjects(OBJ_THINGS, marks);
    EXPECT_TRUE(marks.empty());
    ASSERT_EQ(levelData.thingCount(), 6);
    EXPECT_EQ(levelData.thingArray[4].type, 11);
    EXPECT_EQ(levelData.thingArray[5].type, 14) << "Thing 7 moved down by two";
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_FALSE(levelData.mapChanged) << "Things are no part of the map's shape";
  }
}

TEST_F(RemoveObjectsTest, NumbersPastTheCountArePassedOver) {
  MakeSquareRoom();
  // The room has LineDefs 0 to 3, so 4 is the first number past the end and only 1 names an
  // object. It goes with its SideDef, while the four vertices stay.
  MarkList marks{400, -3, 1, 4};
  RemoveObjects(OBJ_LINEDEFS, marks);
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(Counts(), (std::vector<int>{0, 3, 3, 4, 1}));
  MarkList stale{50};
  // The removal above has set the flags, so they are cleared to show that a list of nothing but
  // stale numbers leaves them alone.
  ClearChangeFlags(levelData);
  RemoveObjects(OBJ_VERTEXES, stale);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 3, 3, 4, 1}));
  EXPECT_FALSE(levelData.levelChanged) << "nothing was deleted";
}

TEST_F(RemoveObjectsTest, EveryKindButThingsMarksTheMapChanged) {
  struct Case {
    int16_t type;
    bool mapChanged;
  };
  for (Case c : {Case{OBJ_THINGS, false}, Case{OBJ_LINEDEFS, true}, Case{OBJ_SIDEDEFS, true},
                 Case{OBJ_VERTEXES, true}, Case{OBJ_SECTORS, true}}) {
    // Each kind gets a fresh room, since the removal before it may have taken other objects along.
    // The flags are cleared after building so that only RemoveObject can set them.
    MakeRoomWithThing();
    ClearChangeFlags(levelData);
    RemoveObject(c.type, 0);
    EXPECT_TRUE(levelData.levelChanged) << c.type;
    EXPECT_EQ(levelData.mapChanged, c.mapChanged) << c.type;
  }
}

// A kind that cannot be removed leaves the marks in place, unlike a list of stale numbers, which
// is emptied.
TEST_F(RemoveObjectsTest, AnotherKindBeepsAndKeepsTheList) {
  MakeSquareRoom();
  MarkList marks{0, 1};
  RemoveObjects(OBJ_NODES, marks);
  EXPECT_EQ(marks.size(), 2u);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(levelData.lineDefCount(), 4);
}

// Against Freedoom's MAP01: deleting every third LineDef leaves exactly the other LineDefs'
// geometry and sides, whatever their new numbers, with every reference still sound.
TEST_F(RemoveObjectsTest, FreedoomLevelKeepsTheOtherLineDefs) {
  std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  ASSERT_TRUE(ReferencesSound());
  // The same check at the end proves something only if the level starts without unused SideDefs.
  ASSERT_EQ(UnusedSideDefs(), 0);
  // A multiset, because several LineDefs may join the same two points and each must be counted.
  std::multiset<Segment> expected;
  MarkList marks;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    if (i % 3 == 0) {
      SelectObject(marks, i);
    } else {
      expected.insert(SegmentOf(i));
    }
  }
  RemoveObjects(OBJ_LINEDEFS, marks);
  EXPECT_EQ(Segments(), expected);
  EXPECT_TRUE(ReferencesSound());
  EXPECT_EQ(UnusedSideDefs(), 0) << "the deleted LineDefs' SideDefs went with them";
}

}  // namespace
