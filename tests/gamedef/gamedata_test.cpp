// The game definitions in data/: what each must hold, that their texts fit where they are
// shown, and that they know every type that Freedoom's levels use.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "gamedef/engine.h"
#include "gamedef/gamedef.h"
#include "gamedef/types.h"
#include "tests/support/testsupport.h"
#include "tests/gamedef/gamedef_fixture.h"
#include "tests/support/peers.h"

namespace {

// Loads the shipped definitions and compares them with fixed expectations and with the Freedoom
// IWADs. Load fills the global gameDef and the type indexes, and the helper functions then check
// that shared state, so a definition must be loaded before they are called. One helper checks
// counts, text lengths and duplicates, another looks the program colours up in an IWAD's palette,
// and ReadLevelTypes collects the type numbers that levels use. ReadLevelTypes parses the WAD
// bytes itself, so its result does not depend on the program's own WAD reader.
const std::string kDataDir = VORN_TEST_SOURCE_DIR "/../data/";

class GameData : public CleanGameDef {
 protected:
  void Load(const std::string& name) {
    ReadGameDef(kDataDir + name);
    BuildLineDefTypeIndex();
    BuildThingTypeIndex();
    BuildSectorTypeIndex();
  }
};

// Gives 36 names, E1M1 to E4M9, episode by episode. The tests compare whole lists, so the order
// counts as well as the names.
StringList EpisodeLevelNames() {
  StringList names;
  for (int episode = 1; episode <= 4; ++episode) {
    for (int level = 1; level <= 9; ++level) {
      names.push_back("E" + std::to_string(episode) + "M" + std::to_string(level));
    }
  }
  return names;
}

StringList MapLevelNames() {
  StringList names;
  // Numbers below 10 get a leading zero: 9 gives MAP09 and 10 gives MAP10.
  for (int map = 1; map <= 32; ++map) names.push_back((map < 10 ? "MAP0" : "MAP") + std::to_string(map));
  return names;
}

// Types that DOOM II adds to DOOM.
const int16_t kDoom2Things[] = {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78,
                                79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89};

// Limits of the screens that show these texts: the information panels, and the type
// choosers that show at most 30 categories (29 for Sectors) of at most 30 types each.
constexpr size_t kThingNameWidth = 29;
constexpr size_t kLineDefShortWidth = 20;
constexpr size_t kSectorShortWidth = 18;
constexpr size_t kLongTextWidth = 50;
constexpr size_t kChooserEntries = 30;

// Checks whatever gameDef holds now. Apart from the colour table, it covers the parts that the
// choosers and panels show, and its expectations do not stop at the first failure, so one run
// lists all the texts that are too long.
void ExpectUsableDefinition() {
  EXPECT_LE(gameDef.thingCategories.size(), kChooserEntries);
  EXPECT_LE(gameDef.lineDefCategories.size(), kChooserEntries);
  EXPECT_LE(gameDef.sectorCategories.size(), kChooserEntries - 1);
  // One set per kind, shared by all its categories, so a type listed in two different categories
  // is caught as well as one listed twice in the same category.
  std::set<int> things, lineDefs, sectors;
  for (const ThingCategory& category : gameDef.thingCategories) {
    EXPECT_LE(category.things.size(), kChooserEntries) << category.name;
    for (const ThingDef& thing : category.things) {
      EXPECT_TRUE(things.insert(thing.type).second) << "thing " << thing.type << " twice";
      EXPECT_LE(thing.name.size(), kThingNameWidth) << thing.name;
      EXPECT_GT(thing.radius, 0) << thing.name;
    }
  }
  for (const LineDefCategory& category : gameDef.lineDefCategories) {
    EXPECT_LE(category.types.size(), kChooserEntries) << category.name;
    for (const LineDefTypeDef& def : category.types) {
      EXPECT_TRUE(lineDefs.insert(def.type).second) << "LineDef " << def.type << " twice";
      EXPECT_LE(def.shortText.size(), kLineDefShortWidth) << def.shortText;
      EXPECT_FALSE(def.longText.empty()) << def.type;
      EXPECT_LE(def.longText.size(), kLongTextWidth) << def.longText;
    }
  }
  for (const SectorCategory& category : gameDef.sectorCategories) {
    EXPECT_LE(category.types.size(), kChooserEntries) << category.name;
    for (const SectorTypeDef& def : category.types) {
      EXPECT_TRUE(sectors.insert(def.type).second) << "Sector " << def.type << " twice";
      EXPECT_LE(def.shortText.size(), kSectorShortWidth) << def.shortText;
      EXPECT_FALSE(def.longText.empty()) << def.type;
      EXPECT_LE(def.longText.size(), kLongTextWidth) << def.longText;
    }
  }
  // Each number from 0 to 141 needs an entry, including those DOOM leaves unused. A set counts 0
  // or 1, so this finds gaps, while the inserts above find duplicates. A definition that removes a
  // category must therefore define its numbers again elsewhere.
  for (int type = 0; type <= 141; ++type) {
    EXPECT_EQ(lineDefs.count(type), 1u) << "LineDef type " << type;
  }
  for (int type = 0; type <= 17; ++type) EXPECT_EQ(sectors.count(type), 1u) << "Sector type " << type;
}

// The palette entry of each program colour must look like that colour. Freedoom's
// palette 0 has DOOM's layout; it has no cyan, so the cyans are allowed to be blue.
void ExpectColoursMatchThePalette(const std::string& iwad) {
  Bytes wad = ReadFileBytes(iwad);
  // The header takes 12 bytes, and the reads at 4 and 8 below need it whole.
  ASSERT_GT(wad.size(), 12u);
  auto le32 = [&](size_t at) {
    // The top byte is widened to unsigned before the shift, since shifting a large byte by 24 as
    // an int could overflow.
    return static_cast<int32_t>(wad[at] | wad[at + 1] << 8 | wad[at + 2] << 16 |
                                static_cast<uint32_t>(wad[at + 3]) << 24);
  };
  size_t palette = 0;
  for (int32_t i = 0, count = le32(4), directory = le32(8); i < count; ++i) {
    // A directory entry is 16 bytes: data offset at 0, size at 4 and an eight-byte name at 8.
    size_t entry = static_cast<size_t>(directory) + 16 * static_cast<size_t>(i);
    if (std::string(reinterpret_cast<const char*>(&wad[entry + 8]), 7) == "PLAYPAL") {
      palette = static_cast<size_t>(le32(entry));
    }
  }
  // Zero can stand for "not found" because the WAD header occupies offset 0, so no lump's data
  // starts there.
  ASSERT_NE(palette, 0u);
  struct Rgb {
    int r, g, b;
  };
  auto rgb = [&](int colour) {
    // Two lookups: the program colour picks a palette index from colorTable, and the index picks
    // three bytes. Index 4, for example, reads bytes 12 to 14 of the first palette.
    size_t at = palette + 3 * static_cast<size_t>(gameDef.colorTable[colour]);
    return Rgb{wad[at], wad[at + 1], wad[at + 2]};
  };
  auto gray = [](Rgb c) { return c.r == c.g && c.g == c.b; };
  auto red = [](Rgb c) { return c.r > 2 * c.g && c.r > 2 * c.b; };
  auto green = [](Rgb c) { return c.g > c.r && c.g > 1.5 * c.b; };
  auto blue = [](Rgb c) { return c.b > c.r && c.b > c.g; };
  auto magenta = [](Rgb c) { return c.r > 2 * c.g && c.b > 2 * c.g; };
  auto orange = [](Rgb c) { return c.r > c.g && c.g > c.b; };
  // The sum of the three parts runs from 0 to 765. Between 330 and 400 a colour is neither bright
  // nor dark, which keeps the two shades of one hue clearly apart.
  auto bright = [](Rgb c) { return c.r + c.g + c.b > 400; };
  auto dark = [](Rgb c) { return c.r + c.g + c.b < 330; };
  // Holds the colours with a hue, plus black and white. Colours 7, 8, 20 and 21 are left out
  // because the loop over the grays checks them.
  const struct {
    int colour;
    std::function<bool(Rgb)> looks;
  } expected[] = {
      {0, [&](Rgb c) { return c.r + c.g + c.b == 0; }},
      {1, blue},
      {2, green},
      {3, blue},
      {4, red},
      {5, magenta},
      {6, [&](Rgb c) { return orange(c) && dark(c); }},
      {9, [&](Rgb c) { return blue(c) && bright(c); }},
      {10, [&](Rgb c) { return green(c) && bright(c); }},
      {11, [&](Rgb c) { return blue(c) && bright(c); }},
      {12, [&](Rgb c) { return red(c) && bright(c); }},
      {13, [&](Rgb c) { return magenta(c) && bright(c); }},
      {14, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b < 150; }},
      {15, [](Rgb c) { return c.r + c.g + c.b == 3 * 255; }},
      {16, [&](Rgb c) { return blue(c) && dark(c); }},
      {17, [&](Rgb c) { return green(c) && dark(c); }},
      {18, [&](Rgb c) { return red(c) && dark(c); }},
      {19, [&](Rgb c) { return magenta(c) && dark(c); }},
      {22, [&](Rgb c) { return orange(c) && bright(c); }},
  };
  for (const auto& e : expected) {
    Rgb c = rgb(e.colour);
    EXPECT_TRUE(e.looks(c)) << "colour " << e.colour << " is palette entry "
                            << gameDef.colorTable[e.colour] << " (" << c.r << ", " << c.g
                            << ", " << c.b << ")";
  }
  // The grays, from darkest to lightest: DARKERGRAY, DARKGRAY, GRAY, LIGHTGRAY.
  int previous = 0;
  // Each gray must be strictly lighter than the one before. As the comparison starts from 0, the
  // darkest may not be black. One channel is enough, since the three are expected to be equal.
  for (int colour : {21, 8, 20, 7}) {
    Rgb c = rgb(colour);
    EXPECT_TRUE(gray(c)) << "colour " << colour;
    EXPECT_GT(c.r, previous) << "colour " << colour;
    previous = c.r;
  }
}

TEST_F(GameData, DoomHoldsItsLevelsTexturesFlatsAndTypes) {
  Load("doom");
  EXPECT_EQ(gameDef.mainWad, "") << "no [wad] line: the command line names the IWAD";
  EXPECT_EQ(gameDef.levelNames, EpisodeLevelNames());
  EXPECT_EQ(gameDef.levelNameFormat, (StringList{"E%1M%1", "%1", "%2"}));
  EXPECT_EQ(gameDef.textureLumps, (StringList{"TEXTURE1", "TEXTURE2"}));
  EXPECT_EQ(gameDef.flatPrefixes, (StringList{"F"}));
  ExpectUsableDefinition();
  // Proves that the lookup gives its fallback text for each of these numbers, so a DOOM II thing
  // added to the shared part by mistake would fail here.
  for (int16_t type : kDoom2Things) {
    EXPECT_STREQ(ThingNameOf(type), "Unknown thing type") << type << " is DOOM II only";
  }
  EXPECT_STREQ(ThingNameOf(3004), "Former Human");
  EXPECT_EQ(ThingRadiusOf(7), 128);
  EXPECT_STREQ(LineDefTypeNameOf(1), "DR Door");
  EXPECT_STREQ(SectorTypeNameOf(9), "Secret");
  ExpectColoursMatchThePalette(FREEDOOM_DIR "/freedoom1.wad");
}

TEST_F(GameData, LongTextsKeepTheirCommas) {
  Load("doom");
  // The name lookup returns the short text, so the long one has to be found by walking the
  // categories. The flag makes the test fail if type 1 is absent, when the comparison would never
  // run.
  bool found = false;
  for (const LineDefCategory& category : gameDef.lineDefCategories) {
    for (const LineDefTypeDef& def : category.types) {
      if (def.type == 1) {
        EXPECT_EQ(def.longText, "DR Open door, close after 4 s (monsters too)");
        found = true;
      }
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(GameData, Doom2HoldsItsLevelsAndTheThingsItAdds) {
  Load("doom2");
  EXPECT_EQ(gameDef.levelNames, MapLevelNames());
  EXPECT_EQ(gameDef.levelNameFormat, (StringList{"MAP%2", "%1"}));
  EXPECT_EQ(gameDef.textureLumps, (StringList{"TEXTURE1"}));
  EXPECT_EQ(gameDef.flatPrefixes, (StringList{"F"}));
  ExpectUsableDefinition();
  // Only asks that each has some name; the lines below pin a few exact values.
  for (int16_t type : kDoom2Things) {
    EXPECT_STRNE(ThingNameOf(type), "Unknown thing type") << type;
  }
  EXPECT_STREQ(ThingNameOf(82), "Super shotgun");
  EXPECT_EQ(ThingRadiusOf(68), 64);
  EXPECT_STREQ(ThingNameOf(3004), "Former Human") << "the shared things are there too";
  ExpectColoursMatchThePalette(FREEDOOM_DIR "/freedoom2.wad");
}

// The type numbers used by the levels of an IWAD, read straight from its directory.
struct LevelTypes {
  std::map<int, std::string> things, lineDefs, sectors;  // type -> first level using it
};

// Walks the directory, finds the level markers and reads the type field from the records of the
// parts behind each. Reads through at() throw on an offset past the end of the file, so a damaged
// WAD fails the test instead of reading foreign memory.
LevelTypes ReadLevelTypes(const std::string& path) {
  Bytes wad = ReadFileBytes(path);
  auto le16 = [&](size_t at) { return static_cast<int16_t>(wad.at(at) | wad.at(at + 1) << 8); };
  auto le32 = [&](size_t at) {
    // Each half goes through uint16_t so that its sign does not spread. For the bytes FF FF 01 00
    // the low half is -1 as int16_t; converted, it gives 0xFFFF and the result is 0x1FFFF.
    return static_cast<int32_t>(static_cast<uint16_t>(le16(at)) |
                                static_cast<uint32_t>(static_cast<uint16_t>(le16(at + 2))) << 16);
  };
  struct Entry {
    std::string name;
    size_t offset, size;
  };
  std::vector<Entry> entries;
  for (int32_t i = 0, count = le32(4), directory = le32(8); i < count; ++i) {
    size_t at = static_cast<size_t>(directory) + 16 * static_cast<size_t>(i);
    std::string name(reinterpret_cast<const char*>(&wad.at(at + 8)), 8);
    // Shorter names are padded with zero bytes, while one of eight letters, such as LINEDEFS, has
    // no terminator. The cut makes "E1M1" compare equal without its padding.
    name.resize(name.find('\0') == std::string::npos ? 8 : name.find('\0'));
    entries.push_back({name, static_cast<size_t>(le32(at)), static_cast<size_t>(le32(at + 4))});
  }
  // regex_match needs the whole name to fit, so E1M10 is not taken for a level.
  const std::regex levelName("E[1-9]M[1-9]|MAP[0-9][0-9]");
  LevelTypes types;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!std::regex_match(entries[i].name, levelName)) continue;
    const std::string& level = entries[i].name;
    // A level's parts follow its marker, at most ten of them. The limit keeps entries further on
    // from being counted to this level.
    for (size_t j = i + 1; j < entries.size() && j <= i + 10; ++j) {
      const Entry& e = entries[j];
      if (e.name == "THINGS") {
        // A thing is 10 bytes with its type at 6. Adding 10 before comparing skips an incomplete
        // last record: 25 bytes give two things. emplace leaves an existing key alone, which is
        // what keeps the first level's name.
        for (size_t at = e.offset; at + 10 <= e.offset + e.size; at += 10) types.things.emplace(le16(at + 6), level);
      } else if (e.name == "LINEDEFS") {
        // A LineDef is 14 bytes: two vertex numbers and the flags come before the type at 6.
        for (size_t at = e.offset; at + 14 <= e.offset + e.size; at += 14) types.lineDefs.emplace(le16(at + 6), level);
      } else if (e.name == "SECTORS") {
        // A sector is 26 bytes. Two heights, two eight-byte flat names and the light level put its
        // type at 22.
        for (size_t at = e.offset; at + 26 <= e.offset + e.size; at += 26) types.sectors.emplace(le16(at + 22), level);
      }
    }
  }
  return types;
}

// Freedoom's levels also use types of extended engines, which DOOM does not know: LineDef
// types above 141, Sector types with bits above the five of DOOM's (their low five bits
// are a DOOM type), and thing 32000, a camera marker that map makers leave behind.
constexpr int kLastDoomLineDefType = 141;
// 31 is 0x1F, the low five bits. Type 0x0048 becomes 8, which a DOOM definition does name.
constexpr int kDoomSectorTypeBits = 31;
constexpr int kCameraMarker = 32000;

// Expects a plain DOOM definition to be loaded already. The messages name the first level that
// uses a type, so a failure can be looked up in the map.
void ExpectFreedoomTypesKnown(const std::string& iwad) {
  // GTEST_SKIP returns from this helper and marks the running test as skipped, so a machine
  // without the IWAD reports no failure.
  if (!std::ifstream(iwad)) GTEST_SKIP() << MissingPackage(iwad + " is not installed");
  LevelTypes types = ReadLevelTypes(iwad);
  // Without this, an IWAD in which no level was recognised would pass, as the loops would have
  // nothing to check.
  ASSERT_FALSE(types.things.empty());
  for (const auto& [type, level] : types.things) {
    if (type == kCameraMarker) continue;
    EXPECT_STRNE(ThingNameOf(static_cast<int16_t>(type)), "Unknown thing type")
        << "thing type " << type << " in " << level;
  }
  for (const auto& [type, level] : types.lineDefs) {
    if (type > kLastDoomLineDefType) continue;
    EXPECT_STRNE(LineDefTypeNameOf(static_cast<int16_t>(type)), "Unknown LineDef")
        << "LineDef type " << type << " in " << level;
  }
  for (const auto& [type, level] : types.sectors) {
    EXPECT_STRNE(SectorTypeNameOf(static_cast<int16_t>(type & kDoomSectorTypeBits)), "DO NOT USE!")
        << "Sector type " << type << " in " << level;
  }
}

TEST_F(GameData, DoomKnowsEveryTypeOfFreedoomPhase1) {
  Load("doom");
  ExpectFreedoomTypesKnown(FREEDOOM_DIR "/freedoom1.wad");
}

TEST_F(GameData, Doom2KnowsEveryTypeOfFreedoomPhase2) {
  Load("doom2");
  ExpectFreedoomTypesKnown(FREEDOOM_DIR "/freedoom2.wad");
}

// The definitions for the Boom family and MBF21: each holds its game's definition whole and
// adds the family's types, flags and switch; every LineDef and Sector type of Freedoom's
// levels has a name under them, generalized ones included (Freedoom's levels use Boom's
// types), except one number of another engine family.
constexpr int kEternitySlope = 340;

// Stricter than the check for the DOOM definitions: LineDef types above 141 are looked up too, and
// Sector types go in whole, without masking off the higher bits.
void ExpectFreedoomTypesNamedByBoom(const std::string& iwad) {
  if (!std::ifstream(iwad)) GTEST_SKIP() << MissingPackage(iwad + " is not installed");
  LevelTypes types = ReadLevelTypes(iwad);
  for (const auto& [type, level] : types.lineDefs) {
    if (type == kEternitySlope) continue;
    EXPECT_STRNE(LineDefTypeNameOf(static_cast<int16_t>(type)), "Unknown LineDef")
        << "LineDef type " << type << " in " << level;
  }
  for (const auto& [type, level] : types.sectors) {
    EXPECT_STRNE(SectorTypeNameOf(static_cast<int16_t>(type)), "DO NOT USE!")
        << "Sector type " << type << " in " << level;
  }
}

TEST_F(GameData, BoomMbfAndMbf21DefinitionsAddToTheirGames) {
  // The masks grow by family. For LineDefs, 0x03FF is DOOM's 0x01FF plus 0x0200, and 0x33FF adds
  // 0x1000 and 0x2000. For things, 0x007F is DOOM's 0x001F plus 0x0020 and 0x0040, and 0x00FF adds
  // 0x0080.
  const struct {
    const char* name;
    StringList levels;
    const char* family;
    StringList compatibility;
    int16_t lineDefFlags, thingFlags;
    const char* iwad;
  } cases[] = {
      {"boom", EpisodeLevelNames(), "boom", {"-complevel", "9"}, 0x03FF, 0x007F, "freedoom1.wad"},
      {"boom2", MapLevelNames(), "boom", {"-complevel", "9"}, 0x03FF, 0x007F, "freedoom2.wad"},
      {"mbf", EpisodeLevelNames(), "mbf", {"-complevel", "11"}, 0x03FF, 0x00FF, "freedoom1.wad"},
      {"mbf2", MapLevelNames(), "mbf", {"-complevel", "11"}, 0x03FF, 0x00FF, "freedoom2.wad"},
      {"mbf21", EpisodeLevelNames(), "mbf21", {"-complevel", "21"}, 0x33FF, 0x00FF, "freedoom1.wad"},
      {"mbf21-2", MapLevelNames(), "mbf21", {"-complevel", "21"}, 0x33FF, 0x00FF, "freedoom2.wad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One test body loads six definitions in turn, so each starts from an empty one and cannot
    // pass on what the previous case left.
    ResetGameDef();
    Load(c.name);
    EXPECT_EQ(gameDef.levelNames, c.levels);
    EXPECT_EQ(gameDef.engine.family, c.family);
    EXPECT_EQ(CompatibilityArguments(), c.compatibility);
    EXPECT_EQ(TestPorts().front(), "dsda-doom");
    EXPECT_EQ(KnownLineDefFlags(), c.lineDefFlags);
    EXPECT_EQ(KnownThingFlags(), c.thingFlags);
    ExpectUsableDefinition();
    // DOOM's definition has types marked unused whose numbers Boom gives a meaning, such as 78, so
    // the category must be gone here.
    for (const LineDefCategory& category : gameDef.lineDefCategories) EXPECT_NE(category.name, "Unused");
    for (int type : {142, 213, 242, 255, 260, 269}) {
      EXPECT_STRNE(LineDefTypeNameOf(static_cast<int16_t>(type)), "Unknown LineDef") << type;
    }
    EXPECT_STREQ(LineDefTypeNameOf(78), "SR Tex type (model)");
    EXPECT_STREQ(LineDefTypeNameOf(85), "Scroll right");
    EXPECT_STREQ(LineDefTypeNameOf(1), "DR Door") << "DOOM's types stay";
    // A generalized type: its name is put together from the bits of the number.
    EXPECT_STREQ(LineDefTypeNameOf(0x3D10), "W1 OWC fast 4s");
    EXPECT_STREQ(SectorTypeNameOf(9), "Secret");
    // 0x0048 is 0x0040 plus 8. The low five bits select DOOM's type 8, and the higher bits add the
    // "D10".
    EXPECT_STREQ(SectorTypeNameOf(0x0048), "Oscillates D10");
    // Reads the family out of the masks in the table. 0x0080 is set for MBF and MBF21, 0x1000 only
    // for MBF21, so an MBF21 case has both true and must know the MBF types as well.
    const bool mbf = c.thingFlags & 0x0080, mbf21 = c.lineDefFlags & 0x1000;
    EXPECT_EQ(ThingFlagsTextOf(0x0080), std::string(mbf ? "Friend " : "0x0080 "));
    EXPECT_EQ(std::string(LineDefTypeNameOf(271)), mbf ? "Transfer sky" : "Unknown LineDef");
    EXPECT_EQ(std::string(LineDefTypeNameOf(1024)), mbf21 ? "Scroll walls" : "Unknown LineDef");
    EXPECT_EQ(SectorBitsKnown(), mbf21 ? SectorBits::Mbf21 : SectorBits::Boom);
    ExpectFreedoomTypesNamedByBoom(std::string(FREEDOOM_DIR "/") + c.iwad);
  }
  // The last case, mbf21-2, is still loaded after the loop, and these lines rely on that. A case
  // added behind it would change what they test.
  EXPECT_STREQ(LineDefTypeNameOf(1024), "Scroll walls") << "MBF21's own";
  // The low five bits of 0x3000 are zero, so the text comes from the higher bits alone.
  EXPECT_STREQ(SectorTypeNameOf(0x3000), "Kill KillMon");
}

// The counterpart of the Boom test: the same numbers must stay unknown here, so that levels for
// plain DOOM are not described with features it lacks.
TEST_F(GameData, DoomDefinitionsLeaveBoomNumbersUnnamed) {
  for (const char* name : {"doom", "doom2"}) {
    ResetGameDef();
    Load(name);
    EXPECT_EQ(GameFamily(), EngineFamily::Vanilla);
    EXPECT_TRUE(CompatibilityArguments().empty());
    EXPECT_EQ(KnownLineDefFlags(), 0x01FF);
    EXPECT_EQ(KnownThingFlags(), 0x001F);
    EXPECT_STREQ(LineDefTypeNameOf(0x3D10), "Unknown LineDef");
    EXPECT_STREQ(LineDefTypeNameOf(142), "Unknown LineDef");
    // Under DOOM the number is listed and marked unused, which differs from 142, which is not
    // listed at all.
    EXPECT_STREQ(LineDefTypeNameOf(78), "-- unused --");
    EXPECT_STREQ(SectorTypeNameOf(0x0048), "DO NOT USE!");
    // 0x00E7 is 0x0007 plus 0x00E0. The three higher bits add nothing to the text here, whereas
    // under the Boom definition an unnamed 0x0080 is shown as hex.
    EXPECT_STREQ(ThingFlagsTextOf(0x00E7), "Easy Medium Hard ");
  }
}

}  // namespace
