// The type choosers: a category of one type is taken at once, the others open a second
// menu, and Esc anywhere or a typed 0 is a cancel.
#include <gtest/gtest.h>

#include "dialogs/typepickers.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tests/dialogs/editmenus_fixture.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

using TypePickerTest = EditMenuTest;

enum class Kind { Thing, LineDef, Sector };

int16_t Pick(Kind kind) {
  switch (kind) {
    case Kind::Thing: return PickThingType();
    case Kind::LineDef: return PickLineDefType(100, 100);
    case Kind::Sector: return PickSectorType(100, 100);
  }
  return -2;
}

TEST_F(TypePickerTest, ChoicesAndCancels) {
  struct Case {
    Kind kind;
    const char* script;
    int type;
    int beeps;
  };
  // Things: Starts (1), Monsters (3004, 9, 3001); LineDefs: Doors (1, 26), Exits (11);
  // Sectors: Lights (1, 2), Secrets (9). The third entry of each is the number box.
  const Case cases[] = {
      {Kind::Thing, "key 1", 1, 0},
      {Kind::Thing, "key 2\nkey 3", 3001, 0},
      {Kind::Thing, "key 2\nkey Enter", 3004, 0},
      {Kind::Thing, "key 2\nkey Esc", -1, 0},
      {Kind::LineDef, "key 2", 11, 0},
      {Kind::LineDef, "key 1\nkey 2", 26, 0},
      {Kind::LineDef, "key 1\nkey 3", -1, 1},  // beeps, then the Esc below
      {Kind::Sector, "key 2", 9, 0},
      {Kind::Sector, "key 1\nkey 1", 1, 0},
      {Kind::Sector, "key 1\nkey Esc", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(std::string(c.script) + "\nkey Esc");
    EXPECT_EQ(Pick(c.kind), c.type);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(TypePickerTest, TheNumberEntryOfEachChooser) {
  struct Case {
    const char* script;
    int type;
    int beeps;
  };
  const Case cases[] = {
      {"key 3\ntext \"32000\"\nkey Enter", 32000, 0},
      {"key 3\ntext \"1\"\nkey Enter", 1, 0},
      {"key 3\nkey 0\nkey Enter", -1, 0},  // 0 is a cancel
      {"key 3\nkey Esc", -1, 0},
      {"key 3\nkey -\nkey 5\nkey Enter\nkey Esc", -1, 1},
      {"key 4\nkey Esc", -1, 1},  // no fourth entry
      {"key Esc", -1, 0},
  };
  for (Kind kind : {Kind::Thing, Kind::LineDef, Kind::Sector}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.script);
      Script(c.script);
      EXPECT_EQ(Pick(kind), c.type);
      EXPECT_EQ(Beeps(), c.beeps);
    }
  }
}

// The LineDef and Sector choosers open where asked, their second menu and number box 10
// pixels further right and down; the Thing chooser's are centred.
TEST_F(TypePickerTest, MenusWhereTheyBelong) {
  Script("key Esc");
  PickLineDefType(100, 100);
  EXPECT_TRUE(ShowsText(110, 108, "Choose a LineDef type:", YELLOW));
  EXPECT_TRUE(ShowsText(142, 124, "Doors", BLACK));
  EXPECT_TRUE(ShowsText(142, 144, "(Enter a Decimal Value)", BLACK));
  Script("key 1\nkey Esc");
  PickSectorType(100, 100);
  EXPECT_TRUE(ShowsText(120, 118, "Choose a Sector type:", YELLOW));
  EXPECT_TRUE(ShowsText(152, 134, "Blink random (long)", BLACK));
  EXPECT_TRUE(ShowsText(152, 144, "Blink 0.5s (long)", BLACK));
  UseColor(BLACK);
  FillBox(0, 0, screen.screenRight, screen.screenBottom);
  Script("key 3\nkey Esc");
  PickSectorType(100, 100);
  EXPECT_TRUE(ShowsText(120, 118, "Enter a Decimal Value between 0 and 32767:", WHITE));
  // Centred: the first menu is 23 characters wide, at ((639 - 8 * 23 - 53) / 2,
  // (479 - 3 * 10 - 28) / 2) = (201, 210); the Monsters menu 18 wide (the title's 20 - 2).
  UseColor(BLACK);
  FillBox(0, 0, screen.screenRight, screen.screenBottom);
  Script("key Esc");
  PickThingType();
  EXPECT_TRUE(ShowsText(211, 218, "Choose a Thing type:", YELLOW));
  Script("key 2\nkey Esc");
  PickThingType();
  EXPECT_TRUE(ShowsText(231, 218, "Choose a Thing type:", YELLOW));
  EXPECT_TRUE(ShowsText(263, 234, "Former Human", BLACK));
}

TEST_F(TypePickerTest, NoCategoriesLeavesOnlyTheNumberEntry) {
  gameDef.thingCategories.clear();
  Script("key 1\ntext \"42\"\nkey Enter");
  EXPECT_EQ(PickThingType(), 42);
  Script("key 2\nkey Esc");
  EXPECT_EQ(PickThingType(), -1);
}

// The sprite that shows a type from the front in its spawn frame: rotation 1, or 0 for one
// picture seen from every side; never a mirrored second half of a name.
TEST(ThingSprites, TheFrontOfTheSpawnFrame) {
  struct Case {
    int16_t type;
    std::vector<std::string> sprites;
    const char* entry;
  };
  const Case cases[] = {
      {3004, {"POSSB1", "POSSA2A8", "POSSA1", "POSSA3A7"}, "POSSA1"},
      {3004, {"POSSA2A8", "POSSA3A7"}, ""},         // no front picture
      {2011, {"STIMA0", "STIMB0"}, "STIMA0"},       // a stimpack: one picture
      {3001, {"TROOA1", "POSSA1"}, "TROOA1"},
      {3001, {"POSSA1"}, ""},                       // the imp's sprite is missing
      {32000, {"POSSA1"}, ""},                      // a type the game draws nothing for
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThingSpriteEntry(c.type, c.sprites), c.entry) << c.type;
  }
}

// A sprite entry of width x height pixels of one palette index: a post of the whole height
// in every column (height below 255).
Bytes SolidSprite(int width, int height, uint8_t index) {
  Bytes data;
  PutLE16(data, width);
  PutLE16(data, height);
  PutLE16(data, 0);
  PutLE16(data, 0);
  const int columnBytes = 4 + height + 1;
  for (int x = 0; x < width; ++x) PutLE32(data, 8 + 4 * width + x * columnBytes);
  for (int x = 0; x < width; ++x) {
    data.push_back(0);
    data.push_back(uint8_t(height));
    data.push_back(0);
    data.insert(data.end(), size_t(height), index);
    data.push_back(0);
    data.push_back(255);
  }
  return data;
}

// The Thing chooser draws the sprite of the highlighted type beside its list, and that of the
// next when the highlight moves; a type without a sprite says so.
TEST_F(TypePickerTest, TheThingChooserShowsTheHighlightedSprite) {
  constexpr uint8_t kFormerHuman = 200, kSergeant = 210;
  TempFolder folder;
  WadBuilder wad;
  wad.magic = "IWAD";
  wad.Add("S_START");
  wad.Add("POSSA1", SolidSprite(20, 50, kFormerHuman));
  wad.Add("SPOSA1", SolidSprite(22, 40, kSergeant));
  wad.Add("S_END");
  wad.WriteTo("SPRITES.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("SPRITES.WAD");
  testing::internal::GetCapturedStdout();
  auto count = [](uint8_t index) {
    int n = 0;
    for (int y = 0; y <= screen.screenBottom; ++y) {
      for (int x = 0; x <= screen.screenRight; ++x) n += GfxGetPixel(x, y) == index;
    }
    return n;
  };
  // The painter draws nothing while a key is waiting, so the script lets it see none.
  Script("key 2\nidle 3\nkey Esc");
  PickThingType();
  EXPECT_EQ(count(kFormerHuman), 20 * 50) << "Former Human highlighted first, its sprite whole";
  EXPECT_EQ(count(kSergeant), 0);
  Script("key 2\nidle 3\nkey Down\nidle 3\nkey Esc");
  PickThingType();
  EXPECT_EQ(count(kSergeant), 22 * 40);
  EXPECT_EQ(count(kFormerHuman), 0) << "the sprite before was cleared away";
  Script("key 2\nkey Down\nkey Down\nkey Esc");
  PickThingType();
  // The Monsters menu is centred, 197 pixels wide from x = 221, 3 entries from y = 210: the
  // box beside it starts 8 pixels right of it, its picture area 11 pixels inside.
  EXPECT_TRUE(ShowsText(437, 387, "No sprite", WHITE)) << "the imp's sprite is not in the WAD";
  ForgetAllCachedEntries();
  CloseAllWads();
}

}  // namespace
