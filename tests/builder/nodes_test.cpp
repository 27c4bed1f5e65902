// The node builder on small levels whose segs, sub-sectors and nodes are worked out by hand,
// its progress reports and its refusal of levels past the game's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <tuple>

#include "formats/doom.h"
#include "formats/settings.h"
#include "frame/settings.h"
#include "nodes/nodes.h"
#include "tests/builder/levels.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& out, std::initializer_list<int> words) {
  for (int word : words) {
    out.push_back(static_cast<uint8_t>(word & 0xFF));
    out.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
  }
}

Bytes SegRecords(std::initializer_list<std::initializer_list<int>> records) {
  Bytes out;
  for (auto record : records) Put(out, record);
  return out;
}

class NodeBuilder : public ::testing::Test {
 protected:
  void SetUp() override { ResetFrameSettings(); ResetSaveSettings(); }
  void TearDown() override { ClearLevel(); }
};

TEST_F(NodeBuilder, ConvexRoomIsOneSubSectorWithoutNodes) {
  MakeSquareRoom();
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok);
  EXPECT_EQ(built.build.root, kNoIndex);
  EXPECT_EQ(built.segs, SegRecords({{0, 1, 16384, 0, 0, 0},
                                    {1, 2, 0, 1, 0, 0},
                                    {2, 3, 49153, 2, 0, 0},
                                    {3, 0, 32768, 3, 0, 0}}));
  EXPECT_EQ(built.ssectors, SegRecords({{4, 0}}));
  EXPECT_TRUE(built.nodes.empty());
  EXPECT_EQ(built.build.nodeTotal, 0);
}

TEST_F(NodeBuilder, TwoRoomsSplitAlongTheSharedWall) {
  MakeTwoRooms();
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok);
  // The shared wall's first side (its seg 3) is the first partition with 4 segs each side.
  EXPECT_EQ(built.segs, SegRecords({{0, 1, 16384, 0, 0, 0},
                                    {1, 2, 0, 1, 0, 0},
                                    {3, 0, 32768, 2, 0, 0},
                                    {2, 3, 49153, 3, 0, 0},
                                    {3, 2, 16384, 3, 1, 0},
                                    {2, 4, 0, 4, 0, 0},
                                    {4, 5, 49153, 5, 0, 0},
                                    {5, 3, 32768, 6, 0, 0}}));
  EXPECT_EQ(built.ssectors, SegRecords({{4, 0}, {4, 4}}));
  EXPECT_EQ(built.nodes, SegRecords({{128, 128, 0, -128, 128, 0, 0, 128, 128, 0, 128, 256, 0x8000, 0x8001}}));
}

TEST_F(NodeBuilder, DiagonalPartitionCountsAsOneCut) {
  MakeDiagonallyDividedRoom();
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok);
  // No wall has segs on both sides; the diagonal does (3 and 3, score 3 + 8).
  EXPECT_EQ(built.nodes, SegRecords({{0, 0, 128, 128, 128, 0, 0, 128, 128, 0, 0, 128, 0x8000, 0x8001}}));
  EXPECT_EQ(built.segs, SegRecords({{2, 3, 49153, 2, 0, 0},
                                    {3, 0, 32768, 3, 0, 0},
                                    {0, 2, 8192, 4, 0, 0},
                                    {0, 1, 16384, 0, 0, 0},
                                    {1, 2, 0, 1, 0, 0},
                                    {2, 0, 40961, 4, 1, 0}}));
  EXPECT_EQ(built.ssectors, SegRecords({{3, 0}, {3, 3}}));
}

TEST_F(NodeBuilder, SegCrossingThePartitionIsCutAtANewVertex) {
  MakeRoomWithStub(64);
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok);
  // The stub's line cuts the top wall at (128,128), vertex 6; the east piece keeps the
  // wall's angle and starts 128 units along it.
  EXPECT_EQ(built.segs, SegRecords({{6, 2, 0, 1, 0, 128},
                                    {2, 3, 49153, 2, 0, 0},
                                    {3, 4, 32768, 3, 0, 0},
                                    {4, 5, 16384, 5, 0, 0},
                                    {0, 1, 16384, 0, 0, 0},
                                    {1, 6, 0, 1, 0, 0},
                                    {4, 0, 32768, 4, 0, 0},
                                    {5, 4, 49153, 5, 1, 0}}));
  EXPECT_EQ(built.ssectors, SegRecords({{4, 0}, {4, 4}}));
  EXPECT_EQ(built.nodes, SegRecords({{128, 0, 0, 64, 128, 0, 128, 256, 128, 0, 0, 128, 0x8000, 0x8001}}));
  ASSERT_EQ(built.vertexes.size(), 7u * 4);
  EXPECT_EQ(Bytes(built.vertexes.end() - 4, built.vertexes.end()), SegRecords({{128, 128}}));
  EXPECT_EQ(levelData.vertexArray.size(), 6u);
  ASSERT_EQ(built.build.splitVertices.size(), 1u) << "the split vertex is the build's own";
  EXPECT_EQ(built.build.splitVertices[0].x, 128);
  EXPECT_EQ(built.build.splitVertices[0].y, 128);
}

TEST_F(NodeBuilder, SegCrossingNearThePartitionsEndIsCut) {
  MakeRoomWithStub(124);
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok);
  // (128,128) lies 4 units beyond the stub's end but 128 units from either end of the top
  // wall: the wall is cut there, as if the stub reached it.
  EXPECT_EQ(built.segs, SegRecords({{6, 2, 0, 1, 0, 128},
                                    {2, 3, 49153, 2, 0, 0},
                                    {3, 4, 32768, 3, 0, 0},
                                    {4, 5, 16384, 5, 0, 0},
                                    {0, 1, 16384, 0, 0, 0},
                                    {1, 6, 0, 1, 0, 0},
                                    {4, 0, 32768, 4, 0, 0},
                                    {5, 4, 49153, 5, 1, 0}}));
  EXPECT_EQ(built.nodes, SegRecords({{128, 0, 0, 124, 128, 0, 128, 256, 128, 0, 0, 128, 0x8000, 0x8001}}));
  ASSERT_EQ(built.vertexes.size(), 7u * 4);
  EXPECT_EQ(Bytes(built.vertexes.end() - 4, built.vertexes.end()), SegRecords({{128, 128}}));
}

// The left subtree of the root holds `seg` (a position in the output seg list).
bool UnderRootsLeft(const NodeBuild& build, int seg) {
  int ssector = 0;
  while (ssector + 1 < static_cast<int>(build.ssectorList.size()) && build.ssectorList[ssector + 1].firstSeg <= seg) {
    ++ssector;
  }
  // Sub-sectors are numbered right before left: those of the left subtree come last, from
  // the first leaf reached by always taking the left child's right side.
  const Node& root = build.nodeList[build.root];
  int32_t node = root.leftNode;
  uint16_t child = root.leftChild;
  while (node != kNoIndex) {
    child = build.nodeList[node].rightChild;
    node = build.nodeList[node].rightNode;
  }
  return ssector >= (child & 0x7FFF);
}

TEST_F(NodeBuilder, UncutSegGoesByItsFartherEnd) {
  // The diagonal room; a one-sided wall from (10,11), just left of the diagonal (0,0)-(128,128),
  // to (70,10), 42 units right of it. The cut point (10.98, 10.98) truncates to (10,10),
  // not strictly inside the wall, so the wall stays whole and goes right with its end.
  MakeDiagonallyDividedRoom();
  const int16_t wall = AddWall(AddVertex(10, 11), AddVertex(70, 10), 0);
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok);
  ASSERT_NE(built.build.root, kNoIndex);
  const Node& root = built.build.nodeList[built.build.root];
  EXPECT_EQ(std::vector<int>({root.x, root.y, root.dx, root.dy}), std::vector<int>({0, 0, 128, 128}));
  int found = 0;
  for (size_t i = 0; i < built.build.segList.size(); ++i) {
    if (built.build.segList[i].sourceLineDef != wall) continue;
    ++found;
    EXPECT_FALSE(UnderRootsLeft(built.build, static_cast<int>(i)));
  }
  EXPECT_EQ(found, 1);
}

// The sector of the sub-sector the game's walk of the tree reaches from (x, y): right where
// the point lies strictly right of a partition line, else left; the sub-sector's first seg
// names the sector.
int TreeSector(const NodeBuild& build, double x, double y) {
  int32_t leaf = 0;
  for (int32_t node = build.root; node != kNoIndex;) {
    const Node& n = build.nodeList[node];
    const bool right = (x - n.x) * n.dy - (y - n.y) * n.dx > 0;
    leaf = right ? n.rightLeaf : n.leftLeaf;
    node = right ? n.rightNode : n.leftNode;
  }
  const Seg& seg = build.segList[build.ssectorList[leaf].firstSeg];
  const LineDef& line = levelData.lineDefArray[seg.sourceLineDef];
  return levelData.sideDefArray[seg.side == 0 ? line.firstSideDef : line.secondSideDef].sector;
}

// Whether (x, y) lies inside the polygon of the LineDefs with one side in `sector` (even-odd
// rule) and at least `margin` units from each of them.
bool InsideSector(int sector, double x, double y, double margin) {
  bool inside = false;
  for (const LineDef& line : levelData.lineDefArray) {
    auto sectorOf = [](int16_t side) { return side < 0 ? -1 : levelData.sideDefArray[side].sector; };
    if ((sectorOf(line.firstSideDef) == sector) == (sectorOf(line.secondSideDef) == sector)) continue;
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    if (std::hypot(a.x + t * dx - x, a.y + t * dy - y) < margin) return false;
    if ((a.y > y) != (b.y > y) && a.x + (y - a.y) * dx / dy > x) inside = !inside;
  }
  return inside;
}

TEST_F(NodeBuilder, SegLostUncutStillPartsTheSectorsOfASliver) {
  // Sector 3, a quadrilateral, meets sector 1 along (72,-137)-(146,-117)-(213,-64); the wall
  // (72,-137)-(-131,-193) of sector 0 runs on nearly along the first of those lines. The
  // partition on that wall crosses the wall (146,-117)-(213,-64) 0.8 units from its end,
  // where the cut point truncates onto the end, so the wall stays whole on one side; on the
  // other, the sliver between the two nearly parallel lines runs 90 units through sector 3
  // and ends where sector 1's side of (72,-137)-(146,-117) begins. Nothing but the lost piece
  // parts the two, so the sliver's segs face both sectors.
  ClearLevel();
  for (int i = 0; i < 4; ++i) AddSector();
  auto v = [](int x, int y) { return AddVertex(x, y); };
  AddTwoSidedLine(v(146, -117), v(72, -137), 1, 3);
  AddWall(v(-131, -193), v(-66, -39), 0);
  AddTwoSidedLine(v(213, -64), v(146, -117), 1, 3);
  AddWall(v(72, -137), v(-131, -193), 0);
  AddWall(v(339, -248), v(72, -137), 3);
  AddWall(v(213, -64), v(339, -248), 3);
  for (int threads : {1, 2}) {
    BuiltLevel built = RunNodeBuilder(8, threads);
    ASSERT_TRUE(built.status.ok);
    int points = 0, astray = 0;
    for (double y = -247.75; y < -64; y += 0.5) {
      for (double x = 72.25; x < 339; x += 0.5) {
        if (!InsideSector(3, x, y, 1.0)) continue;
        ++points;
        if (TreeSector(built.build, x, y) != 3) ++astray;
      }
    }
    EXPECT_GT(points, 10000);
    EXPECT_EQ(astray, 0) << "of " << points << " points inside sector 3, with " << threads << " threads";
    EXPECT_EQ(TreeSector(built.build, 215.5, -97.75), 3);
  }
}

// Partitions are whole LineDef sides and cut points lie on the side of the seg they cut,
// however short the pieces that later partitions see.
TEST_F(NodeBuilder, NodesAndCutsStayOnTheLineDefSides) {
  MakeTangledLines(60, 700, 21);
  const std::vector<LineDef> lines = levelData.lineDefArray;
  const std::vector<Vertex> own = levelData.vertexArray;
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok);
  ASSERT_GT(built.build.nodeList.size(), 50u);
  std::vector<Vertex> vertices;
  for (size_t i = 0; i + 3 < built.vertexes.size(); i += 4) {
    vertices.push_back({static_cast<int16_t>(built.vertexes[i] | built.vertexes[i + 1] << 8),
                        static_cast<int16_t>(built.vertexes[i + 2] | built.vertexes[i + 3] << 8)});
  }
  ASSERT_GT(vertices.size(), own.size() + 100);
  for (const Node& node : built.build.nodeList) {
    bool onSide = false;
    for (const LineDef& line : lines) {
      const Vertex& s = own[line.startVertex];
      const Vertex& e = own[line.endVertex];
      onSide = onSide || (node.x == s.x && node.y == s.y && node.dx == e.x - s.x && node.dy == e.y - s.y) ||
               (node.x == e.x && node.y == e.y && node.dx == s.x - e.x && node.dy == s.y - e.y);
    }
    EXPECT_TRUE(onSide) << node.x << "," << node.y << " " << node.dx << "," << node.dy;
  }
  // Truncation moves a cut point less than a unit in x and in y off the exact line.
  for (const Seg& seg : built.build.segList) {
    const Vertex& s = own[lines[seg.sourceLineDef].startVertex];
    const Vertex& e = own[lines[seg.sourceLineDef].endVertex];
    const double dx = e.x - s.x, dy = e.y - s.y;
    for (int16_t v : {seg.startVertex, seg.endVertex}) {
      double off = std::abs((vertices[v].x - s.x) * dy - (vertices[v].y - s.y) * dx) / std::sqrt(dx * dx + dy * dy);
      EXPECT_LT(off, 1.42) << "vertex " << v << " of LineDef " << seg.sourceLineDef;
    }
  }
}

TEST_F(NodeBuilder, CollinearSegsFollowTheirDirection) {
  MakeTwoRoomsWithSplitWall();
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok);
  // Partition (128,128)->(128,64): the other piece of that side points the same way and
  // goes right; both second sides point the other way and go left. Nothing is cut.
  EXPECT_EQ(built.segs, SegRecords({{0, 1, 16384, 0, 0, 0},
                                    {1, 2, 0, 1, 0, 0},
                                    {3, 0, 32768, 2, 0, 0},
                                    {2, 6, 49153, 3, 0, 0},
                                    {6, 3, 49153, 4, 0, 0},
                                    {6, 2, 16384, 3, 1, 0},
                                    {3, 6, 16384, 4, 1, 0},
                                    {2, 4, 0, 5, 0, 0},
                                    {4, 5, 49153, 6, 0, 0},
                                    {5, 3, 32768, 7, 0, 0}}));
  EXPECT_EQ(built.ssectors, SegRecords({{5, 0}, {5, 5}}));
  EXPECT_EQ(built.nodes, SegRecords({{128, 128, 0, -64, 128, 0, 0, 128, 128, 0, 128, 256, 0x8000, 0x8001}}));
}

TEST_F(NodeBuilder, SplitFactorWeighsCutsAgainstBalance) {
  // Three vertical walls: the middle one's line cuts the long horizontal seg.
  std::vector<SegLine> list = {
      {0, 0, 0, 100},       // 0: left edge, everything to its right
      {50, 0, 50, 100},     // 1: middle, cuts seg 3
      {30, 0, 30, 100},     // 2: off-centre, cuts nothing
      {40, 110, 60, 110},   // 3: short horizontal crossing x = 50 only
      {10, 0, 10, 100},     // 4
      {70, 0, 70, 100},     // 5
      {90, 0, 90, 100},     // 6
  };
  // Middle: right 3 + 1, left 3 + 1, one cut. Off-centre: right 5, left 2, no cut.
  EXPECT_EQ(ChoosePartition(list, 0), 1);
  EXPECT_EQ(ChoosePartition(list, 8), 2);
}

TEST_F(NodeBuilder, TiesGoToTheEarlierCandidate) {
  // Seg 1 points down: its right is x < 20 (segs 0, 2 and itself), its left seg 3: 3 to 1.
  // Seg 2 points up: its right is x > 10 (1, 3 and itself), its left seg 0: 3 to 1 again,
  // and seg 3 has all others on its left: 3 to 1 as well.
  std::vector<SegLine> list = {{0, 0, 0, 10}, {20, 10, 20, 0}, {10, 0, 10, 10}, {30, 0, 30, 10}};
  EXPECT_EQ(ChoosePartition(list, 8), 1);
  // A corner whose walls face the same way has nothing on the left of either: convex.
  EXPECT_EQ(ChoosePartition({{0, 0, 0, 10}, {10, 0, 0, 0}}, 8), kNoIndex);
}

struct Reports {
  std::vector<int> vertices;
  int sideDefs = -1;
  std::vector<std::tuple<int, int, double>> subSectors;
};

TEST_F(NodeBuilder, ReportsCountersAsItGoes) {
  MakeRoomWithStub(64);
  Reports reports;
  NodeBuildCallbacks callbacks;
  callbacks.context = &reports;
  callbacks.verticesChanged = [](void* r, int count) { static_cast<Reports*>(r)->vertices.push_back(count); };
  callbacks.sideDefsCounted = [](void* r, int count) { static_cast<Reports*>(r)->sideDefs = count; };
  callbacks.subSectorMade = [](void* r, int segs, int ssectors, double fraction) {
    static_cast<Reports*>(r)->subSectors.emplace_back(segs, ssectors, fraction);
  };
  NodeBuild build;
  ASSERT_TRUE(BuildNodes(levelData, build, NodeOptions{.threads = 1}, callbacks).ok);
  EXPECT_EQ(reports.vertices, (std::vector<int>{6, 7}));
  EXPECT_EQ(reports.sideDefs, 7);
  // Placed segs against 7 SideDefs plus 1 split vertex.
  EXPECT_EQ(reports.subSectors, (std::vector<std::tuple<int, int, double>>{{4, 1, 0.5}, {8, 2, 1.0}}));
  EXPECT_EQ(build.baseVertexCount, 6);
  EXPECT_EQ(build.splitVertices.size(), 1u);
  EXPECT_EQ(levelData.vertexArray.size(), 6u) << "the store is only read";
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
}

TEST_F(NodeBuilder, ThreadsReportFromTheCallingThreadOnly) {
  MakeRoomMaze(6, 5, 3);
  struct ThreadReports {
    std::thread::id caller = std::this_thread::get_id();
    bool otherThread = false;
    int vertices = 0, segs = 0, ssectors = 0;
  } reports;
  NodeBuildCallbacks callbacks;
  callbacks.context = &reports;
  callbacks.verticesChanged = [](void* r, int count) {
    auto* reports = static_cast<ThreadReports*>(r);
    reports->otherThread |= std::this_thread::get_id() != reports->caller;
    reports->vertices = count;
  };
  callbacks.subSectorMade = [](void* r, int segs, int ssectors, double fraction) {
    auto* reports = static_cast<ThreadReports*>(r);
    reports->otherThread |= std::this_thread::get_id() != reports->caller;
    reports->segs = segs;
    reports->ssectors = ssectors;
    EXPECT_GE(fraction, 0.0);
    EXPECT_LE(fraction, 1.0);
  };
  NodeBuild build;
  ASSERT_TRUE(BuildNodes(levelData, build, NodeOptions{.threads = 4}, callbacks).ok);
  EXPECT_FALSE(reports.otherThread);
  // The last reports give the final counts.
  EXPECT_EQ(reports.vertices, static_cast<int>(levelData.vertexArray.size() + build.splitVertices.size()));
  EXPECT_EQ(reports.segs, build.segTotal);
  EXPECT_EQ(reports.ssectors, build.ssectorTotal);
  EXPECT_GT(build.ssectorTotal, 30);
}

TEST_F(NodeBuilder, SegListTakesValidSidesInLineDefOrder) {
  MakeTwoRooms();
  levelData.lineDefArray[0].firstSideDef = 99;   // no such SideDef: no seg
  levelData.lineDefArray[1].startVertex = 40;    // no such vertex: no segs at all
  std::vector<Seg> list = BuildSegList(levelData);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].sourceLineDef, 2);
  EXPECT_EQ(list[1].sourceLineDef, 3);
  EXPECT_EQ(list[1].side, 0);
  EXPECT_EQ(list[2].sourceLineDef, 3);
  EXPECT_EQ(list[2].side, 1);
  EXPECT_EQ(list[2].startVertex, 3);
  SegBounds bounds = SegListBounds(levelData, list);
  EXPECT_EQ(std::vector<int>({bounds.minX, bounds.maxX, bounds.minY, bounds.maxY}),
            std::vector<int>({0, 256, 0, 128}));
  SegBounds none = SegListBounds(levelData, {});
  EXPECT_EQ(std::vector<int>({none.minX, none.maxX, none.minY, none.maxY}),
            std::vector<int>({32767, -32767, 32767, -32767}));
}

TEST_F(NodeBuilder, LevelWithoutSidesGivesEmptyEntries) {
  ClearLevel();
  AddVertex(0, 0);
  AddVertex(10, 0);
  levelData.lineDefArray.push_back(LineDef{0, 1, 0, 0, 0, -1, -1});
  levelData.lineDefArray.push_back(LineDef{0, 9, 0, 0, 0, 0, 0});  // vertex out of range
  Reports reports;
  NodeBuildCallbacks callbacks;
  callbacks.context = &reports;
  callbacks.subSectorMade = [](void* r, int segs, int ssectors, double fraction) {
    static_cast<Reports*>(r)->subSectors.emplace_back(segs, ssectors, fraction);
  };
  NodeBuild build;
  ASSERT_TRUE(BuildNodes(levelData, build, NodeOptions{.threads = 1}, callbacks).ok);
  EXPECT_TRUE(build.segList.empty());
  EXPECT_TRUE(build.ssectorList.empty());
  EXPECT_EQ(build.root, kNoIndex);
  EXPECT_TRUE(NodesEntry(build).empty());
  EXPECT_TRUE(reports.subSectors.empty());
}

TEST_F(NodeBuilder, TooManySegsIsRefusedBeforeBuilding) {
  ClearLevel();
  AddSector();
  int16_t a = AddVertex(0, 0), b = AddVertex(64, 64);
  AddTwoSidedLine(a, b);
  // LineDefs may share SideDefs, so 16384 of them need no more than two.
  for (int i = 1; i < 16384; ++i) levelData.lineDefArray.push_back(levelData.lineDefArray[0]);
  NodeBuild build;
  BuildStatus status = BuildNodes(levelData, build, NodeOptions{.threads = 1});
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("32767 segs"), std::string::npos) << status.message;
  EXPECT_NE(status.message.find("32768"), std::string::npos) << status.message;
  EXPECT_TRUE(build.segList.empty());
}

TEST_F(NodeBuilder, SplitVerticesMayNotPassTheLimit) {
  struct Case {
    size_t padding;  // vertices no LineDef uses, so that the one split lands at the limit
    bool ok;
  };
  for (Case c : {Case{32766 - 6, true}, Case{32767 - 6, false}}) {
    MakeRoomWithStub(64);
    for (size_t i = 0; i < c.padding; ++i) AddVertex(-500, -500);
    const size_t before = levelData.vertexArray.size();
    NodeBuild build;
    BuildStatus status = BuildNodes(levelData, build, NodeOptions{.threads = 1});
    EXPECT_EQ(status.ok, c.ok) << before;
    EXPECT_EQ(levelData.vertexArray.size(), before);
    if (c.ok) {
      EXPECT_EQ(before + build.splitVertices.size(), 32767u);
    } else {
      EXPECT_NE(status.message.find("32767 vertices"), std::string::npos) << status.message;
      EXPECT_TRUE(build.splitVertices.empty());
      EXPECT_TRUE(build.segList.empty());
      EXPECT_EQ(build.root, kNoIndex);
    }
  }
}

}  // namespace

// A LineDef of no length (two vertices in one place) gets no seg and so is never a
// partition: the build of a level with one is the build of the level without it, vertex
// numbers aside (the two vertices come before the split vertices).
TEST_F(NodeBuilder, ALineDefOfNoLengthIsLeftOut) {
  auto build = [](bool withZeroLength) {
    MakeTwoRooms();
    if (withZeroLength) {
      const Vertex corner = levelData.vertexArray[0];
      const int16_t a = AddVertex(corner.x, corner.y);
      const int16_t b = AddVertex(corner.x, corner.y);
      AddTwoSidedLine(a, b, 0, 0);
    }
    BuiltLevel built = RunNodeBuilder(2, 1);
    EXPECT_TRUE(built.status.ok);
    // Each seg with its vertices as points.
    std::vector<int32_t> segs;
    auto le16 = [](const std::vector<uint8_t>& bytes, size_t at) { return int16_t(bytes[at] | bytes[at + 1] << 8); };
    for (size_t at = 0; at + 12 <= built.segs.size(); at += 12) {
      for (size_t field : {0u, 2u}) {
        const size_t vertex = size_t(uint16_t(le16(built.segs, at + field)));
        segs.push_back(le16(built.vertexes, 4 * vertex));
        segs.push_back(le16(built.vertexes, 4 * vertex + 2));
      }
      for (size_t field : {4u, 6u, 8u, 10u}) segs.push_back(le16(built.segs, at + field));
    }
    const size_t lineDefs = levelData.lineDefArray.size();
    ClearLevel();
    return std::make_tuple(segs, built.ssectors, built.nodes, lineDefs);
  };
  const auto [segs, ssectors, nodes, lines] = build(false);
  const auto [segsWith, ssectorsWith, nodesWith, linesWith] = build(true);
  EXPECT_EQ(linesWith, lines + 1);
  EXPECT_EQ(segsWith, segs);
  EXPECT_EQ(ssectorsWith, ssectors);
  EXPECT_EQ(nodesWith, nodes);
}
