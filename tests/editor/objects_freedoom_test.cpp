// The object primitives on Freedoom's MAP01: deletions of every kind in random batches keep
// every reference sound and leave exactly the LineDefs that should stay, and copied Sectors
// reproduce their rooms; the expectations come from the level as it was, by geometry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/support/peers.h"

namespace {

using FreedoomObjectsTest = ObjectsTest;

// Which LineDefs stay when the marked objects of `type` go, read from the level before.
std::multiset<Segment> StayingSegments(int16_t type, const std::set<int16_t>& gone) {
  // This has to run before RemoveObjects, because it works out the result from the untouched
  // level. SideDef and vertex numbers shift too, but a Segment holds none of them, so only Sector
  // numbers need adjusting.
  std::multiset<Segment> staying;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    if (type == OBJ_LINEDEFS && gone.count(i)) continue;
    // A LineDef cannot stay without one of its ends, so it goes with either vertex.
    if (type == OBJ_VERTEXES && (gone.count(line.startVertex) || gone.count(line.endVertex))) continue;
    Segment s = SegmentOf(i);
    // A side that goes (a SideDef deleted, or facing a deleted Sector) is missing afterwards;
    // the Sector numbers of the others move down past the deleted ones.
    auto sideGoes = [&](int16_t side) {
      if (side < 0) return false;
      if (type == OBJ_SIDEDEFS) return gone.count(side) > 0;
      if (type == OBJ_SECTORS) return gone.count(levelData.sideDefArray[side].sector) > 0;
      return false;
    };
    auto renumbered = [&](int sector) {
      // The negative values mean no Sector and must not be shifted.
      if (type != OBJ_SECTORS || sector < 0) return sector;
      int below = 0;
      // With Sectors 2 and 5 gone, Sector 7 becomes 5, Sector 3 becomes 2 and Sector 1 keeps its
      // number.
      for (int16_t g : gone) below += g < sector ? 1 : 0;
      return sector - below;
    };
    // Sector and texture are cleared together, as SegmentOf reports a missing side with -1 and an
    // empty name. The renumbering below then leaves that -1 alone.
    if (sideGoes(line.firstSideDef)) {
      std::get<4>(s) = -1;
      std::get<6>(s) = "";
    }
    if (sideGoes(line.secondSideDef)) {
      std::get<5>(s) = -1;
      std::get<7>(s) = "";
    }
    std::get<4>(s) = renumbered(std::get<4>(s));
    std::get<5>(s) = renumbered(std::get<5>(s));
    staying.insert(s);
  }
  return staying;
}

int16_t CountOf(int16_t type) {
  switch (type) {
    case OBJ_LINEDEFS: return levelData.lineDefCount();
    case OBJ_SIDEDEFS: return levelData.sideDefCount();
    case OBJ_VERTEXES: return levelData.vertexCount();
    // Whatever is not one of the three kinds above is counted as Sectors.
    default: return levelData.sectorCount();
  }
}

TEST_F(FreedoomObjectsTest, RandomDeletionsOfEveryKindKeepTheRestIntact) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  ASSERT_TRUE(ReferencesSound());
  // The fixed seed and the plain remainder give the same draws with every standard library, so a
  // failing round can be repeated; the standard distributions do not promise that.
  std::mt19937 random(20261225);
  const int16_t kinds[] = {OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS};
  for (int round = 0; round < 24; ++round) {
    // Each kind gets six of the 24 rounds, and each round works on what the earlier ones left.
    const int16_t type = kinds[round % 4];
    std::set<int16_t> gone;
    MarkList marks;
    const int count = 1 + int(random() % 12);
    // The count is checked before every draw, since a remainder by zero is undefined.
    for (int k = 0; k < count && CountOf(type) > 0; ++k) {
      int16_t n = int16_t(random() % CountOf(type));
      // The same number can be drawn twice. The set holds it once, which is why the check below
      // subtracts gone.size() and not count.
      gone.insert(n);
      SelectObject(marks, n);
    }
    std::multiset<Segment> expected = StayingSegments(type, gone);
    int16_t before = CountOf(type);
    RemoveObjects(type, marks);
    EXPECT_EQ(CountOf(type), before - int(gone.size())) << "round " << round;
    EXPECT_EQ(Segments(), expected) << "round " << round << ", kind " << type;
    // This one stops the test, because the next round follows these references as indexes.
    ASSERT_TRUE(ReferencesSound()) << "round " << round << ", kind " << type;
  }
}

TEST_F(FreedoomObjectsTest, CopiedSectorsReproduceTheirRooms) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  ASSERT_TRUE(ReferencesSound());
  MarkList sectors{3, 7, 8};
  // DuplicateObjects replaces the numbers in its list with those of the copies, so the originals
  // are kept here.
  std::set<int16_t> listed(sectors.begin(), sectors.end());
  std::multiset<std::tuple<int, int, int, int>> expected;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    Segment s = SegmentOf(i);
    // A wall between two listed Sectors meets both conditions but is entered once, so a second
    // copy of it would fail the comparison.
    if (listed.count(std::get<4>(s)) || listed.count(std::get<5>(s))) {
      expected.insert({std::get<0>(s), std::get<1>(s), std::get<2>(s), std::get<3>(s)});
    }
  }
  // New records are added at the end, so the counts taken before the call separate originals from
  // copies.
  const int16_t firstCopy = levelData.lineDefCount(), firstSector = levelData.sectorCount();
  DuplicateObjects(OBJ_SECTORS, sectors);
  std::multiset<std::tuple<int, int, int, int>> copies;
  for (int16_t i = firstCopy; i < levelData.lineDefCount(); ++i) {
    Segment s = SegmentOf(i);
    copies.insert({std::get<0>(s), std::get<1>(s), std::get<2>(s), std::get<3>(s)});
    for (int sector : {std::get<4>(s), std::get<5>(s)}) {
      // What must not happen is a copied side facing the original 3, 7 or 8. A broken side shows
      // as -2 and passes here, but ReferencesSound below catches it.
      EXPECT_TRUE(sector == -1 || sector >= firstSector || !listed.count(int16_t(sector)))
          << "a copied side faces a copy, or an uncopied neighbour";
    }
  }
  EXPECT_EQ(copies, expected);
  EXPECT_EQ(levelData.sectorCount(), firstSector + 3);
  EXPECT_TRUE(ReferencesSound());
}

}  // namespace
