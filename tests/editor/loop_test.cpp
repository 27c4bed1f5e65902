// The editor loop, cycle by cycle, on levels built in code: the current object follows the
// pointer, the menu bar takes clicks, the screen edges scroll, the About box is no beep,
// and a created level starts out needing a rebuild.
#include <gtest/gtest.h>

#include <string>

#include "editor/menubar.h"
#include "editor/settings.h"
#include "formats/load.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "formats/save.h"
#include "ui/savescreen.h"
#include "tests/builder/levels.h"
#include "tests/editor/loop_fixture.h"
#include "ui/graphics.h"
#include "ui/settings.h"
#include "wad/wad.h"

namespace {

using LoopTest = EditorLoopTest;

// Runs `cycles` loop cycles.
void Cycles(EditorSession& session, int cycles) {
  for (int i = 0; i < cycles && !session.leaving; ++i) EditorLoopCycle(session);
}

std::string MouseAt(int x, int y) { return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

TEST_F(LoopTest, CurrentObjectFollowsThePointerAndStaysOverEmptySpace) {
  MakeThreeThings();  // Things at x = -200, 0, 200
  editorSettings.zoom = 1;
  Start();
  editorSettings.select0 = 1;
  const int y = screen.screenMidY;
  const int thing0 = screen.screenMidX - 200, thing2 = screen.screenMidX + 200;
  // Each new script puts the pointer where its mouse item says at the next poll.
  Script(MouseAt(thing0 + 3, y + 2));
  Cycles(session, 3);
  EXPECT_EQ(session.currentObject, 0) << "within 4 pixels of Thing 0";
  Script(MouseAt(thing0 + 60, y));
  Cycles(session, 3);
  EXPECT_EQ(session.currentObject, 0) << "empty space keeps the object current";
  Script(MouseAt(thing2 - 1, y - 3));
  Cycles(session, 3);
  EXPECT_EQ(session.currentObject, 2);
  Script("hold Shift\n" + MouseAt(thing0, y));
  Cycles(session, 3);
  EXPECT_EQ(session.currentObject, 2) << "Shift held freezes the current object";
  Script(MouseAt(thing0, y));
  Cycles(session, 3);
  EXPECT_EQ(session.currentObject, 0) << "released, the object under the pointer";
  EXPECT_EQ(session.shownObject, 0);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(LoopTest, NextKeepsItsChoiceOnlyAwayFromObjects) {
  MakeThreeThings();
  editorSettings.zoom = 1;
  Start();
  Script(MouseAt(screen.screenMidX, screen.screenMidY));
  Cycles(session, 3);
  ASSERT_EQ(session.currentObject, 1);
  Script(MouseAt(screen.screenMidX, screen.screenMidY) + "key n\n");
  Cycles(session, 4);
  EXPECT_EQ(session.currentObject, 1) << "the pointer still rests on Thing 1, which wins again";
  Script(MouseAt(screen.screenMidX + 100, screen.screenMidY) + "key n\n");
  Cycles(session, 4);
  EXPECT_EQ(session.currentObject, 2) << "over empty space the choice of N stays";
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(LoopTest, ClicksOnTheMenuBar) {
  MakeRoomWithThing();
  Start();
  // Between the titles, then on Misc (the operations menu, cancelled), then File, cancelled.
  Script(MouseAt(5, 5) + "press left\nrelease left\nidle 2\n" + MouseAt(250, 8) +
         "press left\nrelease left\nkey Esc\nidle 2\n" + MouseAt(30, 8) + "press left\nrelease left\nkey Esc\nidle 2\n");
  Cycles(session, 4);
  EXPECT_EQ(Beeps(), 1) << "x = 5 is no title";
  Script(MouseAt(250, 8) + "press left\nrelease left\nkey Esc\nidle 3\n");
  Cycles(session, 4);
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(session.notice, nullptr) << "drawn after the redraw";
  EXPECT_EQ(session.redraw, kRedrawNone);
}

TEST_F(LoopTest, MouseButtonsStandForKeys) {
  MakeThreeThings();
  editorSettings.zoom = 1;
  enum class Does { Mark, Edit, Drag };
  struct Case {
    bool swapped;
    const char* buttons;
    Does does;
  };
  const Case cases[] = {
      {false, "left", Does::Mark},   {true, "left", Does::Edit},         {false, "right", Does::Drag},
      {true, "right", Does::Drag},   {false, "middle", Does::Edit},      {false, "left+right", Does::Edit},
      {true, "middle", Does::Mark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.buttons) + (c.swapped ? " swapped" : ""));
    editorSettings.swapbuttons = c.swapped;
    Start();
    // The edit menu takes the Esc that follows; anywhere else Esc would leave the editor.
    std::string after = c.does == Does::Edit ? "key Esc\n" : "";
    Script(MouseAt(screen.screenMidX, screen.screenMidY) + "idle 1\npress " + c.buttons + "\n" + after);
    Cycles(session, 1);
    ASSERT_EQ(session.currentObject, 1) << "Thing 1 lies under the pointer";
    Cycles(session, 4);
    EXPECT_EQ(IsMarked(session.selection, 1), c.does == Does::Mark);
    EXPECT_EQ(session.dragging, c.does == Does::Drag);
    // Both buttons held when the menu opens: it may close at once, and Esc then leaves.
    if (std::string(c.buttons) != "left+right") {
      EXPECT_FALSE(session.leaving) << "the Esc went to the edit menu";
    }
    EXPECT_EQ(Beeps(), 0);
  }
}

TEST_F(LoopTest, ReleasingTheButtonsEndsADrag) {
  MakeThreeThings();
  editorSettings.zoom = 1;
  Start();
  Script(MouseAt(screen.screenMidX, screen.screenMidY));
  Cycles(session, 2);
  ASSERT_EQ(session.currentObject, 1);
  session.dragging = true;  // as a drag started by the right button will be
  Script(MouseAt(screen.screenMidX, screen.screenMidY) + "press right\n");
  Cycles(session, 3);
  EXPECT_TRUE(session.dragging) << "the right button does nothing while dragging";
  EXPECT_TRUE(session.selection.empty()) << "Thing 1 was dragged alone, not marked";
  Script(MouseAt(screen.screenMidX, screen.screenMidY) + "press right\nrelease right\n");
  Cycles(session, 4);
  EXPECT_FALSE(session.dragging) << "all released ends the drag";
  EXPECT_EQ(Beeps(), 0);

  // Dragging with nothing current and nothing marked beeps and stops.
  session.currentObject = -1;
  session.dragging = true;
  Script("");
  Cycles(session, 1);
  EXPECT_FALSE(session.dragging);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(LoopTest, ShiftAndTheLeftButtonStretchABox) {
  MakeThreeThings();  // Things at x = -200, 0, 200 on y = 0
  editorSettings.zoom = 1;
  Start();
  const int x0 = screen.screenMidX - 250, y0 = screen.screenMidY - 50;
  Script("hold Shift\n" + MouseAt(x0, y0) + "press left\n" + MouseAt(x0 + 300, y0 + 100) +
         "idle 2\nrelease left\nidle 2\n");
  Cycles(session, 3);
  EXPECT_TRUE(session.boxOpen);
  EXPECT_EQ(session.boxX, -250);
  EXPECT_EQ(session.boxY, 50);
  Cycles(session, 5);
  EXPECT_FALSE(session.boxOpen) << "the release closes it";
  EXPECT_EQ(session.selection, (MarkList{1, 0}));
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(LoopTest, AboutShowsItsBoxAndDoesNotBeepAgain) {
  MakeRoomWithThing();
  Start();
  // Alt+H opens Help; "a" picks About, whose box beeps once and waits for a key.
  Script("key Alt+H\nkey a\nkey Space\nidle 2\n");
  Cycles(session, 4);
  EXPECT_EQ(Beeps(), 1) << "the box's own beep, and not the unknown-key beep after it";
  EXPECT_FALSE(session.leaving);
}

TEST_F(LoopTest, MenuChoiceActsAsItsKey) {
  MakeRoomWithThing();
  Start();
  // Modes, then "Next mode" (Tab): Things to Vertices.
  Script("key Alt+M\nkey n\nidle 2\n");
  Cycles(session, 3);
  EXPECT_EQ(session.activeMode, OBJ_VERTEXES);
  // File, Quit: "Q" saves when qisquit is off.
  Script("key Alt+F\nkey q\nkey Esc\nidle 2\n");  // the save prompt, cancelled
  Cycles(session, 3);
  EXPECT_FALSE(session.leaving);
  EXPECT_EQ(Beeps(), 0);
}

// Through the loop itself: two walls marked, Del deletes them, and the object that was current
// (the second wall, still current over the empty middle) is no number any more, so a second
// Del finds nothing to delete and beeps, whatever LineDef took that number.
TEST_F(LoopTest, ASecondDelAfterDeletingTheMarksDeletesNothing) {
  MakeSquareRoom();  // (0,0)-(128,128)
  FitLevelBounds();
  editorSettings.zoom = 1;
  uiSettings.expert = 1;  // no question before deleting
  // The view is centred on the room's middle (64, 64); the script is loaded first, so that
  // the pointer starts there too.
  const int midX = screen.screenMidX, midY = screen.screenMidY;
  Script("key l\n" + MouseAt(midX, midY - 64) + "idle 2\nkey m\n" + MouseAt(midX - 64, midY) +
         "idle 2\nkey m\n" + MouseAt(midX, midY) + "idle 2\nkey Del\nidle 3\nkey Del\nidle 3\nkey Esc\nkey y\n");
  Start();
  RunLoop();
  EXPECT_EQ(levelData.lineDefCount(), 2) << "the two marked walls went, and nothing else";
  EXPECT_EQ(Beeps(), 1) << "the second Del beeps";
}

// The loop drops numbers that a command left stale: a vertex inserted onto a corner merges
// into it, so the new vertex that became current is gone; Del over empty space then beeps
// and deletes nothing (a stale current vertex past the count would swallow the key).
TEST_F(LoopTest, DelAfterAnInsertedVertexMergedIntoACornerBeeps) {
  MakeSquareRoom();  // (0,0)-(128,128), the view centred on (64, 64)
  FitLevelBounds();
  editorSettings.zoom = 1;
  uiSettings.expert = 1;
  const int midX = screen.screenMidX, midY = screen.screenMidY;
  // The pointer leaves the corner at the poll right after Ins, so that the corner is not
  // looked up and made current again.
  Script("key v\n" + MouseAt(midX - 64, midY + 64) + "idle 2\nkey Ins\n" + MouseAt(midX, midY) +
         "idle 2\nkey Del\nidle 3\nkey Esc\nkey y\n");
  Start();
  RunLoop();
  EXPECT_EQ(levelData.vertexCount(), 4) << "merged into the corner, and nothing deleted";
  EXPECT_EQ(levelData.lineDefCount(), 4);
  EXPECT_EQ(Beeps(), 1) << "Del finds no current vertex";
}

TEST_F(LoopTest, EscLeavesTheLoop) {
  MakeRoomWithThing();
  Start();
  Script("idle 3\nkey Esc\n");
  RunLoop();
  EXPECT_TRUE(session.leaving);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(LoopTest, MouseAtAnEdgeScrollsUnlessScrollLockIsOn) {
  MakeRoomWithThing();  // bounds 0..128
  editorSettings.zoom = 1;
  Start();
  int16_t x0 = screen.mapCenterX;
  Script("hold ScrollLock\n" + MouseAt(0, 200) + "idle 3\n");
  Cycles(session, 4);
  EXPECT_EQ(screen.mapCenterX, x0) << "Scroll Lock on";
  Script(MouseAt(0, 200));
  Cycles(session, 1);
  EXPECT_EQ(screen.mapCenterX, x0 - 2 * editorView.moveStep) << "one step of 2 x moveStep";
  Cycles(session, 1);
  EXPECT_EQ(screen.mapCenterX, x0 - 4 * editorView.moveStep) << "it keeps scrolling";
  // Past the left bound the scrolling stops.
  Script(MouseAt(0, 200) + "idle 200\n");
  Cycles(session, 150);
  EXPECT_LT(screen.mapCenterX, 0);
  EXPECT_GE(screen.mapCenterX, 0 - 2 * editorView.moveStep);
}

TEST_F(LoopTest, KeyboardCursorIsPushedBackFromTheBorder) {
  MakeRoomWithThing();
  setenv("VORN_NOMOUSE", "1", 1);
  StartMouse();
  unsetenv("VORN_NOMOUSE");
  ASSERT_FALSE(screen.mousePresent);
  editorSettings.zoom = 1;
  Start();
  EXPECT_TRUE(screen.fakeCursor) << "without a mouse the keyboard cursor is drawn";
  screen.cursorX = 25;
  int16_t x0 = screen.mapCenterX;
  Script("key Left\nidle 2\n");
  Cycles(session, 1);
  EXPECT_EQ(screen.cursorX, 25) << "into the 20-pixel border and pushed back by one step";
  EXPECT_EQ(screen.mapCenterX, x0 - 20) << "and the map scrolled once";
  Cycles(session, 2);
  EXPECT_EQ(screen.mapCenterX, x0 - 20) << "once only";
}

TEST_F(LoopTest, LargeScrollIsLimitedLikeTheZoom) {
  for (auto [setting, limited] : {std::pair{0, 1}, {-5, 1}, {101, 100}, {30000, 100}, {10, 10}}) {
    editorSettings.largescroll = int16_t(setting);
    StartMoveStep();
    EXPECT_EQ(editorSettings.largescroll, limited) << setting;
    EXPECT_EQ(editorView.moveStep, limited) << setting;
  }
}

TEST_F(LoopTest, ACreatedLevelStartsWithItsShapeChanged) {
  MakeRoomWithThing();
  levelData.levelChanged = levelData.mapChanged = true;
  Start(false);
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
  Start(true);
  EXPECT_FALSE(levelData.levelChanged) << "nothing to ask on leaving";
  EXPECT_TRUE(levelData.mapChanged) << "its first save offers the rebuild";
}

// A created level saved without the rebuild: its derived entries are empty, never those of
// the level whose name it took.
TEST_F(LoopTest, ACreatedLevelSavedWithoutRebuildHasNoBorrowedNodes) {
  TempFolder folder;
  MakeTwoRooms();
  Bytes fakeNodes(28 * 3, 0x5a);
  WadBuilder main;
  main.magic = "IWAD";
  auto records = [](int bytes) { return Bytes(size_t(bytes), 0); };
  main.Add("MAP01")
      .Add("THINGS", records(10))
      .Add("LINEDEFS", records(14))
      .Add("SIDEDEFS", records(30))
      .Add("VERTEXES", records(8))
      .Add("SEGS", fakeNodes)
      .Add("SSECTORS", fakeNodes)
      .Add("NODES", fakeNodes)
      .Add("SECTORS", records(26))
      .Add("REJECT", fakeNodes)
      .Add("BLOCKMAP", fakeNodes);
  main.WriteTo("MAIN.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("MAIN.WAD");
  testing::internal::GetCapturedStdout();

  // As RunEditor does for Create: the marker read, then an empty level of that name.
  currentLevelName = "MAP01";
  LoadLevel();
  FreeLevel();
  MakeSquareRoom();
  Start(true);
  Script("key n\n");  // no rebuild
  SaveOptions options;
  options.reload = false;
  options.callbacks.askRebuild = [](void*) { return AskRebuildQuestion(); };
  SaveResult result = SaveLevel("NEW.WAD", options);
  ASSERT_TRUE(result.saved);
  EXPECT_FALSE(result.rebuilt);
  for (int part : {kSegsPart, kSSectorsPart, kNodesPart, kRejectPart, kBlockmapPart}) {
    EXPECT_EQ(result.sizes[part], 0) << kLevelPartNames[part];
  }
  EXPECT_EQ(result.sizes[kVertexesPart], 4 * 4) << "the room's own vertices";
  EXPECT_TRUE(levelData.mapChanged) << "still to be rebuilt";
  CloseAllWads();
}

}  // namespace
