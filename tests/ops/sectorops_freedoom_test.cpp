// Doors, lifts and cuts made on Freedoom's MAP01 and the level saved with the rebuild: the
// saved patch WAD passes the builder tests' structural validator; the cuts agree with a
// point-in-Sector test of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamedef/levelnames.h"
#include "level/level.h"
#include "formats/save.h"
#include "level/store.h"
#include "ops/sectorops.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"
#include "tests/support/peers.h"
#include "tests/support/testsupport.h"
#include "ui/settings.h"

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
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  currentLevelName = "MAP01";
  uiSettings.expert = 1;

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
  options.reload = false;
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

// The boundary vertices of Sector s, in LineDef order.
std::vector<int16_t> BoundaryOf(int16_t s) {
  std::vector<int16_t> vertices;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    auto [right, left] = SidesOf(i);
    if (right == s) vertices.push_back(levelData.lineDefArray[i].startVertex);
    if (left == s) vertices.push_back(levelData.lineDefArray[i].endVertex);
  }
  return vertices;
}

TEST_F(FreedoomSectorOpsTest, CutsOfMap01sLargestSectorsMatchTheGeometryAndSaveSoundly) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  currentLevelName = "MAP01";
  uiSettings.expert = 1;
  // The five Sectors most SideDefs face, each cut between the first pair of its boundary
  // vertices, a third of the boundary apart or more, that the operation accepts.
  std::vector<std::pair<int, int16_t>> bySize;
  {
    std::vector<int> count(levelData.sectorCount(), 0);
    for (const SideDef& side : levelData.sideDefArray) {
      if (ValidSector(side.sector)) ++count[side.sector];
    }
    for (int16_t s = 0; s < levelData.sectorCount(); ++s) bySize.push_back({-count[s], s});
    std::sort(bySize.begin(), bySize.end());
  }
  int cuts = 0;
  for (int k = 0; k < 5; ++k) {
    const int16_t s = bySize[k].second;
    const std::vector<int16_t> boundary = BoundaryOf(s);
    bool cut = false;
    for (size_t i = 0; i < boundary.size() && !cut; i += 3) {
      for (size_t j = i + boundary.size() / 3; j < boundary.size() && !cut; j += 2) {
        const std::string before = LevelBytes();
        const int16_t sectors = levelData.sectorCount();
        Script("key Enter");
        if (!CutSectorAlongPath(boundary[i], boundary[j])) {
          ASSERT_EQ(LevelBytes(), before) << "a refused cut of Sector " << s;
          continue;
        }
        cut = true;
        ASSERT_EQ(levelData.sectorCount(), sectors + 1);
        const int16_t n = static_cast<int16_t>(sectors);
        const LineDef& line = levelData.lineDefArray[levelData.lineDefCount() - 1];
        // The Sector cut is the one around the middle of the two vertices: this one, or one
        // inside it that they both lie on.
        const int16_t old = static_cast<int16_t>(SidesOf(static_cast<int16_t>(levelData.lineDefCount() - 1)).first);
        EXPECT_EQ(SidesOf(static_cast<int16_t>(levelData.lineDefCount() - 1)).second, n);
        // Two units either side of the new LineDef's middle: the old Sector on its right,
        // the new one on its left, as a ray-crossing count of our own finds them.
        const Vertex& a = levelData.vertexArray[line.startVertex];
        const Vertex& b = levelData.vertexArray[line.endVertex];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
        const double nx = (b.y - a.y) / length * 2, ny = -(b.x - a.x) / length * 2;  // to the right
        const std::vector<int16_t> right = SectorsAround(mx + nx, my + ny);
        const std::vector<int16_t> left = SectorsAround(mx - nx, my - ny);
        EXPECT_NE(std::find(right.begin(), right.end(), old), right.end()) << "Sector " << old;
        EXPECT_EQ(std::find(right.begin(), right.end(), n), right.end()) << "Sector " << old;
        EXPECT_NE(std::find(left.begin(), left.end(), n), left.end()) << "Sector " << old;
        EXPECT_EQ(std::find(left.begin(), left.end(), old), left.end()) << "Sector " << old;
      }
    }
    cuts += cut;
  }
  EXPECT_GE(cuts, 3) << "most of the largest Sectors can be cut somewhere";
  EXPECT_TRUE(ReferencesSound());

  TempFolder folder;
  SaveOptions options;
  options.reload = false;
  const SaveResult result = SaveLevel("MAP01.WAD", options);
  ASSERT_TRUE(result.saved) << result.refusal;
  EXPECT_TRUE(result.rebuilt);
  const std::vector<std::string> problems = ValidateSavedLevel(ReadSavedLevel(ReadFileBytes("MAP01.WAD")));
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
