// The structural validator over rebuilt levels: every level of both Freedoom main WADs and
// made levels with many cuts, saved through the editor's save with a rebuild; and the
// validator itself, which must notice a broken build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/load.h"
#include "formats/settings.h"
#include "frame/settings.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "formats/save.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/support/testsupport.h"
#include "wad/wad.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// The fixture resets process-wide state (open WADs, the settings, levelData, currentLevelName), so
// that no test sees what an earlier one loaded. SetUp runs once per test, not per case: a test
// that loops over several levels shares one fixture.
struct Rebuild : testing::Test {
  TempFolder folder;
  FatalTrap trap;
  void SetUp() override {
    setenv("VORN_BACKEND", "headless", 1);
    ResetFrameSettings();
    ResetSaveSettings();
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
    currentLevelName = name;
    levelData.mapChanged = true;
    SaveOptions options = SaveOptionsFromSettings();
    options.reload = false;
    SaveResult result = SaveLevel(name + ".WAD", options);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void. After a refused save the reading below therefore still runs.
    EXPECT_TRUE(result.saved) << result.refusal;
    return ReadSavedLevel(ReadFileBytes(name + ".WAD"));
  }
};

// The index counts 16-bit little-endian words, not bytes: index 2 reads bytes 4 and 5. Nothing is
// checked against the size, so the caller must stay inside the entry.
uint16_t BlockmapWord(const SavedLevel& level, size_t index) {
  return static_cast<uint16_t>(level.blockmap[2 * index] | (level.blockmap[2 * index + 1] << 8));
}

// The block lists of a BLOCKMAP, and the entry written back from them one after the other.
std::vector<std::vector<uint16_t>> BlockLists(const SavedLevel& level) {
  // Words 0 and 1 hold the grid's origin, words 2 and 3 its columns and rows, and from word 4 on
  // there is one list offset per block, row by row.
  const size_t blocks = static_cast<size_t>(BlockmapWord(level, 2)) * BlockmapWord(level, 3);
  std::vector<std::vector<uint16_t>> lists(blocks);
  for (size_t b = 0; b < blocks; ++b) {
    // An offset counts words from the start of the entry. The + 1 skips the 0 that opens a list,
    // and 0xFFFF ends it; a list without that end would be read past the buffer, so this is for
    // sound entries only.
    for (size_t at = BlockmapWord(level, 4 + b) + 1; BlockmapWord(level, at) != 0xFFFF; ++at) {
      lists[b].push_back(BlockmapWord(level, at));
    }
  }
  return lists;
}
// The header is kept as it is, so there must be exactly columns * rows lists. Blocks that shared
// one list before get a copy each.
void SetBlockLists(SavedLevel& level, const std::vector<std::vector<uint16_t>>& lists) {
  std::vector<uint16_t> words = {BlockmapWord(level, 0), BlockmapWord(level, 1), BlockmapWord(level, 2),
                                 BlockmapWord(level, 3)};
  std::vector<uint16_t> body;
  for (const std::vector<uint16_t>& list : lists) {
    // A list starts after the 4 header words, all the offsets and the lists already in the body.
    // For two blocks with the lists {5} and {}, the first offset is 4 + 2 + 0 = 6; its list takes
    // three words (0, 5, 0xFFFF), so the second is 9. Offsets have 16 bits, which limits how large
    // the result may grow.
    words.push_back(static_cast<uint16_t>(4 + lists.size() + body.size()));
    body.push_back(0);
    body.insert(body.end(), list.begin(), list.end());
    body.push_back(0xFFFF);
  }
  words.insert(words.end(), body.begin(), body.end());
  level.blockmap.clear();
  for (uint16_t word : words) {
    level.blockmap.push_back(static_cast<uint8_t>(word & 0xFF));
    level.blockmap.push_back(static_cast<uint8_t>(word >> 8));
  }
}

struct FreedoomLevel {
  std::string wad;
  std::string level;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FreedoomLevel. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const FreedoomLevel& level, std::ostream* out) { *out << level.wad << " " << level.level; }

// Called while GoogleTest registers the parameterized tests, thus before any fixture's SetUp has
// run.
std::vector<FreedoomLevel> FreedoomLevels() {
  std::vector<FreedoomLevel> levels;
  for (const char* wad : {"freedoom1.wad", "freedoom2.wad"}) {
    for (const std::string& level : WadLevelNames(std::string(FREEDOOM_DIR) + "/" + wad)) {
      levels.push_back({wad, level});
    }
  }
  return levels;
}

// Only the parameter interface is added, since Rebuild already derives from testing::Test;
// TestWithParam would bring in that base a second time.
struct FreedoomRebuild : Rebuild, testing::WithParamInterface<FreedoomLevel> {};

}  // namespace

TEST_P(FreedoomRebuild, StructureIsSound) {
  const FreedoomLevel& param = GetParam();
  // Keeps what loading prints out of the test's log. The capture lasts until GetCapturedStdout,
  // whose text is dropped here.
  testing::internal::CaptureStdout();
  LoadMainWad(std::string(FREEDOOM_DIR) + "/" + param.wad);
  testing::internal::GetCapturedStdout();
  currentLevelName = param.level;
  LoadLevel();
  SavedLevel saved = SaveAndRead(param.level);
  std::vector<std::string> problems = ValidateSavedLevel(saved);
  EXPECT_TRUE(problems.empty()) << param.wad << " " << param.level << ":\n" << Joined(problems);
  EXPECT_FALSE(saved.nodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Freedoom, FreedoomRebuild, testing::ValuesIn(FreedoomLevels()),
                         [](const testing::TestParamInfo<FreedoomLevel>& info) {
                           // Test names may hold only letters, digits and underscores, so the 9
                           // characters before ".wad" are taken: "freedoom1.wad" and E1M1 give
                           // "freedoom1_E1M1".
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
      {"wall left whole across the diagonal",
       [] {
         MakeDiagonallyDividedRoom();
         AddWall(AddVertex(10, 11), AddVertex(70, 10), 0);
       },
       8},
      {"tangled lines with points",
       [] {
         MakeTangledLines(60, 700, 8);
         int16_t point = AddVertex(350, 350);
         // A LineDef of length 0, with one vertex as both ends: it has no direction, so no side of
         // it can be told.
         AddTwoSidedLine(point, point);
       },
       8},
      {"split shared wall", [] { MakeTwoRoomsWithSplitWall(); }, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // Must come before SaveAndRead, which takes its options from these settings.
    saveSettings.splitfactor = static_cast<int16_t>(c.splitfactor);
    std::vector<std::string> problems = ValidateSavedLevel(SaveAndRead("E1M1"));
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  }
}

// Each fault a builder could make, put into a sound build, is found.
TEST_F(Rebuild, ValidatorFindsBrokenBuilds) {
  MakeRoomMaze(3, 3, 1);
  const SavedLevel sound = SaveAndRead("E1M1");
  // Without a sound start every case below would pass, whatever the validator notices. The size
  // checks that follow cover the fixed indices the cases use.
  ASSERT_TRUE(ValidateSavedLevel(sound).empty());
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
         // The root stays last, but the child numbers are not adjusted to the swap. The node that
         // lands at index 0 has no lower number left, so a node child of it cannot be numbered
         // below it.
         std::swap(l.nodes[0], l.nodes[l.nodes.size() - 2]);
       }},
      {"box one unit short", [](SavedLevel& l) { l.nodes.back().box[0][3] -= 1; }},
      {"partition moved", [](SavedLevel& l) { l.nodes.back().x += 64; }},
      {"BLOCKMAP list missing a LineDef",
       [](SavedLevel& l) {
         // Every block gets block 0's list.
         uint8_t first[2] = {l.blockmap[8], l.blockmap[9]};
         // The offsets start at byte 8, two bytes each; a grid of 3 by 3 blocks has them in bytes
         // 8 to 25. Only the low bytes of columns and rows are multiplied, which holds for grids
         // under 256 blocks a side.
         for (size_t b = 8; b + 1 < 8 + 2 * static_cast<size_t>(l.blockmap[4] * l.blockmap[6]); b += 2) {
           l.blockmap[b] = first[0];
           l.blockmap[b + 1] = first[1];
         }
       }},
      {"BLOCKMAP grid moved", [](SavedLevel& l) { l.blockmap[0] += 8; }},
      {"BLOCKMAP list missing a LineDef that crosses the block with no end inside",
       [](SavedLevel& l) {
         std::vector<std::vector<uint16_t>> lists = BlockLists(l);
         const int columns = BlockmapWord(l, 2);
         // The words are unsigned, and the cast restores the sign of an origin: 0xFFF8 becomes -8.
         const int originX = static_cast<int16_t>(BlockmapWord(l, 0)), originY = static_cast<int16_t>(BlockmapWord(l, 1));
         for (size_t b = 0; b < lists.size(); ++b) {
           // With 5 columns, block 7 is in column 2 of row 1, so its corner lies 256 right of and
           // 128 above the origin.
           int x1 = originX + 128 * static_cast<int>(b % columns), y1 = originY + 128 * static_cast<int>(b / columns);
           auto inside = [&](const Vertex& v) { return x1 <= v.x && v.x < x1 + 128 && y1 <= v.y && v.y < y1 + 128; };
           for (size_t i = 0; i < lists[b].size(); ++i) {
             const LineDef& line = l.lineDefs[lists[b][i]];
             if (!inside(l.vertices[line.startVertex]) && !inside(l.vertices[line.endVertex])) {
               // One removal is enough, and returning at once also leaves the loop over the list
               // just changed.
               lists[b].erase(lists[b].begin() + static_cast<long>(i));
               SetBlockLists(l, lists);
               return;
             }
           }
         }
         ADD_FAILURE() << "no block is crossed by a LineDef with no end inside";
       }},
      {"REJECT marks a pair", [](SavedLevel& l) { l.reject[0] = 1; }},
      {"REJECT too short", [](SavedLevel& l) { l.reject.pop_back(); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that a fault cannot be noticed thanks to an earlier one.
    SavedLevel broken = sound;
    c.breakIt(broken);
    EXPECT_FALSE(ValidateSavedLevel(broken).empty()) << c.what << " was not noticed";
  }
  // Written back unchanged, the lists still pass.
  SavedLevel rewritten = sound;
  // Shows that the rewriting itself causes no problem, so the case that erases a LineDef fails for
  // the erasure alone.
  SetBlockLists(rewritten, BlockLists(sound));
  EXPECT_TRUE(ValidateSavedLevel(rewritten).empty());
}

// A builder that made a leaf of a list that is not convex: the L-shaped room as one
// sub-sector, without nodes. Nothing else is wrong with it.
TEST_F(Rebuild, ValidatorFindsANonConvexSubSector) {
  ClearLevel();
  AddSector();
  // The corners run clockwise, which puts the room on the right of its walls. The notch has its
  // inner corner at (128, 128).
  AddRoom({{0, 0}, {0, 256}, {128, 256}, {128, 128}, {256, 128}, {256, 0}});
  SavedLevel saved = SaveAndRead("E1M1");
  ASSERT_TRUE(ValidateSavedLevel(saved).empty());
  saved.nodes.clear();
  // Without nodes the tree counts as walkable only with exactly one sub-sector, so this one takes
  // all the segs.
  saved.ssectors = {{static_cast<int16_t>(saved.segs.size()), 0}};
  GeometryFigures figures = MeasureGeometry(saved);
  // The wall from (128, 256) down to (128, 128) has the room to its west, and the corner (256, 0)
  // lies 128 units east of its line.
  EXPECT_NEAR(figures.worstConcavity, 128.0, 0.01);
  // There is one sector, so every sampled point gets the right one and only the convexity check
  // can notice the fault.
  EXPECT_EQ(figures.wrongSector, 0);
  std::vector<std::string> problems = ValidateSavedLevel(saved);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].find("from convex"), std::string::npos) << Joined(problems);
}

// The geometric figures of a sound build of a real level are within the tolerance, and a
// tree whose children are swapped puts points in other sectors and segs on wrong sides.
TEST_F(Rebuild, GeometryFiguresOfASoundAndASwappedTree) {
  testing::internal::CaptureStdout();
  LoadMainWad(std::string(FREEDOOM_DIR) + "/freedoom2.wad");
  testing::internal::GetCapturedStdout();
  currentLevelName = "MAP01";
  LoadLevel();
  SavedLevel saved = SaveAndRead("MAP01");
  GeometryFigures sound = MeasureGeometry(saved);
  EXPECT_FALSE(sound.treeBroken);
  // Sampling gives up after 50 attempts per wanted point, so this also makes sure that the full
  // default number was measured.
  EXPECT_EQ(sound.samples, 2000);
  EXPECT_EQ(sound.wrongSector, 0);
  EXPECT_LE(sound.worstWrongSide, 2.0);
  EXPECT_LE(sound.worstConcavity, 2.0);
  // Each child is still met exactly once, so the tree can be walked and the figures are measured.
  std::swap(saved.nodes.back().child[0], saved.nodes.back().child[1]);
  GeometryFigures swapped = MeasureGeometry(saved);
  // Not all 2000 need to be wrong: a point sent down the wrong half can still end in a sub-sector
  // of its own sector.
  EXPECT_GT(swapped.wrongSector, 500);
  EXPECT_GT(swapped.worstWrongSide, 100.0);
}
