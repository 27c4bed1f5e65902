// The Sector edit menu: heights, flats, light, type and tag on every marked Sector; values
// outside a field's range and cancels change nothing.
#include <gtest/gtest.h>

#include "dialogs/editmenus.h"
#include "formats/load.h"
#include "tests/dialogs/editmenus_fixture.h"

namespace {

using SectorMenuTest = EditMenuTest;

// One Sector's editable values, widened to int and with the flats as strings, so that a single
// comparison checks the field that should change and the six that should not.
struct SectorFields {
  int floorHeight;
  int ceilingHeight;
  std::string floor;
  std::string ceiling;
  int light;
  int type;
  int tag;
  // The defaulted comparison takes in every member, so a field added here is compared at once;
  // FieldsOf, PrintTo and the case table then need it too.
  bool operator==(const SectorFields&) const = default;
};

// Reads Sector n directly, with no range check, so the Sector must exist. The braced list fills
// SectorFields by position: its order must follow the struct's, and two swapped ints would still
// compile.
SectorFields FieldsOf(int16_t n) {
  const Sector& s = levelData.sectorArray[n];
  return {s.floorHeight, s.ceilingHeight, Name(s.floorTexture), Name(s.ceilingTexture), s.lightLevel, s.type, s.tag};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SectorFields; without it a failed comparison would print raw bytes.
void PrintTo(const SectorFields& f, std::ostream* out) {
  *out << f.floorHeight << " " << f.ceilingHeight << " " << f.floor << " " << f.ceiling << " " << f.light << " "
       << f.type << " " << f.tag;
}

TEST_F(SectorMenuTest, EachEntryOnEveryMarkedSector) {
  struct Case {
    const char* script;
    int beeps;
    SectorFields expected;
  };
  // Both Sectors before: 0, 128, FLOOR0_1, DEM1_5, light 160, type 0, tag 0.
  const SectorFields kBefore{0, 128, "FLOOR0_1", "DEM1_5", 160, 0, 0};
  // The pairs pin both sides of a limit: -16384 and 16383 are taken, while 16384 costs one beep
  // and needs a closing Esc to leave the menu.
  const Case cases[] = {
      {"key 1\nkey -\ntext \"16384\"\nkey Enter", 0, {-16384, 128, "FLOOR0_1", "DEM1_5", 160, 0, 0}},
      {"key 1\ntext \"16384\"\nkey Enter\nkey Esc", 1, kBefore},
      {"key 2\ntext \"16383\"\nkey Enter", 0, {0, 16383, "FLOOR0_1", "DEM1_5", 160, 0, 0}},
      {"key 3\nkey Down\nkey Enter", 0, {0, 128, "NUKAGE1", "DEM1_5", 160, 0, 0}},
      {"key 3\nkey Esc", 0, kBefore},
      {"key 4\ntext \"NUKAGE1\"\nkey Enter", 0, {0, 128, "FLOOR0_1", "NUKAGE1", 160, 0, 0}},
      {"key 4\ntext \"NUKE\"\nkey Enter\nkey Esc", 1, kBefore},
      {"key 5\ntext \"255\"\nkey Enter", 0, {0, 128, "FLOOR0_1", "DEM1_5", 255, 0, 0}},
      {"key 5\ntext \"256\"\nkey Enter\nkey Esc", 1, kBefore},
      {"key 6\nkey 2", 0, {0, 128, "FLOOR0_1", "DEM1_5", 160, 9, 0}},  // a category of one type
      {"key 6\nkey 1\nkey 2", 0, {0, 128, "FLOOR0_1", "DEM1_5", 160, 2, 0}},
      {"key 6\nkey 3\ntext \"17\"\nkey Enter", 0, {0, 128, "FLOOR0_1", "DEM1_5", 160, 17, 0}},
      {"key 6\nkey 3\nkey Esc", 0, kBefore},
      {"key 6\nkey 3\nkey 0\nkey Enter", 0, kBefore},
      {"key 7\ntext \"999\"\nkey Enter", 0, {0, 128, "FLOOR0_1", "DEM1_5", 160, 0, 999}},
      {"key 7\ntext \"1000\"\nkey Enter\nkey Esc", 1, kBefore},
      {"key Esc", 0, kBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Each case gets a freshly built level, so no edit carries over. The flags are cleared after
    // building, so a set levelChanged can only come from the menu.
    FreeLevel();
    MakeTwoRooms();
    ClearChangeFlags(levelData);
    LevelSnapshot before = Snapshot();
    EXPECT_EQ(Edit(OBJ_SECTORS, Marked({1, 0}), c.script), c.beeps);
    EXPECT_EQ(FieldsOf(0), c.expected);
    EXPECT_EQ(FieldsOf(1), c.expected);
    // The flag must be set exactly when the case expects new values: typing type 0 over type 0 has
    // to leave it clear.
    EXPECT_EQ(levelData.levelChanged, !(c.expected == kBefore));
    // Sector edits never set this flag here, whereas moving vertices does.
    EXPECT_FALSE(levelData.mapChanged);
    // FieldsOf sees seven fields of two Sectors; the snapshot also catches a stray change
    // elsewhere in the level.
    if (c.expected == kBefore) {
      EXPECT_TRUE(SameLevel(Snapshot(), before));
    }
  }
}

TEST_F(SectorMenuTest, OnlyTheMarkedSectorsChange) {
  MakeTwoRooms();
  EXPECT_EQ(Edit(OBJ_SECTORS, Marked({1}), "key 5\ntext \"96\"\nkey Enter"), 0);
  EXPECT_EQ(levelData.sectorArray[1].lightLevel, 96);
  EXPECT_EQ(levelData.sectorArray[0].lightLevel, 160);
}

// The flat chooser opens at (42, 84) for the floor: its prompt 10 right of and 8 below that.
TEST_F(SectorMenuTest, TitleAndFlatChooserWhereTheyBelong) {
  MakeTwoRooms();
  Edit(OBJ_SECTORS, Marked({0, 1}), "key 3\nkey Esc");
  // The title names the Sector marked last, #1 here, not the lowest number.
  EXPECT_TRUE(ShowsText(10, 38, "Edit Sector #1", YELLOW));
  EXPECT_TRUE(ShowsText(52, 92, "Choose a Floor Texture", LIGHTGRAY));
  // Blacks out the first run, so its leftover text can't satisfy the check on the second chooser.
  UseColor(BLACK);
  FillBox(0, 0, screen.screenRight, screen.screenBottom);
  Edit(OBJ_SECTORS, Marked({0, 1}), "key 4\nkey Esc");
  // The ceiling entry stands one line below the floor's, so its chooser opens 10 lower: 102
  // instead of 92.
  EXPECT_TRUE(ShowsText(52, 102, "Choose a Ceiling Texture", LIGHTGRAY));
}

}  // namespace
