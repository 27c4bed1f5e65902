// The texture and flat browser: the filter by any part of a name, the switch to what the
// level uses and the sort by use against lists worked out by hand, the use counts over a
// level built in code, and the browser reached with Ctrl+F from the choosers, whose look and
// keys stay as they were.
#include <cstring>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/store.h"
#include "tests/ui/menus_fixture.h"
#include "tests/ui/pictures_fixtures.h"
#include "ui/browser.h"
#include "ui/textures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

const std::vector<std::string> kNames = {"-", "BROWN1", "COMPSTA1", "STARTAN2", "STARTAN3", "SW1START"};
const std::vector<int> kUses = {40, 3, 3, 0, 14, 1};

std::vector<std::string> Shown(const std::string& filter, bool usedOnly, bool byUse) {
  std::vector<std::string> names;
  for (size_t at : ShownNames(kNames, kUses, filter, usedOnly, byUse)) names.push_back(kNames[at]);
  return names;
}

TEST(Browser, FilterSwitchAndSort) {
  struct Case {
    const char* filter;
    bool usedOnly, byUse;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"", false, false, kNames},
      {"sta", false, false, {"COMPSTA1", "STARTAN2", "STARTAN3", "SW1START"}},  // anywhere, any case
      {"AN3", false, false, {"STARTAN3"}},
      {"STA", true, false, {"COMPSTA1", "STARTAN3", "SW1START"}},
      {"STA", true, true, {"STARTAN3", "COMPSTA1", "SW1START"}},
      {"", false, true, {"-", "STARTAN3", "BROWN1", "COMPSTA1", "SW1START", "STARTAN2"}},  // ties by name
      {"1", true, true, {"BROWN1", "COMPSTA1", "SW1START"}},
      {"XYZ", false, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.filter, c.usedOnly, c.byUse), c.shown) << c.filter << " " << c.usedOnly << c.byUse;
  }
}

void PutName(char (&field)[8], const char* name) {
  memset(field, 0, 8);
  memcpy(field, name, strnlen(name, 8));
}

TEST(Browser, UsesCountEveryField) {
  levelData = LevelData{};
  // STARTAN3: two middles and an upper (one in lower case, as some files have it); BROWN1
  // a lower; flats: FLOOR4_8 on two floors and a ceiling.
  const char* sides[][3] = {{"-", "-", "STARTAN3"}, {"startan3", "BROWN1", "-"}, {"-", "-", "STARTAN3"}};
  for (const auto& s : sides) {
    SideDef side;
    PutName(side.upperTexture, s[0]);
    PutName(side.lowerTexture, s[1]);
    PutName(side.normalTexture, s[2]);
    AppendSideDef(levelData, side);
  }
  const char* sectors[][2] = {{"FLOOR4_8", "CEIL3_5"}, {"FLOOR4_8", "FLOOR4_8"}};
  for (const auto& f : sectors) {
    Sector sector;
    PutName(sector.floorTexture, f[0]);
    PutName(sector.ceilingTexture, f[1]);
    AppendSector(levelData, sector);
  }
  EXPECT_EQ(UsesOf(BrowsedNames::kWallTextures, {"-", "BROWN1", "STARTAN3", "STARTAN2"}),
            (std::vector<int>{0, 1, 3, 0})) << "\"-\" is no texture";
  EXPECT_EQ(UsesOf(BrowsedNames::kFlats, {"CEIL3_5", "FLOOR4_8", "NUKAGE1"}), (std::vector<int>{1, 3, 0}));
  levelData = LevelData{};
}

// Over a WAD of three textures and two flats, the level using WIDE five times.
class BrowserScreen : public WidgetScreen {
 protected:
  void SetUp() override {
    WidgetScreen::SetUp();
    browserState = BrowserState{};
    WadBuilder wad;
    wad.magic = "IWAD";
    wad.Add("TEXTURE1", MakeTextureEntry({{"BRICK", 16, 16, {{0, 0, 0}}},
                                          {"THREE", 16, 16, {{0, 0, 0}}},
                                          {"WIDE", 32, 16, {{0, 0, 0}}}}));
    wad.Add("PNAMES", MakePnames({"RED"}));
    wad.Add("RED", MakeSolidPatch(32, 16, 200));
    wad.Add("F_START");
    wad.Add("FLAT1", MakeFlat(1));
    wad.Add("NUKAGE1", MakeFlat(2));
    wad.Add("F_END");
    wad.WriteTo("BROWSE.WAD");
    testing::internal::CaptureStdout();
    LoadMainWad("BROWSE.WAD");
    testing::internal::GetCapturedStdout();
    gameDef.textureLumps = {"TEXTURE1"};
    levelData = LevelData{};
    for (int i = 0; i < 5; ++i) {
      SideDef side;
      PutName(side.upperTexture, "-");
      PutName(side.lowerTexture, "-");
      PutName(side.normalTexture, "WIDE");
      AppendSideDef(levelData, side);
    }
  }
  void TearDown() override {
    levelData = LevelData{};
    browserState = BrowserState{};
    ForgetAllCachedEntries();
    CloseAllWads();
    WidgetScreen::TearDown();
  }
  TempFolder folder;
};

TEST_F(BrowserScreen, CtrlFInAChooserFindsByAnyPart) {
  const std::vector<std::string> textures = {"-", "BRICK", "THREE", "WIDE"};
  struct Case {
    const char* start;
    const char* script;
    const char* chosen;
    int beeps;
  };
  const Case cases[] = {
      {"BRICK", "key Ctrl+F\ntext \"EE\"\nkey Enter", "THREE", 0},        // the middle of THREE
      {"BRICK", "key Ctrl+F\nkey Tab\nkey Enter", "WIDE", 0},             // the only one used
      {"BRICK", "key Ctrl+F\ntext \"ZZ\"\nkey Enter\nkey Esc\nkey Esc", "", 1},  // nothing to choose
      {"BRICK", "key Ctrl+F\nkey Down\nkey Esc\nkey Enter", "BRICK", 0},  // back in the chooser
      {"BRICK", "key Ctrl+F\nkey End\nkey Up\nkey Enter", "THREE", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    browserState = BrowserState{};
    Script(c.script);
    std::string name = c.start;
    PickWallTexture(20, 20, "Choose", textures, name);
    EXPECT_EQ(name, c.chosen);
    EXPECT_EQ(Beeps(), c.beeps);
  }
  // The switch and the sort are kept for the next time; used names show their count.
  browserState = BrowserState{};
  Script("key Tab\nkey Shift+Tab\nkey Esc");
  std::string name = "WIDE";
  EXPECT_FALSE(BrowseNames(BrowsedNames::kWallTextures, textures, name,
                           [](const std::string&, int, int, int, int) { return std::string(); }));
  EXPECT_TRUE(browserState.usedOnly);
  EXPECT_TRUE(browserState.byUse);
  EXPECT_TRUE(ShowsText(21, 73, "WIDE     - used 5 times", WHITE));
  EXPECT_EQ(name, "WIDE");
}

TEST_F(BrowserScreen, FlatsToo) {
  Script("key Ctrl+F\ntext \"kag\"\nkey Enter");
  std::string name = "FLAT1";
  PickFlat(-1, -1, "Choose a flat", {"FLAT1", "NUKAGE1"}, name);
  EXPECT_EQ(name, "NUKAGE1");
}

}  // namespace
