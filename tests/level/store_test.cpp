// The level store's writer functions: numbering of appended records, removal that closes
// the gap, the array limit, the bounds and the change flags.
#include <gtest/gtest.h>

#include <vector>

#include "level/level.h"
#include "level/store.h"

namespace {

// A thing's type serves as its identity tag here, so listing the types in array order shows at
// once which records are left and in what order.
std::vector<int> ThingTypes(const LevelData& level) {
  std::vector<int> types;
  for (const Thing& thing : level.thingArray) types.push_back(thing.type);
  return types;
}

Thing ThingOfType(int type) {
  Thing thing;
  thing.type = static_cast<int16_t>(type);
  return thing;
}

}  // namespace

// Each append returns the index of the new record in its own array: the first vertex gets 0
// although two things are already stored.
TEST(LevelStore, AppendNumbersFromZeroAndLeavesFlagsAndBounds) {
  LevelData level;
  // The bounds are set first, as min x, max x, min y, max y, so that the vertex (500, -500) below
  // lies outside them on both axes.
  SetBounds(level, -8, 8, -16, 16);
  EXPECT_EQ(AppendThing(level, ThingOfType(1)), 0);
  EXPECT_EQ(AppendThing(level, ThingOfType(2)), 1);
  EXPECT_EQ(AppendVertex(level, Vertex{500, -500}), 0);
  EXPECT_EQ(AppendLineDef(level, LineDef{}), 0);
  EXPECT_EQ(AppendSideDef(level, SideDef{}), 0);
  EXPECT_EQ(AppendSector(level, Sector{}), 0);
  EXPECT_EQ(ThingTypes(level), (std::vector<int>{1, 2}));
  EXPECT_EQ(std::vector<int>({level.boundMinX, level.boundMaxX, level.boundMinY, level.boundMaxY}),
            std::vector<int>({-8, 8, -16, 16}))
      << "an exact vertex does not widen the bounds";
  EXPECT_FALSE(level.levelChanged);
  EXPECT_FALSE(level.mapChanged);
}

TEST(LevelStore, AppendStopsAtTheLimitOfSixteenBitCounts) {
  LevelData level;
  // Filling to one short of the limit leaves room for a single append. It returns the last valid
  // index; the next one returns -1 and must leave the array as it was.
  level.vertexArray.resize(kMaxLevelRecords - 1);
  EXPECT_EQ(AppendVertex(level, Vertex{1, 2}), kMaxLevelRecords - 1);
  EXPECT_EQ(AppendVertex(level, Vertex{3, 4}), -1);
  ASSERT_EQ(level.vertexArray.size(), static_cast<size_t>(kMaxLevelRecords));
  EXPECT_EQ(level.vertexArray.back().x, 1);
  EXPECT_EQ(level.vertexCount(), 32767);
}

// Types are index + 1, so removing index 2 drops type 3 and leaves 1, 2, 4. Index 4 is one past
// the end and -1 lies before the start; both must return false and change nothing.
TEST(LevelStore, RemoveClosesTheGap) {
  struct Case {
    int remove;
    bool removed;
    std::vector<int> left;
  } cases[] = {
      {0, true, {2, 3, 4}}, {2, true, {1, 2, 4}}, {3, true, {1, 2, 3}}, {4, false, {1, 2, 3, 4}}, {-1, false, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove);
    LevelData level;
    for (int type : {1, 2, 3, 4}) AppendThing(level, ThingOfType(type));
    EXPECT_EQ(RemoveThing(level, static_cast<int16_t>(c.remove)), c.removed);
    EXPECT_EQ(ThingTypes(level), c.left);
  }
}

TEST(LevelStore, RemovingTheLastRecordGivesTheMemoryBack) {
  LevelData level;
  AppendSector(level, Sector{});
  AppendLineDef(level, LineDef{});
  AppendLineDef(level, LineDef{});
  EXPECT_TRUE(RemoveSector(level, 0));
  // Capacity is checked rather than size because erasing from a vector empties it without
  // releasing its storage.
  EXPECT_EQ(level.sectorArray.capacity(), 0u);
  EXPECT_TRUE(RemoveLineDef(level, 1));
  EXPECT_EQ(level.lineDefCount(), 1);
  EXPECT_FALSE(RemoveSideDef(level, 0)) << "nothing to remove";
  RemoveAllRecords(level);
  EXPECT_EQ(level.lineDefArray.capacity(), 0u);
}

TEST(LevelStore, BoundsStartEmptyAndWiden) {
  LevelData level;
  ResetBounds(level);
  // The empty bounds are inverted, minimum above maximum, so the first vertex replaces all four:
  // (10, -20) gives 10, 10, -20, -20, and (-5, 7) then stretches that to -5, 10, -20, 7.
  EXPECT_EQ(std::vector<int>({level.boundMinX, level.boundMaxX, level.boundMinY, level.boundMaxY}),
            std::vector<int>({32767, -32767, 32767, -32767}));
  WidenBounds(level, Vertex{10, -20});
  WidenBounds(level, Vertex{-5, 7});
  EXPECT_EQ(std::vector<int>({level.boundMinX, level.boundMaxX, level.boundMinY, level.boundMaxY}),
            std::vector<int>({-5, 10, -20, 7}));

  // The two points widened by above were never stored, so the recomputed bounds must drop them:
  // minimum y rises from -20 to 64.
  AppendVertex(level, Vertex{64, 64});
  AppendVertex(level, Vertex{-32768, 32767});
  RecomputeBounds(level);
  EXPECT_EQ(std::vector<int>({level.boundMinX, level.boundMaxX, level.boundMinY, level.boundMaxY}),
            std::vector<int>({-32768, 64, 64, 32767}))
      << "only the vertices count";
}

TEST(LevelStore, ChangeFlags) {
  LevelData level;
  MarkLevelChanged(level);
  EXPECT_TRUE(level.levelChanged);
  EXPECT_FALSE(level.mapChanged);
  MarkMapChanged(level);
  EXPECT_TRUE(level.levelChanged);
  EXPECT_TRUE(level.mapChanged);
  // With true, only the level flag is cleared; the call with false below clears the map flag too.
  MarkLevelSaved(level, true);
  EXPECT_FALSE(level.levelChanged);
  EXPECT_TRUE(level.mapChanged) << "the derived entries written are still out of date";
  MarkLevelSaved(level, false);
  EXPECT_FALSE(level.mapChanged);
  // Raised again so that ClearChangeFlags has something to clear.
  MarkMapChanged(level);
  ClearChangeFlags(level);
  EXPECT_FALSE(level.levelChanged || level.mapChanged);
}
