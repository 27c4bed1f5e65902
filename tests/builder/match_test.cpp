// The fast builder against the literal reference: byte-identical SEGS, SSECTORS, NODES and
// VERTEXES on made-up and real levels, for several split factors and thread counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/settings.h"
#include "frame/settings.h"
#include "nodes/nodes.h"
#include "tests/builder/levels.h"
#include "tests/builder/reference.h"
#include "tests/support/peers.h"

namespace {

void ExpectSameAsReference(const std::string& name, int splitfactor) {
  const LevelData original = levelData;
  ReferenceResult expected = ReferenceBuild(levelData, splitfactor);
  for (int threads : {1, 4}) {
    levelData = original;
    BuiltLevel built = RunNodeBuilder(splitfactor, threads);
    std::string situation = name + ", splitfactor " + std::to_string(splitfactor) + ", threads " +
                            std::to_string(threads);
    ASSERT_TRUE(built.status.ok) << situation << ": " << built.status.message;
    EXPECT_EQ(built.build.root == kNoIndex, expected.convex) << situation;
    EXPECT_EQ(built.segs, expected.segs) << situation;
    EXPECT_EQ(built.ssectors, expected.ssectors) << situation;
    EXPECT_EQ(built.nodes, expected.nodes) << situation;
    EXPECT_EQ(built.vertexes, expected.vertexes) << situation;
  }
  levelData = original;
}

struct MadeLevel {
  const char* name;
  std::function<void()> make;
};

TEST(FastBuilder, MatchesTheReferenceOnMadeLevels) {
  ResetFrameSettings();
  ResetSaveSettings();
  const MadeLevel levels[] = {
      {"square room", MakeSquareRoom},
      {"two rooms", MakeTwoRooms},
      {"diagonal", MakeDiagonallyDividedRoom},
      {"stub", [] { MakeRoomWithStub(64); }},
      {"maze 5x4", [] { MakeRoomMaze(5, 4, 7); }},
      {"maze 3x7", [] { MakeRoomMaze(3, 7, 1234); }},
      {"tangle", [] { MakeTangledLines(40, 1024, 99); }},
      // Coordinates over the whole 16-bit range: differences need 17 bits.
      {"wide tangle", [] { MakeTangledLines(30, 65536, 5); }},
      // The same with more segs than the plain scan takes: the box tree's side tests too.
      {"wide tangle, box tree", [] { MakeTangledLines(45, 65536, 6); }},
      // LineDefs of length 0, whose line every point lies on, among crossing ones.
      {"tangle with points",
       [] {
         MakeTangledLines(40, 512, 8);
         for (auto [x, y] : {std::pair{100, 100}, std::pair{300, 40}, std::pair{0, 511}}) {
           int16_t point = AddVertex(x, y);
           AddTwoSidedLine(point, point);
         }
       }},
  };
  for (const MadeLevel& level : levels) {
    for (int splitfactor : {0, 8, 23, -3}) {
      level.make();
      ExpectSameAsReference(level.name, splitfactor);
    }
  }
  ClearLevel();
}

// A level that splits far more segs than it starts with (the builder's seg table grows with
// the splits) builds to the same result as the reference.
TEST(FastBuilder, LevelThatOutgrowsItsFirstSplitRoom) {
  ResetFrameSettings();
  ResetSaveSettings();
  MakeCrossingGrid(24);
  const size_t segs = BuildSegList(levelData).size();
  BuiltLevel built = RunNodeBuilder(8, 1);
  ASSERT_TRUE(built.status.ok) << built.status.message;
  EXPECT_GT(built.build.splitVertices.size(), segs / 2 + 1024) << "far more splits than the level starts with";
  ExpectSameAsReference("crossing grid", 8);
  ClearLevel();
}

TEST(FastBuilder, MatchesTheReferenceOnFreedoomLevels) {
  ResetFrameSettings();
  ResetSaveSettings();
  const std::pair<const char*, const char*> levels[] = {
      {"freedoom2.wad", "MAP01"}, {"freedoom2.wad", "MAP07"}, {"freedoom1.wad", "E1M1"}};
  for (auto [wad, name] : levels) {
    std::string path = std::string(FREEDOOM_DIR) + "/" + wad;
    if (!ReadWadLevel(path, name)) GTEST_SKIP() << MissingPackage(path + " has no " + name);
    ExpectSameAsReference(std::string(wad) + " " + name, 8);
  }
  ClearLevel();
}

}  // namespace
