// The clipboard's keys through the dispatcher: a copy pasted at the pointer on the grid and
// in place, a cut, one step of undo each, the clipboard's file read by a later paste, a
// table of damaged clipboard files each refused with a notice and the level byte for byte as
// it was, and a clipboard kept in memory when its file cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/piecefiles.h"
#include "editor/undo.h"
#include "formats/piecewad.h"
#include "wad/settings.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/grid.h"
#include "ops/piece.h"
#include "platform/files.h"
#include "wad/wad.h"
#include "tests/builder/levels.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"
#include "ui/graphics.h"

namespace {

struct ClipboardTest : DrawTest {
  void SetUp() override {
    DrawTest::SetUp();
    setenv("XDG_STATE_HOME", (folder.path + "/state").c_str(), 1);
    clipboardState = ClipboardState{};
    wadSettings.gamedef = "doom2";
  }
  // The session started on the level in the store, at a zoom of 1 so that PointerAt holds.
  void StartAtZoomOne() {
    Start();
    screen.pixelsPerUnit = 1.0f;
  }
  void TearDown() override {
    clipboardState = ClipboardState{};
    unsetenv("XDG_STATE_HOME");
    DrawTest::TearDown();
  }
  void MarkOnly(int16_t mode, std::initializer_list<int16_t> objects) {
    session.activeMode = mode;
    ClearSelection(session.selection);
    for (int16_t n : objects) SelectObject(session.selection, n);
    session.currentObject = session.selection.front();
  }
};

std::vector<std::pair<int, int>> VertexPlacesFrom(int16_t first) {
  std::vector<std::pair<int, int>> places;
  for (int16_t v = first; v < levelData.vertexCount(); ++v) places.push_back({levelData.vertexArray[v].x, levelData.vertexArray[v].y});
  return places;
}

TEST_F(ClipboardTest, CopyPastedAtThePointerOnTheGrid) {
  MakeSquareRoom();
  StartAtZoomOne();
  MarkOnly(OBJ_SECTORS, {0});
  Key("Ctrl+C");
  EXPECT_EQ(Notice(), "Copied 1 Sector to the clipboard");
  EXPECT_TRUE(FileExists(ClipboardFile())) << ClipboardFile();
  EXPECT_EQ(Counts(), (std::vector<int>{0, 4, 4, 4, 1})) << "a copy changes nothing";
  EXPECT_EQ(undoStore.states.size(), 1u) << "and makes no step";

  const std::string before = LevelBytes();
  session.gridStep = 64;
  PointerAt(-250, 170);  // on the grid: (-256, 192); the room's middle (64, 64) goes there
  Key("Ctrl+V");
  EXPECT_EQ(Notice(), "Pasted 1 Sector from the clipboard");
  EXPECT_EQ(Counts(), (std::vector<int>{0, 8, 8, 8, 2}));
  EXPECT_EQ(VertexPlacesFrom(4), (std::vector<std::pair<int, int>>{{-320, 128}, {-320, 256}, {-192, 256}, {-192, 128}}));
  EXPECT_EQ(session.activeMode, OBJ_SECTORS);
  EXPECT_EQ(session.selection, MarkList{1}) << "the pasted Sector is marked";
  EXPECT_EQ(session.currentObject, 1);
  EXPECT_EQ(SidesAstray(), std::set<std::string>{});
  EXPECT_EQ(ClosureReports(), std::set<std::string>{});

  Key("Ctrl+Z");
  EXPECT_EQ(Notice(), "Undo: paste");
  EXPECT_EQ(LevelBytes(), before) << "the paste is one step";

  // Into another level, in place, from Things mode: where it was copied from.
  ClearLevel();
  levelData = LevelData{};
  StartAtZoomOne();
  session.activeMode = OBJ_THINGS;
  Key("Ctrl+Shift+V");
  EXPECT_EQ(session.activeMode, OBJ_SECTORS);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 4, 4, 4, 1}));
  EXPECT_EQ(VertexPlacesFrom(0), (std::vector<std::pair<int, int>>{{0, 0}, {0, 128}, {128, 128}, {128, 0}}));
}

TEST_F(ClipboardTest, CutIsOneStepAndPastesBack) {
  MakeTwoRooms();
  StartAtZoomOne();
  const std::string before = LevelBytes();
  MarkOnly(OBJ_SECTORS, {1});
  Key("Ctrl+X");
  EXPECT_EQ(Notice(), "Cut 1 Sector to the clipboard");
  EXPECT_EQ(Counts(), (std::vector<int>{0, 4, 4, 4, 1}));
  EXPECT_TRUE(session.selection.empty());
  EXPECT_EQ(ClosureReports(), std::set<std::string>{});
  const std::string cut = LevelBytes();
  // Back where it was: the east room joins the west one again along the shared wall.
  Key("Ctrl+Shift+V");
  EXPECT_EQ(Counts(), (std::vector<int>{0, 7, 8, 6, 2}));
  EXPECT_EQ(SidesAstray(), std::set<std::string>{});
  Key("Ctrl+Z");
  EXPECT_EQ(LevelBytes(), cut);
  Key("Ctrl+Z");
  EXPECT_EQ(Notice(), "Undo: cut of 1 Sector");
  EXPECT_EQ(LevelBytes(), before);
}

TEST_F(ClipboardTest, NothingToCopyBeeps) {
  MakeSquareRoom();
  StartAtZoomOne();
  session.activeMode = OBJ_THINGS;
  session.currentObject = -1;
  Key("Ctrl+C");
  Key("Ctrl+X");
  EXPECT_EQ(Beeps(), 2);
  EXPECT_FALSE(FileExists(ClipboardFile()));
}

// Every clipboard that cannot go into the level is refused after a notice (a key closes
// it), with one beep, and the level stays byte for byte as it was, change flags included.
TEST_F(ClipboardTest, RefusedClipboardsLeaveTheLevelAsItWas) {
  auto pieceFile = [](const char* game, int things) {
    LevelPiece piece;
    piece.mode = OBJ_THINGS;
    piece.game = game;
    for (int i = 0; i < things; ++i) AppendThing(piece.records, Thing{int16_t(i % 100), 0, 0, 3004, 7});
    return PieceWad(piece);
  };
  struct Case {
    const char* what;
    Bytes file;
    int write;           // 0: no clipboard file at all, 1: the file, 2: a FIFO in its place
    int thingsInLevel;   // Things added to the level first
  };
  Bytes cutShort = pieceFile("doom2", 3);
  cutShort.resize(cutShort.size() / 2);
  const Case cases[] = {
      {"no clipboard yet", {}, 0, 0},
      {"an empty file", {}, 1, 0},
      {"a file cut short", cutShort, 1, 0},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, 1, 0},
      {"another game", pieceFile("doom", 3), 1, 0},
      {"a game VORN does not know", pieceFile("heretic", 3), 1, 0},
      {"nothing in it", pieceFile("doom2", 0), 1, 0},
      {"too many Things for the level", pieceFile("doom2", 20), 1, kMaxLevelRecords - 10},
      // Opening a FIFO waits for a writer: the paste would hang for good.
      {"a FIFO", {}, 2, 0},
  };
  for (const Case& c : cases) {
    MakeSquareRoom();
    for (int i = 0; i < c.thingsInLevel; ++i) AppendThing(levelData, Thing{});
    StartAtZoomOne();
    MarkMapChanged(levelData);  // the flags as an edit left them: both must stay
    session.activeMode = OBJ_LINEDEFS;
    remove(ClipboardFile().c_str());
    if (c.write != 0) MakeFolders(folder.path + "/state/vorn");
    if (c.write == 1) WriteFileBytes(ClipboardFile(), c.file);
    if (c.write == 2) {
      ASSERT_EQ(mkfifo(ClipboardFile().c_str(), 0600), 0);
    }
    const std::string before = LevelBytes();
    Script("key Esc\n");
    Key("Ctrl+V");
    EXPECT_EQ(LevelBytes(), before) << c.what;
    EXPECT_EQ(Beeps(), 1) << c.what;
    EXPECT_EQ(session.activeMode, OBJ_LINEDEFS) << c.what;
    EXPECT_EQ(undoStore.states.size(), 1u) << c.what << ": no step";
  }
}

// Without a folder for the file the copy stays in memory for this run, after a notice.
TEST_F(ClipboardTest, KeptInMemoryWhenTheFileCannotBeWritten) {
  WriteFileText(folder.path + "/state", "a file where the folder would be");
  MakeSquareRoom();
  StartAtZoomOne();
  MarkOnly(OBJ_SECTORS, {0});
  Script("key Esc\n");
  Key("Ctrl+C");
  EXPECT_TRUE(clipboardState.heldHere);
  EXPECT_EQ(Beeps(), 0);
  PointerAt(1000, 0);
  Key("Ctrl+V");
  EXPECT_EQ(Counts(), (std::vector<int>{0, 8, 8, 8, 2}));
}

}  // namespace
