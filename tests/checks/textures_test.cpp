// The two texture checks on small levels with one fault each: the fatal Sector faults, the
// missing wall textures with the default each question names and its repair, names outside
// the lists, and the name comparison on 8-byte fields without a terminator.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "editor/checkmenu.h"
#include "level/level.h"
#include "map/settings.h"
#include "tests/checks/checks_fixture.h"
#include "wad/wad.h"

namespace {

using TexturesTest = ChecksTest;
using Lines = std::vector<std::string>;

// Both checks run with no key queued and must log nothing. The beep count is tested as well
// because a failure box beeps once, so a box would show there too.
TEST_F(TexturesTest, SoundLevelsPass) {
  for (auto make : {MakeSoundRoom, MakeSoundTwoRooms}) {
    make();
    EXPECT_EQ(Run(VerifyMissingTextures, ""), Lines{});
    EXPECT_EQ(Run(VerifyTextureNames, ""), Lines{});
    EXPECT_EQ(Beeps(), 0);
  }
}

// One fault applied to a single Sector. An empty report marks a case on the legal side of a limit,
// which the test then proves by letting the check run on to a wall fault.
struct SectorCase {
  const char* name;
  std::function<void(Sector&)> breakIt;
  Lines report;  // empty: no report
};

// Each case plants two faults, one in Sector 1 and a missing wall texture on SideDef 1. Which of
// them is reported tells whether the Sector stopped the check or passed.
TEST_F(TexturesTest, SectorFaultsAreFatalAndShowTheSector) {
  const std::string brainDamaged = "You probaly used a brain-damaged editor to do that...";
  // The height cases sit on both sides of the limit: 24 - (-1000) = 1024 is refused and 23 -
  // (-1000) = 1023 passes. The widest span is 32767 - (-32768) = 65535, which would wrap to -1 in
  // 16 bits and look small, so the difference has to be taken in a wider type.
  const SectorCase cases[] = {
      {"no ceiling", [](Sector& s) { SetEntryName(s.ceilingTexture, "-"); },
       {"Error: Sector #1 has no Ceiling Texture", brainDamaged}},
      {"no floor", [](Sector& s) { SetEntryName(s.floorTexture, "-"); },
       {"Error: Sector #1 has no Floor Texture", brainDamaged}},
      {"floor above the ceiling", [](Sector& s) { s.floorHeight = 129; },
       {"Error: Sector #1 has its Ceiling lower than its Floor",
        "The textures will never be displayed if you cannot go there"}},
      {"1024 from floor to ceiling", [](Sector& s) { s.floorHeight = -1000, s.ceilingHeight = 24; },
       {"Error: Sector #1 has its Ceiling too high", "The maximum difference allowed is 1023 (ceiling - floor)"}},
      {"the widest 16-bit span", [](Sector& s) { s.floorHeight = -32768, s.ceilingHeight = 32767; },
       {"Error: Sector #1 has its Ceiling too high", "The maximum difference allowed is 1023 (ceiling - floor)"}},
      {"exactly 1023 passes", [](Sector& s) { s.floorHeight = -1000, s.ceilingHeight = 23; }, {}},
      {"a flat named \"-X\" is not missing", [](Sector& s) { SetEntryName(s.floorTexture, "-X"); }, {}},
  };
  for (const SectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSoundTwoRooms();
    c.breakIt(levelData.sectorArray[1]);
    // Both rooms alike when the Sector passes, so that the shared line needs no texture.
    if (c.report.empty()) c.breakIt(levelData.sectorArray[0]);
    SetEntryName(levelData.sideDefArray[1].normalTexture, "-");  // reached only after a pass
    // A centre far from both rooms, so that a view left over from an earlier case cannot pass for
    // the one the check should set.
    screen.mapCenterX = screen.mapCenterY = 1000;
    // One key serves both outcomes: it closes the fatal report, or it accepts the default texture
    // for SideDef 1 when the Sector passes.
    Lines reports = Run(VerifyMissingTextures, "key n\n");
    EXPECT_TRUE(AllKeysTaken());
    if (c.report.empty()) {
      // A pass leaves the wall fault, whose box logs two lines: the fault itself and the question
      // offering a default.
      ASSERT_EQ(reports.size(), 2u);
      EXPECT_EQ(reports[0], "Error in one-sided Linedef #1: SideDef #1 has no normal texture");
      continue;
    }
    EXPECT_EQ(reports, c.report) << "the check ends at the fatal report";
    // The east room spans x 128 to 256 and y 0 to 128, which puts its middle at (192, 64).
    EXPECT_EQ(ViewCentre(), (std::pair{192, 64})) << "the east room shown";
    // Had the check gone on to the walls, the "n" would have put the default texture here. The
    // dash still in place shows that it stopped at the Sector.
    EXPECT_EQ(Field(levelData.sideDefArray[1].normalTexture), "-");
  }
}

// One missing wall texture: how to build the level, which field to blank, and what the check
// should say and offer. Two tests share the table, one accepting the default and one pressing Esc.
struct WallCase {
  const char* name;
  std::function<void()> make;
  int16_t sideDef;
  // A pointer to a member array, so that one table can name the upper, lower or normal texture of
  // a SideDef and keep the field's length of 8 in its type.
  char (SideDef::*texture)[8];
  std::string report;
  std::string offered;
};

// The heights of the two rooms set apart so that one wall texture is needed, and left out.
const WallCase kWallCases[] = {
    {"one-sided wall without its texture", [] { MakeSoundTwoRooms(); }, 1, &SideDef::normalTexture,
     "Error in one-sided Linedef #1: SideDef #1 has no normal texture", "GSTONE1"},
    {"east ceiling lower: the west side needs an upper texture",
     [] {
       // Sector 1 is the east room. SideDef 3 faces the higher west room, so the wall above 96 is
       // seen from its side and the upper texture is wanted there, not on SideDef 4.
       MakeSoundTwoRooms();
       levelData.sectorArray[1].ceilingHeight = 96;
     },
     3, &SideDef::upperTexture, "Error in first SideDef of Linedef #3: SideDef #3 has no upper texture", "UPPER"},
    {"east floor higher: the west side needs a lower texture",
     [] {
       // With the east floor raised to 24, the step is seen from the lower west room, so the lower
       // texture belongs to SideDef 3.
       MakeSoundTwoRooms();
       levelData.sectorArray[1].floorHeight = 24;
     },
     3, &SideDef::lowerTexture, "Error in first SideDef of Linedef #3: SideDef #3 has no lower texture", "LOWER"},
    {"west ceiling lower: the east side needs an upper texture",
     [] {
       // The same difference mirrored: now the east room is the higher one, and the report must
       // move to the second side, SideDef 4.
       MakeSoundTwoRooms();
       levelData.sectorArray[0].ceilingHeight = 96;
     },
     4, &SideDef::upperTexture, "Error in second SideDef of Linedef #3: SideDef #4 has no upper texture", "UPPER"},
    {"west floor higher: the east side needs a lower texture",
     [] {
       MakeSoundTwoRooms();
       levelData.sectorArray[0].floorHeight = 24;
     },
     4, &SideDef::lowerTexture, "Error in second SideDef of Linedef #3: SideDef #4 has no lower texture", "LOWER"},
    {"one sky ceiling is not two",
     [] {
       // The ceilings still differ and only the west one is sky. The exemption needs sky on both
       // sides, so the upper texture is still asked for.
       MakeSoundTwoRooms();
       levelData.sectorArray[1].ceilingHeight = 96;
       SetEntryName(levelData.sectorArray[0].ceilingTexture, kSkyFlat);
     },
     3, &SideDef::upperTexture, "Error in first SideDef of Linedef #3: SideDef #3 has no upper texture", "UPPER"},
    {"a default of more than 8 characters is cut to 8",
     [] {
       // The setting has 12 characters and a texture field holds 8, so both the question and the
       // stored name must read "LONGTEXT". The setting outlives the case, which is why the loops
       // over this table put "GSTONE1" back.
       MakeSoundTwoRooms();
       mapSettings.walltexture = "LONGTEXTURE9";
     },
     1, &SideDef::normalTexture, "Error in one-sided Linedef #1: SideDef #1 has no normal texture", "LONGTEXT"},
};

// Builds the level first and only then binds the reference, because building may replace the
// SideDef array and would leave an earlier reference dangling.
void Break(const WallCase& c) {
  c.make();
  char(&field)[8] = levelData.sideDefArray[c.sideDef].*c.texture;
  SetEntryName(field, "-");
}

TEST_F(TexturesTest, MissingWallTexturesTakeTheDefaultOffered) {
  // Upper and lower defaults get names of their own, so a repair that took the default of the
  // wrong kind would show in the question and in the field.
  mapSettings.uppertexture = "UPPER";
  mapSettings.lowertexture = "LOWER";
  for (const WallCase& c : kWallCases) {
    SCOPED_TRACE(c.name);
    Break(c);
    // In this check "n" accepts: any key but Esc stores the default. The two lines come from one
    // box, so one key is enough.
    EXPECT_EQ(Run(VerifyMissingTextures, "key n\n"),
              (Lines{c.report, "Do you want to set the texture to \"" + c.offered + "\" and continue?"}));
    EXPECT_TRUE(AllKeysTaken());
    EXPECT_EQ(Field(levelData.sideDefArray[c.sideDef].*c.texture), c.offered);
    EXPECT_TRUE(levelData.levelChanged) << "so that leaving asks first";
    EXPECT_FALSE(levelData.mapChanged) << "a texture is no part of the map's shape";
    // No key is queued for the second run, so it passes only if the stored default counts as a
    // texture and no other fault was waiting behind the first.
    EXPECT_EQ(Run(VerifyMissingTextures, ""), Lines{}) << "repaired";
    // A fresh LevelData drops the levelChanged flag this repair set. Otherwise the next case could
    // pass its flag test without having repaired anything.
    levelData = LevelData{};
    mapSettings.walltexture = "GSTONE1";
  }
}

// The other answer to the same questions: Esc must leave the field and the change flag alone and
// move the view to the faulty LineDef.
TEST_F(TexturesTest, EscShowsTheLineDefAndLeavesTheTexture) {
  for (const WallCase& c : kWallCases) {
    SCOPED_TRACE(c.name);
    Break(c);
    screen.mapCenterX = screen.mapCenterY = 1000;
    EXPECT_EQ(Run(VerifyMissingTextures, "key Esc\n").size(), 2u);
    EXPECT_TRUE(AllKeysTaken());
    EXPECT_EQ(Field(levelData.sideDefArray[c.sideDef].*c.texture), "-");
    EXPECT_FALSE(levelData.levelChanged);
    // The table uses SideDefs 1, 3 and 4. SideDef 1 belongs to LineDef 1, while 3 and 4 are the
    // two sides of the shared LineDef 3.
    const LineDef& line = levelData.lineDefArray[c.sideDef == 1 ? 1 : 3];
    const Vertex& s = levelData.vertexArray[line.startVertex];
    const Vertex& e = levelData.vertexArray[line.endVertex];
    EXPECT_EQ(ViewCentre(), (std::pair{(s.x + e.x) / 2, (s.y + e.y) / 2}));
    levelData = LevelData{};
    mapSettings.walltexture = "GSTONE1";
  }
}

TEST_F(TexturesTest, TwoSkyCeilingsNeedNoUpperTexture) {
  // Each room is lowered in turn, because the upper texture would be missed on a different side of
  // the shared line each time.
  for (int16_t lower : {0, 1}) {
    MakeSoundTwoRooms();
    SetEntryName(levelData.sectorArray[0].ceilingTexture, kSkyFlat);
    SetEntryName(levelData.sectorArray[1].ceilingTexture, kSkyFlat);
    levelData.sectorArray[lower].ceilingHeight = 40;
    EXPECT_EQ(Run(VerifyMissingTextures, ""), Lines{}) << "Sector " << lower << " lower";
  }
  // "F_SKY1" counts with its case: a sky in lower case is no sky here.
  MakeSoundTwoRooms();
  SetEntryName(levelData.sectorArray[0].ceilingTexture, "f_sky1");
  SetEntryName(levelData.sectorArray[1].ceilingTexture, kSkyFlat);
  levelData.sectorArray[1].ceilingHeight = 40;
  // Only one ceiling counts as sky here, so the gap above 40 needs a texture after all, and the
  // fault and its question make two lines.
  EXPECT_EQ(Run(VerifyMissingTextures, "key n\n").size(), 2u);
}

// Indexes past the arrays must be tested before use. This check passes over them in silence, while
// VerifyReferences ends with an error on a SideDef or Sector that does not exist.
TEST_F(TexturesTest, SidesPointingNowhereAreSkipped) {
  MakeSoundTwoRooms();
  levelData.sectorArray[1].ceilingHeight = 96;   // the shared line would need an upper texture
  levelData.sideDefArray[3].sector = 20;         // but its first side faces no Sector
  levelData.lineDefArray[1].firstSideDef = 99;   // and wall 1 has no first side
  levelData.lineDefArray[2].secondSideDef = 77;  // wall 2's second side is none: one-sided
  EXPECT_EQ(Run(VerifyMissingTextures, ""), Lines{});
}

// A name missing from its list, with the view centre expected after Esc: the middle of the Sector,
// or of the LineDef that uses the SideDef.
struct NameCase {
  const char* name;
  std::function<void()> breakIt;
  Lines report;
  std::pair<int, int> shown;
};

TEST_F(TexturesTest, NamesOutsideTheListsAreReported) {
  // Flats and wall textures are separate lists, so a real wall name fails as a floor and a real
  // flat fails as a wall. The expected lines are compared exactly, including "texture" and
  // "Texture", which differ between the reports.
  const NameCase cases[] = {
      {"ceiling", [] { SetEntryName(levelData.sectorArray[1].ceilingTexture, "NOFLAT"); },
       {"Invalid Ceiling Texture in Sector #1", "The name \"NOFLAT\" is not a Floor/Ceiling Texture"}, {192, 64}},
      {"floor is a wall texture", [] { SetEntryName(levelData.sectorArray[0].floorTexture, kWall); },
       {"Invalid Floor Texture in Sector #0", "The name \"STARTAN3\" is not a Floor/Ceiling Texture"}, {64, 64}},
      {"upper", [] { SetEntryName(levelData.sideDefArray[5].upperTexture, "NOWALL"); },
       {"Invalid Upper Texture in SideDef #5", "The name \"NOWALL\" is not a wall texture"}, {192, 128}},
      {"lower is a flat", [] { SetEntryName(levelData.sideDefArray[6].lowerTexture, kFloorFlat); },
       {"Invalid Lower Texture in SideDef #6", "The name \"FLOOR4_8\" is not a wall Texture"}, {256, 64}},
      {"normal, control bytes shown as '?'", [] { SetEntryName(levelData.sideDefArray[0].normalTexture, "A\x1b[2J"); },
       {"Invalid Normal Texture in SideDef #0", "The name \"A?[2J\" is not a wall Texture"}, {0, 64}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSoundTwoRooms();
    c.breakIt();
    screen.mapCenterX = screen.mapCenterY = 1000;
    EXPECT_EQ(Run(VerifyTextureNames, "key n\n"), c.report) << "any other key goes on";
    EXPECT_TRUE(AllKeysTaken());
    EXPECT_EQ(ViewCentre(), (std::pair{1000, 1000})) << "nothing shown";
    // The check offers no repair, so the fault is still there and the same level can be run again.
    // The view is still at (1000, 1000), so any move comes from Esc.
    EXPECT_EQ(Run(VerifyTextureNames, "key Esc\n"), c.report);
    EXPECT_EQ(ViewCentre(), c.shown);
    EXPECT_FALSE(levelData.levelChanged);
  }
}

TEST_F(TexturesTest, NamesMatchWhateverTheirCaseAndDashIsAWallTexture) {
  MakeSoundTwoRooms();
  SetEntryName(levelData.sideDefArray[0].normalTexture, "startan3");
  SetEntryName(levelData.sectorArray[0].floorTexture, "Floor4_8");
  EXPECT_EQ(Run(VerifyTextureNames, ""), Lines{}) << "the shared line's sides are all \"-\"";
  // "-" is no flat.
  SetEntryName(levelData.sectorArray[0].floorTexture, "-");
  // The wall list has an entry "-" but the flat list does not, so the dash that passes on a
  // SideDef is reported on a floor.
  EXPECT_EQ(Run(VerifyTextureNames, "key n\n").size(), 2u);
}

TEST(NameInList, ComparesEightBytesAndNoMore) {
  const std::vector<std::string> list = {"-", "BIGDOOR1", "STARTAN3", "SW1"};
  // A field of exactly 8 bytes in memory of its own: the sanitizer sees any read past it.
  auto field = std::make_unique<char[]>(8);
  // All 8 bytes are letters or digits and no zero follows, so a comparison that relied on a
  // terminator would run off the allocation.
  memcpy(field.get(), "STARTAN3", 8);
  EXPECT_TRUE(NameInList(field.get(), list));
  memcpy(field.get(), "bigdoor1", 8);
  EXPECT_TRUE(NameInList(field.get(), list));
  // Differs from "STARTAN3" in the eighth byte alone, so stopping one byte early would give a
  // false match.
  memcpy(field.get(), "STARTAN4", 8);
  EXPECT_FALSE(NameInList(field.get(), list));
  memcpy(field.get(), "SW1\0\0\0\0\0", 8);
  EXPECT_TRUE(NameInList(field.get(), list));
  memcpy(field.get(), "SW\0\0\0\0\0\0", 8);
  EXPECT_FALSE(NameInList(field.get(), list)) << "a prefix is not the name";
  // The reverse of the prefix case: the list entry "SW1" ends first, and the field's extra "X"
  // must still count.
  memcpy(field.get(), "SW1X\0\0\0\0", 8);
  EXPECT_FALSE(NameInList(field.get(), list));
  memcpy(field.get(), "-\0\0\0\0\0\0\0", 8);
  EXPECT_TRUE(NameInList(field.get(), list));
  EXPECT_FALSE(NameInList(field.get(), {}));
  // An entry longer than 8 characters counts by its first 8.
  memcpy(field.get(), "ABCDEFGH", 8);
  // The entry is cut to "abcdefgh" and matched without regard to case, so its ninth and tenth
  // characters play no part.
  EXPECT_TRUE(NameInList(field.get(), {"abcdefghIJ"}));
}

}  // namespace
