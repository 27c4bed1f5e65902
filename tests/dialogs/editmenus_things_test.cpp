// The Thing and vertex edit menus: each entry changes its field on every marked object, moves
// keep the selection's shape, and cancels and out-of-range moves leave the level as it was.
#include <gtest/gtest.h>

#include "dialogs/editmenus.h"
#include "formats/load.h"
#include "tests/dialogs/editmenus_fixture.h"

namespace {

using ThingMenuTest = EditMenuTest;

std::vector<int> ThingXs() {
  std::vector<int> xs;
  for (const Thing& t : levelData.thingArray) xs.push_back(t.x);
  return xs;
}

std::vector<int> ThingFlags() {
  std::vector<int> flags;
  for (const Thing& t : levelData.thingArray) flags.push_back(t.flags);
  return flags;
}

TEST_F(ThingMenuTest, XPositionMovesTheSelectionAsAWhole) {
  MakeThreeThings();
  // The Thing at 100 marked last is the reference: it lands on the typed value.
  EXPECT_EQ(Edit(OBJ_THINGS, Marked({1, 2, 0}), "key 4\ntext \"0\"\nkey Enter"), 0);
  EXPECT_EQ(ThingXs(), (std::vector<int>{0, 50, 100}));
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
}

TEST_F(ThingMenuTest, YPositionOfTwoOfThree) {
  MakeThreeThings();
  EXPECT_EQ(Edit(OBJ_THINGS, Marked({0, 2}), "key 5\nkey -\ntext \"30\"\nkey Enter"), 0);
  EXPECT_EQ(levelData.thingArray[0].y, -50);
  EXPECT_EQ(levelData.thingArray[1].y, 10);
  EXPECT_EQ(levelData.thingArray[2].y, -30);
}

TEST_F(ThingMenuTest, MoveOutOfTheSixteenBitRangeIsRefusedWithABeep) {
  AppendThing(levelData, Thing{32000, 0, 0, 1, 7});
  AppendThing(levelData, Thing{0, -32000, 0, 1, 7});
  SetBounds(levelData, -32000, 32767, -32000, 32767);
  LevelSnapshot before = Snapshot();
  // Thing 1 to x = 800 would carry Thing 0 to 32800.
  EXPECT_EQ(Edit(OBJ_THINGS, Marked({0, 1}), "key 4\ntext \"800\"\nkey Enter"), 1);
  EXPECT_TRUE(SameLevel(Snapshot(), before));
  // Thing 0 to y = -800 would carry Thing 1 to -32800.
  EXPECT_EQ(Edit(OBJ_THINGS, Marked({1, 0}), "key 5\nkey -\ntext \"800\"\nkey Enter"), 1);
  EXPECT_TRUE(SameLevel(Snapshot(), before));
  // To the very edge is allowed.
  EXPECT_EQ(Edit(OBJ_THINGS, Marked({0, 1}), "key 4\ntext \"767\"\nkey Enter"), 0);
  EXPECT_EQ(levelData.thingArray[0].x, 32767);
  EXPECT_EQ(levelData.thingArray[1].x, 767);
}

TEST_F(ThingMenuTest, FlagsMenu) {
  struct Case {
    const char* script;
    std::vector<int> flags;  // of Things 0..2 (flags 7, 23, 31 before), all marked
    int beeps;
  };
  const Case cases[] = {
      {"key 3\nkey 2", {2, 18, 26}, 0},                       // Medium keeps deaf and multi
      {"key 3\nkey 1", {1, 17, 25}, 0},
      {"key 3\nkey 7", {7, 23, 31}, 0},
      {"key 3\nkey 4", {4, 20, 28}, 0},
      {"key 3\nkey 8", {15, 31, 23}, 0},                      // Deaf toggled
      {"key 3\nkey 9", {23, 7, 15}, 0},                       // Multi-player toggled
      {"key 3\nkey A\ntext \"12\"\nkey Enter", {12, 12, 12}, 0},
      {"key 3\nkey A\nkey 0\nkey Enter\nkey Esc", {7, 23, 31}, 1},  // 0 is outside 1..31
      {"key 3\nkey A\ntext \"32\"\nkey Enter\nkey Esc", {7, 23, 31}, 1},
      {"key 3\nkey Esc", {7, 23, 31}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    FreeLevel();
    ClearChangeFlags(levelData);
    MakeThreeThings();
    EXPECT_EQ(Edit(OBJ_THINGS, Marked({0, 1, 2}), c.script), c.beeps);
    EXPECT_EQ(ThingFlags(), c.flags);
  }
}

TEST_F(ThingMenuTest, AngleAndTypeOnEveryMarkedThing) {
  struct Case {
    const char* script;
    int angle;
    int type;
  };
  const Case cases[] = {
      {"key 2\nkey 1", 90, 3001},   {"key 2\nkey 4", 315, 3001}, {"key 2\nkey 8", 135, 3001},
      {"key 2\nkey Esc", 0, 3001},  {"key 1\nkey 1", 0, 1},      // a category of one type
      {"key 1\nkey 2\nkey 2", 0, 9}, {"key 1\nkey 2\nkey Esc", 0, 3001},
      {"key 1\nkey 3\ntext \"2035\"\nkey Enter", 0, 2035},
      {"key 1\nkey 3\nkey 0\nkey Enter", 0, 3001},  // typing 0 is a cancel
      {"key 1\nkey 3\nkey Esc", 0, 3001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    FreeLevel();
    ClearChangeFlags(levelData);
    MakeThreeThings();
    Edit(OBJ_THINGS, Marked({2, 0}), c.script);
    EXPECT_EQ(levelData.thingArray[0].angle, c.angle);
    EXPECT_EQ(levelData.thingArray[2].angle, c.angle);
    EXPECT_EQ(levelData.thingArray[0].type, c.type);
    EXPECT_EQ(levelData.thingArray[2].type, c.type);
    EXPECT_EQ(levelData.thingArray[1].angle, 0);  // not marked
    EXPECT_EQ(levelData.thingArray[1].type, 3001);
  }
}

TEST_F(ThingMenuTest, EscLeavesEverythingAsItWas) {
  MakeThreeThings();
  LevelSnapshot before = Snapshot();
  for (const char* script : {"key Esc", "key 4\nkey Esc", "key 5\nkey Esc", "key 2\nkey Esc", "key 1\nkey Esc"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(Edit(OBJ_THINGS, Marked({0, 1, 2}), script), 0);
    EXPECT_TRUE(SameLevel(Snapshot(), before));
  }
}

// The title names the reference Thing and the entries show its values.
TEST_F(ThingMenuTest, TitleAndCurrentValuesAreTheReferenceThings) {
  MakeThreeThings();
  Edit(OBJ_THINGS, Marked({0, 2, 1}), "key Esc");
  EXPECT_TRUE(ShowsText(10, 38, "Edit Thing #1", YELLOW));
  // Entry lines at 54 + 10 i, the texts after "- " at x 42 (Esc took the highlight away).
  EXPECT_TRUE(ShowsText(42, 54, "Change Type          (Current: Imp)", BLACK));
  EXPECT_TRUE(ShowsText(42, 64, "Change Angle         (Current: East)", BLACK));
  EXPECT_TRUE(ShowsText(42, 74, "Change Flags         (Current: Easy Medium Hard Multi )", BLACK));
  EXPECT_TRUE(ShowsText(42, 84, "Change X position    (Current: 150)", BLACK));
}

TEST_F(ThingMenuTest, MarksPastTheEndAndDuplicatesArePassedOver) {
  MakeThreeThings();
  MarkList marks = Marked({1, 7, 1, 0});
  marks.push_front(40);
  EXPECT_EQ(Edit(OBJ_THINGS, marks, "key 4\ntext \"0\"\nkey Enter"), 0);
  EXPECT_EQ(ThingXs(), (std::vector<int>{0, 50, 200}));
  EXPECT_EQ(Edit(OBJ_THINGS, Marked({40, 41}), "key 4\ntext \"0\"\nkey Enter"), 0);
  EXPECT_EQ(ThingXs(), (std::vector<int>{0, 50, 200}));
}

TEST_F(ThingMenuTest, EmptySelectionAndOtherModesDoNothing) {
  MakeThreeThings();
  LevelSnapshot before = Snapshot();
  Script("");
  EditSelectionMenu(0, 30, OBJ_THINGS, MarkList{});
  EditSelectionMenu(0, 30, OBJ_SIDEDEFS, Marked({0}));
  EditSelectionMenu(0, 30, OBJ_SECTORS, Marked({0}));  // no Sector 0 here
  EXPECT_TRUE(SameLevel(Snapshot(), before));
}

using VertexMenuTest = EditMenuTest;

TEST_F(VertexMenuTest, XAndYMoveTheMarkedVerticesAndTheMap) {
  MakeTwoRooms();
  EXPECT_EQ(Edit(OBJ_VERTEXES, Marked({2, 3}), "key 1\ntext \"200\"\nkey Enter"), 0);
  EXPECT_EQ(levelData.vertexArray[3].x, 200);
  EXPECT_EQ(levelData.vertexArray[2].x, 200);
  EXPECT_EQ(levelData.vertexArray[4].x, 256);
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
  // The range reaches -10000 although the map starts at 0.
  EXPECT_EQ(Edit(OBJ_VERTEXES, Marked({3, 2}), "key 2\nkey -\ntext \"10000\"\nkey Enter"), 0);
  EXPECT_EQ(levelData.vertexArray[2].y, -10000);
  EXPECT_EQ(levelData.vertexArray[3].y, -10128);
}

TEST_F(VertexMenuTest, MenuStandsAtTheScreensTopLeftWhereverAsked) {
  MakeTwoRooms();
  Script("key Esc");
  EditSelectionMenu(200, 200, OBJ_VERTEXES, Marked({4}));
  EXPECT_TRUE(ShowsText(10, 38, "Edit Vertex #4", YELLOW));
  EXPECT_TRUE(ShowsText(42, 64, "Change Y position (Current: 128)", BLACK));
}

TEST_F(VertexMenuTest, RefusalsAndCancelsChangeNothing) {
  MakeTwoRooms();
  Vertex far{-30000, 30000};
  AppendVertex(levelData, far);  // 6
  LevelSnapshot before = Snapshot();
  struct Case {
    const char* script;
    int beeps;
  };
  const Case cases[] = {
      {"key 1\nkey -\ntext \"9000\"\nkey Enter", 1},  // vertex 6 to x -39000: refused
      {"key 2\ntext \"3000\"\nkey Enter", 1},          // vertex 6 to y 32872: refused
      {"key 2\ntext \"10001\"\nkey Enter\nkey Esc", 1},  // outside the prompt's range
      {"key 1\nkey Esc", 0},
      {"key Esc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Edit(OBJ_VERTEXES, Marked({6, 0}), c.script), c.beeps);
    EXPECT_TRUE(SameLevel(Snapshot(), before));
  }
}

}  // namespace
