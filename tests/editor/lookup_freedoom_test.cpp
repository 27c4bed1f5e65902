// The lookups on real levels: Freedoom's MAP01 Sectors against a point-in-polygon test of
// our own, and the Sector facing each LineDef side against the SideDefs the map's author set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/lookup.h"
#include "gamedef/types.h"
#include "tests/editor/lookup_fixtures.h"

namespace {

using FreedoomLookup = LookupTest;

// Loads a Freedoom level into levelData; false (with a skip, or a failure under CI) when
// the IWAD is not installed.
bool LoadFreedoomLevel(const std::string& wad, const std::string& level) {
  std::string path = FreedoomWad(wad);
  if (path.empty()) return false;
  return ReadWadLevel(path, level);
}

TEST_F(FreedoomLookup, Map01SectorsAgreeWithPointInPolygon) {
  if (!LoadFreedoomLevel("freedoom2.wad", "MAP01")) {
    ASSERT_EQ(std::getenv("CI"), nullptr) << "freedoom2.wad is missing";
    GTEST_SKIP() << "freedoom2.wad is not installed";
  }
  int checked = 0, outside = 0, ambiguous = 0;
  std::vector<int> foundPerSector(levelData.sectorArray.size(), 0);
  for (int x = levelData.boundMinX; x <= levelData.boundMaxX; x += 23) {
    for (int y = levelData.boundMinY; y <= levelData.boundMaxY; y += 23) {
      if (DistanceToNearestLine(x, y) < 2.0) continue;
      std::vector<int16_t> around = SectorsAround(x, y);
      if (around.size() > 1) {
        ++ambiguous;
        continue;
      }
      int16_t expected = around.empty() ? -1 : around[0];
      if (expected < 0) ++outside;
      int16_t found = FindObjectAt(OBJ_SECTORS, int16_t(x), int16_t(y), int16_t(x), int16_t(y));
      EXPECT_EQ(found, expected) << "at " << x << "," << y;
      if (found >= 0) ++foundPerSector[found];
      ++checked;
    }
  }
  EXPECT_GT(checked, 2000);
  RecordProperty("checked", checked);
  EXPECT_GT(outside, 100);
  EXPECT_LT(ambiguous, checked / 100);
  int sectorsSeen = 0;
  for (int count : foundPerSector) sectorsSeen += count > 0 ? 1 : 0;
  EXPECT_GT(sectorsSeen, static_cast<int>(levelData.sectorArray.size()) * 3 / 4);
}

TEST_F(FreedoomLookup, FacingSectorsMostlyMatchTheSideDefs) {
  if (!LoadFreedoomLevel("freedoom2.wad", "MAP01")) {
    ASSERT_EQ(std::getenv("CI"), nullptr) << "freedoom2.wad is missing";
    GTEST_SKIP() << "freedoom2.wad is not installed";
  }
  int sides = 0, matching = 0;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    for (auto [side, sideDef] : {std::pair{int16_t(1), line.firstSideDef}, {int16_t(0), line.secondSideDef}}) {
      int16_t expected = sideDef >= 0 ? levelData.sideDefArray[sideDef].sector : -1;
      ++sides;
      matching += FacingSector(i, side) == expected ? 1 : 0;
    }
  }
  RecordProperty("matching", matching);
  RecordProperty("sides", sides);
  std::printf("FacingSector matches the SideDefs on %d of %d sides\n", matching, sides);
  EXPECT_GT(matching, sides * 95 / 100);
}

}  // namespace
