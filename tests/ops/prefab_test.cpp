// Prefabs through the dispatcher: the marked objects saved under a name and inserted into
// another level at the pointer, judged by their geometry; names refused and files replaced
// only after a question; the chooser passing over damaged prefabs and those of another game,
// and deleting one; and the picture of a prefab drawn to fit its box in the map's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "editor/clipboard.h"
#include "editor/display.h"
#include "editor/piecefiles.h"
#include "editor/prefabs.h"
#include "formats/piecewad.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/piece.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tests/builder/levels.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"
#include "ui/graphics.h"
#include "wad/settings.h"
#include "wad/wad.h"

namespace {

struct PrefabTest : DrawTest {
  void SetUp() override {
    DrawTest::SetUp();
    setenv("XDG_DATA_HOME", (folder.path + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder.path + "/state").c_str(), 1);
    clipboardState = ClipboardState{};
    wadSettings.gamedef = "doom2";
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_STATE_HOME");
    DrawTest::TearDown();
  }
  void StartAtZoomOne() {
    Start();
    screen.pixelsPerUnit = 1.0f;
  }
  // Saves the marked `objects` of `mode` as the prefab `name`, answering its questions with
  // `answers`.
  void Save(int16_t mode, std::initializer_list<int16_t> objects, const std::string& name,
            const std::string& answers = "") {
    session.activeMode = mode;
    ClearSelection(session.selection);
    for (int16_t n : objects) SelectObject(session.selection, n);
    session.currentObject = session.selection.front();
    Script("text \"" + name + "\"\nkey Enter\n" + answers);
    PressNamed("Ctrl+Shift+P");
  }
};

// The LineDefs as their ends moved by (dx, dy) and the Sector each side faces, by the
// Sector's floor height (the numbers differ from level to level).
using Wall = std::tuple<int, int, int, int, int, int>;
std::multiset<Wall> Walls(int dx, int dy) {
  std::multiset<Wall> walls;
  auto floor = [](int16_t side) {
    const int16_t sector = SectorOfSide(side);
    return sector < 0 ? -999 : int(levelData.sectorArray[size_t(sector)].floorHeight);
  };
  for (const LineDef& line : levelData.lineDefArray) {
    const Vertex& a = levelData.vertexArray[size_t(line.startVertex)];
    const Vertex& b = levelData.vertexArray[size_t(line.endVertex)];
    walls.insert({a.x + dx, a.y + dy, b.x + dx, b.y + dy, floor(line.firstSideDef), floor(line.secondSideDef)});
  }
  return walls;
}

// The two rooms of the builder tests, the east one 16 units higher.
void MakeTwoFloors() {
  MakeTwoRooms();
  Sector east = levelData.sectorArray[1];
  east.floorHeight = 16;
  SetSector(levelData, 1, east);
}

TEST_F(PrefabTest, SavedAndInsertedIntoAnotherLevel) {
  MakeTwoFloors();
  StartAtZoomOne();
  Save(OBJ_SECTORS, {1, 0}, "twoflr");
  EXPECT_EQ(Notice(), "Saved 2 Sectors as the prefab TWOFLR");
  EXPECT_TRUE(FileExists(folder.path + "/data/vorn/prefabs/TWOFLR.wad"));
  EXPECT_EQ(PrefabNames(), std::vector<std::string>{"TWOFLR"});
  const std::multiset<Wall> original = Walls(0, 0);

  ClearLevel();
  levelData = LevelData{};
  StartAtZoomOne();
  PointerAt(1000, -500);  // the pair's middle, (128, 64), goes there
  Script("key Enter\n");
  PressNamed("Ctrl+P");
  EXPECT_EQ(Notice(), "Pasted 2 Sectors from the prefab TWOFLR");
  EXPECT_EQ(Walls(128 - 1000, 64 + 500), original);
  EXPECT_EQ(SidesAstray(), std::set<std::string>{});
  EXPECT_EQ(ClosureReports(), std::set<std::string>{});
  EXPECT_EQ(session.selection.size(), 2u);
  PressNamed("Ctrl+Z");
  EXPECT_EQ(levelData.lineDefCount(), 0) << "the insertion is one step";
}

TEST_F(PrefabTest, NamesAndReplacing) {
  MakeTwoFloors();
  StartAtZoomOne();
  // Not a prefab's name: a notice (closed by a key), and no file.
  Save(OBJ_SECTORS, {0}, "A.B", "key Esc\n");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_TRUE(PrefabNames().empty());
  Save(OBJ_SECTORS, {0}, "ROOM");
  const Bytes west = ReadFileBytes(PrefabFile("ROOM"));
  // The same name again: kept when the question is refused, replaced when it is confirmed.
  Save(OBJ_SECTORS, {1}, "ROOM", "key n\n");
  EXPECT_EQ(ReadFileBytes(PrefabFile("ROOM")), west);
  Save(OBJ_SECTORS, {1}, "ROOM", "key y\n");
  EXPECT_NE(ReadFileBytes(PrefabFile("ROOM")), west);
  // Esc at the name saves nothing.
  session.selection = {0};
  Script("key Esc\n");
  PressNamed("Ctrl+Shift+P");
  EXPECT_EQ(PrefabNames(), std::vector<std::string>{"ROOM"});
}

// The chooser lists the prefabs by name: a damaged one and one of another game cannot be
// inserted (a beep, the level untouched); the arrows reach the others; Del deletes.
TEST_F(PrefabTest, TheChooserPassesOverWhatCannotBeInserted) {
  MakeTwoFloors();
  StartAtZoomOne();
  Save(OBJ_SECTORS, {0}, "GOOD");
  MakeFolders(PrefabFolder());
  WriteFileText(PrefabFile("BROKEN"), "PWAD then nothing");
  LevelPiece other = CopyPiece(OBJ_SECTORS, {1}, "doom");
  std::string why;
  ASSERT_TRUE(WritePieceFile(PrefabFile("DOOMONE"), other, why)) << why;
  EXPECT_EQ(PrefabNames(), (std::vector<std::string>{"BROKEN", "DOOMONE", "GOOD"}));

  const std::string before = LevelBytes();
  Script("key Enter\nkey Right\nkey Enter\nkey Esc\n");
  PressNamed("Ctrl+P");
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(LevelBytes(), before);
  PointerAt(0, 1000);
  Script("key End\nkey Enter\n");
  PressNamed("Ctrl+P");
  EXPECT_EQ(Notice(), "Pasted 1 Sector from the prefab GOOD");
  // Del asks, then the file goes.
  Script("key Del\nkey y\nkey Esc\n");
  PressNamed("Ctrl+P");
  EXPECT_EQ(PrefabNames(), (std::vector<std::string>{"DOOMONE", "GOOD"}));
}

// The picture fits its box, keeps the piece's proportions and has the map's colours: a wall
// with an action is LIGHTGREEN in LineDefs mode.
TEST_F(PrefabTest, ThePictureFitsItsBoxInTheMapsColours) {
  MakeSquareRoom();
  LineDef special = levelData.lineDefArray[0];
  special.type = 1;
  SetLineDef(levelData, 0, special);
  for (int16_t mode : {OBJ_SECTORS, OBJ_LINEDEFS}) {
    const LevelPiece piece = CopyPiece(mode, mode == OBJ_SECTORS ? MarkList{0} : MarkList{0, 1, 2, 3}, "doom2");
    UseColor(BLACK);
    FillBox(0, 0, screen.screenRight, screen.screenBottom);
    DrawPiecePicture(piece, 100, 100, 299, 199);
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1, green = 0;
    for (int y = 0; y <= screen.screenBottom; ++y) {
      for (int x = 0; x <= screen.screenRight; ++x) {
        if (GfxGetPixel(x, y) == DeviceColor(BLACK)) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        green += GfxGetPixel(x, y) == DeviceColor(LIGHTGREEN);
      }
    }
    EXPECT_GE(minX, 100);
    EXPECT_LE(maxX, 299);
    EXPECT_GE(minY, 100);
    EXPECT_LE(maxY, 199);
    EXPECT_GE(maxY - minY, 85) << "it fills the box's height";
    EXPECT_NEAR(maxX - minX, maxY - minY, 1) << "a square stays square";
    EXPECT_EQ(green > 0, mode == OBJ_LINEDEFS) << mode;
  }
}

}  // namespace
