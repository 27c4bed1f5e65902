// Merging vertices, splitting LineDefs at vertices, merging superimposed LineDefs, and the
// three passes of the clean-up after a move, with its questions and the moved list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/settings.h"
#include "ops/vertexmerge.h"
#include "platform/platform.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/support/peers.h"
#include "ui/settings.h"

namespace {

using VertexMergeTest = ObjectsTest;

// (x, y) of every vertex, as a set.
std::multiset<std::pair<int, int>> Places() {
  std::multiset<std::pair<int, int>> places;
  for (const Vertex& v : levelData.vertexArray) places.insert({v.x, v.y});
  return places;
}

TEST_F(VertexMergeTest, MergingTwoJoinedVerticesDeletesTheirLineDef) {
  MakeSquareRoom();
  MarkList pair{1, 0};  // keep 1, merge 0 into it
  MergeVertexGroup(pair);
  EXPECT_TRUE(pair.empty());
  EXPECT_EQ(levelData.vertexCount(), 3);
  EXPECT_EQ(levelData.lineDefCount(), 3) << "0->1 would join the kept vertex to itself";
  EXPECT_EQ(Places(), (std::multiset<std::pair<int, int>>{{0, 128}, {128, 128}, {128, 0}}));
  bool endsAtKept = false;
  for (const LineDef& line : levelData.lineDefArray) {
    endsAtKept = endsAtKept || (line.startVertex == 2 && line.endVertex == 0);
  }
  EXPECT_TRUE(endsAtKept) << "3->0 now runs (128,0)->(0,128)";
  EXPECT_TRUE(ReferencesSound());
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(VertexMergeTest, MergingNeedsTwoVertices) {
  MakeSquareRoom();
  for (MarkList list : {MarkList{2}, MarkList{2, 2}, MarkList{}}) {
    Script("key Enter");  // the notice waits for a key
    MergeVertexGroup(list);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(levelData.vertexCount(), 4) << "the kept vertex listed twice is not deleted";
  }
}

TEST_F(VertexMergeTest, SplittingCopiesTheSidesAndTheCopyIsLast) {
  MakeTwoRooms();
  int16_t middle = AddVertex(128, 64);
  int16_t copy = SplitLineDefAtVertex(3, middle);  // the shared wall c->d
  ASSERT_EQ(copy, 7);
  EXPECT_EQ(SegmentOf(3), Segment(128, 128, 128, 64, 0, 1, "", ""));
  EXPECT_EQ(SegmentOf(7), Segment(128, 64, 128, 0, 0, 1, "", ""));
  EXPECT_NE(levelData.lineDefArray[7].firstSideDef, levelData.lineDefArray[3].firstSideDef) << "own copies";
  EXPECT_EQ(levelData.sideDefCount(), 10);
  EXPECT_EQ(SplitLineDefAtVertex(3, 99), -1);
}

TEST_F(VertexMergeTest, OppositeSuperimposedLineDefsBecomeOneTwoSidedLineDef) {
  MakeFourCorners();
  AddSector();
  AddSector();
  AddWall(0, 1, 0);  // A->B facing Sector 0
  AddWall(1, 0, 1);  // B->A facing Sector 1
  SetLineDef(levelData, 0, LineDef{0, 1, 1, 0, 0, 0, -1});
  EXPECT_TRUE(MergeSuperimposedLineDefs(0, 1));
  ASSERT_EQ(levelData.lineDefCount(), 1);
  const LineDef& merged = levelData.lineDefArray[0];
  EXPECT_EQ(merged.flags, 4);
  EXPECT_EQ(levelData.sideDefArray[merged.firstSideDef].sector, 0);
  EXPECT_EQ(levelData.sideDefArray[merged.secondSideDef].sector, 1) << "B->A's right side is A->B's left";
  EXPECT_EQ(levelData.sideDefCount(), 2) << "the SideDef taken stays";
  EXPECT_FALSE(MergeSuperimposedLineDefs(0, 0));
}

// The questions of each pass, with expert and vertconf.
TEST_F(VertexMergeTest, CoincidentVerticesAskUnlessExpertWithoutVertconf) {
  struct Case {
    int16_t expert, vertconf;
    bool asked;
  };
  for (Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{1, 1, true}, Case{0, 1, true}}) {
    MakeSquareRoom();
    int16_t dropped = AddVertex(128, 128);  // onto vertex 2
    uiSettings.expert = c.expert;
    opsSettings.vertconf = c.vertconf;
    Script(c.asked ? "key Y" : "");
    MarkList moved{dropped};
    EXPECT_TRUE(ResolveMovedVertices(moved)) << c.expert << c.vertconf;
    EXPECT_EQ(levelData.vertexCount(), 4) << c.expert << c.vertconf;
    EXPECT_EQ(moved, MarkList{2}) << "the kept vertex replaces the merged one";
    EXPECT_FALSE(BiosKeyWaiting()) << "the answer was read";
  }
}

TEST_F(VertexMergeTest, ARefusalEndsTheCallAndChangesNothing) {
  MakeSquareRoom();
  int16_t dropped = AddVertex(128, 128);
  std::vector<int> before = Counts();
  Script("key N");
  MarkList moved{dropped};
  EXPECT_TRUE(ResolveMovedVertices(moved)) << "a refused question still reports a find";
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(moved, MarkList{dropped});
}

TEST_F(VertexMergeTest, AVertexOnTheMiddleOfALineDefSplitsIt) {
  MakeSquareRoom();
  int16_t dropped = AddVertex(64, 128);  // on 1->2, (0,128)-(128,128)
  uiSettings.expert = 1;
  MarkList moved{dropped};
  EXPECT_TRUE(ResolveMovedVertices(moved));
  ASSERT_EQ(levelData.lineDefCount(), 5);
  EXPECT_EQ(SegmentOf(1), Segment(0, 128, 64, 128, 0, -1, "", ""));
  EXPECT_EQ(SegmentOf(4), Segment(64, 128, 128, 128, 0, -1, "", "")) << "the copy is the last LineDef";
  EXPECT_FALSE(ResolveMovedVertices(moved)) << "nothing left to do";
}

TEST_F(VertexMergeTest, SplitQuestionRefusedEndsTheCall) {
  MakeSquareRoom();
  MarkList moved{AddVertex(64, 128)};
  Script("key N");
  EXPECT_TRUE(ResolveMovedVertices(moved));
  EXPECT_EQ(levelData.lineDefCount(), 4);
  EXPECT_FALSE(BiosKeyWaiting());
}

// Pass 3 asks for each pair until one is confirmed; a refusal skips only that pair.
TEST_F(VertexMergeTest, SuperimposedPairRefusedIsSkippedAndTheNextOneAsked) {
  ClearLevel();
  AddSector();
  int16_t a = AddVertex(0, 0), b = AddVertex(128, 0), moved = AddVertex(128, 0);
  AddWall(a, b, 0);
  AddWall(moved, a, 0);
  AddWall(a, moved, 0);
  MarkList list{moved};
  Script("key y\nkey n\nkey y");  // merge the vertices; not 0 with 1; 0 with 2
  EXPECT_TRUE(ResolveMovedVertices(list));
  EXPECT_FALSE(BiosKeyWaiting()) << "three questions";
  ASSERT_EQ(levelData.lineDefCount(), 2);
  EXPECT_EQ(levelData.lineDefArray[1].startVertex, 1) << "the refused B->A stays";
}

TEST_F(VertexMergeTest, NothingFoundForAVertexInOpenSpace) {
  MakeSquareRoom();
  int16_t alone = AddVertex(40, 40);
  MarkList moved{alone};
  EXPECT_FALSE(ResolveMovedVertices(moved));
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(VertexMergeTest, TheFirstVerticesOfANewLevelHaveNoLineDefsToMeet) {
  ClearLevel();
  for (int16_t x : {-32768, 0, 32760}) {
    MarkList moved{AddVertex(x, -x / 2)};
    EXPECT_FALSE(ResolveMovedVertices(moved)) << x;
  }
  MarkList same{AddVertex(0, 0)};
  uiSettings.expert = 1;
  EXPECT_TRUE(ResolveMovedVertices(same)) << "onto the vertex at (0, 0)";
  EXPECT_EQ(levelData.vertexCount(), 3);
}

// A vertex dragged onto another whose LineDefs then lie on top of three others: every one of
// them is merged, also the one that moves into the number of a deleted one.
TEST_F(VertexMergeTest, EverySuperimposedLineDefIsMergedAfterADeletion) {
  ClearLevel();
  AddSector();
  AddSector();
  int16_t a = AddVertex(0, 0), b = AddVertex(128, 0), moved = AddVertex(128, 0);
  AddWall(a, b, 0);            // 0: A->B
  AddWall(moved, a, 1);        // 1: B'->A, will run B->A
  AddWall(a, moved, 0);        // 2: A->B', will run A->B
  uiSettings.expert = 1;
  MarkList list{moved};
  EXPECT_TRUE(ResolveMovedVertices(list));
  ASSERT_EQ(levelData.lineDefCount(), 1) << "LineDef 2 became number 1 and was merged too";
  EXPECT_EQ(levelData.lineDefArray[0].flags, 4);
  EXPECT_TRUE(ReferencesSound());
}

// Several moved vertices, each landing on another: the walk over the list goes on with the
// entry after each merged one, and the list ends naming the kept vertices.
TEST_F(VertexMergeTest, SeveralMovedVerticesAreEachMerged) {
  MakeSquareRoom();
  int16_t p = AddVertex(0, 0), q = AddVertex(128, 128), r = AddVertex(500, 500);
  uiSettings.expert = 1;
  MarkList list;
  SelectObject(list, r);
  SelectObject(list, q);
  SelectObject(list, p);  // p, q, r
  EXPECT_TRUE(ResolveMovedVertices(list));
  EXPECT_EQ(levelData.vertexCount(), 5);
  EXPECT_EQ(std::set<int16_t>(list.begin(), list.end()), (std::set<int16_t>{0, 2, 4})) << "r is now 4";
  EXPECT_EQ(levelData.vertexArray[4].x, 500);
}

// Freedoom's MAP01: a vertex put exactly on the middle of a long straight LineDef splits it
// into two halves that together cover the same line with the same sides.
TEST_F(VertexMergeTest, FreedoomLineDefSplitByAnInsertedVertex) {
  std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  int16_t chosen = -1;
  for (int16_t i = 0; i < levelData.lineDefCount() && chosen < 0; ++i) {
    Segment s = SegmentOf(i);
    if (std::get<1>(s) == std::get<3>(s) && std::abs(std::get<0>(s) - std::get<2>(s)) >= 64 &&
        (std::get<0>(s) + std::get<2>(s)) % 16 == 0) {
      chosen = i;
    }
  }
  ASSERT_GE(chosen, 0) << "MAP01 has long horizontal walls";
  Segment whole = SegmentOf(chosen);
  int16_t midX = static_cast<int16_t>((std::get<0>(whole) + std::get<2>(whole)) / 2);
  int16_t mid = AddObject(OBJ_VERTEXES, kExactVertex, midX, static_cast<int16_t>(std::get<1>(whole)));
  int16_t lines = levelData.lineDefCount();
  std::multiset<Segment> others = Segments();
  others.erase(others.find(whole));
  uiSettings.expert = 1;
  MarkList list{mid};
  EXPECT_TRUE(ResolveMovedVertices(list));
  ASSERT_EQ(levelData.lineDefCount(), lines + 1);
  Segment first = SegmentOf(chosen), second = SegmentOf(lines);
  EXPECT_EQ(std::get<2>(first), midX);
  EXPECT_EQ(std::get<0>(second), midX);
  EXPECT_EQ(std::get<2>(second), std::get<2>(whole));
  EXPECT_EQ(std::get<4>(first), std::get<4>(whole));
  EXPECT_EQ(std::get<4>(second), std::get<4>(whole));
  EXPECT_EQ(std::get<5>(second), std::get<5>(whole));
  EXPECT_EQ(std::get<6>(second), std::get<6>(whole));
  std::multiset<Segment> after = Segments();
  after.erase(after.find(first));
  after.erase(after.find(second));
  EXPECT_EQ(after, others) << "every other LineDef as it was";
  EXPECT_TRUE(ReferencesSound());
}

}  // namespace
