// The sections of a game definition for later engines: [engine], [linedefflags],
// [thingflags] and [remove], read from small definitions written by the test; and the flag
// texts and masks that follow from them.
#include <gtest/gtest.h>

#include <string>

#include "gamedef/engine.h"
#include "gamedef/gamedef.h"
#include "gamedef/types.h"
#include "tests/gamedef/gamedef_fixture.h"
#include "tests/support/testsupport.h"

namespace {

// Feeds short definition texts through the real reader and checks what the engine queries then
// answer. Read writes the text to a file, loads it and rebuilds the three type indexes, so a test
// can look up names straight afterwards. The tests cover which lines are accepted or ignored, how
// later lines replace earlier ones, and how flag masks decide which bits an edit may change.
class EngineDefinition : public CleanGameDef {
 protected:
  void Read(const std::string& text) {
    WriteFileText("def", text);
    // A failed assertion leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(ReadGameDef("def"));
    BuildLineDefTypeIndex();
    BuildThingTypeIndex();
    BuildSectorTypeIndex();
  }
  TempFolder folder;
};

TEST_F(EngineDefinition, FamilySwitchPortsAndFlagsAreRead) {
  Read("[engine]\n"
       "family Boom\n"
       "compatibility -complevel 9\n"
       "ports dsda-doom woof\n"
       "# a later line replaces an earlier one\n"
       "compatibility -complevel  21\n"
       "[linedefflags]\n"
       "0x0200 PassUse \"Pass use through\"\n"
       "4096   BlkLand Blocks land monsters\n"
       "0x0300 Two bits\n"    // not one bit
       "0x0004 Mine 2S\n"     // DOOM's own
       "0x4000 NoText\n"      // no text
       "0x0200 Pu \"Pass use\"\n"
       "[thingflags]\n"
       "0x20 !DM \"Not in deathmatch\"\n"
       "[sectors]\n"
       "\"Mine\"\n"
       "0 \"Normal\" \"Normal\"\n");
  EXPECT_EQ(GameFamily(), EngineFamily::Boom);
  EXPECT_STREQ(GameFamilyName(), "boom");
  EXPECT_EQ(CompatibilityArguments(), (StringList{"-complevel", "21"}));
  EXPECT_EQ(TestPorts(), (StringList{"dsda-doom", "woof"}));
  // Of the six flag lines, three are rejected and the second 0x0200 line replaces the first, which
  // leaves 0x0200 and 4096 (0x1000).
  ASSERT_EQ(gameDef.engine.lineDefFlags.size(), 2u);
  EXPECT_EQ(gameDef.engine.lineDefFlags[0].mask, 0x0200);
  EXPECT_EQ(gameDef.engine.lineDefFlags[0].code, "Pu");
  EXPECT_EQ(gameDef.engine.lineDefFlags[0].text, "Pass use");
  EXPECT_EQ(gameDef.engine.lineDefFlags[1].text, "Blocks land monsters");
  // DOOM's nine bits 0x01FF, plus 0x0200 and 0x1000.
  EXPECT_EQ(KnownLineDefFlags(), 0x13FF);
  EXPECT_EQ(KnownThingFlags(), 0x003F);
  ASSERT_NE(ThingFlagDefOf(0x20), nullptr);
  EXPECT_EQ(ThingFlagDefOf(0x40), nullptr);
  // 0x0121 is 0x0001, 0x0020 and 0x0100; the last has no name here and appears as hex.
  EXPECT_STREQ(ThingFlagsTextOf(0x0121), "Easy !DM 0x0100 ");
  EXPECT_EQ(UnknownFlagText(static_cast<int16_t>(0x8000)), "flags 0x8000 (unknown)");
}

TEST_F(EngineDefinition, UnknownFamiliesAndStrayLinesLeaveTheGameVanilla) {
  Read("[engine]\nfamily zdoom\nfamily\ncolour red\n[things]\n\"Starts\"\n1 GREEN GREEN 16 \"Player 1 start\"\n");
  EXPECT_EQ(GameFamily(), EngineFamily::Vanilla);
  EXPECT_STREQ(GameFamilyName(), "doom");
  EXPECT_FALSE(GeneralizedLineDefsKnown());
  EXPECT_EQ(SectorBitsKnown(), SectorBits::Vanilla);
  EXPECT_TRUE(CompatibilityArguments().empty());
  EXPECT_STREQ(ThingNameOf(1), "Player 1 start") << "the sections after it are read as usual";
}

TEST_F(EngineDefinition, RemoveDropsACategoryAndItsTypes) {
  Read("[linedefs]\n\"Normal\"\n0 \"Normal\" \"Normal\"\n\"Unused\"\n78 \"-- unused --\" \"Unused\"\n"
       "[remove]\nlinedefs \"Unused\"\nlinedefs \"Nothing of that name\"\nsectors\n"
       "[linedefs]\n79 \"Orphan\" \"no current category after a removal\"\n"
       "\"Boom\"\n78 \"SR Tex type\" \"SR Floor texture and type from the model\"\n");
  // The type without a category is dropped and makes no category of its own.
  ASSERT_EQ(gameDef.lineDefCategories.size(), 2u);
  EXPECT_EQ(gameDef.lineDefCategories[0].name, "Normal");
  EXPECT_EQ(gameDef.lineDefCategories[1].name, "Boom");
  EXPECT_STREQ(LineDefTypeNameOf(78), "SR Tex type");
  EXPECT_STREQ(LineDefTypeNameOf(79), "Unknown LineDef");
}

TEST_F(EngineDefinition, RewrittenFlagsKeepTheBitsTheDefinitionDoesNotKnow) {
  Read("[engine]\nfamily mbf21\n[linedefflags]\n0x0200 PassUse \"Pass use through\"\n");
  // Known: DOOM's nine and 0x0200; 0x1000 and 0x8000 are not named by this definition.
  const int16_t flags = static_cast<int16_t>(0x9201);
  // The known mask is 0x03FF, so 0x9000 survives from the old value and 4 is added.
  EXPECT_EQ(RewriteLineDefFlags(flags, 4), static_cast<int16_t>(0x9004));
  // The new value is masked too: 0x0021 & 0x001F is 1, and the old 0x9200 stays.
  EXPECT_EQ(ReplaceKnownFlags(flags, 0x0021, 0x001F), static_cast<int16_t>(0x9201));
  // 0x00E5 keeps 0x00E0 and takes 2.
  EXPECT_EQ(ReplaceKnownFlags(0x00E5, 0x0002, 0x001F), 0x00E2);
}

}  // namespace
