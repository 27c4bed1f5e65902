// The type choosers: a category of one type is taken at once, the others open a second
// menu, and Esc anywhere or a typed 0 is a cancel.
#include <gtest/gtest.h>

#include "dialogs/typepickers.h"
#include "tests/dialogs/editmenus_fixture.h"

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

}  // namespace
