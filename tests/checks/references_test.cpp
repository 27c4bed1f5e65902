// The cross-reference check on small levels with one fault each: the fatal faults end the
// check and show their LineDef, and each of the eight repairs is asked for, applied or
// forgotten, with the change flags the editor's quit question and the saver depend on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/checkmenu.h"
#include "level/level.h"
#include "formats/save.h"
#include "map/settings.h"
#include "tests/builder/levels.h"
#include "tests/checks/checks_fixture.h"
#include "ui/settings.h"

namespace {

using ReferencesTest = ChecksTest;
using Lines = std::vector<std::string>;

std::vector<int> Counts() {
  return {levelData.thingCount(), levelData.lineDefCount(), levelData.sideDefCount(), levelData.vertexCount(),
          levelData.sectorCount()};
}

TEST_F(ReferencesTest, SoundLevelsAskNothing) {
  for (auto make : {MakeSoundRoom, MakeSoundTwoRooms}) {
    make();
    EXPECT_EQ(Run(VerifyReferences, ""), Lines{});
    EXPECT_FALSE(levelData.levelChanged);
  }
}

struct FatalCase {
  const char* name;
  std::function<void()> make;
  std::string report;
  std::pair<int, int> shown;  // the LineDef's middle
};

TEST_F(ReferencesTest, FatalFaultsEndTheCheckAndShowTheLineDef) {
  const FatalCase cases[] = {
      {"no first SideDef", [] { levelData.lineDefArray[2].firstSideDef = -1; },
       "ERROR: LineDef #2 has no first SideDef!", {128, 64}},
      {"the same SideDef twice", [] { levelData.lineDefArray[1].secondSideDef = 1; },
       "ERROR: LineDef #1 uses the same SideDef twice (#1)", {64, 128}},
      {"the same vertex twice", [] { levelData.lineDefArray[3].endVertex = 3; },
       "ERROR: LineDef #3 uses the same Vertex twice (#3)", {128, 0}},
      {"a first SideDef past the SideDefs", [] { levelData.lineDefArray[2].firstSideDef = 4; },
       "ERROR: LineDef #2 uses a SideDef that does not exist (#4)", {128, 64}},
      {"a second SideDef past the SideDefs", [] { levelData.lineDefArray[0].secondSideDef = 300; },
       "ERROR: LineDef #0 uses a SideDef that does not exist (#300)", {0, 64}},
      {"a SideDef whose Sector is past the Sectors", [] { levelData.sideDefArray[3].sector = 1; },
       "ERROR: SideDef #3 of LineDef #3 has no Sector (#1)", {64, 0}},
      {"a SideDef made before any Sector existed",
       [] {
         levelData.sectorArray.clear();
         for (SideDef& side : levelData.sideDefArray) side.sector = -1;
       },
       "ERROR: SideDef #0 of LineDef #0 has no Sector (#-1)", {0, 64}},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSoundRoom();
    c.make();
    // Faults that the repairs would ask about come after the fatal one and are never reached.
    levelData.lineDefArray[1].flags = 0;
    const std::vector<int> before = Counts();
    screen.mapCenterX = screen.mapCenterY = 1000;
    // Any key, Esc or not, shows the LineDef.
    for (const char* key : {"key n\n", "key Esc\n"}) {
      EXPECT_EQ(Run(VerifyReferences, key), (Lines{c.report}));
      EXPECT_TRUE(AllKeysTaken());
      EXPECT_EQ(ViewCentre(), c.shown);
      EXPECT_EQ(Counts(), before);
      EXPECT_FALSE(levelData.levelChanged);
    }
  }
}

struct RepairCase {
  const char* name;
  std::function<void()> make;
  std::function<void()> expectRepaired;
  bool mapChanges;  // the repair renumbers or removes map records
};

// Each fault on its own, so that exactly one question comes.
const RepairCase kRepairCases[] = {
    {"a LineDef doubling wall 1 the other way round",
     [] {
       MakeSoundRoom();
       levelData.sideDefArray.push_back(levelData.sideDefArray[1]);
       levelData.lineDefArray.push_back(LineDef{2, 1, 1, 0, 0, 4, -1});
       levelData.sideDefArray.push_back(levelData.sideDefArray[0]);
       levelData.lineDefArray.push_back(LineDef{0, 2, 1, 0, 0, 5, -1});  // shares vertex 2 only
     },
     [] {
       ASSERT_EQ(levelData.lineDefCount(), 5) << "the one with the larger number goes";
       EXPECT_EQ(levelData.lineDefArray[1].startVertex, 1);
       EXPECT_EQ(levelData.lineDefArray[4].startVertex, 0) << "the later LineDef moved down";
       EXPECT_EQ(levelData.sideDefCount(), 5) << "its own SideDef went with it";
       EXPECT_EQ(levelData.lineDefArray[4].firstSideDef, 4) << "renumbered";
     },
     true},
    {"a one-sided LineDef that can be walked through",
     [] {
       MakeSoundRoom();
       levelData.lineDefArray[2].flags = 0x20;
     },
     [] { EXPECT_EQ(levelData.lineDefArray[2].flags, 0x21); },
     false},
    {"a one-sided LineDef with the two-sided flag",
     [] {
       MakeSoundRoom();
       levelData.lineDefArray[0].flags = 5;
     },
     [] { EXPECT_EQ(levelData.lineDefArray[0].flags, 1); },
     false},
    {"a two-sided LineDef without the two-sided flag",
     [] {
       MakeSoundTwoRooms();
       levelData.lineDefArray[3].flags = 0;
     },
     [] { EXPECT_EQ(levelData.lineDefArray[3].flags, 4); },
     false},
    {"a LineDef of no length",
     [] {
       MakeSoundRoom();
       // A twin of vertex 2 in its place starts LineDef 2; a LineDef joins the two.
       levelData.vertexArray.push_back(levelData.vertexArray[2]);
       levelData.lineDefArray[2].startVertex = 4;
       levelData.sideDefArray.push_back(levelData.sideDefArray[2]);
       levelData.lineDefArray.push_back(LineDef{2, 4, 1, 0, 0, 4, -1});
     },
     [] {
       ASSERT_EQ(levelData.lineDefCount(), 4);
       EXPECT_EQ(levelData.sideDefCount(), 4) << "its own SideDef went with it";
       EXPECT_EQ(levelData.lineDefArray[2].startVertex, 4);
       EXPECT_EQ(levelData.vertexCount(), 5) << "both vertices are still used";
     },
     true},
    {"a vertex no LineDef uses",
     [] {
       MakeSoundRoom();
       levelData.vertexArray.insert(levelData.vertexArray.begin() + 1, Vertex{500, 500});
       for (LineDef& line : levelData.lineDefArray) {
         if (line.startVertex >= 1) ++line.startVertex;
         if (line.endVertex >= 1) ++line.endVertex;
       }
     },
     [] {
       ASSERT_EQ(levelData.vertexCount(), 4);
       EXPECT_EQ(levelData.lineDefArray[0].endVertex, 1);
       EXPECT_EQ(levelData.vertexArray[1].y, 128);
     },
     true},
    {"a SideDef no LineDef uses",
     [] {
       MakeSoundRoom();
       levelData.sideDefArray.insert(levelData.sideDefArray.begin(), levelData.sideDefArray[0]);
       for (LineDef& line : levelData.lineDefArray) ++line.firstSideDef;
     },
     [] {
       ASSERT_EQ(levelData.sideDefCount(), 4);
       for (int16_t n = 0; n < 4; ++n) EXPECT_EQ(levelData.lineDefArray[n].firstSideDef, n);
     },
     true},
    {"a Sector no SideDef faces",
     [] {
       MakeSoundTwoRooms();
       levelData.sectorArray.insert(levelData.sectorArray.begin(), levelData.sectorArray[0]);
       levelData.sectorArray[0].lightLevel = 255;
       for (SideDef& side : levelData.sideDefArray) ++side.sector;
     },
     [] {
       ASSERT_EQ(levelData.sectorCount(), 2);
       EXPECT_EQ(levelData.sectorArray[0].lightLevel, 160);
       EXPECT_EQ(levelData.sideDefArray[0].sector, 0);
       EXPECT_EQ(levelData.sideDefArray[7].sector, 1);
     },
     true},
};

TEST_F(ReferencesTest, EachRepairWhenConfirmed) {
  for (const RepairCase& c : kRepairCases) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(Run(VerifyReferences, "key y\n"), Lines{});
    EXPECT_TRUE(AllKeysTaken()) << "one question";
    c.expectRepaired();
    EXPECT_TRUE(levelData.levelChanged) << "so that leaving asks first";
    EXPECT_EQ(levelData.mapChanged, c.mapChanges);
    // Run again: the fault is gone, nothing more is asked.
    EXPECT_EQ(Run(VerifyReferences, ""), Lines{});
    levelData = LevelData{};
  }
}

TEST_F(ReferencesTest, EachRepairDeclinedChangesNothing) {
  for (const RepairCase& c : kRepairCases) {
    SCOPED_TRACE(c.name);
    c.make();
    const LevelData before = levelData;
    EXPECT_EQ(Run(VerifyReferences, "key n\n"), Lines{});
    EXPECT_TRUE(AllKeysTaken()) << "one question";
    EXPECT_EQ(Counts()[1], before.lineDefCount());
    EXPECT_EQ(Counts()[3], before.vertexCount());
    for (int16_t n = 0; n < before.lineDefCount(); ++n) {
      EXPECT_EQ(levelData.lineDefArray[n].flags, before.lineDefArray[n].flags);
    }
    EXPECT_EQ(levelData.sideDefCount(), before.sideDefCount());
    EXPECT_EQ(levelData.sectorCount(), before.sectorCount());
    EXPECT_FALSE(levelData.levelChanged);
    EXPECT_FALSE(levelData.mapChanged);
  }
}

TEST_F(ReferencesTest, ExpertRepairsWithoutAQuestion) {
  uiSettings.expert = 1;
  for (const RepairCase& c : kRepairCases) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(Run(VerifyReferences, ""), Lines{}) << "no key is read";
    c.expectRepaired();
    EXPECT_TRUE(levelData.levelChanged);
    levelData = LevelData{};
  }
}

TEST_F(ReferencesTest, AllSevenInOneLevelAskInTheirOrder) {
  // Every fault at once; the answers accept the duplicate, decline the flags, accept the
  // deletions. The log stays free of questions: only failure boxes are logged.
  MakeSoundTwoRooms();
  levelData.lineDefArray.push_back(LineDef{3, 2, 4, 0, 0, 3, 4});      // duplicate of the shared line
  levelData.lineDefArray[0].flags = 0;                                 // one-sided, passable
  levelData.lineDefArray[1].flags = 5;                                 // one-sided, 2S
  levelData.lineDefArray[3].flags = 0;                                 // two-sided, no 2S
  levelData.vertexArray.push_back(Vertex{900, 900});                   // unused
  levelData.sideDefArray.push_back(levelData.sideDefArray[0]);         // unused, faces Sector 2
  levelData.sideDefArray.back().sector = 2;
  levelData.sectorArray.push_back(levelData.sectorArray[0]);           // unused
  EXPECT_EQ(Run(VerifyReferences, "key y\nkey n\nkey n\nkey n\nkey y\nkey y\nkey y\n"), Lines{});
  EXPECT_TRUE(AllKeysTaken()) << "seven questions";
  EXPECT_EQ(Counts(), (std::vector<int>{0, 7, 8, 6, 2}));
  EXPECT_EQ(levelData.lineDefArray[0].flags, 0);
  EXPECT_EQ(levelData.lineDefArray[1].flags, 5);
  EXPECT_EQ(levelData.lineDefArray[3].flags, 0);
}

// What a confirmed repair leaves is what the saver writes: the saved PWAD read back holds
// the repaired records (a flag, a deletion and, from the texture check, a default).
TEST_F(ReferencesTest, RepairsReachTheSavedLevel) {
  MakeSoundTwoRooms();
  levelData.lineDefArray[3].flags = 0;
  levelData.sideDefArray.push_back(levelData.sideDefArray[0]);
  levelData.sectorArray[1].floorHeight = 16;  // the shared line's west side needs a lower texture
  Run(VerifyReferences, "key y\nkey y\n");
  ASSERT_TRUE(AllKeysTaken());
  Run(VerifyMissingTextures, "key n\n");
  ASSERT_TRUE(AllKeysTaken());
  ASSERT_TRUE(levelData.levelChanged);
  SaveOptions options;
  options.reload = false;
  ASSERT_TRUE(SaveLevel("fixed.wad", options).saved);
  ASSERT_TRUE(ReadWadLevel("fixed.wad", "MAP01"));
  EXPECT_EQ(levelData.sideDefCount(), 8) << "the unused SideDef is not saved";
  EXPECT_EQ(levelData.lineDefArray[3].flags, 4) << "the two-sided flag is saved";
  EXPECT_EQ(Field(levelData.sideDefArray[3].lowerTexture), mapSettings.lowertexture) << "the default is saved";
}

}  // namespace
