// Level pieces on small levels built in code: what a copy takes along, pastes judged by the
// tests' own geometry (what lies beside every side) and the closure check, vertices merged
// where a paste lands, cuts that leave no loose objects, and refused pastes that leave the
// level byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/objects.h"
#include "ops/piece.h"
#include "ops/vertexmerge.h"
#include "tests/builder/levels.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"

namespace {

using PieceTest = DrawTest;

// Pastes the piece moved by (dx, dy) and merges its vertices as the editor does.
void PasteAndMerge(const LevelPiece& piece, int dx, int dy) {
  PastedObjects made;
  std::string why;
  ASSERT_TRUE(PastePiece(piece, dx, dy, made, why)) << why;
  MarkList vertices;
  for (int16_t v = made.firstVertex; v < levelData.vertexCount(); ++v) vertices.push_front(v);
  ResolveMovedVertices(vertices);
}

// The level is sound: references in range, every side facing what lies beside it, every
// Sector closed.
void ExpectSound(const char* situation) {
  EXPECT_TRUE(ReferencesSound()) << situation;
  EXPECT_EQ(SidesAstray(), std::set<std::string>{}) << situation;
  EXPECT_EQ(ClosureReports(), std::set<std::string>{}) << situation;
}

int OneSided() {
  int count = 0;
  for (const LineDef& line : levelData.lineDefArray) count += line.secondSideDef < 0;
  return count;
}

TEST_F(PieceTest, OneOfTwoRoomsComesAwayClosed) {
  // Either room: the shared wall faces the other room on one side, which stays behind; the
  // east room's side of it is the wall's second side, so the copy turns the wall round.
  for (int16_t room : {0, 1}) {
    MakeTwoRooms();
    const LevelPiece piece = CopyPiece(OBJ_SECTORS, {room}, "doom2");
    EXPECT_EQ(piece.records.sectorCount(), 1) << room;
    EXPECT_EQ(piece.records.lineDefCount(), 4) << room;
    EXPECT_EQ(piece.records.sideDefCount(), 4) << room;
    EXPECT_EQ(piece.records.vertexCount(), 4) << room;
    EXPECT_EQ(piece.anchorX, room == 0 ? 64 : 192);
    EXPECT_EQ(piece.anchorY, 64);
    // The fixture's walls have no flags; the shared wall became impassable.
    int impassable = 0;
    for (const LineDef& line : piece.records.lineDefArray) {
      EXPECT_EQ(line.secondSideDef, -1) << room;
      EXPECT_EQ(line.flags & 4, 0) << "one-sided";
      impassable += line.flags & 1;
      EXPECT_NE(Name(piece.records.sideDefArray[line.firstSideDef].normalTexture), "-");
    }
    EXPECT_EQ(impassable, 1);
    ClearLevel();
    PasteAndMerge(piece, 1000, -500);
    EXPECT_EQ(Counts(), (std::vector<int>{0, 4, 4, 4, 1}));
    ExpectSound(room == 0 ? "west room" : "east room");
  }
}

TEST_F(PieceTest, BothRoomsKeepTheirSharedWall) {
  MakeTwoRooms();
  const LevelPiece piece = CopyPiece(OBJ_SECTORS, {1, 0}, "doom2");
  EXPECT_EQ(piece.records.lineDefCount(), 7);
  PasteAndMerge(piece, 0, 512);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 14, 16, 12, 4}));
  ExpectSound("two rooms pasted above the two rooms");
}

TEST_F(PieceTest, APasteBesideARoomJoinsIt) {
  // The square room pasted 128 units east: its west wall lands on the room's east wall, the
  // two corners on the room's, and the walls become one two-sided LineDef.
  MakeSquareRoom();
  const LevelPiece piece = CopyPiece(OBJ_SECTORS, {0}, "doom2");
  PasteAndMerge(piece, 128, 0);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 7, 8, 6, 2}));
  EXPECT_EQ(OneSided(), 6);
  EXPECT_TRUE(ReferencesSound());
  EXPECT_EQ(SidesAstray(), std::set<std::string>{});
}

TEST_F(PieceTest, LineDefsTakeTheirSidesSectorsAndVertices) {
  MakeTwoRooms();
  // The west room's top wall and the shared wall: three vertices, three SideDefs, both
  // Sectors.
  const LevelPiece piece = CopyPiece(OBJ_LINEDEFS, {1, 3}, "doom2");
  EXPECT_EQ(piece.records.lineDefCount(), 2);
  EXPECT_EQ(piece.records.vertexCount(), 3);
  EXPECT_EQ(piece.records.sideDefCount(), 3);
  EXPECT_EQ(piece.records.sectorCount(), 2);
  PasteAndMerge(piece, 0, 1000);
  EXPECT_TRUE(ReferencesSound());
  EXPECT_EQ(Counts(), (std::vector<int>{0, 9, 11, 9, 4}));
}

TEST_F(PieceTest, ThingsAndVerticesAlone) {
  MakeRoomWithThing();
  LevelPiece things = CopyPiece(OBJ_THINGS, {0, 0, 7}, "doom2");  // 7 points nowhere
  ASSERT_EQ(things.records.thingCount(), 1);
  EXPECT_EQ(things.anchorX, levelData.thingArray[0].x);
  LevelPiece vertices = CopyPiece(OBJ_VERTEXES, {2, 1}, "doom2");
  EXPECT_EQ(vertices.records.vertexCount(), 2);
  EXPECT_EQ(vertices.records.lineDefCount(), 0);
  PasteAndMerge(things, 16, 16);
  EXPECT_EQ(levelData.thingCount(), 2);
  EXPECT_EQ(levelData.thingArray[1].x, levelData.thingArray[0].x + 16);
  EXPECT_FALSE(PieceIsEmpty(things));
  EXPECT_TRUE(PieceIsEmpty(CopyPiece(OBJ_SECTORS, {5}, "doom2")));
}

// A paste that cannot be made changes nothing, not even the change flags.
TEST_F(PieceTest, RefusedPastesLeaveTheLevelAsItWas) {
  struct Case {
    const char* situation;
    int dx, dy;
    int thingsAlready;
  };
  const Case cases[] = {
      {"past the east edge", 32767 - 100, 0, 0},
      {"past the south edge", 0, -32769, 0},
      {"more Things than a count holds", 0, 0, kMaxLevelRecords},
  };
  for (const Case& c : cases) {
    MakeSquareRoom();
    LevelPiece piece = CopyPiece(OBJ_SECTORS, {0}, "doom2");
    AppendThing(piece.records, Thing{64, 64, 0, 1, 7});
    for (int i = 0; i < c.thingsAlready; ++i) AppendThing(levelData, Thing{});
    ClearChangeFlags(levelData);
    const std::string before = LevelBytes();
    PastedObjects made;
    std::string why;
    EXPECT_FALSE(PastePiece(piece, c.dx, c.dy, made, why)) << c.situation;
    EXPECT_FALSE(why.empty()) << c.situation;
    EXPECT_EQ(LevelBytes(), before) << c.situation;
  }
}

TEST_F(PieceTest, ACutRoomLeavesItsNeighbourClosed) {
  for (int16_t room : {0, 1}) {
    MakeTwoRooms();
    MarkList list{room};
    RemoveCutObjects(OBJ_SECTORS, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Counts(), (std::vector<int>{0, 4, 4, 4, 1})) << room;
    EXPECT_EQ(OneSided(), 4);
    int impassable = 0;
    for (const LineDef& line : levelData.lineDefArray) impassable += line.flags & 1;
    EXPECT_EQ(impassable, 1) << "the wall that was shared";
    ExpectSound(room == 0 ? "east room left" : "west room left");
  }
}

TEST_F(PieceTest, CutLineDefsTakeWhatNothingElseUses) {
  MakeTwoRooms();
  // The west room's three walls: their corners (0,0) and (0,128) go, the Sector stays (the
  // shared wall still faces it).
  MarkList walls{0, 1, 2};
  RemoveCutObjects(OBJ_LINEDEFS, walls);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 4, 5, 4, 2}));
  EXPECT_TRUE(ReferencesSound());
  MakeSquareRoom();
  MarkList all{0, 1, 2, 3};
  RemoveCutObjects(OBJ_LINEDEFS, all);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0, 0}));
}

}  // namespace
