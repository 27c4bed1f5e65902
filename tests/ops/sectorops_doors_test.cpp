// Joining and absorbing Sectors, doors and lifts, spreading a field over Sectors and the first
// free tag, on rooms whose results are worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/level.h"
#include "level/store.h"
#include "map/settings.h"
#include "ops/sectorops.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"
#include "ui/settings.h"

namespace {

// The Sector number of each SideDef, in SideDef order. Comparing the whole list with one of fixed
// length checks the number of SideDefs left as well as where they point.
std::vector<int> SideSectors() {
  std::vector<int> sectors;
  for (const SideDef& side : levelData.sideDefArray) sectors.push_back(side.sector);
  return sectors;
}

// Three rooms have 10 LineDefs, 12 SideDefs and 8 vertices. Taking out the two shared walls
// removes 2 LineDefs and their 4 SideDefs. The vertices all stay, because the outer walls still
// use them.
TEST_F(SectorOpsTest, JoiningAcrossTheSharedWallsMakesOneRoom) {
  MakeThreeRooms();
  ClearChangeFlags(levelData);
  ASSERT_TRUE(JoinSectorsAcross(MarkList{6, 3}));
  EXPECT_EQ(Counts(), (std::vector<int>{0, 8, 8, 8, 1}));
  EXPECT_EQ(SideSectors(), std::vector<int>(8, 0));
  EXPECT_EQ(SectorsAround(144, 64), std::vector<int16_t>{0});
  EXPECT_EQ(SectorsAround(200, 64), std::vector<int16_t>{0});
  EXPECT_TRUE(ReferencesSound());
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(SectorOpsTest, JoiningChecksEveryLineDefBeforeTheFirstChange) {
  struct Case {
    const char* what;
    void (*spoil)();
    int16_t bad;  // listed first, LineDef 3 (fine on its own) after it
  };
  // LineDef 0 is an outer wall of the west room, so there is nothing behind it to join. In the
  // second case the side points at Sector 7 while the level has only Sectors 0 to 2.
  const std::vector<Case> cases = {
      {"a one-sided LineDef", [] {}, 0},
      {"a side facing no Sector", [] { levelData.sideDefArray[levelData.lineDefArray[6].secondSideDef].sector = 7; }, 6},
  };
  for (const Case& c : cases) {
    MakeThreeRooms();
    c.spoil();
    // LevelBytes includes both change flags, so they start out false here: a refusal that set
    // either of them would show up as a difference.
    levelData.levelChanged = levelData.mapChanged = false;
    const std::string before = LevelBytes();
    Script("key Enter");
    // LineDef 3 could be joined by itself, so a join carried out before the bad LineDef was
    // examined would alter the bytes.
    EXPECT_FALSE(JoinSectorsAcross(MarkList{3, c.bad})) << c.what;
    EXPECT_EQ(LevelBytes(), before) << c.what;
    EXPECT_EQ(Beeps(), 1) << c.what;
  }
}

TEST_F(SectorOpsTest, AbsorbingKeepsTheFrontSectorUnderItsNewNumber) {
  MakeThreeRooms();
  // The front entry, Sector 2, survives, and its repetition must not make it absorb itself. Once
  // Sectors 0 and 1 are gone it is number 0, and the list is rewritten in place to say so. The
  // shared walls remain, hence still 12 SideDefs.
  MarkList list{2, 0, 2, 1};
  AbsorbSectors(list);
  EXPECT_EQ(list, MarkList{0}) << "Sector 2 is the only one left";
  EXPECT_EQ(levelData.sectorCount(), 1);
  EXPECT_EQ(SideSectors(), std::vector<int>(12, 0));
  EXPECT_TRUE(ReferencesSound());

  MakeThreeRooms();
  ClearChangeFlags(levelData);
  MarkList same{1, 1};
  AbsorbSectors(same);
  EXPECT_EQ(same, MarkList{1});
  EXPECT_EQ(levelData.sectorCount(), 3);
  EXPECT_FALSE(levelData.levelChanged) << "a Sector absorbing only itself changes nothing";
}

// The three rooms with the middle one as the door: textures on the rooms' sides of the
// shared walls, and heights.
void MakeDoorway() {
  MakeThreeRooms();
  // Every side gets the same textures first; the two calls at the end then override single sides,
  // so they have to come after this loop.
  for (int16_t n = 0; n < levelData.sideDefCount(); ++n) SetTextures(n, "-", "STONE", "-");
  levelData.sectorArray[1].floorHeight = 8;
  levelData.sectorArray[1].ceilingHeight = 128;
  SetTextures(levelData.lineDefArray[3].firstSideDef, "-", "-", "-");         // west side: nothing
  SetTextures(levelData.lineDefArray[6].secondSideDef, "BRICK", "STONE", "-");  // east side
}

TEST_F(SectorOpsTest, ADoorBetweenTwoRooms) {
  MakeDoorway();
  mapSettings.doortexture = "DOORX";
  mapSettings.doortrack = "TRACKX";
  // A copy rather than a reference, so that it still holds the values from before the door was
  // built.
  const LineDef wall = levelData.lineDefArray[0];
  ClearChangeFlags(levelData);
  ASSERT_TRUE(BuildDoor(1));
  // LineDef 3 had the door on its second side already; LineDef 6 is turned round.
  EXPECT_EQ(SegmentOf(3), Segment(128, 128, 128, 0, 0, 1, "-", "-"));
  // It was drawn (160,0)->(160,128) with the door on its first side. Type 1 moves the Sector on
  // the LineDef's second side, so ends and sides are both exchanged and the east room now has the
  // first side.
  EXPECT_EQ(SegmentOf(6), Segment(160, 128, 160, 0, 2, 1, "-", "-"));
  for (int16_t i : {3, 6}) {
    EXPECT_EQ(levelData.lineDefArray[i].type, 1);
    EXPECT_EQ(levelData.lineDefArray[i].flags, 4);
  }
  // The west side had no upper texture and gets the door's. LineDef 6 keeps the BRICK that was on
  // its second side, which is its first side since the turn.
  EXPECT_EQ(Name(levelData.sideDefArray[levelData.lineDefArray[3].firstSideDef].upperTexture), "DOORX");
  EXPECT_EQ(Name(levelData.sideDefArray[levelData.lineDefArray[6].firstSideDef].upperTexture), "BRICK")
      << "an upper texture already there stays";
  for (int16_t i : {4, 5}) {
    const LineDef& track = levelData.lineDefArray[i];
    // 17 is 1 (impassable) + 16 (lower texture unpegged); the latter keeps the track's texture
    // still while the door's ceiling moves.
    EXPECT_EQ(track.flags, 17);
    const SideDef& side = levelData.sideDefArray[track.firstSideDef];
    EXPECT_EQ(Name(side.normalTexture), "TRACKX");
    EXPECT_EQ(Name(side.upperTexture), "-");
    EXPECT_EQ(Name(side.lowerTexture), "-");
  }
  // The ceiling comes down from 128 to the door's own floor at 8, which is a closed door.
  EXPECT_EQ(levelData.sectorArray[1].ceilingHeight, 8);
  EXPECT_EQ(levelData.lineDefArray[0].flags, wall.flags) << "the rooms' own walls are left alone";
  EXPECT_EQ(levelData.lineDefArray[0].type, wall.type);
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged) << "a LineDef was turned round";
}

TEST_F(SectorOpsTest, ADoorWhoseLineDefsAllFaceItSetsTheLevelChangedItself) {
  MakeDoorway();
  LineDef turned = levelData.lineDefArray[6];
  // Ends and sides are swapped together, so each Sector stays on its own side of the wall.
  // Swapping only one pair would put the rooms on the wrong sides.
  std::swap(turned.startVertex, turned.endVertex);
  std::swap(turned.firstSideDef, turned.secondSideDef);
  levelData.lineDefArray[6] = turned;
  ClearChangeFlags(levelData);
  ASSERT_TRUE(BuildDoor(1));
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged) << "nothing was turned round, the map's shape is the same";
}

TEST_F(SectorOpsTest, ADoorWithMoreThanTwoSidesIsAskedFor) {
  for (bool expert : {false, true}) {
    MakeDoorway();
    // A third two-sided LineDef with the door on both of its sides: it counts twice.
    const int16_t v = AddVertex(144, 64);
    // With the two shared walls this makes four sides facing Sector 1, where a plain door has two.
    AddTwoSidedLine(levelData.lineDefArray[4].startVertex, v, 1, 1);
    uiSettings.expert = expert;
    levelData.levelChanged = levelData.mapChanged = false;
    const std::string before = LevelBytes();
    // Without expert mode the question appears and is answered with no, so nothing may change. In
    // expert mode no key is supplied, and the door must be built without asking.
    Script(expert ? "" : "key n");
    EXPECT_EQ(BuildDoor(1), expert);
    if (!expert) {
      EXPECT_EQ(LevelBytes(), before);
    }
  }
}

TEST_F(SectorOpsTest, RefusedDoorsAndLiftsChangeNothing) {
  struct Case {
    const char* what;
    void (*make)();
    bool (*build)(int16_t);
    int16_t sector;
    int beeps;
  };
  // In MakeTwoRooms Sector 1 has a single shared wall, one side short of a door. The square room
  // has no shared wall at all, and its only Sector is 0, so 3 does not exist.
  const std::vector<Case> cases = {
      {"a door with one side", MakeTwoRooms, BuildDoor, 1, 1},
      {"a door in a lone room", MakeSquareRoom, BuildDoor, 0, 1},
      {"a lift without neighbours", MakeSquareRoom, BuildLift, 0, 1},
      {"a door pointing nowhere", MakeSquareRoom, BuildDoor, 3, 1},
  };
  for (const Case& c : cases) {
    c.make();
    const std::string before = LevelBytes();
    Script("key Enter");
    EXPECT_FALSE(c.build(c.sector)) << c.what;
    EXPECT_EQ(LevelBytes(), before) << c.what;
    EXPECT_EQ(Beeps(), c.beeps) << c.what;
  }
}

TEST_F(SectorOpsTest, ALiftBetweenALowAndAHighRoom) {
  MakeDoorway();
  mapSettings.uppertexture = "UPPERX";
  mapSettings.walltexture = "WALLX";
  levelData.sectorArray[0].floorHeight = 0;    // west, low
  levelData.sectorArray[2].floorHeight = 64;   // east, high
  for (int16_t n : {0, 2}) levelData.sectorArray[n].ceilingHeight = 100;
  levelData.sectorArray[1].floorHeight = 0;
  levelData.sectorArray[1].ceilingHeight = 100;
  // Tags 1, 2 and 4 are taken, spread over a Sector and two LineDefs, so the lift must get 3. A
  // search through only one of the two arrays would pick a tag already in use.
  levelData.sectorArray[0].tag = 1;
  levelData.lineDefArray[0].tag = 2;
  levelData.lineDefArray[1].tag = 4;
  SetTextures(levelData.lineDefArray[4].firstSideDef, "-", "-", "-");  // a track without texture
  SetTextures(levelData.lineDefArray[6].firstSideDef, "-", "STONE", "-");  // the lift's side
  ClearChangeFlags(levelData);
  ASSERT_TRUE(BuildLift(1));

  const Sector& lift = levelData.sectorArray[1];
  // The lift rests level with its highest neighbour: the greater of the floors 0 and 64.
  EXPECT_EQ(lift.floorHeight, 64);
  // The old ceiling of 100 would leave only 36 units above the raised floor, so it goes up to 64 +
  // 56 = 120.
  EXPECT_EQ(lift.ceilingHeight, 120);
  EXPECT_EQ(lift.tag, 3);
  // Towards the low room: type 62, the lift still on the second side.
  const LineDef& low = levelData.lineDefArray[3];
  // Type 62 works when the player uses the LineDef, which counts only from its first side; the low
  // room must therefore have that side.
  EXPECT_EQ(low.type, 62);
  EXPECT_EQ(low.flags, 4);
  EXPECT_EQ(low.tag, 3);
  EXPECT_EQ(SidesOf(3), std::make_pair(0, 1));
  // The lift's floor at 64 stands above the low room's at 0, so its face is seen from the low
  // room, on that side's lower texture.
  EXPECT_EQ(Name(levelData.sideDefArray[low.firstSideDef].lowerTexture), "SHAWN2");
  EXPECT_EQ(Name(levelData.sideDefArray[low.secondSideDef].lowerTexture), "-");
  EXPECT_EQ(Name(levelData.sideDefArray[low.secondSideDef].upperTexture), "UPPERX")
      << "the lift's ceiling is above the low room's";
  // Towards the high room: type 88, turned round so that the lift is on the first side.
  const LineDef& high = levelData.lineDefArray[6];
  // Type 88 is triggered by walking over the LineDef, which suits the high room, whose floor is
  // level with the waiting lift.
  EXPECT_EQ(high.type, 88);
  EXPECT_EQ(high.tag, 3);
  EXPECT_EQ(SegmentOf(6), Segment(160, 0, 160, 128, 1, 2, "-", "-"));
  // This face shows only while the lift is down, seen from the lift towards the higher floor.
  EXPECT_EQ(Name(levelData.sideDefArray[high.firstSideDef].lowerTexture), "SHAWN2");
  EXPECT_EQ(Name(levelData.sideDefArray[high.secondSideDef].lowerTexture), "STONE")
      << "the high room's side took its normal texture as the lower one";
  // The tracks: impassable, a wall texture where there was none.
  EXPECT_EQ(levelData.lineDefArray[4].flags, 1);
  EXPECT_EQ(Name(levelData.sideDefArray[levelData.lineDefArray[4].firstSideDef].normalTexture), "WALLX");
  EXPECT_EQ(Name(levelData.sideDefArray[levelData.lineDefArray[5].firstSideDef].normalTexture), "STONE");
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
}

TEST_F(SectorOpsTest, ALiftWhoseCeilingWouldLeaveTheRangeIsRefused) {
  MakeTwoRooms();
  // The lift would rise to 32760 and its ceiling to 32816, beyond the 32767 that a 16-bit height
  // can hold.
  levelData.sectorArray[0].floorHeight = 32760;
  const std::string before = LevelBytes();
  Script("key Enter");
  EXPECT_FALSE(BuildLift(1));
  EXPECT_EQ(LevelBytes(), before);
}

// The first and last values stay and those between are replaced, whatever they were. Steps are
// rounded towards zero: from 0 to 10 over four Sectors gives 3.33 and 6.67, stored as 3 and 6, and
// from 0 to -10 gives -3 and -6 rather than -4 and -7.
TEST_F(SectorOpsTest, SpreadingRunsFromTheFrontSectorToTheBackOne) {
  struct Case {
    SectorField field;
    std::vector<int> start, expected;  // in list order, front first
  };
  const std::vector<Case> cases = {
      {SectorField::kLightLevel, {100, 7, 200}, {100, 150, 200}},
      {SectorField::kFloorHeight, {0, 50, 50, 10}, {0, 3, 6, 10}},
      {SectorField::kCeilingHeight, {0, 5, 5, -10}, {0, -3, -6, -10}},
  };
  for (const Case& c : cases) {
    ClearLevel();
    MarkList list;
    for (size_t i = 0; i < c.start.size(); ++i) {
      const int16_t n = AddSector();
      Sector& s = levelData.sectorArray[n];
      // A reference to the chosen field, so the assignment below writes into the Sector itself.
      int16_t& field = c.field == SectorField::kLightLevel ? s.lightLevel
                       : c.field == SectorField::kFloorHeight ? s.floorHeight : s.ceilingHeight;
      field = static_cast<int16_t>(c.start[i]);
      list.push_back(n);
    }
    ClearChangeFlags(levelData);
    ASSERT_TRUE(SpreadSectorField(list, c.field));
    for (size_t i = 0; i < c.start.size(); ++i) {
      // The level was empty before the Sectors were added, so position i in the list is also
      // Sector number i.
      const Sector& s = levelData.sectorArray[i];
      int value = c.field == SectorField::kLightLevel ? s.lightLevel
                  : c.field == SectorField::kFloorHeight ? s.floorHeight : s.ceilingHeight;
      EXPECT_EQ(value, c.expected[i]) << "Sector " << i;
    }
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_FALSE(levelData.mapChanged);
  }
}

TEST_F(SectorOpsTest, SpreadingOverFewerThanTwoSectorsDoesNothing) {
  MakeTwoRooms();
  levelData.sectorArray[0].lightLevel = 40;
  const std::string before = LevelBytes();
  Script("");
  EXPECT_FALSE(SpreadSectorField(MarkList{0}, SectorField::kLightLevel));
  EXPECT_FALSE(SpreadSectorField(MarkList{}, SectorField::kLightLevel));
  // Sector 5 does not exist in a level of two rooms. One such number refuses the whole list,
  // though the entries around it are valid.
  EXPECT_FALSE(SpreadSectorField(MarkList{0, 5, 1}, SectorField::kLightLevel));
  EXPECT_EQ(LevelBytes(), before);
}

TEST_F(SectorOpsTest, TheFirstFreeTag) {
  struct Case {
    std::vector<int> lineTags, sectorTags;
    int expected;
  };
  // Tags of LineDefs and Sectors count together, so {1} and {2, 4} leave 3. Zero and negative tags
  // do not occupy a number, and the search starts at 1, so the last case gives 1.
  const std::vector<Case> cases = {
      {{}, {}, 1},
      {{1, 2, 4}, {}, 3},
      {{1}, {2, 4}, 3},
      {{0, -5, 2}, {0}, 1},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so that no tags of the previous one remain.
    MakeTwoRooms();
    for (size_t i = 0; i < c.lineTags.size(); ++i) levelData.lineDefArray[i].tag = static_cast<int16_t>(c.lineTags[i]);
    for (size_t i = 0; i < c.sectorTags.size(); ++i) levelData.sectorArray[i].tag = static_cast<int16_t>(c.sectorTags[i]);
    EXPECT_EQ(LowestUnusedTag(), c.expected);
  }
}

}  // namespace
