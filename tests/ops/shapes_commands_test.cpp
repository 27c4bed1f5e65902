// F9 and the menu bar's Objects title: the shape inserted at the pointer (or at the screen's
// middle when the pointer is on the bar) becomes the selection of LineDefs mode.
#include <gtest/gtest.h>

#include <string>

#include "editor/menubar.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "platform/keys.h"
#include "tests/builder/levels.h"
#include "tests/ops/sectorops_fixtures.h"
#include "ui/graphics.h"

namespace {

using ShapesCommandTest = SectorOpsTest;

// Sends the shape command by key and by menu bar, then checks where the new vertices land and
// which mode and selection the session is left with. Each test builds the same square room, calls
// Start, and scripts the dialog's answers before it sends the command that reads them. The room
// owns vertices and LineDefs 0 to 3, so a shape's own are numbered from 4.
void MakeLargeRoom() {
  ClearLevel();
  AddSector();
  AddRoom({{0, 0}, {0, 1024}, {1024, 1024}, {1024, 0}});
  FitLevelBounds();
}

TEST_F(ShapesCommandTest, F9PutsTheShapeAtThePointerAndSelectsItsLineDefs) {
  MakeLargeRoom();
  Start();
  screen.cursorX = static_cast<int16_t>(screen.cursorX + 40);  // off the middle: it must not move back
  const int x = MapXAtPointer(), y = MapYAtPointer();
  Script("key 1\nkey Enter\nkey Enter");
  Press(KEY_F9);
  ASSERT_EQ(levelData.lineDefCount(), 8);
  // Half the offered width of 256 is taken off, then & -8 snaps down to a multiple of 8: a pointer
  // at x = 517 gives 389, then 384.
  EXPECT_EQ(levelData.vertexArray[4].x, (x - 128) & -8);
  EXPECT_EQ(levelData.vertexArray[4].y, (y - 64) & -8);
  EXPECT_EQ(levelData.sectorCount(), 1) << "a pillar inside the room";
  EXPECT_EQ(session.activeMode, OBJ_LINEDEFS);
  EXPECT_EQ(session.selection, (MarkList{7, 6, 5, 4}));
  EXPECT_EQ(session.currentObject, 7);
  EXPECT_EQ(session.shownObject, -1);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(ShapesCommandTest, F9LeftWithEscKeepsTheModeAndTheSelection) {
  MakeLargeRoom();
  Start();
  // Neither the mode nor the selection is what an inserted shape would leave, so a change to
  // either shows.
  session.activeMode = OBJ_VERTEXES;
  session.selection = MarkList{2, 1};
  Script("key Esc");
  Press(KEY_F9);
  EXPECT_EQ(levelData.lineDefCount(), 4);
  EXPECT_EQ(session.activeMode, OBJ_VERTEXES);
  EXPECT_EQ(session.selection, (MarkList{2, 1}));
}

TEST_F(ShapesCommandTest, TheObjectsTitleUsesTheScreensMiddleWhenThePointerIsOnTheBar) {
  MakeLargeRoom();
  Start();
  // MapXAtPointer and MapYAtPointer follow the cursor, so the expected point is read with the
  // cursor at the middle before it moves to the bar.
  screen.cursorX = screen.screenMidX;
  screen.cursorY = screen.screenMidY;
  const int x = MapXAtPointer(), y = MapYAtPointer();
  screen.cursorX = 282;
  screen.cursorY = 5;
  Script("key 1\nkey Enter\nkey Enter");
  MenuBarCommand(session, KEY_ALT_O);
  ASSERT_EQ(levelData.lineDefCount(), 8);
  EXPECT_EQ(levelData.vertexArray[4].x, (x - 128) & -8);
  EXPECT_EQ(levelData.vertexArray[4].y, (y - 64) & -8);
  EXPECT_EQ(session.activeMode, OBJ_LINEDEFS);
}

}  // namespace
