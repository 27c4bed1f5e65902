// Type lookups: the sorted thing, LineDef and Sector type indexes, and the fixed texts.
#include <gtest/gtest.h>

#include <string>

#include "gamedef/gamedef.h"
#include "gamedef/settings.h"
#include "gamedef/types.h"
#include "tests/gamedef/gamedef_fixture.h"

namespace {

// Fills the shared global gameDef by hand, builds an index over it, then asks the lookups for
// types that are defined and types that are not. The order matters: categories first, then the
// matching Build call, then the lookups, which fall back to a fixed text or number when a type is
// absent. The TEST_F cases share gameDef and gameDefSettings, so they run on the CleanGameDef
// fixture. The plain TEST cases at the end need no game definition: they run tables of input and
// expected text through functions that name angles, flags and object types.
class TypeLookups : public CleanGameDef {};

ThingDef MakeThing(int16_t type, int16_t colour, int16_t altColour, int16_t radius,
                   const std::string& name) {
  ThingDef thing;
  thing.type = type;
  thing.colour = colour;
  thing.altColour = altColour;
  thing.radius = radius;
  thing.name = name;
  return thing;
}

LineDefTypeDef MakeLineDefType(int16_t type, const std::string& shortText) {
  LineDefTypeDef def;
  def.type = type;
  def.shortText = shortText;
  def.longText = shortText + " (long)";
  return def;
}

// Types spread over the whole signed range, in an order that is not sorted, split over
// two categories: the odd positions in the second.
const int16_t kScatteredTypes[] = {3004, -32768, 9, 0, 32767, -1, 2001, 58, -300, 1, 2, 16, 7,
                                   14, 11, 88, 30000, -2, 3, 12345};

// Each definition carries values derived from its position, so a lookup that lands on a neighbour
// shows up as a wrong number as well as a wrong name.
void MakeScatteredThings() {
  gameDef.thingCategories.resize(2);
  for (size_t i = 0; i < std::size(kScatteredTypes); ++i) {
    int16_t type = kScatteredTypes[i];
    // The two colours differ for each thing, being 5 apart modulo 23. For example, type 3 at
    // position 18 goes into the first category with colour 18, second colour (18 + 5) % 23 = 0 and
    // radius 19.
    gameDef.thingCategories[i % 2].things.push_back(MakeThing(
        type, static_cast<int16_t>(i % 23), static_cast<int16_t>((i + 5) % 23),
        static_cast<int16_t>(i + 1), "Thing " + std::to_string(type)));
  }
  // Comes after the last push_back, so that the index covers both categories.
  BuildThingTypeIndex();
}

void MakeScatteredLineDefTypes() {
  gameDef.lineDefCategories.resize(2);
  for (size_t i = 0; i < std::size(kScatteredTypes); ++i) {
    int16_t type = kScatteredTypes[i];
    gameDef.lineDefCategories[i % 2].types.push_back(
        MakeLineDefType(type, "LineDef " + std::to_string(type)));
  }
  BuildLineDefTypeIndex();
}

SectorTypeDef MakeSectorType(int16_t type, const std::string& shortText) {
  SectorTypeDef def;
  def.type = type;
  def.shortText = shortText;
  def.longText = shortText + " (long)";
  return def;
}

void MakeScatteredSectorTypes() {
  gameDef.sectorCategories.resize(2);
  for (size_t i = 0; i < std::size(kScatteredTypes); ++i) {
    int16_t type = kScatteredTypes[i];
    gameDef.sectorCategories[i % 2].types.push_back(MakeSectorType(type, "Sector " + std::to_string(type)));
  }
  BuildSectorTypeIndex();
}

TEST_F(TypeLookups, EveryDefinedThingIsFoundAndOthersAreUnknown) {
  MakeScatteredThings();
  for (size_t i = 0; i < std::size(kScatteredTypes); ++i) {
    int16_t type = kScatteredTypes[i];
    // The std::string on the right makes this compare characters; the STREQ form does the same
    // where both sides are C strings.
    EXPECT_EQ(ThingNameOf(type), "Thing " + std::to_string(type));
    EXPECT_EQ(ThingRadiusOf(type), static_cast<int16_t>(i + 1)) << type;
    EXPECT_EQ(ThingColourOf(type), static_cast<int16_t>(i % 23)) << type;
    // With color2 set, the lookup must give altColour instead of colour. It is cleared again below
    // because the next round and the loop over missing types expect the setting off.
    gameDefSettings.color2 = 1;
    EXPECT_EQ(ThingColourOf(type), static_cast<int16_t>((i + 5) % 23)) << type;
    gameDefSettings.color2 = 0;
  }
  // Each of these is one away from a defined type, such as 3005 beside 3004 and -32767 beside
  // -32768, so a search that settles for the nearest entry fails here.
  for (int16_t missing : {-32767, -3, 4, 3005, 32766}) {
    EXPECT_STREQ(ThingNameOf(missing), "Unknown thing type");
    EXPECT_EQ(ThingRadiusOf(missing), 16);
    EXPECT_EQ(ThingColourOf(missing), 15);
  }
}

TEST_F(TypeLookups, EveryDefinedLineDefTypeIsFoundAndOthersAreUnknown) {
  MakeScatteredLineDefTypes();
  for (int16_t type : kScatteredTypes) {
    EXPECT_EQ(LineDefTypeNameOf(type), "LineDef " + std::to_string(type));
  }
  for (int16_t missing : {-32767, -3, 4, 3005, 32766}) {
    EXPECT_STREQ(LineDefTypeNameOf(missing), "Unknown LineDef");
  }
}

TEST_F(TypeLookups, EveryDefinedSectorTypeIsFoundAndOthersAreUnknown) {
  MakeScatteredSectorTypes();
  for (int16_t type : kScatteredTypes) {
    EXPECT_EQ(SectorTypeNameOf(type), "Sector " + std::to_string(type));
  }
  for (int16_t missing : {-32767, -3, 4, 3005, 32766}) {
    EXPECT_STREQ(SectorTypeNameOf(missing), "DO NOT USE!");
  }
}

// Builds the indexes from a definition without categories: a search over no entries must still end
// in the fallback values.
TEST_F(TypeLookups, EmptyIndexesFindNothing) {
  BuildThingTypeIndex();
  BuildLineDefTypeIndex();
  BuildSectorTypeIndex();
  EXPECT_STREQ(ThingNameOf(1), "Unknown thing type");
  EXPECT_EQ(ThingRadiusOf(0), 16);
  EXPECT_EQ(ThingColourOf(-1), 15);
  EXPECT_STREQ(LineDefTypeNameOf(0), "Unknown LineDef");
  EXPECT_STREQ(SectorTypeNameOf(0), "DO NOT USE!");
}

TEST_F(TypeLookups, IndexesAreEmptiedWithTheGameDefinition) {
  MakeScatteredThings();
  MakeScatteredLineDefTypes();
  MakeScatteredSectorTypes();
  // No Build call follows, so the reset itself must have emptied the three indexes for these types
  // to be unknown.
  ResetGameDef();
  EXPECT_STREQ(ThingNameOf(3004), "Unknown thing type");
  EXPECT_STREQ(LineDefTypeNameOf(1), "Unknown LineDef");
  EXPECT_STREQ(SectorTypeNameOf(9), "DO NOT USE!");
}

// For things, either of two equal types may be returned, unlike sector types, where the first
// definition has to win. The neighbouring type 6 must still be found beside the pair.
TEST_F(TypeLookups, TypeDefinedInTwoCategoriesIsFoundThroughEither) {
  gameDef.thingCategories.resize(2);
  gameDef.thingCategories[0].things.push_back(MakeThing(5, 9, 9, 20, "Blue keycard"));
  gameDef.thingCategories[1].things.push_back(MakeThing(5, 9, 9, 20, "Blue card again"));
  gameDef.thingCategories[1].things.push_back(MakeThing(6, 14, 14, 20, "Yellow keycard"));
  BuildThingTypeIndex();
  // Copied into a std::string so that the comparisons below look at the text and not at pointers.
  std::string name = ThingNameOf(5);
  EXPECT_TRUE(name == "Blue keycard" || name == "Blue card again") << name;
  EXPECT_STREQ(ThingNameOf(6), "Yellow keycard");
}

TEST_F(TypeLookups, SectorTypeTakesTheFirstDefinition) {
  gameDef.sectorCategories.resize(2);
  SectorTypeDef secret = MakeSectorType(9, "Secret");
  SectorTypeDef again = MakeSectorType(9, "Secret again");
  SectorTypeDef negative = MakeSectorType(-4, "Negative");
  // Enough definitions of other types, alternately above and below the twice-defined one,
  // that a sort which does not keep the order of equal types, or a search that stops at
  // the first match it halves onto, would land on a later definition.
  gameDef.sectorCategories[0].types = {negative, secret};
  // Odd steps give 10, 12 up to 108 and even steps give 7, 5 down to -91. Neither run produces 9
  // or 0, so 0 stays undefined for the last check.
  for (int step = 1; step <= 100; ++step) {
    int16_t other = static_cast<int16_t>(step % 2 ? 9 + step : 9 - step);
    if (other != -4) gameDef.sectorCategories[0].types.push_back(MakeSectorType(other, "Other"));
  }
  // Three repeats in the later category outnumber the one definition that must be found.
  gameDef.sectorCategories[1].types = {again, again, again};
  BuildSectorTypeIndex();
  EXPECT_STREQ(SectorTypeNameOf(9), "Secret");
  EXPECT_STREQ(SectorTypeNameOf(-4), "Negative");
  EXPECT_STREQ(SectorTypeNameOf(0), "DO NOT USE!");
}

// Only the eight multiples of 45 from 0 to 315 have names. Angles are not wrapped: 360 is not East
// and -90 is not South.
TEST(AngleNameOf, CompassPointsAndIllegalAngles) {
  const struct {
    int16_t angle;
    const char* name;
  } cases[] = {
      {0, "East"},        {45, "NorthEast"},  {90, "North"},           {135, "NorthWest"},
      {180, "West"},      {225, "SouthWest"}, {270, "South"},          {315, "SouthEast"},
      {360, "<ILLEGAL ANGLE>"}, {-90, "<ILLEGAL ANGLE>"}, {1, "<ILLEGAL ANGLE>"},
  };
  for (const auto& c : cases) EXPECT_STREQ(AngleNameOf(c.angle), c.name) << c.angle;
}

// Each of the low five bits adds its word and a trailing space, lowest bit first, so 6 = 2 + 4
// gives "Medium Hard ". Higher bits add nothing, which is why 32 gives an empty text and -1 the
// same as 31.
TEST(ThingFlagsTextOf, SkillAndFlagWords) {
  const struct {
    int16_t flags;
    const char* text;
  } cases[] = {
      {0, ""},
      {1, "Easy "},
      {6, "Medium Hard "},
      {24, "Deaf Multi "},
      {31, "Easy Medium Hard Deaf Multi "},
      {32, ""},
      {-1, "Easy Medium Hard Deaf Multi "},
  };
  for (const auto& c : cases) EXPECT_STREQ(ThingFlagsTextOf(c.flags), c.text) << c.flags;
}

// Nine flags are written from 0x100 down to 1, two letters when set and one dash when clear, so
// the full length is 9 plus the number of set flags. With four set, 0x1e0 fits in 13. With five,
// 0x1f0 would need 14, so its first 13 characters are kept and "|" marks the cut.
TEST(LineDefFlagsTextOf, LetterCodesCutAfterThirteenCharacters) {
  const struct {
    int16_t flags;
    const char* text;
  } cases[] = {
      {0, "---------"},
      {1, "--------Im"},
      {4, "------2S--"},
      {384, "MaIn-------"},
      {260, "Ma-----2S--"},
      {0x1e0, "MaInSoSe-----"},
      {0x1f0, "MaInSoSeLo---|"},
      {0xf0, "-InSoSeLo----"},
      {0x1f8, "MaInSoSeLoUp-|"},
      {0x1ff, "MaInSoSeLoUp2|"},
      {0xff, "-InSoSeLoUp2S|"},
      {-1, "MaInSoSeLoUp2|"},
      {0x200, "---------"},
  };
  for (const auto& c : cases) EXPECT_STREQ(LineDefFlagsTextOf(c.flags), c.text) << c.flags;
}

// Only the highest of the nine known flags is described: 5 = 4 + 1 gives the text for 4. Bits
// above 256 are passed over, so 516 = 512 + 4 also gives the text for 4, and 512 alone is unknown.
TEST(LineDefFlagDescriptionOf, HighestFlagSet) {
  const struct {
    int16_t flags;
    const char* text;
  } cases[] = {
      {0, "UNKNOWN"},
      {1, "Impassible"},
      {3, "Monsters cannot cross this line"},
      {5, "Two-sided (may be transparent)"},
      {8, "Upper texture is \"unpegged\""},
      {16, "Lower texture is \"unpegged\""},
      {32, "Secret (shown as normal on the map)"},
      {64, "Blocks sound"},
      {128, "Invisible on the map"},
      {257, "Already on the map at startup"},
      {512, "UNKNOWN"},
      {516, "Two-sided (may be transparent)"},
  };
  for (const auto& c : cases) EXPECT_STREQ(LineDefFlagDescriptionOf(c.flags), c.text) << c.flags;
}

// The two names do not cover the same types: 2 and 3 share one edit mode, while 9 and 10 have a
// singular name but no mode. Values on either side of the range, -1 and 11, get the fallback for
// both.
TEST(ObjectTypeNames, SingularAndEditModeNames) {
  const struct {
    int16_t type;
    const char* singular;
    const char* mode;
  } cases[] = {
      {0, "< Bug! >", "< Bug! >"},
      {1, "Thing", "Things"},
      {2, "LineDef", "LineDefs & SideDefs"},
      {3, "SideDef", "LineDefs & SideDefs"},
      {4, "Vertex", "Vertices"},
      {5, "Segment", "Segments"},
      {6, "SSector", "Seg-Sectors"},
      {7, "Node", "Nodes"},
      {8, "Sector", "Sectors"},
      {9, "Reject", "< Bug! >"},
      {10, "Blockmap", "< Bug! >"},
      {11, "< Bug! >", "< Bug! >"},
      {-1, "< Bug! >", "< Bug! >"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(ObjectTypeNameOf(c.type), c.singular) << c.type;
    EXPECT_STREQ(EditModeNameOf(c.type), c.mode) << c.type;
  }
}

}  // namespace
