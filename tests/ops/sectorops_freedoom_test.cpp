// A door and a lift made on Freedoom's MAP01 and the level saved with the rebuild: the saved
// patch WAD passes the builder tests' structural validator and reads back with the new types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/save.h"
#include "level/store.h"
#include "ops/sectorops.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"
#include "tests/support/testsupport.h"

namespace {

using FreedoomSectorOpsTest = SectorOpsTest;

struct Around {
  int twoSided = 0, oneSided = 0;
};

// How many two-sided LineDefs (counted once per side on the Sector) and one-sided LineDefs
// facing it each Sector has.
std::vector<Around> SectorSurroundings() {
  std::vector<Around> around(levelData.sectorCount());
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    auto [right, left] = SidesOf(i);
    if (left >= 0 && right >= 0) {
      if (right < levelData.sectorCount()) ++around[right].twoSided;
      if (left < levelData.sectorCount()) ++around[left].twoSided;
    } else if (right >= 0 && right < levelData.sectorCount()) {
      ++around[right].oneSided;
    }
  }
  return around;
}

TEST_F(FreedoomSectorOpsTest, ADoorAndALiftOnMap01AreSavedWithTheRebuildAndPassTheValidator) {
  const std::string wad = FreedoomWad("freedoom2.wad");
  if (wad.empty()) {
    ASSERT_EQ(std::getenv("CI"), nullptr) << "freedoom2.wad is missing";
    GTEST_SKIP() << "freedoom2.wad is missing";
  }
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  currentLevelName = "MAP01";
  settings.expert = 1;

  // The door: the first Sector between exactly two others with walls of its own.
  const std::vector<Around> around = SectorSurroundings();
  int16_t door = -1, lift = -1;
  for (int16_t s = 0; s < levelData.sectorCount() && door < 0; ++s) {
    if (around[s].twoSided == 2 && around[s].oneSided >= 2) door = s;
  }
  for (int16_t s = static_cast<int16_t>(levelData.sectorCount() - 1); s >= 0 && lift < 0; --s) {
    if (s != door && around[s].twoSided >= 1) lift = s;
  }
  ASSERT_GE(door, 0);
  ASSERT_GE(lift, 0);
  const int16_t freeTag = LowestUnusedTag();

  Script("");
  ASSERT_TRUE(BuildDoor(door));
  ASSERT_TRUE(BuildLift(lift));
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(levelData.sectorArray[door].ceilingHeight, levelData.sectorArray[door].floorHeight);
  EXPECT_EQ(levelData.sectorArray[lift].tag, freeTag);
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(ReferencesSound());

  // Which LineDefs now carry the door's and the lift's types, by the places of their ends.
  using Ends = std::vector<int>;
  auto ends = [](const std::vector<Vertex>& vertices, const LineDef& line) {
    const Vertex& a = vertices[line.startVertex];
    const Vertex& b = vertices[line.endVertex];
    return Ends{a.x, a.y, b.x, b.y};
  };
  std::vector<Ends> doorLines, liftLines;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    auto [right, left] = SidesOf(i);
    if (left == door && line.type == 1) doorLines.push_back(ends(levelData.vertexArray, line));
    if ((left == lift || right == lift) && (line.type == 62 || line.type == 88) && line.tag == freeTag) {
      liftLines.push_back(ends(levelData.vertexArray, line));
    }
  }
  EXPECT_EQ(doorLines.size(), 2u);
  EXPECT_FALSE(liftLines.empty());

  TempFolder folder;
  MarkMapChanged(levelData);  // the door's and lift's types alone would not ask for a rebuild
  SaveOptions options;
  options.screen = false;
  options.reload = false;
  options.ask = false;
  const SaveResult result = SaveLevel("MAP01.WAD", options);
  ASSERT_TRUE(result.saved) << result.refusal;
  EXPECT_TRUE(result.rebuilt);
  const SavedLevel saved = ReadSavedLevel(ReadFileBytes("MAP01.WAD"));
  const std::vector<std::string> problems = ValidateSavedLevel(saved);
  EXPECT_TRUE(problems.empty()) << problems.front();
  // The saved level read back as the editor reads a level: the types and the tag are there.
  ASSERT_TRUE(ReadWadLevel("MAP01.WAD", "MAP01"));
  int doorsSaved = 0, liftsSaved = 0;
  for (const LineDef& line : levelData.lineDefArray) {
    const Ends at = ends(levelData.vertexArray, line);
    for (const Ends& door : doorLines) doorsSaved += line.type == 1 && at == door;
    for (const Ends& lift : liftLines) {
      liftsSaved += (line.type == 62 || line.type == 88) && line.tag == freeTag && at == lift;
    }
  }
  EXPECT_EQ(doorsSaved, 2);
  EXPECT_EQ(liftsSaved, static_cast<int>(liftLines.size()));
}

}  // namespace
