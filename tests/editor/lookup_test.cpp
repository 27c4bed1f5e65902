// Point and box lookups on small levels built in code: Things, LineDefs and Vertices under
// the pointer, the objects in a box, representative points and the highest numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "level/store.h"
#include "map/lookup.h"
#include "gamedef/types.h"
#include "level/geometry.h"
#include "tests/editor/lookup_fixtures.h"

namespace {

std::vector<int16_t> Entries(const MarkList& list) { return {list.begin(), list.end()}; }

using LastNumber = LookupTest;

TEST_F(LastNumber, CountMinusOneForStoredKindsOnly) {
  EXPECT_EQ(LastObjectNumber(OBJ_THINGS), -1);  // empty level
  EXPECT_EQ(LastObjectNumber(OBJ_SECTORS), -1);
  MakeTwoRooms();
  AddThing(10, 10);
  AddThing(20, 20);
  EXPECT_EQ(LastObjectNumber(OBJ_THINGS), 1);
  EXPECT_EQ(LastObjectNumber(OBJ_LINEDEFS), levelData.lineDefCount() - 1);
  EXPECT_EQ(LastObjectNumber(OBJ_SIDEDEFS), levelData.sideDefCount() - 1);
  EXPECT_EQ(LastObjectNumber(OBJ_VERTEXES), 5);
  EXPECT_EQ(LastObjectNumber(OBJ_SECTORS), 1);
  const int16_t others[] = {OBJ_SEGS, OBJ_SSECTORS, OBJ_NODES, OBJ_REJECT, OBJ_BLOCKMAP, 0, -1};
  for (int16_t type : others) {
    EXPECT_EQ(LastObjectNumber(type), -1) << type;
  }
}

using PointLookup = LookupTest;

TEST_F(PointLookup, ThingsLowestNumberWinsAndBoundsAreIncluded) {
  AddThing(100, 100);
  AddThing(50, 50);
  AddThing(50, 50);  // on the same spot as Thing 1
  EXPECT_EQ(FindObjectAt(OBJ_THINGS, 46, 46, 54, 54), 1);
  EXPECT_EQ(FindObjectAt(OBJ_THINGS, 54, 54, 46, 46), 1);  // corners in any order
  EXPECT_EQ(FindObjectAt(OBJ_THINGS, 50, 40, 60, 50), 1);  // on the box's corner
  EXPECT_EQ(FindObjectAt(OBJ_THINGS, 51, 40, 60, 49), -1);
  EXPECT_EQ(FindObjectAt(OBJ_THINGS, 96, 104, 104, 96), 0);
  EXPECT_EQ(FindObjectAt(OBJ_VERTEXES, 0, 0, 200, 200), -1);  // no vertices
}

TEST_F(PointLookup, VerticesAndLineDefs) {
  // Two LineDefs meeting at (64, 64), and one crossing the box with neither end inside.
  int16_t a = AddVertex(0, 0), b = AddVertex(64, 64), c = AddVertex(128, 0);
  int16_t d = AddVertex(-100, 300), e = AddVertex(100, 300);
  AddWall(b, c);
  AddWall(a, b);
  AddWall(d, e);
  EXPECT_EQ(FindObjectAt(OBJ_VERTEXES, 60, 60, 68, 68), b);
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, 60, 60, 68, 68), 0);  // shared vertex: the lower LineDef
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, 28, 36, 36, 28), 1);  // on LineDef 1 only
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, -4, 296, 4, 304), 2);
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, -4, 200, 4, 208), -1);
  EXPECT_EQ(FindObjectAt(OBJ_NODES, 0, 0, 128, 128), -1);
}

TEST_F(PointLookup, ReferencesThatPointNowhereAreSkipped) {
  int16_t a = AddVertex(0, 0), b = AddVertex(64, 0);
  AddWall(a, b);
  AddWall(a, b);
  levelData.lineDefArray[0].endVertex = 99;
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, 28, -4, 36, 4), 1);
  levelData.lineDefArray[1].startVertex = -5;
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, 28, -4, 36, 4), -1);
  EXPECT_EQ(LineDefTouchesBox(0, -4, -4, 4, 4), 0);
}

// A truth of our own about a line and a box: whether some point of the segment lies in the
// box x1..x2, y1..y2, found by clipping the segment's parameter to each pair of edges.
bool SegmentMeetsBox(int64_t sx, int64_t sy, int64_t ex, int64_t ey, int64_t x1, int64_t y1, int64_t x2,
                     int64_t y2) {
  double lo = 0.0, hi = 1.0;
  const int64_t d[2] = {ex - sx, ey - sy};
  const int64_t start[2] = {sx, sy};
  const int64_t low[2] = {x1, y1}, high[2] = {x2, y2};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      if (start[axis] < low[axis] || start[axis] > high[axis]) return false;
      continue;
    }
    double t1 = double(low[axis] - start[axis]) / double(d[axis]);
    double t2 = double(high[axis] - start[axis]) / double(d[axis]);
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
    if (lo > hi) return false;
  }
  return true;
}

TEST_F(PointLookup, LineDefsInBoxAgreeWithClippingAwayFromCorners) {
  // Random lines against random boxes. The lookup computes its edge crossings with
  // truncating division, so within one unit of the box the answer may go either way:
  // a line meeting the box shrunk by one unit must be found, one missing the box grown by
  // one unit must not.
  uint32_t state = 12345;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(range)) - range / 2;
  };
  int checked = 0;
  for (int round = 0; round < 4000; ++round) {
    ClearLevel();
    int sx = next(2000), sy = next(2000), ex = next(2000), ey = next(2000);
    int x1 = next(1000), y1 = next(1000);
    int x2 = x1 + 3 + (next(400) + 200), y2 = y1 + 3 + (next(400) + 200);
    AddWall(AddVertex(sx, sy), AddVertex(ex, ey));
    bool surely = SegmentMeetsBox(sx, sy, ex, ey, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    bool maybe = SegmentMeetsBox(sx, sy, ex, ey, x1 - 1, y1 - 1, x2 + 1, y2 + 1);
    int16_t found = FindObjectAt(OBJ_LINEDEFS, int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
    if (surely) {
      EXPECT_EQ(found, 0) << sx << "," << sy << " " << ex << "," << ey << " box " << x1 << "," << y1;
    }
    if (!maybe) {
      EXPECT_EQ(found, -1) << sx << "," << sy << " " << ex << "," << ey << " box " << x1 << "," << y1;
    }
    checked += surely != maybe ? 0 : 1;
  }
  EXPECT_GT(checked, 3900);
}

// The box's bounds count as inside, exactly: a LineDef along each edge, or ending on it, is
// found, and the same LineDef one unit further out is not.
TEST_F(PointLookup, LineDefsAlongAndEndingOnEachEdgeOfTheBox) {
  constexpr int16_t kLeft = 100, kBottom = 200, kRight = 108, kTop = 208;
  struct Case {
    const char* what;
    int16_t x1, y1, x2, y2;
    bool found;
  };
  const Case cases[] = {
      {"along the left edge", 100, 190, 100, 218, true},
      {"along the left edge, one unit out", 99, 190, 99, 218, false},
      {"ending on the left edge", 80, 204, 100, 204, true},
      {"ending one unit left of it", 80, 204, 99, 204, false},
      {"along the right edge", 108, 190, 108, 218, true},
      {"along the right edge, one unit out", 109, 190, 109, 218, false},
      {"ending on the right edge", 128, 204, 108, 204, true},
      {"ending one unit right of it", 128, 204, 109, 204, false},
      {"along the bottom edge", 90, 200, 118, 200, true},
      {"along the bottom edge, one unit out", 90, 199, 118, 199, false},
      {"ending on the bottom edge", 104, 180, 104, 200, true},
      {"ending one unit below it", 104, 180, 104, 199, false},
      {"along the top edge", 90, 208, 118, 208, true},
      {"along the top edge, one unit out", 90, 209, 118, 209, false},
      {"ending on the top edge", 104, 228, 104, 208, true},
      {"ending one unit above it", 104, 228, 104, 209, false},
      {"a piece of the bottom edge", 102, 200, 106, 200, true},
      {"ending on the top right corner", 120, 220, 108, 208, true},
      {"ending one unit past the corner", 120, 220, 109, 209, false},
      {"passing the bottom left corner from outside", 90, 210, 110, 190, true},
      {"passing one unit beyond that corner", 89, 210, 109, 190, false},
  };
  for (const Case& c : cases) {
    ClearLevel();
    AddWall(AddVertex(c.x1, c.y1), AddVertex(c.x2, c.y2));
    const int16_t expected = c.found ? 0 : -1;
    EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, kLeft, kBottom, kRight, kTop), expected) << c.what;
    EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, kRight, kTop, kLeft, kBottom), expected) << c.what << ", corners swapped";
  }
}

TEST_F(PointLookup, LineDefTouchingBoxAtTheFarEndsOfTheRange) {
  // Ends 65535 units apart: the crossings need more than 32 bits.
  AddWall(AddVertex(-32768, -32768), AddVertex(32767, 32767));
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, -4, -4, 4, 4), 0);
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, 30000, 29000, 30004, 29004), -1);
  EXPECT_EQ(FindObjectAt(OBJ_LINEDEFS, 32000, 31996, 32004, 32004), 0);
}

using BoxMarks = LookupTest;

TEST_F(BoxMarks, ThingsVerticesAndWholeLineDefsHighestFirst) {
  for (auto [x, y] : {std::pair{10, 10}, {500, 500}, {20, 20}, {30, 30}}) AddThing(x, y);
  EXPECT_EQ(Entries(MarkObjectsInBox(OBJ_THINGS, 40, 40, 0, 0)), (std::vector<int16_t>{3, 2, 0}));
  MakeTwoRooms();  // vertices 0..3 the west room, 4 and 5 the east corners
  EXPECT_EQ(Entries(MarkObjectsInBox(OBJ_VERTEXES, 0, 0, 128, 128)), (std::vector<int16_t>{3, 2, 1, 0}));
  MarkList lines = MarkObjectsInBox(OBJ_LINEDEFS, -1, -1, 129, 129);
  std::vector<int16_t> expected;
  for (int16_t i = levelData.lineDefCount() - 1; i >= 0; --i) {
    const LineDef& line = levelData.lineDefArray[i];
    if (levelData.vertexArray[line.startVertex].x <= 128 && levelData.vertexArray[line.endVertex].x <= 128) {
      expected.push_back(i);
    }
  }
  EXPECT_EQ(Entries(lines), expected);
  EXPECT_EQ(expected.size(), 4u);
  EXPECT_TRUE(MarkObjectsInBox(OBJ_SIDEDEFS, -1000, -1000, 1000, 1000).empty());
}

TEST_F(BoxMarks, SectorsOnlyWhenEveryBorderIsInside) {
  MakeTwoRooms();  // Sector 0 west of x = 128, Sector 1 east of it
  int16_t lonely = AddSector();  // bordered by no LineDef
  EXPECT_EQ(Entries(MarkObjectsInBox(OBJ_SECTORS, 0, 0, 128, 128)), (std::vector<int16_t>{lonely, 0}));
  EXPECT_EQ(Entries(MarkObjectsInBox(OBJ_SECTORS, 0, 0, 127, 128)), (std::vector<int16_t>{lonely}));
  EXPECT_EQ(Entries(MarkObjectsInBox(OBJ_SECTORS, 300, 300, -10, -10)), (std::vector<int16_t>{lonely, 1, 0}));
  // A SideDef or Sector that points nowhere is passed over; a LineDef without a place of
  // its own (a vertex that points nowhere) is not inside.
  levelData.sideDefArray[0].sector = 77;
  levelData.lineDefArray[levelData.lineDefCount() - 1].secondSideDef = 500;
  EXPECT_EQ(Entries(MarkObjectsInBox(OBJ_SECTORS, 300, 300, -10, -10)), (std::vector<int16_t>{lonely, 1, 0}));
  levelData.lineDefArray[0].endVertex = 999;
  MarkList marked = MarkObjectsInBox(OBJ_SECTORS, 300, 300, -10, -10);
  EXPECT_TRUE(IsMarked(marked, lonely));
}

TEST_F(BoxMarks, EmptyLevelGivesEmptyLists) {
  for (int16_t type : {OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS}) {
    EXPECT_TRUE(MarkObjectsInBox(type, -32768, -32768, 32767, 32767).empty()) << type;
  }
}

using Position = LookupTest;
using Point = std::pair<int16_t, int16_t>;

// ObjectPosition's answer, from outputs that start at (1234, 4321).
Point PositionOf(int16_t type, int16_t n) {
  Point p{1234, 4321};
  ObjectPosition(type, n, p.first, p.second);
  return p;
}

TEST_F(Position, EachKind) {
  MakeTwoRooms();
  FitBounds();  // 0..256 by 0..128
  AddThing(-7, 9);
  EXPECT_EQ(PositionOf(OBJ_THINGS, 0), Point(-7, 9));
  EXPECT_EQ(PositionOf(OBJ_VERTEXES, 4), Point(256, 128));
  EXPECT_EQ(PositionOf(OBJ_LINEDEFS, 0), Point(0, 64));  // (0, 0) to (0, 128)
  EXPECT_EQ(PositionOf(OBJ_SECTORS, 1), Point(192, 64));  // the mean of its LineDefs' ends
  // A SideDef: the midpoint of the lowest-numbered LineDef using it, here the shared wall
  // from (128, 128) to (128, 0).
  EXPECT_EQ(PositionOf(OBJ_SIDEDEFS, levelData.lineDefArray[3].secondSideDef), Point(128, 64));
}

TEST_F(Position, UnusedOrUnknownFallBack) {
  int16_t a = AddVertex(-3, 0), b = AddVertex(0, 4);
  AddSector();
  AddSector();  // bordered by nothing
  AddWall(a, b, 0);
  levelData.sideDefArray.push_back(SideDef{});  // used by no LineDef
  SetBounds(levelData, -100, 51, -9, 20);
  EXPECT_EQ(PositionOf(OBJ_SECTORS, 0), Point(-1, 2));  // one LineDef: its midpoint rounded half up
  EXPECT_EQ(PositionOf(OBJ_SECTORS, 1), Point(-24, 5));  // the map centre
  EXPECT_EQ(PositionOf(OBJ_SIDEDEFS, 1), Point(-24, 5));
  const Point unchanged{1234, 4321};
  const Point asked[] = {{OBJ_NODES, 0}, {OBJ_THINGS, 0}, {OBJ_VERTEXES, 2}, {OBJ_SECTORS, 2}, {OBJ_LINEDEFS, -1}};
  for (Point kindAndNumber : asked) {
    EXPECT_EQ(PositionOf(kindAndNumber.first, kindAndNumber.second), unchanged)
        << kindAndNumber.first << " " << kindAndNumber.second;
  }
}

}  // namespace
