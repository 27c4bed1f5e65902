// The Sector lookups on levels built in code: the Sector around a point (checked against a
// point-in-polygon test of our own), the Sector facing a LineDef side, and the carrying of
// a selection from one edit mode to another.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "level/store.h"
#include "map/lookup.h"
#include "gamedef/types.h"
#include "tests/editor/lookup_fixtures.h"

namespace {

std::vector<int16_t> Entries(const MarkList& list) { return {list.begin(), list.end()}; }

int16_t SectorAtPoint(int x, int y) {
  return FindObjectAt(OBJ_SECTORS, int16_t(x), int16_t(y), int16_t(x), int16_t(y));
}

// A ring: Sector 0 between the squares (0,0)-(300,300) and (100,100)-(200,200), Sector 1
// the inner square; the inner square's walls are two-sided.
void MakeRingAroundRoom() {
  ClearLevel();
  AddSector();
  AddSector();
  AddRoom({{0, 0}, {0, 300}, {300, 300}, {300, 0}}, 0);
  int16_t a = AddVertex(100, 100), b = AddVertex(100, 200), c = AddVertex(200, 200), d = AddVertex(200, 100);
  AddTwoSidedLine(a, b, 1, 0);
  AddTwoSidedLine(b, c, 1, 0);
  AddTwoSidedLine(c, d, 1, 0);
  AddTwoSidedLine(d, a, 1, 0);
  FitBounds();
}

using SectorLookup = LookupTest;

// Every point of a grid over the level that lies at least two units from any LineDef must
// be found in the one Sector that our own test puts it in (points outside every Sector, or
// in more than one, are passed over).
void ExpectSectorsAgreeWithPolygons(int step) {
  int checked = 0;
  for (int x = levelData.boundMinX - 16; x <= levelData.boundMaxX + 16; x += step) {
    for (int y = levelData.boundMinY - 16; y <= levelData.boundMaxY + 16; y += step) {
      if (DistanceToNearestLine(x, y) < 2.0) continue;
      std::vector<int16_t> around = SectorsAround(x, y);
      if (around.size() > 1) continue;
      int16_t expected = around.empty() ? -1 : around[0];
      ASSERT_EQ(SectorAtPoint(x, y), expected) << "at " << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
}

TEST_F(SectorLookup, MadeLevelsAgreeWithPointInPolygon) {
  MakeTwoRooms();
  FitBounds();
  ExpectSectorsAgreeWithPolygons(7);
  MakeDiagonallyDividedRoom();
  FitBounds();
  ExpectSectorsAgreeWithPolygons(5);
  MakeRingAroundRoom();
  ExpectSectorsAgreeWithPolygons(9);
}

TEST_F(SectorLookup, StaleOrInvertedBoundsStillFindTheSector) {
  struct BoundsCase {
    const char* situation;
    int16_t minX, maxX, minY, maxY;
  };
  const BoundsCase cases[] = {
      {"bounds of the loaded level", 0, 256, 0, 128},
      {"vertices moved past the bounds", 0, 100, 0, 128},
      {"inverted, as after a level without vertices", 32767, -32767, 32767, -32767},
      {"largest right bound", 0, 32767, 0, 128},
      {"all zero", 0, 0, 0, 0},
  };
  for (const BoundsCase& c : cases) {
    MakeTwoRooms();
    SetBounds(levelData, c.minX, c.maxX, c.minY, c.maxY);
    EXPECT_EQ(SectorAtPoint(60, 60), 0) << c.situation;
    EXPECT_EQ(SectorAtPoint(200, 60), 1) << c.situation;
    EXPECT_EQ(SectorAtPoint(300, 60), -1) << c.situation;
  }
}

TEST_F(SectorLookup, RoomAtTheRightEndOfTheMap) {
  ClearLevel();
  AddSector();
  AddRoom({{32000, 0}, {32000, 128}, {32767, 128}, {32767, 0}});
  FitBounds();
  EXPECT_EQ(SectorAtPoint(32700, 64), 0);
  EXPECT_EQ(SectorAtPoint(32767, 64), 0);  // on the east wall itself
}

TEST_F(SectorLookup, SideFacingThePointAndMissingSides) {
  // A single LineDef at x = 100: its direction says which side the point sees.
  struct SideCase {
    const char* situation;
    int startY, endY;
    bool withLeft;
    int16_t expected;
  };
  const SideCase cases[] = {
      {"going down: the first side", 200, 0, true, 0},
      {"going up: the second side", 0, 200, true, 1},
      {"going up without a second side", 0, 200, false, -1},
  };
  for (const SideCase& c : cases) {
    ClearLevel();
    AddSector();
    AddSector();
    int16_t s = AddVertex(100, c.startY), e = AddVertex(100, c.endY);
    if (c.withLeft) {
      AddTwoSidedLine(s, e, 0, 1);
    } else {
      AddWall(s, e, 0);
    }
    EXPECT_EQ(SectorAtPoint(50, 100), c.expected) << c.situation;
  }
}

TEST_F(SectorLookup, RayThroughAVertexCountsTheLineAbove) {
  // A wedge with its tip at (100, 50) on the ray y = 50 from (10, 50): the LineDef whose
  // other end lies above the ray (0) counts, the one going below it (1) does not.
  ClearLevel();
  AddSector();
  AddSector();
  int16_t tip = AddVertex(100, 50), up = AddVertex(150, 100), down = AddVertex(150, 0);
  AddWall(up, tip, 0);
  AddWall(tip, down, 0);
  EXPECT_EQ(SectorAtPoint(10, 50), 0);  // LineDef 0, going down: its first side
  levelData.lineDefArray[0].firstSideDef = -1;
  EXPECT_EQ(SectorAtPoint(10, 50), -1);  // not passed on to LineDef 1
}

TEST_F(SectorLookup, RayGrazingAVertex) {
  // A diamond room with its tips at (100, 0), (0, 100), (100, 200) and (200, 100). A ray
  // along y = 0 touches the bottom tip, where both walls leave upwards: whichever of them
  // has the lower number, the point left of the tip lies outside the room.
  struct GrazeCase {
    const char* situation;
    std::vector<std::pair<int, int>> corners;  // clockwise
    int x, y;
    int16_t expected;
  };
  const GrazeCase cases[] = {
      {"bottom tip, rising wall first", {{100, 0}, {0, 100}, {100, 200}, {200, 100}}, 50, 0, -1},
      {"bottom tip, falling wall first", {{200, 100}, {100, 0}, {0, 100}, {100, 200}}, 50, 0, -1},
      {"top tip", {{200, 100}, {100, 0}, {0, 100}, {100, 200}}, 50, 200, -1},
      {"through the right tip from inside", {{100, 200}, {200, 100}, {100, 0}, {0, 100}}, 50, 100, 0},
      {"through the right tip from inside", {{200, 100}, {100, 0}, {0, 100}, {100, 200}}, 50, 100, 0},
      {"just above the bottom tip, inside", {{200, 100}, {100, 0}, {0, 100}, {100, 200}}, 100, 1, 0},
  };
  for (const GrazeCase& c : cases) {
    ClearLevel();
    AddSector();
    AddRoom(c.corners, 0);
    FitBounds();
    EXPECT_EQ(SectorAtPoint(c.x, c.y), c.expected) << c.situation;
    std::vector<int16_t> around = SectorsAround(c.x + 0.25, c.y + 0.25);
    EXPECT_EQ(around.empty() ? -1 : around[0], c.expected) << c.situation << " (our own test)";
  }
}

TEST_F(SectorLookup, ReferencesThatPointNowhere) {
  MakeTwoRooms();  // LineDef 3 the shared wall going down, 5 the east wall going down
  FitBounds();
  const int16_t eastSide = levelData.lineDefArray[5].firstSideDef;
  levelData.lineDefArray[5].firstSideDef = 400;
  EXPECT_EQ(SectorAtPoint(200, 60), -1);
  levelData.sideDefArray[levelData.lineDefArray[3].firstSideDef].sector = -3;
  EXPECT_EQ(SectorAtPoint(60, 60), -1);
  levelData.lineDefArray[5].firstSideDef = eastSide;
  levelData.lineDefArray[3].startVertex = 1000;  // the shared wall has no place now
  EXPECT_EQ(SectorAtPoint(60, 60), 1);
}

using Facing = LookupTest;

// On a well-formed level the Sector facing each side is the one its SideDef names.
void ExpectFacingMatchesSideDefs() {
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    int16_t right = line.firstSideDef >= 0 ? levelData.sideDefArray[line.firstSideDef].sector : -1;
    int16_t left = line.secondSideDef >= 0 ? levelData.sideDefArray[line.secondSideDef].sector : -1;
    EXPECT_EQ(FacingSector(i, 1), right) << "LineDef " << i << " right";
    EXPECT_EQ(FacingSector(i, 0), left) << "LineDef " << i << " left";
  }
}

TEST_F(Facing, MadeLevelsFaceTheirOwnSideDefs) {
  MakeTwoRooms();
  ExpectFacingMatchesSideDefs();
  MakeRingAroundRoom();
  ExpectFacingMatchesSideDefs();
  MakeDiagonallyDividedRoom();
  ExpectFacingMatchesSideDefs();
}

TEST_F(Facing, NothingBeyondOrNothingThere) {
  MakeSquareRoom();  // walls facing in; outside nothing
  for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(FacingSector(i, 0), -1) << i;
  EXPECT_EQ(FacingSector(-1, 1), -1);
  EXPECT_EQ(FacingSector(4, 1), -1);
  levelData.lineDefArray[0].startVertex = 9;
  EXPECT_EQ(FacingSector(0, 1), -1);
  // Another wall's side that points nowhere gives none, never an index past the array.
  MakeSquareRoom();
  levelData.lineDefArray[2].firstSideDef = 31000;
  EXPECT_EQ(FacingSector(0, 1), -1);  // the ray from the west wall meets wall 2 first
}

TEST_F(Facing, WallAtTheBottomEndOfTheRange) {
  // A room whose south wall lies on y = -32768: the downward ray from the north wall's
  // right side must reach it at the very end of the range.
  ClearLevel();
  AddSector();
  AddRoom({{0, -32768}, {0, -32700}, {50, -32700}, {50, -32768}});
  EXPECT_EQ(FacingSector(1, 1), 0);  // north wall (0,-32700)-(50,-32700), right side down
  EXPECT_EQ(FacingSector(3, 1), 0);  // south wall (50,-32768)-(0,-32768), right side up
}

using Conversion = LookupTest;

TEST_F(Conversion, SectorsToLineDefsAndBack) {
  MakeTwoRooms();  // LineDefs 0..2 west, 3 shared, 4..6 east
  MarkList sectors;
  SelectObject(sectors, 1);
  SelectObject(sectors, 0);
  EXPECT_EQ(Entries(ConvertSelection(OBJ_SECTORS, OBJ_LINEDEFS, sectors)),
            (std::vector<int16_t>{6, 5, 4, 3, 2, 1, 0}));
  MarkList east;
  SelectObject(east, 1);
  MarkList eastLines = ConvertSelection(OBJ_SECTORS, OBJ_LINEDEFS, east);
  EXPECT_EQ(Entries(eastLines), (std::vector<int16_t>{6, 5, 4, 3}));
  EXPECT_EQ(Entries(ConvertSelection(OBJ_LINEDEFS, OBJ_SECTORS, eastLines)), (std::vector<int16_t>{1}));
  UnSelectObject(eastLines, 5);
  EXPECT_TRUE(ConvertSelection(OBJ_LINEDEFS, OBJ_SECTORS, eastLines).empty());
}

TEST_F(Conversion, LineDefsAndVertices) {
  MakeTwoRooms();  // vertices a=0 b=1 c=2 d=3 e=4 f=5
  MarkList lines;
  SelectObject(lines, 3);  // c-d
  SelectObject(lines, 4);  // c-e, now at the front
  // From the front: c, e, then d (c is there already).
  EXPECT_EQ(Entries(ConvertSelection(OBJ_LINEDEFS, OBJ_VERTEXES, lines)), (std::vector<int16_t>{3, 4, 2}));
  MarkList vertices;
  for (int16_t v : {2, 3, 4}) SelectObject(vertices, v);
  EXPECT_EQ(Entries(ConvertSelection(OBJ_VERTEXES, OBJ_LINEDEFS, vertices)), (std::vector<int16_t>{4, 3}));
}

TEST_F(Conversion, OtherPairsAndStaleNumbers) {
  MakeTwoRooms();
  AddThing(10, 10);
  MarkList things;
  SelectObject(things, 0);
  for (int16_t to : {OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS}) {
    EXPECT_TRUE(ConvertSelection(OBJ_THINGS, to, things).empty()) << to;
  }
  MarkList sectors;
  SelectObject(sectors, 0);
  EXPECT_TRUE(ConvertSelection(OBJ_SECTORS, OBJ_THINGS, sectors).empty());
  EXPECT_TRUE(ConvertSelection(OBJ_LINEDEFS, OBJ_SECTORS, MarkList{}).empty());
  // Numbers at or past the count, and references that point nowhere, are passed over.
  MarkList stale{900, 2};
  levelData.lineDefArray[2].endVertex = 777;
  EXPECT_EQ(Entries(ConvertSelection(OBJ_LINEDEFS, OBJ_VERTEXES, stale)), (std::vector<int16_t>{3}));
  MarkList staleSectors{5000};
  EXPECT_TRUE(ConvertSelection(OBJ_SECTORS, OBJ_LINEDEFS, staleSectors).empty());
  MarkList staleVertices{4000, 1};
  EXPECT_TRUE(ConvertSelection(OBJ_VERTEXES, OBJ_LINEDEFS, staleVertices).empty());
}

}  // namespace
