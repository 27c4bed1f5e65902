// Level names: forming them from arguments with the level-name format, and picking one
// of the levels of the master directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "ui/levelchooser.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/level/levelfixtures.h"

namespace {

struct NameCase {
  StringList format;
  StringList arguments;
  std::string expected;
};

const StringList kEpisodeFormat = {"E%1M%1", "%1", "%2"};
const StringList kMapFormat = {"MAP%2", "%1"};

// A main WAD holding level markers in the order given (and nothing else).
WadBuilder MakeMarkers(const std::vector<std::string>& levels) {
  WadBuilder wad;
  for (const std::string& level : levels) wad.Add(level);
  return wad;
}

}  // namespace

TEST_F(LevelTest, MakeLevelNameFormats) {
  const std::vector<NameCase> cases = {
      {kEpisodeFormat, {"1", "3"}, "E1M3"},
      {kMapFormat, {"7"}, "MAP07"},
      {kMapFormat, {"123"}, "MAP123"},
      {kEpisodeFormat, {"1", "3", "5", "9"}, "E1M3"},  // extra arguments are ignored
      {kEpisodeFormat, {"X", "3"}, "E0M3"},            // not a number reads as 0
      {kMapFormat, {"3X"}, "MAP03"},                   // leading digits count
      {{"E%1M%1", "%2", "%1"}, {"1", "3"}, "E3M1"},    // references pick any argument
      {{"MAP%2", "%0"}, {"4"}, "MAP04"},               // 0 or less selects the first
      {{"LEVEL%", "%1"}, {"12"}, "LEVEL12"},           // no width digit: as many as needed
      {{"M%X", "%1"}, {"5"}, "M5X"},                   // the character after '%' is kept
      {{"START"}, {"5"}, "START"},                     // no '%' at all
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.expected);
    gameDef.levelNameFormat = c.format;
    MakeLevelName(c.arguments);
    EXPECT_EQ(currentLevelName, c.expected);
  }
}

TEST_F(LevelTest, MakeLevelNameErrors) {
  const std::vector<NameCase> cases = {
      {kEpisodeFormat, {"1"}, "level name format specifies too many args"},
      {{"E%1M%1", "%1"}, {"1", "2"}, "cannot make level name"},
      {{"E%1M%1", "%1", "2"}, {"1", "2"}, "garbage in level name format"},
      {{"E%1M%1", "%1", ""}, {"1", "2"}, "garbage in level name format"},
      {{"LEVEL%8", "%1"}, {"1"}, "level name too long"},
      {kMapFormat, {"99999999999999999999999"}, "level name too long"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.expected);
    gameDef.levelNameFormat = c.format;
    currentLevelName = "E9M9";
    EXPECT_EQ(FatalMessageOf([&] { MakeLevelName(c.arguments); }), c.expected);
    EXPECT_EQ(currentLevelName, "");
  }
}

TEST_F(LevelTest, MakeLevelNameWithoutFormatLeavesNameEmpty) {
  currentLevelName = "E1M1";
  MakeLevelName({"1", "3"});
  EXPECT_EQ(currentLevelName, "");
}

TEST_F(LevelTest, PickLevelAnswers) {
  struct Case {
    const char* script;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"key Enter", "E1M2"},                     // the first level in the directory
      {"key Esc", ""},                           // cancelled
      {"key Down\nkey Enter", "E1M3"},           // the list shown is sorted
      {"text \"E1M1\"\nkey Enter", "E1M1"},      // a level appended out of order
      {"text \"E1M7\"\nkey Enter\nkey Esc", ""},  // not a level: Enter beeps
  };
  WadBuilder wad = MakeMarkers({"E1M2", "THINGS", "E1M3", "MAP01", "E1M1"});
  UseAsMainWad(wad);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HeadlessLoadScript(c.script);
    PickLevel();
    EXPECT_EQ(currentLevelName, c.expected);
  }
  EXPECT_EQ(HeadlessBeepCount(), 1);
}

TEST_F(LevelTest, PickLevelWithoutLevels) {
  UseAsMainWad(MakeMarkers({"PLAYPAL", "MAP01"}));
  HeadlessLoadScript("key Enter\nkey Esc");
  currentLevelName = "E1M1";
  PickLevel();
  EXPECT_EQ(currentLevelName, "");
  EXPECT_EQ(HeadlessBeepCount(), 1) << "an empty answer cannot be confirmed";
}

TEST_F(LevelTest, PickLevelListsFirst32) {
  std::vector<std::string> levels;
  for (int map = 1; map <= 33; ++map) levels.push_back((map < 10 ? "MAP0" : "MAP") + std::to_string(map));
  gameDef.levelNames = levels;
  UseAsMainWad(MakeMarkers(levels));
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"key End\nkey Enter", "MAP32"},
      {"text \"MAP33\"\nkey Enter\nkey Esc", ""},
  };
  for (const auto& [script, expected] : cases) {
    SCOPED_TRACE(script);
    HeadlessLoadScript(script);
    PickLevel();
    EXPECT_EQ(currentLevelName, expected);
  }
}
