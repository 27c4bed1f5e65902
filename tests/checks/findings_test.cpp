// The checks' findings on their own, with no screen or key: levels with one fault give
// exactly the finding the fault calls for, with its kind, object, lines and repair; an
// applied repair makes the finding go; and the Check menu's walk runs a check again after a
// repair, so that a repair that settles a later finding spares its question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "editor/checkmenu.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "map/settings.h"
#include "platform/platform.h"
#include "tests/builder/levels.h"
#include "tests/checks/checks_fixture.h"
#include "wad/wad.h"

namespace {

using FindingsTest = ChecksTest;
using Lines = std::vector<std::string>;

// What a finding says, in one comparable record.
struct Said {
  FindingKind kind;
  int16_t objectType;
  int16_t object;
  Lines text;
  RepairAction action;
  int16_t repairType;
  std::vector<int16_t> repaired;

  // Compares the members in turn, the texts and the repaired numbers included. A finding's step
  // and its repair's part are not carried in this record, so tests that depend on them check them
  // separately.
  bool operator==(const Said&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. The
// enums are printed as their numbers.
void PrintTo(const Said& said, std::ostream* out) {
  *out << "{kind " << int(said.kind) << ", object " << said.objectType << " #" << said.object << ",";
  for (const std::string& line : said.text) *out << " \"" << line << "\"";
  *out << ", repair " << int(said.action) << " of kind " << said.repairType << ":";
  for (int16_t n : said.repaired) *out << " " << n;
  *out << "}";
}

// Keeps the order of the findings, so comparing the result with an expected list also checks which
// finding comes first. The repair's objects are copied into a plain vector.
std::vector<Said> Says(const std::vector<Finding>& findings) {
  std::vector<Said> said;
  for (const Finding& f : findings) {
    said.push_back({f.kind, f.objectType, f.object, f.text, f.repair.action, f.repair.type,
                    std::vector<int16_t>(f.repair.objects.begin(), f.repair.objects.end())});
  }
  return said;
}

// The four finders need no screen: nothing drawn, logged, beeped or read.
std::vector<Finding> Quietly(std::vector<Finding> (*find)()) {
  // A log left by an earlier run would make the later check for the file fail.
  remove(kLogFileName);
  // This key is bait: a finder that waited for input would consume it, and AllKeysTaken would then
  // turn true.
  ChecksTest::Script("key n\n");
  // A copy is needed because GfxPixels gives the live screen. It holds one byte per pixel, 640 *
  // 480 = 307200 in all.
  const std::vector<uint8_t> screenBefore(GfxPixels(), GfxPixels() + 640 * 480);
  std::vector<Finding> findings = find();
  EXPECT_EQ(ChecksTest::Beeps(), 0);
  EXPECT_FALSE(ChecksTest::AllKeysTaken()) << "no key read";
  EXPECT_FALSE(FileExists(kLogFileName)) << "nothing logged";
  EXPECT_TRUE(std::equal(screenBefore.begin(), screenBefore.end(), GfxPixels())) << "nothing drawn";
  return findings;
}

TEST_F(FindingsTest, SoundLevelsFindNothing) {
  for (auto make : {MakeSoundRoom, MakeSoundTwoRooms}) {
    make();
    for (auto find : {FindUnclosedSectors, FindReferenceFaults, FindMissingTextures, FindUnknownTextureNames}) {
      EXPECT_TRUE(Quietly(find).empty());
    }
  }
}

TEST_F(FindingsTest, AMissingWallGivesVertexWarningsThenTheWallFacingTheGap) {
  MakeSoundRoom();
  // LineDef 3 ran from vertex 3 to vertex 0, so vertex 0 loses its only arriving side and vertex 3
  // its only leaving one.
  levelData.lineDefArray.pop_back();  // the south wall, from (128,0) back to (0,0)
  const std::vector<Said> expected = {
      {FindingKind::kWarning, OBJ_VERTEXES, 0,
       {"Sector #0 is not closed!", "There is no SideDef ending at Vertex #0"}, RepairAction::kNone, 0, {}},
      {FindingKind::kWarning, OBJ_VERTEXES, 3,
       {"Sector #0 is not closed!", "There is no SideDef starting at Vertex #3"}, RepairAction::kNone, 0, {}},
      // The north wall looks south through the gap and meets nothing.
      {FindingKind::kWarning, OBJ_LINEDEFS, 1,
       {"Sector #0 is not closed!", "Check LineDef #1 (first SideDef: #1)"}, RepairAction::kNone, 0, {}},
  };
  // The order is part of the expectation: vertices by rising number, then the LineDefs whose view
  // across the Sector meets nothing.
  EXPECT_EQ(Says(Quietly(FindUnclosedSectors)), expected);
}

TEST_F(FindingsTest, ACrashingReferenceComesFirstThenTheQuestionsOnTheSameLevel) {
  // LineDef 2 loses its SideDef: an error, and SideDef 2 is left unused.
  MakeSoundRoom();
  // Only this wall used SideDef 2, so one change yields both findings. The error does not keep the
  // finder from going on to the questions.
  levelData.lineDefArray[2].firstSideDef = -1;
  const std::vector<Said> expected = {
      {FindingKind::kError, OBJ_LINEDEFS, 2, {"ERROR: LineDef #2 has no first SideDef!"}, RepairAction::kNone, 0, {}},
      {FindingKind::kQuestion, OBJ_SIDEDEFS, -1,
       {"Some SideDefs are not bound to any LineDef", "Do you want to delete these unused SideDefs?"},
       RepairAction::kDelete, OBJ_SIDEDEFS, {2}},
  };
  const std::vector<Finding> findings = Quietly(FindReferenceFaults);
  EXPECT_EQ(Says(findings), expected);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[1].step, kUnusedSideDefs);
}

TEST_F(FindingsTest, EachReferenceRepairSettlesItsQuestion) {
  struct Case {
    const char* name;
    void (*make)();
    Said said;
    // Names the question the finding belongs to; it is compared apart because Said does not hold
    // it.
    int32_t step;
  };
  const Case cases[] = {
      {"a passable one-sided wall",
       [] {
         MakeSoundRoom();
         // Clears the impassable flag, 1, which MakeSoundRoom gives each wall.
         levelData.lineDefArray[1].flags = 0;
       },
       {FindingKind::kQuestion, OBJ_LINEDEFS, -1,
        {"Some LineDefs have only one side but their Im bit is not set", "Do you want to set the 'Impassible' flag?"},
        RepairAction::kSetFlag, OBJ_LINEDEFS, {1}},
       kPassableOneSided},
      {"a shared line without its two-sided flag",
       [] {
         MakeSoundTwoRooms();
         // LineDef 3 is the only line with two sides here and carried just the flag 4, so it alone
         // is named in the repair.
         levelData.lineDefArray[3].flags = 0;
       },
       {FindingKind::kQuestion, OBJ_LINEDEFS, -1,
        {"Some LineDefs have two sides but their 2S bit is not set", "Do you want to set the 'two-sided' flag?"},
        RepairAction::kSetFlag, OBJ_LINEDEFS, {3}},
       kTwoSidedNotMarked},
      {"two stray vertices",
       [] {
         MakeSoundRoom();
         // The room has vertices 0 to 3, so the strays become 4 and 5. The repair lists them as
         // {5, 4}: removing the highest first keeps the lower number valid, while removing 4 first
         // would turn 5 into 4.
         AddVertex(500, 500);
         AddVertex(600, 600);
       },
       {FindingKind::kQuestion, OBJ_VERTEXES, -1,
        {"Some Vertices are not bound to any LineDef", "Do you want to delete these unused Vertices?"},
        RepairAction::kDelete, OBJ_VERTEXES, {5, 4}},
       kUnusedVertices},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const std::vector<Finding> findings = Quietly(FindReferenceFaults);
    // Has to be an ASSERT, since findings[0] is read below and an empty result would be indexed
    // out of range.
    ASSERT_EQ(Says(findings), std::vector<Said>{c.said});
    EXPECT_EQ(findings[0].step, c.step);
    EXPECT_FALSE(levelData.levelChanged) << "finding changes nothing";
    // Applies the repair directly, without a question or a key. Searching again afterwards shows
    // that the repair cures the fault the finder saw.
    ApplyRepair(findings[0].repair);
    EXPECT_TRUE(levelData.levelChanged);
    EXPECT_TRUE(FindReferenceFaults().empty()) << "repaired";
  }
}

TEST_F(FindingsTest, AMissingTextureOffersTheDefaultAndTheRepairSetsIt) {
  // Fixes the default that the expected text quotes, so the test does not depend on the value set
  // elsewhere.
  mapSettings.uppertexture = "UPPER";
  MakeSoundTwoRooms();
  // The ceilings are now 128 in the west and 96 in the east, so 32 units of wall show above the
  // opening. They are seen from the higher room, whose side of the line is SideDef 3.
  levelData.sectorArray[1].ceilingHeight = 96;  // the west side of the shared line sees a wall above
  const std::vector<Said> expected = {
      {FindingKind::kWarning, OBJ_LINEDEFS, 3,
       {"Error in first SideDef of Linedef #3: SideDef #3 has no upper texture",
        "Do you want to set the texture to \"UPPER\" and continue?"},
       RepairAction::kSetTexture, OBJ_SIDEDEFS, {3}},
  };
  const std::vector<Finding> findings = Quietly(FindMissingTextures);
  ASSERT_EQ(Says(findings), expected);
  // Said leaves the part out, and a repair aimed at the wrong one of the three textures would
  // otherwise look the same.
  EXPECT_EQ(findings[0].repair.part, TexturePart::kUpper);
  ApplyRepair(findings[0].repair);
  EXPECT_EQ(Field(levelData.sideDefArray[3].upperTexture), "UPPER");
  EXPECT_EQ(Field(levelData.sideDefArray[4].upperTexture), "-") << "the other side needs none";
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
  EXPECT_TRUE(FindMissingTextures().empty());
}

TEST_F(FindingsTest, SectorErrorsComeBeforeTheWallTextures) {
  MakeSoundTwoRooms();
  SetEntryName(levelData.sectorArray[1].floorTexture, "-");
  // A floor of 200 exceeds this Sector's ceiling of 128 and also stands 200 above Sector 1's floor
  // of 0. The step is seen from the east, hence the warning for SideDef 4. The ceilings stay
  // equal, so no upper texture is missing.
  levelData.sectorArray[0].floorHeight = 200;  // above its ceiling; the shared line needs a lower texture
  const std::vector<Finding> findings = Quietly(FindMissingTextures);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].kind, FindingKind::kError);
  EXPECT_EQ(findings[0].text[0], "Error: Sector #0 has its Ceiling lower than its Floor");
  EXPECT_EQ(findings[1].kind, FindingKind::kError);
  EXPECT_EQ(findings[1].text[0], "Error: Sector #1 has no Floor Texture");
  EXPECT_EQ(findings[2].kind, FindingKind::kWarning);
  EXPECT_EQ(findings[2].text[0], "Error in second SideDef of Linedef #3: SideDef #4 has no lower texture");
}

TEST_F(FindingsTest, AnUnknownNameIsAWarningWithoutRepair) {
  MakeSoundTwoRooms();
  // SideDef 6 belongs to the one-sided east wall, LineDef 5, where no upper texture is needed. The
  // name is checked all the same, and "NOWALL" is not in the list from SetUp.
  SetEntryName(levelData.sideDefArray[6].upperTexture, "NOWALL");
  const std::vector<Said> expected = {
      {FindingKind::kWarning, OBJ_SIDEDEFS, 6,
       {"Invalid Upper Texture in SideDef #6", "The name \"NOWALL\" is not a wall texture"}, RepairAction::kNone, 0, {}},
  };
  EXPECT_EQ(Says(Quietly(FindUnknownTextureNames)), expected);
}

TEST_F(FindingsTest, RepairsPassOverObjectsThatAreGone) {
  MakeSoundRoom();
  const LevelData before = levelData;
  // Tries a number past the end and a negative one; the room has vertices 0 to 3. The next repair
  // names LineDef 4, exactly one past the last.
  ApplyRepair(Repair{.action = RepairAction::kDelete, .type = OBJ_VERTEXES, .objects = {9, -1}});
  ApplyRepair(Repair{.action = RepairAction::kSetFlag, .type = OBJ_LINEDEFS, .objects = {4}, .flag = 4});
  ApplyRepair(Repair{.action = RepairAction::kSetTexture, .type = OBJ_SIDEDEFS, .objects = {30}});
  // A default-built Repair must change nothing either.
  ApplyRepair(Repair{});
  EXPECT_EQ(levelData.vertexCount(), before.vertexCount());
  EXPECT_EQ(levelData.sideDefCount(), before.sideDefCount());
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
}

// SideDef 1 serves walls 1 and 2 and lacks its texture: two findings, one question.
void MakeRoomSharingABareSideDef() {
  MakeSoundRoom();
  // SideDef 2 is left without a LineDef by this, but the texture check goes by the LineDefs and
  // does not report it.
  levelData.lineDefArray[2].firstSideDef = 1;
  SetEntryName(levelData.sideDefArray[1].normalTexture, "-");
}

TEST_F(FindingsTest, ARepairThatSettlesALaterFindingSparesItsQuestion) {
  MakeRoomSharingABareSideDef();
  ASSERT_EQ(FindMissingTextures().size(), 2u);
  // The first key accepts the default and fills SideDef 1. The check then searches again, finds
  // wall 2 cured as well and ends with the second key unread.
  EXPECT_EQ(Run(VerifyMissingTextures, "key n\nkey n\n"),
            (Lines{"Error in one-sided Linedef #1: SideDef #1 has no normal texture",
                   "Do you want to set the texture to \"GSTONE1\" and continue?"}));
  EXPECT_FALSE(AllKeysTaken()) << "the second wall is not asked about";
  EXPECT_EQ(Field(levelData.sideDefArray[1].normalTexture), "GSTONE1");

  // A default of "-" settles nothing: both come, and the check still ends.
  MakeRoomSharingABareSideDef();
  // With this default the repair writes "-" over "-", so both findings are still there on each new
  // search. The walk must not return to a finding it has already asked about, or it would never
  // end.
  mapSettings.walltexture = "-";
  // Two reports of two lines each make the 4, and the third key is left over.
  EXPECT_EQ(Run(VerifyMissingTextures, "key n\nkey n\nkey n\n").size(), 4u);
  EXPECT_EQ(Beeps(), 2) << "two reports";
  EXPECT_FALSE(AllKeysTaken()) << "and no more";
  // Puts the usual default back so that "-" does not linger in the shared settings.
  mapSettings.walltexture = "GSTONE1";
}

TEST_F(FindingsTest, LaterQuestionsAreFoundOnTheLevelTheEarlierRepairsLeft) {
  // A duplicate of wall 1 with a SideDef of its own (4), and an unused SideDef (5).
  MakeSoundRoom();
  levelData.sideDefArray.push_back(levelData.sideDefArray[1]);
  // Runs from 2 to 1, the reverse of wall 1, so the finder has to match the two ends in either
  // direction to see a duplicate.
  levelData.lineDefArray.push_back(LineDef{2, 1, 1, 0, 0, 4, -1});
  levelData.sideDefArray.push_back(levelData.sideDefArray[0]);
  // Searching changes nothing, so these are the numbers on the unrepaired level, where the unused
  // SideDef is still 5.
  const std::vector<Finding> before = FindReferenceFaults();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[1].repair.objects, MarkList{5});
  // The deletion of the duplicate takes SideDef 4 with it: the unused one becomes number 4.
  EXPECT_EQ(Run(VerifyReferences, "key y\nkey y\n"), Lines{});
  EXPECT_TRUE(AllKeysTaken());
  EXPECT_EQ(levelData.lineDefCount(), 4);
  // Six SideDefs less the duplicate's and the unused one leave 4, one for each wall.
  EXPECT_EQ(levelData.sideDefCount(), 4);
  EXPECT_TRUE(FindReferenceFaults().empty());
}

}  // namespace
