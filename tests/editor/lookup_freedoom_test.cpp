// The lookups on real levels: Freedoom's Sectors against a point-in-polygon test of our own,
// and the Sector facing each LineDef side against the SideDefs the map's author set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "map/lookup.h"
#include "editor/navigate.h"
#include "gamedef/types.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

struct RealLevel {
  const char* wad;
  const char* level;
  int sampleStep;   // map units between the points sampled for our own test; 0: none
  int lineDefStep;  // every how many LineDefs the facing Sectors are checked
};
// MAP12 has 10,884 LineDefs: a plain test of every point or side would take too long.
const RealLevel kLevels[] = {
    {"freedoom2.wad", "MAP01", 23, 1},
    {"freedoom1.wad", "E1M1", 29, 1},
    {"freedoom2.wad", "MAP12", 0, 13},
};

using FreedoomLookup = LookupTest;

// Loads a Freedoom level into levelData; false when its IWAD is not installed.
bool LoadFreedoomLevel(const RealLevel& level) {
  std::string path = FreedoomIwad(level.wad);
  return !path.empty() && ReadWadLevel(path, level.level);
}

TEST_F(FreedoomLookup, SectorsAgreeWithPointInPolygon) {
  for (const RealLevel& level : kLevels) {
    if (level.sampleStep == 0) continue;
    SCOPED_TRACE(std::string(level.wad) + " " + level.level);
    if (!LoadFreedoomLevel(level)) GTEST_SKIP() << MissingPackage(std::string(level.wad) + " is not installed");
    // Points within two units of a LineDef are passed over: there the whole-unit crossings
    // of the lookup and the exact ones of our test may see different sides.
    int checked = 0, outside = 0, ambiguous = 0;
    std::vector<int> foundPerSector(levelData.sectorArray.size(), 0);
    for (int x = levelData.boundMinX; x <= levelData.boundMaxX; x += level.sampleStep) {
      for (int y = levelData.boundMinY; y <= levelData.boundMaxY; y += level.sampleStep) {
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
    EXPECT_GT(outside, 100);
    EXPECT_LT(ambiguous, checked / 100);
    int sectorsSeen = 0;
    for (int count : foundPerSector) sectorsSeen += count > 0 ? 1 : 0;
    EXPECT_GT(sectorsSeen, static_cast<int>(levelData.sectorArray.size()) / 2);
  }
}

TEST_F(FreedoomLookup, FacingSectorsMatchTheSideDefs) {
  for (const RealLevel& level : kLevels) {
    SCOPED_TRACE(std::string(level.wad) + " " + level.level);
    if (!LoadFreedoomLevel(level)) GTEST_SKIP() << MissingPackage(std::string(level.wad) + " is not installed");
    // The whole-unit crossings miss Sectors thinner than one unit: MAP01 has one such
    // sliver, seen from two LineDefs.
    int sides = 0, differing = 0;
    for (int i = 0; i < levelData.lineDefCount(); i += level.lineDefStep) {
      const LineDef& line = levelData.lineDefArray[i];
      for (auto [side, sideDef] : {std::pair{int16_t(1), line.firstSideDef}, {int16_t(0), line.secondSideDef}}) {
        int16_t expected = sideDef >= 0 ? levelData.sideDefArray[sideDef].sector : -1;
        ++sides;
        differing += FacingSector(int16_t(i), side) == expected ? 0 : 1;
      }
    }
    EXPECT_LE(differing, sides / 500) << differing << " of " << sides << " sides";
  }
}

TEST_F(FreedoomLookup, JumpsLandInsideTheSectors) {
  // A Sector's mean point often lies outside it; after the jump the view's centre must lie
  // in the Sector by our own test, but for Sectors thinner than the step of 7 map units
  // into them (MAP01 has four, E1M1 none).
  for (const RealLevel& level : kLevels) {
    if (level.sampleStep == 0) continue;
    SCOPED_TRACE(std::string(level.wad) + " " + level.level);
    if (!LoadFreedoomLevel(level)) GTEST_SKIP() << MissingPackage(std::string(level.wad) + " is not installed");
    int inside = 0;
    for (int16_t n = 0; n < levelData.sectorCount(); ++n) {
      screen.pixelsPerUnit = 0.5f;
      JumpToObject(OBJ_SECTORS, n);
      inside += SectorsAround(screen.mapCenterX, screen.mapCenterY) == std::vector<int16_t>{n} ? 1 : 0;
    }
    EXPECT_GE(inside, levelData.sectorCount() * 97 / 100) << inside << " of " << levelData.sectorCount();
  }
}

}  // namespace
