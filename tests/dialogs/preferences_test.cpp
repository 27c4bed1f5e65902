// The preferences menu: each entry changes its own default setting and nothing else, the
// choosers open where and with the prompt the entry gives, and Esc or a refused height
// leaves everything as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "dialogs/preferences.h"
#include "editor/settings.h"
#include "formats/load.h"
#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "map/settings.h"
#include "tests/ui/menus_fixture.h"

namespace {

// Every setting the menu may touch, and two it must not, by name.
std::map<std::string, std::string> Defaults() {
  // Heights, scroll and zoom become text so that one map holds all the settings and a single
  // comparison shows a stray change in any of them.
  return {{"walltexture", mapSettings.walltexture}, {"uppertexture", mapSettings.uppertexture},
          {"lowertexture", mapSettings.lowertexture}, {"floortexture", mapSettings.floortexture},
          {"ceiltexture", mapSettings.ceiltexture}, {"floorheight", std::to_string(mapSettings.floorheight)},
          {"ceilheight", std::to_string(mapSettings.ceilheight)}, {"doortrack", mapSettings.doortrack},
          {"doortexture", mapSettings.doortexture}, {"largescroll", std::to_string(editorSettings.largescroll)},
          {"zoom", std::to_string(editorSettings.zoom)}};
}

// The tests steer the choosers by cursor keys as well as by typed names, so the order of the names
// below is part of what they expect: adding or moving one changes where Up, Down, Home and End
// land.
class PreferencesTest : public WidgetScreen {
 protected:
  void SetUp() override {
    WidgetScreen::SetUp();
    // With GSTONE1 as the starting choice, Down reaches LONGNAME and Up reaches DOORTRAK; from
    // MARBFAC3, the last name, Up reaches LONGNAME.
    nameLists.wallTextureNames = {"-", "BRICK1", "DOORTRAK", "GSTONE1", "LONGNAME", "MARBFAC3"};
    nameLists.flatNames = {"DEM1_5", "DEM1_6", "FLOOR0_1", "NUKAGE1"};
  }
  // The name lists are global, so what SetUp put there is released after each test.
  void TearDown() override {
    WidgetScreen::TearDown();
    FreeWallTextureNames();
    FreeFlatNames();
  }
};

TEST_F(PreferencesTest, EachEntryChangesOnlyItsOwnSetting) {
  struct Case {
    const char* script;
    const char* setting;  // nullptr: nothing changes
    const char* value;
    // Beeps expected while the script runs, one for each refused input.
    int beeps;
  };
  // A refused value leaves its box open, so those scripts need a further Esc: 600 beeps once and
  // changes nothing, while -512 is accepted.
  const Case cases[] = {
      {"key 1\ntext \"BRICK1\"\nkey Enter", "walltexture", "BRICK1", 0},
      {"key 2\nkey Down\nkey Enter", "uppertexture", "LONGNAME", 0},
      {"key 3\nkey Up\nkey Enter", "lowertexture", "DOORTRAK", 0},
      {"key 3\nkey Esc", nullptr, nullptr, 0},
      {"key 4\nkey Down\nkey Enter", "floortexture", "FLOOR0_1", 0},
      {"key 5\nkey End\nkey Enter", "ceiltexture", "NUKAGE1", 0},
      {"key 5\nkey Esc", nullptr, nullptr, 0},
      {"key 6\nkey -\nkey 8\nkey Enter", "floorheight", "-8", 0},
      {"key 7\ntext \"200\"\nkey Enter", "ceilheight", "200", 0},
      {"key 7\ntext \"600\"\nkey Enter\nkey Esc", nullptr, nullptr, 1},
      {"key 6\ntext \"-512\"\nkey Enter", "floorheight", "-512", 0},
      {"key 8\nkey Home\nkey Enter", "doortrack", "-", 0},
      {"key 9\nkey Up\nkey Enter", "doortexture", "LONGNAME", 0},
      {"key 9\ntext \"NOSUCH\"\nkey Enter\nkey Esc", nullptr, nullptr, 1},
      {"key Esc", nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Each case starts from the defaults again, since the cursor keys count from the current
    // setting.
    ResetMapSettings();
    ResetEditorSettings();
    // The snapshot is taken before the menu runs and at most one entry is replaced, so the
    // comparison also fails when a second setting changes.
    std::map<std::string, std::string> expected = Defaults();
    if (c.setting != nullptr) expected[c.setting] = c.value;
    Script(c.script);
    PreferencesMenu(-1, -1);
    EXPECT_EQ(Defaults(), expected);
    // The count must not carry over between cases: the one that expects a beep for NOSUCH is
    // followed by one that expects none.
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(PreferencesTest, EightCharacterNameReplacesASixCharacterOne) {
  mapSettings.walltexture = "BRICK1";
  // End goes to MARBFAC3 and Up from there to LONGNAME, which fills all eight characters of a
  // texture name.
  Script("key 1\nkey End\nkey Up\nkey Enter");
  PreferencesMenu(-1, -1);
  EXPECT_EQ(mapSettings.walltexture, "LONGNAME");
  // The neighbouring setting must keep its default when the longer name is stored.
  EXPECT_EQ(mapSettings.uppertexture, "GSTONE1");
}

// Centred at ((639 - 419) / 2, (479 - 78) / 2) = (110, 200); the choosers open at x + 42 and
// y plus the entry's offset, their prompt 10 pixels right of and 8 below that corner.
TEST_F(PreferencesTest, MenuAndChoosersWhereTheyBelong) {
  Script("key Esc");
  PreferencesMenu(-1, -1);
  EXPECT_TRUE(ShowsText(120, 208, "Preferences", YELLOW));

  struct Case {
    const char* key;
    // Absolute row of the chooser's corner with the menu at y = 200: entry 1 is 34 below it, entry
    // 4 is 44 and entry 9 is 94.
    int y;
    const char* prompt;
  };
  const Case cases[] = {
      {"1", 234, "Choose Normal Texture"}, {"4", 244, "Choose a Floor Texture"},
      {"5", 254, "Choose a Ceiling Texture"}, {"8", 284, "Choose a Door Track"},
      {"9", 294, "Choose a Door Texture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    // Blackened first, so that a prompt left by the case before cannot satisfy the check.
    UseColor(BLACK);
    FillBox(0, 0, screen.screenRight, screen.screenBottom);
    Script(std::string("key ") + c.key + "\nkey Esc");
    PreferencesMenu(-1, -1);
    EXPECT_TRUE(ShowsText(152 + 10, c.y + 8, c.prompt, LIGHTGRAY));
  }
  UseColor(BLACK);
  FillBox(0, 0, screen.screenRight, screen.screenBottom);
  Script("key 1\nkey Esc");
  // With a given corner nothing is centred: the title is at (30 + 10, 40 + 8), the chooser at (30
  // + 42, 40 + 34) = (72, 74).
  PreferencesMenu(30, 40);
  EXPECT_TRUE(ShowsText(40, 48, "Preferences", YELLOW));
  EXPECT_TRUE(ShowsText(72 + 10, 74 + 8, "Choose Normal Texture", LIGHTGRAY));
}

// A name of eight characters has no terminating zero in its field, so the length is bounded by 8.
std::string NameOf(const char stored[8]) { return std::string(stored, strnlen(stored, 8)); }

// What the menu set is what the editor gives the objects it makes next.
TEST_F(PreferencesTest, NextNewObjectsTakeTheChangedDefaults) {
  // Starting from an empty level makes the first new Sector and SideDef number 0, which the
  // assertions below rely on.
  FreeLevel();
  for (const char* script : {"key 1\ntext \"BRICK1\"\nkey Enter", "key 4\nkey End\nkey Enter",
                             "key 6\nkey -\nkey 8\nkey Enter", "key 7\ntext \"96\"\nkey Enter"}) {
    // Nothing is reset between these runs, so the four changes add up.
    Script(script);
    PreferencesMenu(-1, -1);
  }
  int16_t sector = AddObject(OBJ_SECTORS, kDefaultSource, 0, 0);
  int16_t side = AddObject(OBJ_SIDEDEFS, kDefaultSource, 0, 0);
  ASSERT_EQ(sector, 0);
  ASSERT_EQ(side, 0);
  const Sector& made = levelData.sectorArray[0];
  EXPECT_EQ(made.floorHeight, -8);
  EXPECT_EQ(made.ceilingHeight, 96);
  EXPECT_EQ(NameOf(made.floorTexture), "NUKAGE1");
  // No script touched the ceiling texture, so it must still be the default, apart from the new
  // floor.
  EXPECT_EQ(NameOf(made.ceilingTexture), "DEM1_5");
  EXPECT_EQ(NameOf(levelData.sideDefArray[0].normalTexture), "BRICK1");
  FreeLevel();
}

}  // namespace
