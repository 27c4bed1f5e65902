// Deleting a vertex between two LineDefs, splitting LineDefs at their middle, flipping and
// swapping them, and the vertex two LineDefs share, on small levels worked out by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/store.h"
#include "ops/lineops.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/ops/lineops_fixtures.h"

namespace {

using LineOpsTest = ObjectsTest;

// An open path of one-sided walls through (0,0), (64,0), (128,64), (192,64), (256,0): four
// LineDefs 0..3, vertex k at the k-th point, each wall with its own SideDef facing Sector 0.
void MakeBentPath() {
  ClearLevel();
  AddSector();
  const int points[5][2] = {{0, 0}, {64, 0}, {128, 64}, {192, 64}, {256, 0}};
  for (const auto& p : points) AddVertex(p[0], p[1]);
  for (int16_t k = 0; k < 4; ++k) AddWall(k, static_cast<int16_t>(k + 1));
  ClearChangeFlags(levelData);
}

using Segments3 = std::multiset<Segment>;
// Sector 0 faces the wall and -1 stands for no Sector behind it, as on the walls MakeBentPath
// adds.
Segment Wall(int x1, int y1, int x2, int y2) { return Segment(x1, y1, x2, y2, 0, -1, "", ""); }

// The expected walls are a multiset, so it does not matter which number a surviving LineDef has
// after the deletion.
struct JoinCase {
  const char* name;
  MarkList list;
  Segments3 expected;
};

TEST_F(LineOpsTest, JoiningAtVerticesLeavesOneLineDefWhereTwoMet) {
  const JoinCase cases[] = {
      {"middle vertex", {2}, {Wall(0, 0, 64, 0), Wall(64, 0, 192, 64), Wall(192, 64, 256, 0)}},
      {"two vertices, the later first", {3, 1}, {Wall(0, 0, 128, 64), Wall(128, 64, 256, 0)}},
      {"two vertices, the earlier first", {1, 3}, {Wall(0, 0, 128, 64), Wall(128, 64, 256, 0)}},
      {"three in a row", {1, 2, 3}, {Wall(0, 0, 256, 0)}},
  };
  // Deleting a vertex can renumber those after it, so the list is tried in both orders: with 1 and
  // 3 gone, the walls are (0,0)-(128,64) and (128,64)-(256,0) either way. With 1, 2 and 3 gone,
  // one wall is left on two vertices.
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBentPath();
    MarkList list = c.list;
    EXPECT_TRUE(JoinAtVertex(list));
    EXPECT_EQ(Segments(), c.expected);
    EXPECT_EQ(levelData.vertexCount(), 5 - static_cast<int>(c.list.size()));
    EXPECT_EQ(levelData.sideDefCount(), levelData.lineDefCount()) << "the deleted LineDef's SideDef went too";
    EXPECT_TRUE(ReferencesSound());
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_TRUE(levelData.mapChanged);
  }
}

TEST_F(LineOpsTest, JoiningAVertexThatIsNotBetweenTwoLineDefsChangesNothing) {
  struct Refusal {
    const char* name;
    void (*make)();
    int16_t vertex;
  };
  const Refusal cases[] = {
      {"end of the path", MakeBentPath, 0},
      {"three LineDefs meet", [] { MakeBentPath(); AddVertex(64, 128); AddWall(1, 5); ClearChangeFlags(levelData); }, 1},
      {"two LineDefs start there", [] { MakeBentPath(); SetLineDef(levelData, 0, LineDef{1, 0, 0, 0, 0, 0, -1}); }, 1},
      {"loop of two LineDefs", [] { ClearLevel(); AddSector(); AddVertex(0, 0); AddVertex(64, 0); AddWall(0, 1); AddWall(1, 0); }, 1},
      {"vertex that is not there", MakeBentPath, 9},
      {"the far end points nowhere", [] { MakeBentPath(); levelData.lineDefArray[2].endVertex = 40; }, 2},
  };
  // Joining needs exactly one LineDef that ends at the vertex and one that starts there. The loop
  // meets that, but would shrink to a LineDef from vertex 0 to itself; the last row meets it too,
  // but would leave a LineDef ending at vertex 40, which does not exist.
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    ClearChangeFlags(levelData);
    const LevelSnapshot before = TakeSnapshot();
    Script("key Enter");  // the notice waits for a key
    MarkList list{c.vertex};
    EXPECT_FALSE(JoinAtVertex(list));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(SameAsSnapshot(before));
    EXPECT_TRUE(ScreenShowsText("Cannot delete Vertex #" + std::to_string(c.vertex) + " and join the LineDefs"));
  }
}

TEST_F(LineOpsTest, AJoinRefusedInTheListDoesNotStopTheOthers) {
  MakeBentPath();
  Script("key Enter");
  MarkList list{0, 2};  // 0 is an end of the path
  // The result is true when at least one vertex was joined; the refusal at 0 comes first and takes
  // the scripted Enter.
  EXPECT_TRUE(JoinAtVertex(list));
  EXPECT_EQ(Segments(), (Segments3{Wall(0, 0, 64, 0), Wall(64, 0, 192, 64), Wall(192, 64, 256, 0)}));
}

TEST_F(LineOpsTest, SplittingAtTheMiddleSnapsTheNewVertexDownToTheGrid) {
  struct SplitCase {
    int x1, y1, x2, y2;
    // Where the new vertex must land: the middle is halved first and then snapped to a grid of 8.
    int mx, my;
  };
  // (50, 15) snaps to (48, 8); (-8, 0) halves toward zero and stays, where halving downward
  // would give -9 and snap to -16.
  const SplitCase cases[] = {{0, 0, 100, 30, 48, 8}, {-17, 0, 0, 64, -8, 32}, {256, 256, 0, 0, 128, 128}};
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    ClearLevel();
    AddSector();
    AddSector();
    AddVertex(c.x1, c.y1);
    AddVertex(c.x2, c.y2);
    AddTwoSidedLine(0, 1, 0, 1);
    LineDef line = levelData.lineDefArray[0];
    // Values other than zero, so that a copy which dropped one of them would show.
    line.flags = 4;
    line.type = 11;
    line.tag = 7;
    SetLineDef(levelData, 0, line);
    ClearChangeFlags(levelData);
    EXPECT_TRUE(InsertMidpointVertices(MarkList{0}));
    ASSERT_EQ(levelData.vertexCount(), 3);
    EXPECT_EQ(levelData.vertexArray[2].x, c.mx);
    EXPECT_EQ(levelData.vertexArray[2].y, c.my);
    EXPECT_EQ(Segments(), (Segments3{Segment(c.x1, c.y1, c.mx, c.my, 0, 1, "", ""),
                                     Segment(c.mx, c.my, c.x2, c.y2, 0, 1, "", "")}));
    ASSERT_EQ(levelData.lineDefCount(), 2);
    // LineDef 0 keeps its number and its start and now ends at vertex 2; the copy takes over the
    // old end, vertex 1.
    const LineDef& copy = levelData.lineDefArray[1];
    EXPECT_EQ(copy.startVertex, 2) << "the copy is last and runs on from the middle";
    EXPECT_EQ(copy.endVertex, 1);
    EXPECT_EQ(copy.flags, 4);
    EXPECT_EQ(copy.type, 11);
    EXPECT_EQ(copy.tag, 7);
    // Two SideDefs for each half, so a later change to one half's walls leaves the other as it is.
    EXPECT_EQ(levelData.sideDefCount(), 4) << "own copies of both SideDefs";
    EXPECT_TRUE(levelData.mapChanged);
  }
}

TEST_F(LineOpsTest, SplittingSeveralLineDefsAndPassingOverNumbersThatPointNowhere) {
  MakeSquareRoom();
  ClearChangeFlags(levelData);
  // Number 40 is past the four LineDefs; it is skipped, and the walls listed before and after it
  // are still split, giving 4 + 2 LineDefs and as many vertices.
  EXPECT_TRUE(InsertMidpointVertices(MarkList{2, 40, 0}));
  EXPECT_EQ(levelData.lineDefCount(), 6);
  EXPECT_EQ(levelData.vertexCount(), 6);
  EXPECT_TRUE(ReferencesSound());
  std::multiset<std::pair<int, int>> places;
  for (const Vertex& v : levelData.vertexArray) places.insert({v.x, v.y});
  // Two of the four wall middles must be there; the sum does not depend on which walls
  // MakeSquareRoom numbers 0 and 2.
  EXPECT_EQ(places.count({0, 64}) + places.count({64, 128}) + places.count({128, 64}) + places.count({64, 0}), 2u);
}

TEST_F(LineOpsTest, AMiddleThatSnapsOntoAnEndIsRefused) {
  ClearLevel();
  AddSector();
  AddVertex(0, 0);
  // The middle (3, 2) snaps down to (0, 0), the start, so the first half would have no length.
  AddVertex(6, 4);
  AddWall(0, 1);
  ClearChangeFlags(levelData);
  const LevelSnapshot before = TakeSnapshot();
  Script("key Enter");
  EXPECT_FALSE(InsertMidpointVertices(MarkList{0}));
  EXPECT_EQ(Beeps(), 1);
  EXPECT_TRUE(SameAsSnapshot(before)) << "no LineDef of length zero";
  EXPECT_TRUE(ScreenShowsText("Cannot split LineDef #0"));
}

TEST_F(LineOpsTest, FlippingKeepsEachSideOnItsSideOfTheMapAndSwappingMovesIt) {
  MakeTwoRooms();  // the shared wall 3 runs (128,128)->(128,0), Sector 0 on its right
  const Segment shared = SegmentOf(3);
  ASSERT_EQ(shared, Segment(128, 128, 128, 0, 0, 1, "", ""));
  ClearChangeFlags(levelData);
  // With true, the ends and the SideDefs change places together, so Sector 0 stays on the same
  // side of the map; with false, further down, the ends stay and the Sectors trade sides.
  ReverseLineDefs(MarkList{3}, true);
  EXPECT_EQ(SegmentOf(3), Segment(128, 0, 128, 128, 1, 0, "", ""));
  EXPECT_TRUE(levelData.mapChanged);
  ReverseLineDefs(MarkList{3}, true);
  EXPECT_EQ(SegmentOf(3), shared) << "flipping twice gives the LineDef back";
  ReverseLineDefs(MarkList{3}, false);
  EXPECT_EQ(SegmentOf(3), Segment(128, 128, 128, 0, 1, 0, "", "")) << "each Sector changes side";
}

TEST_F(LineOpsTest, ReversingNothingStillMarksTheMapChanged) {
  MakeSquareRoom();
  ClearChangeFlags(levelData);
  const std::vector<LineDef> lines = levelData.lineDefArray;
  ReverseLineDefs(MarkList{}, true);
  ReverseLineDefs(MarkList{99}, false);
  // The flags are up although neither call reversed a LineDef, so mapChanged is no proof that one
  // was.
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
  EXPECT_EQ(levelData.lineDefCount(), 4);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(levelData.lineDefArray[i].startVertex, lines[i].startVertex);
}

TEST_F(LineOpsTest, SharedVertexOfTwoLineDefs) {
  struct ShareCase {
    LineDef a, b;
    int16_t expected;
  };
  const ShareCase cases[] = {
      {{0, 1}, {0, 2}, 0},  // start of both
      {{0, 1}, {2, 0}, 0},  // a's start is b's end
      {{0, 1}, {1, 2}, 1},  // a's end is b's start
      {{0, 1}, {2, 1}, 1},  // ends of both
      {{0, 1}, {1, 0}, 0},  // both ends shared: a's start first
  };
  // The start of a is tried before its end, which matters when two LineDefs share both: {0, 1} and
  // {1, 0} give 0, not 1.
  for (const ShareCase& c : cases) {
    ClearLevel();
    for (int k = 0; k < 4; ++k) AddVertex(64 * k, 0);
    levelData.lineDefArray = {c.a, c.b};
    Script("");
    EXPECT_EQ(SharedVertex(0, 1), c.expected);
    EXPECT_EQ(Beeps(), 0);
  }
}

TEST_F(LineOpsTest, LineDefsThatShareNoVertexAreReportedAsNotJoined) {
  ClearLevel();
  for (int k = 0; k < 4; ++k) AddVertex(64 * k, 0);
  levelData.lineDefArray = {LineDef{0, 1}, LineDef{2, 3}};
  // LineDef 5 is not there and is reported like a pair that does not touch. The notice gives the
  // numbers in the order of the arguments, so both orders are tried.
  for (auto [a, b] : {std::pair<int16_t, int16_t>{0, 1}, {1, 0}, {0, 5}}) {
    Script("key Enter");
    EXPECT_EQ(SharedVertex(a, b), -1);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(ScreenShowsText("LineDefs #" + std::to_string(a) + " and #" + std::to_string(b) + " are not joined"));
  }
}

}  // namespace
