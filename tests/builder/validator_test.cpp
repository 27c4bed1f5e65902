// The structural validator over rebuilt levels: every level of both Freedoom main WADs and
// made levels with many cuts, saved through the editor's save with a rebuild; and the
// validator itself, which must notice a broken build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/save.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/support/testsupport.h"
#include "wad/wad.h"

namespace {

// Puts a map into the global levelData, by loading it or by calling a maker function, then has
// SaveAndRead write it to a file and parse that file again. ValidateSavedLevel turns the parsed
// result into a list of problem texts, and an empty list means a sound build. The last test works
// the other way round: it damages copies of one sound build and expects a list that isn't empty.
// Levels, settings and open WADs are globals, so the fixture resets them around each test.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

struct Rebuild : testing::Test {
  TempFolder folder;
  FatalTrap trap;
  void SetUp() override {
    setenv("VORN_BACKEND", "headless", 1);
    ResetSettings();
    settings.expert = 1;
    CloseAllWads();
    levelData = LevelData();
  }
  void TearDown() override {
    CloseAllWads();
    levelData = LevelData();
    currentLevelName.clear();
  }

  // Saves levelData as the editor does after a change of the map's shape and reads the file.
  static SavedLevel SaveAndRead(const std::string& name) {
    // The name has to be set before the save, since SaveLevel gets only the file name and the
    // options. A refused save is reported with EXPECT_TRUE because gtest's ASSERT macros work only
    // in functions returning void, so the read below still runs after a refusal.
    currentLevelName = name;
    levelData.mapChanged = true;
    SaveOptions options = SaveOptionsFromSettings();
    options.screen = false;
    options.reload = false;
    SaveResult result = SaveLevel(name + ".WAD", options);
    EXPECT_TRUE(result.saved) << result.refusal;
    return ReadSavedLevel(ReadFileBytes(name + ".WAD"));
  }
};

struct FreedoomLevel {
  std::string wad;
  std::string level;
};
void PrintTo(const FreedoomLevel& level, std::ostream* out) { *out << level.wad << " " << level.level; }

// Runs while gtest registers the parameterized tests, before any fixture's SetUp, so it can't rely
// on the state that Rebuild prepares.
std::vector<FreedoomLevel> FreedoomLevels() {
  std::vector<FreedoomLevel> levels;
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad"}) {
    for (const std::string& level : WadLevelNames(std::string(FREEDOOM_DIR) + "/" + wad)) {
      levels.push_back({wad, level});
    }
  }
  return levels;
}

struct FreedoomRebuild : Rebuild, testing::WithParamInterface<FreedoomLevel> {};

}  // namespace

TEST_P(FreedoomRebuild, StructureIsSound) {
  const FreedoomLevel& param = GetParam();
  testing::internal::CaptureStdout();
  LoadMainWad(std::string(FREEDOOM_DIR) + "/" + param.wad);
  testing::internal::GetCapturedStdout();
  // LoadLevel takes no argument, so the level must be named first, after its WAD has been opened.
  currentLevelName = param.level;
  LoadLevel();
  SavedLevel saved = SaveAndRead(param.level);
  std::vector<std::string> problems = ValidateSavedLevel(saved);
  EXPECT_TRUE(problems.empty()) << param.wad << " " << param.level << ":\n" << Joined(problems);
  // An empty problem list isn't enough here: the save must also have produced at least one node.
  EXPECT_FALSE(saved.nodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Freedoom, FreedoomRebuild, testing::ValuesIn(FreedoomLevels()),
                         [](const testing::TestParamInfo<FreedoomLevel>& info) {
                           // gtest allows only letters, digits and underscores in test names, so
                           // the first nine characters drop the ".wad": "freedoom1.wad" with E1M1
                           // becomes freedoom1_E1M1.
                           return info.param.wad.substr(0, 9) + "_" + info.param.level;
                         });

// Levels made to cut many segs: crossings everywhere, collinear walls, doors and pillars.
TEST_F(Rebuild, MadeLevelsAreSound) {
  struct Case {
    const char* what;
    std::function<void()> make;
    int splitfactor;
  } cases[] = {
      {"maze", [] { MakeRoomMaze(6, 5, 7); }, 8},
      {"maze, balance only", [] { MakeRoomMaze(4, 4, 3); }, 0},
      {"tangled lines", [] { MakeTangledLines(250, 3000, 11); }, 8},
      {"tangled lines, small box", [] { MakeTangledLines(120, 200, 5); }, 2},
      {"stub near the wall", [] { MakeRoomWithStub(124); }, 8},
      {"split shared wall", [] { MakeTwoRoomsWithSplitWall(); }, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // Must come before SaveAndRead, which takes its save options from the settings anew on each
    // call.
    settings.splitfactor = static_cast<int16_t>(c.splitfactor);
    std::vector<std::string> problems = ValidateSavedLevel(SaveAndRead("E1M1"));
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  }
}

// Each fault a builder could make, put into a sound build, is found.
TEST_F(Rebuild, ValidatorFindsBrokenBuilds) {
  MakeRoomMaze(3, 3, 1);
  const SavedLevel sound = SaveAndRead("E1M1");
  // If the untouched build already had problems, every broken copy would be reported too and the
  // cases below would prove nothing.
  ASSERT_TRUE(ValidateSavedLevel(sound).empty());
  // The cases index nodes and segs directly. Four nodes keep nodes[0] and nodes[size - 2]
  // distinct, and four segs cover the indices 0 to 3.
  ASSERT_GE(sound.nodes.size(), 4u);
  ASSERT_GE(sound.segs.size(), 4u);

  struct Case {
    const char* what;
    std::function<void(SavedLevel&)> breakIt;
  } cases[] = {
      {"seg on another LineDef", [](SavedLevel& l) { l.segs[1].lineDef = l.segs[0].lineDef == 5 ? 6 : 5; }},
      {"seg on the other side", [](SavedLevel& l) { l.segs[0].side ^= 1; }},
      {"seg angle off by one", [](SavedLevel& l) { l.segs[2].angle += 1; }},
      {"seg offset off", [](SavedLevel& l) { l.segs[3].offset += 20; }},
      {"seg ends elsewhere", [](SavedLevel& l) { l.segs[0].endVertex = l.segs[0].startVertex; }},
      {"sub-sectors overlap", [](SavedLevel& l) { l.ssectors[1].firstSeg -= 1; }},
      {"a seg in no sub-sector", [](SavedLevel& l) { l.ssectors.back().segCount -= 1; }},
      {"children swapped", [](SavedLevel& l) { std::swap(l.nodes.back().child[0], l.nodes.back().child[1]); }},
      {"child numbered above its parent",
       [](SavedLevel& l) {
         // Only the positions change, while the child numbers stored in the other nodes stay as
         // they were. With four nodes, 0 and 2 trade places and the last one stays put.
         std::swap(l.nodes[0], l.nodes[l.nodes.size() - 2]);
       }},
      {"box one unit short", [](SavedLevel& l) { l.nodes.back().box[0][3] -= 1; }},
      {"partition moved", [](SavedLevel& l) { l.nodes.back().x += 64; }},
      {"BLOCKMAP list missing a LineDef",
       [](SavedLevel& l) {
         // Every block gets block 0's list.
         uint8_t first[2] = {l.blockmap[8], l.blockmap[9]};
         // The block offsets are two-byte entries after an eight-byte header. Bytes 4 and 6 are
         // the low bytes of the column and row counts, so this holds only for counts below 256. A
         // 4 by 4 grid has 16 entries, in bytes 8 to 39.
         for (size_t b = 8; b + 1 < 8 + 2 * static_cast<size_t>(l.blockmap[4] * l.blockmap[6]); b += 2) {
           l.blockmap[b] = first[0];
           l.blockmap[b + 1] = first[1];
         }
       }},
      {"BLOCKMAP grid moved", [](SavedLevel& l) { l.blockmap[0] += 8; }},
      {"REJECT marks a pair", [](SavedLevel& l) { l.reject[0] = 1; }},
      {"REJECT too short", [](SavedLevel& l) { l.reject.pop_back(); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps faults from adding up, so a detection can come only from
    // the fault named in c.what.
    SavedLevel broken = sound;
    c.breakIt(broken);
    EXPECT_FALSE(ValidateSavedLevel(broken).empty()) << c.what << " was not noticed";
  }
}
