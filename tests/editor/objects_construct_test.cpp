// The Ins constructions: LineDefs along marked vertices (open or closed with Shift, existing
// LineDefs reused) and a Sector on marked LineDefs (new sides, two-sided neighbours, refusal).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "map/construct.h"
#include "map/lookup.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/settings.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/objects_fixtures.h"

namespace {

using ConstructTest = ObjectsTest;

// Start and end vertex of each LineDef.
std::vector<std::pair<int, int>> Ends() {
  // The pairs come out in LineDef number order, so comparing the result with a literal list checks
  // both the direction of each LineDef and the order in which they were made.
  std::vector<std::pair<int, int>> ends;
  for (const LineDef& line : levelData.lineDefArray) ends.push_back({line.startVertex, line.endVertex});
  return ends;
}

// Vertices 0, 1, 2 marked in that order (so 2 is at the head).
MarkList MarkedInOrder(std::initializer_list<int16_t> vertices) {
  MarkList list;
  // Each newly marked vertex goes to the head, so the list reads backwards: marking 0, 1, 2 gives
  // {2, 1, 0}. The tests below depend on this, because LineDefs are made from the head of the list
  // on.
  for (int16_t v : vertices) SelectObject(list, v);
  return list;
}

// The list {2, 1, 0} is walked from its head, and each pair is joined from the earlier marked
// vertex to the later one: 1->2 becomes LineDef 0 and 0->1 becomes LineDef 1. The call then
// replaces the vertex numbers in the list with LineDef numbers in walking order, while the return
// value names the last one.
TEST_F(ConstructTest, ThreeVerticesOpenAndClosed) {
  MakeFourCorners();
  MarkList open = MarkedInOrder({0, 1, 2});
  int16_t last = MakeLineDefsAlongVertices(open, false);
  EXPECT_EQ(Ends(), (std::vector<std::pair<int, int>>{{1, 2}, {0, 1}})) << "V2->V3 first, then V1->V2";
  EXPECT_EQ(open, (MarkList{0, 1})) << "the list names the two LineDefs";
  EXPECT_EQ(last, 1) << "V1->V2 is made last";
  for (const LineDef& line : levelData.lineDefArray) {
    EXPECT_EQ(line.flags, 1) << "impassable";
    EXPECT_EQ(line.firstSideDef, -1);
  }
  EXPECT_TRUE(levelData.mapChanged);

  // Building the corners again empties the level, so LineDef numbers restart at 0. The closing
  // LineDef is made after the open path and runs from the last marked vertex to the first, 2->0.
  MakeFourCorners();
  MarkList closed = MarkedInOrder({0, 1, 2});
  last = MakeLineDefsAlongVertices(closed, true);
  EXPECT_EQ(Ends(), (std::vector<std::pair<int, int>>{{1, 2}, {0, 1}, {2, 0}})) << "and V3->V1";
  EXPECT_EQ(closed, (MarkList{0, 1, 2}));
  EXPECT_EQ(last, 2);
}

// Closing a path of two vertices would join the same pair a second time, so the closing flag has
// no effect here. The result is the single LineDef 0, running 3->0 as marked.
TEST_F(ConstructTest, TwoVerticesNeverClose) {
  MakeFourCorners();
  MarkList two = MarkedInOrder({3, 0});
  EXPECT_EQ(MakeLineDefsAlongVertices(two, true), 0);
  EXPECT_EQ(Ends(), (std::vector<std::pair<int, int>>{{3, 0}}));
  EXPECT_EQ(two, MarkList{0});
}

// The list is {3, 0, 1, 2}, so the walk meets the pairs 3-0, 0-1 and 1-2, then 2-3 to close. They
// are found as LineDefs 3, 0, 1 and 2, which is why the returned list happens to show the same
// numbers as the vertex list. LineDefs 0 and 1 run against the marking order and are still reused.
TEST_F(ConstructTest, ExistingLineDefsAreReusedNotDoubled) {
  MakeSquareRoom();  // 0->1, 1->2, 2->3, 3->0
  MarkList path = MarkedInOrder({2, 1, 0, 3});
  MakeLineDefsAlongVertices(path, true);
  EXPECT_EQ(levelData.lineDefCount(), 4) << "every pair is joined already, in one direction or the other";
  EXPECT_EQ(path, (MarkList{3, 0, 1, 2}));
}

TEST_F(ConstructTest, RefusedForOneVertexOrANumberPastTheCount) {
  MakeFourCorners();
  // With four vertices the highest number is 3, so 9 names nothing. The list is taken by value
  // because the call needs one it can change.
  for (MarkList list : {MarkList{2}, MarkList{1, 9}}) {
    // A fresh script restarts the beep count, so each refusal is expected to give exactly one
    // beep.
    Script("");
    EXPECT_EQ(MakeLineDefsAlongVertices(list, true), -1);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(levelData.lineDefCount(), 0);
  }
}

TEST_F(ConstructTest, ASectorOnAClosedPathOfNewLineDefs) {
  MakeFourCorners();
  mapSettings.walltexture = "BRICK1";
  mapSettings.floorheight = 24;
  MarkList path = MarkedInOrder({0, 1, 2, 3});  // clockwise: each right side faces in
  MakeLineDefsAlongVertices(path, true);
  int16_t sector = MakeSectorOnLineDefs(path);
  ASSERT_EQ(sector, 0);
  EXPECT_EQ(path, MarkList{0});
  EXPECT_EQ(levelData.sectorArray[0].floorHeight, 24);
  EXPECT_EQ(levelData.sideDefCount(), 4);
  for (int16_t i = 0; i < 4; ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    ASSERT_TRUE(ValidSideDef(line.firstSideDef)) << i;
    EXPECT_EQ(line.secondSideDef, -1) << i;
    EXPECT_EQ(levelData.sideDefArray[line.firstSideDef].sector, 0) << i;
    EXPECT_EQ(Name(levelData.sideDefArray[line.firstSideDef].normalTexture), "BRICK1") << i;
    // Independent geometry: the lookup's own ray finds the new Sector on the right.
    EXPECT_EQ(FacingSector(i, 1), 0) << i;
  }
  EXPECT_EQ(SectorsAround(64, 64), std::vector<int16_t>{0});
}

// Rooms drawn either way round, a concave one, a ring round a pillar drawn with its two loops
// the same way and the opposite ways: the new Sector lies inside. Checked with the lookup's
// ray (the first side of every wall looks into the new Sector, the second into nothing) and
// with the tests' own winding count at a point known to be inside.
TEST_F(ConstructTest, ASectorOnAClosedPathLiesInsideWhicheverWayItWasDrawn) {
  struct Point {
    int x, y;
  };
  struct Case {
    const char* what;
    std::vector<Point> vertices;
    std::vector<std::vector<int16_t>> loops;  // vertex numbers in drawing order, each closed
    Point inside;
  };
  const std::vector<Point> square = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
  const std::vector<Point> ell = {{0, 0}, {0, 256}, {128, 256}, {128, 128}, {256, 128}, {256, 0}};
  const std::vector<Point> ring = {{-256, -256}, {-256, 256}, {256, 256}, {256, -256},
                                   {-64, -64},   {-64, 64},   {64, 64},   {64, -64}};
  const Case cases[] = {
      {"square, clockwise", square, {{0, 1, 2, 3}}, {64, 64}},
      {"square, counter-clockwise", square, {{0, 3, 2, 1}}, {64, 64}},
      {"square, counter-clockwise from another corner", square, {{2, 1, 0, 3}}, {64, 64}},
      {"concave room, clockwise", ell, {{0, 1, 2, 3, 4, 5}}, {200, 64}},
      {"concave room, counter-clockwise", ell, {{5, 4, 3, 2, 1, 0}}, {64, 200}},
      {"ring, both loops counter-clockwise", ring, {{0, 3, 2, 1}, {4, 7, 6, 5}}, {-128, 0}},
      {"ring, outer clockwise, inner counter-clockwise", ring, {{0, 1, 2, 3}, {4, 7, 6, 5}}, {0, 128}},
      {"ring, outer counter-clockwise, inner clockwise", ring, {{0, 3, 2, 1}, {4, 5, 6, 7}}, {128, 0}},
  };
  for (const Case& c : cases) {
    ClearLevel();
    for (const Point& p : c.vertices) AddVertex(p.x, p.y);
    FitLevelBounds();
    MarkList walls;
    for (const std::vector<int16_t>& loop : c.loops) {
      MarkList path;
      for (int16_t v : loop) SelectObject(path, v);
      MakeLineDefsAlongVertices(path, true);
      for (int16_t line : path) SelectObject(walls, line);
    }
    int16_t sector = MakeSectorOnLineDefs(walls);
    ASSERT_EQ(sector, 0) << c.what;
    for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
      const LineDef& line = levelData.lineDefArray[i];
      ASSERT_TRUE(ValidSideDef(line.firstSideDef)) << c.what << ", LineDef " << i;
      EXPECT_EQ(line.secondSideDef, -1) << c.what << ", LineDef " << i;
      EXPECT_EQ(FacingSector(i, 1), 0) << c.what << ": LineDef " << i << " faces out";
      EXPECT_EQ(FacingSector(i, 0), -1) << c.what << ": LineDef " << i;
    }
    EXPECT_EQ(SectorsAround(c.inside.x, c.inside.y), std::vector<int16_t>{0}) << c.what;
  }
}

// A path that is not closed encloses nothing: its LineDefs keep the direction they were drawn in.
TEST_F(ConstructTest, ASectorOnAnOpenPathKeepsTheDirections) {
  MakeFourCorners();
  MarkList path = MarkedInOrder({0, 3, 2, 1});
  MakeLineDefsAlongVertices(path, false);
  std::vector<std::pair<int, int>> drawn = Ends();
  ASSERT_EQ(MakeSectorOnLineDefs(path), 0);
  EXPECT_EQ(Ends(), drawn);
}

// The new room borrows its heights, flats and light from the Sector behind the shared wall,
// instead of from the settings. Type and tag are given non-zero values in the neighbour so that
// the zeros expected in the new Sector prove they were not copied.
TEST_F(ConstructTest, ALineDefWithOneSideBecomesTwoSidedWithItsNeighbourHeights) {
  MakeTwoRooms();
  SetSector(levelData, 1, Sector{-8, 72, "NUKAGE1", "F_SKY1", 160, 7, 12});
  // A new room east of the east room, closed by the east room's wall e-f (4->5).
  int16_t g = AddVertex(384, 128), h = AddVertex(384, 0);
  MarkList corners = MarkedInOrder({4, g, h, 5});
  MakeLineDefsAlongVertices(corners, false);  // e->g, g->h, h->f
  // By now the list holds LineDefs, so this 5 is LineDef 5 and not vertex 5 from the path above.
  // Without it the outline would lack its west wall.
  SelectObject(corners, 5);                   // and the east room's wall e->f
  ASSERT_EQ(corners.size(), 4u);
  int16_t sector = MakeSectorOnLineDefs(corners);
  ASSERT_EQ(sector, 2);
  const Sector& made = levelData.sectorArray[2];
  EXPECT_EQ(made.floorHeight, -8);
  EXPECT_EQ(made.ceilingHeight, 72);
  EXPECT_EQ(Name(made.floorTexture), "NUKAGE1");
  EXPECT_EQ(made.lightLevel, 160);
  EXPECT_EQ(made.type, 0) << "not the neighbour's type";
  EXPECT_EQ(made.tag, 0) << "nor its tag";
  const LineDef& wall = levelData.lineDefArray[5];
  // Comparing the whole value also shows that the impassable bit, 1, is not set on the opening
  // between the rooms.
  EXPECT_EQ(wall.flags, 4) << "only the two-sided bit";
  ASSERT_TRUE(ValidSideDef(wall.secondSideDef));
  EXPECT_EQ(levelData.sideDefArray[wall.secondSideDef].sector, 2);
  EXPECT_EQ(Name(levelData.sideDefArray[wall.secondSideDef].normalTexture), "-");
  EXPECT_EQ(Name(levelData.sideDefArray[wall.firstSideDef].normalTexture), "-");
  // Side 0 asks for the left of the LineDef and side 1 for the right, as in the test above.
  EXPECT_EQ(FacingSector(5, 0), 2) << "the left side of e->f looks into the new room";
}

TEST_F(ConstructTest, ALineDefWithTwoSidesIsNamedAndNothingIsMade) {
  MakeTwoRooms();
  // The counts cover all five kinds of record, so a SideDef or Sector left over from an abandoned
  // attempt would show up.
  std::vector<int> before = Counts();
  MarkList marks{0, 3, 4};
  Script("key Enter");  // the notice waits for a key
  EXPECT_EQ(MakeSectorOnLineDefs(marks), -1);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Counts(), before);
  // A successful call would have replaced the list with the Sector number; after a refusal the
  // marks stay as they were.
  EXPECT_EQ(marks, (MarkList{0, 3, 4}));
}

}  // namespace
