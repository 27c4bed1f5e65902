// Undo and redo through the dispatcher: each kind of edit taken back and done again on small
// levels built in code, the change flags against the last save and build, redo steps dropped
// by a new edit, and the memory bound dropping the oldest steps.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "editor/settings.h"
#include "editor/undo.h"
#include "editor/menubar.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "platform/keys.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "ui/graphics.h"
#include "ui/settings.h"

namespace {

using UndoTest = ObjectsTest;

std::vector<std::pair<int, int>> VertexPlaces() {
  std::vector<std::pair<int, int>> places;
  for (const Vertex& v : levelData.vertexArray) places.push_back({v.x, v.y});
  return places;
}

const std::vector<std::pair<int, int>> kSquare = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};

// A drag from D to D is one step, however many moves happened between.
TEST_F(UndoTest, DragIsOneStepUndoneAndRedone) {
  MakeSquareRoom();
  uiSettings.expert = 1;
  Start();
  ASSERT_EQ(VertexPlaces(), kSquare);
  session.activeMode = OBJ_VERTEXES;
  SelectObject(session.selection, 2);
  SelectObject(session.selection, 3);
  session.currentObject = 3;
  Key("D");
  ASSERT_TRUE(session.dragging);
  // As the drag steps would move them, in several cycles.
  SetVertex(levelData, 2, Vertex{160, 128});
  SetVertex(levelData, 3, Vertex{160, 0});
  MarkMapChanged(levelData);
  Key("Right");  // a command during the drag is no step of its own
  SetVertex(levelData, 2, Vertex{192, 128});
  SetVertex(levelData, 3, Vertex{192, 0});
  Key("D");
  ASSERT_FALSE(session.dragging);
  const auto moved = VertexPlaces();
  ASSERT_NE(moved, kSquare);

  Key("Ctrl+Z");
  EXPECT_EQ(VertexPlaces(), kSquare);
  EXPECT_EQ(Notice(), "Undo: move of 2 vertices");
  EXPECT_FALSE(levelData.levelChanged) << "back at the state as loaded";
  EXPECT_FALSE(levelData.mapChanged);
  EXPECT_EQ(session.selection.size(), 2u) << "counts unchanged: the marks stay";
  Key("Ctrl+Y");
  EXPECT_EQ(VertexPlaces(), moved);
  EXPECT_EQ(Notice(), "Redo: move of 2 vertices");
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
  Key("Ctrl+Shift+Z");  // nothing more to do again
  EXPECT_EQ(Beeps(), 1);
  Key("Ctrl+Z");
  Key("Ctrl+Z");  // nothing more to take back
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(VertexPlaces(), kSquare);
}

// Ctrl+Z during a drag ends it and takes back the whole drag.
TEST_F(UndoTest, UndoDuringADragTakesBackTheDrag) {
  MakeSquareRoom();
  uiSettings.expert = 1;
  Start();
  session.activeMode = OBJ_VERTEXES;
  session.currentObject = 2;
  Key("D");
  SetVertex(levelData, 2, Vertex{200, 200});
  Key("Ctrl+Z");
  EXPECT_FALSE(session.dragging);
  EXPECT_EQ(VertexPlaces(), kSquare);
  EXPECT_EQ(Notice(), "Undo: move of 1 vertex");
}

// Insertion and deletion change the counts: the level comes back record for record and the
// stale marks are cleared.
TEST_F(UndoTest, InsertAndDeleteUndoneAndRedone) {
  MakeRoomWithThing();
  Start();
  const LevelData loaded = levelData;
  session.activeMode = OBJ_THINGS;
  PointerAt(32, 96);
  Key("Ins");
  ASSERT_EQ(levelData.thingCount(), 2);
  const LevelData inserted = levelData;
  SelectObject(session.selection, 1);
  session.currentObject = 1;
  Key("Del");
  ASSERT_EQ(levelData.thingCount(), 1);

  Key("Ctrl+Z");
  EXPECT_EQ(Notice(), "Undo: deletion of 1 Thing");
  ASSERT_EQ(levelData.thingCount(), 2);
  EXPECT_EQ(levelData.thingArray[1].x, inserted.thingArray[1].x);
  EXPECT_EQ(levelData.thingArray[1].y, inserted.thingArray[1].y);
  EXPECT_TRUE(session.selection.empty()) << "counts changed: marks cleared";
  EXPECT_EQ(session.currentObject, -1);
  Key("Ctrl+Z");
  EXPECT_EQ(Notice(), "Undo: insertion");
  ASSERT_EQ(levelData.thingCount(), 1);
  EXPECT_EQ(levelData.thingArray[0].x, loaded.thingArray[0].x);
  EXPECT_EQ(levelData.thingArray[0].type, loaded.thingArray[0].type);
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged) << "Things are no part of the built shape";
  Key("Ctrl+Y");
  Key("Ctrl+Y");
  EXPECT_EQ(levelData.thingCount(), 1);
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
  EXPECT_EQ(Beeps(), 0);
}

// A save recomputes the bounds, narrower once a vertex at the edge is gone: that is no
// edit, so the next Ctrl+Z takes back the deletion, and a save after undo keeps the redo.
TEST_F(UndoTest, SaveThatNarrowsTheBoundsIsNoStep) {
  MakeSquareRoom();
  uiSettings.expert = 1;
  Start();
  session.activeMode = OBJ_VERTEXES;
  PointerAt(512, 512);
  Key("Ins");
  ASSERT_EQ(levelData.vertexCount(), 5);
  const int16_t far = levelData.boundMaxX;
  ASSERT_GT(far, 128);
  session.currentObject = 4;
  Key("Del");
  ASSERT_EQ(levelData.vertexCount(), 4);
  ASSERT_EQ(levelData.boundMaxX, far) << "a deletion leaves the bounds as they were";
  auto save = [] {
    RecomputeBounds(levelData);
    MarkLevelSaved(levelData, false);
  };
  save();
  Key("Space");
  Key("Ctrl+Z");
  EXPECT_EQ(Notice(), "Undo: deletion of 1 vertex");
  EXPECT_EQ(levelData.vertexCount(), 5);
  save();
  Key("Space");
  Key("Ctrl+Y");
  EXPECT_EQ(Notice(), "Redo: deletion of 1 vertex");
  EXPECT_EQ(levelData.vertexCount(), 4);
  EXPECT_TRUE(levelData.levelChanged) << "the last save was of the state before";
  EXPECT_EQ(Beeps(), 0);
}

// A new edit after undo drops the steps that could have been done again.
TEST_F(UndoTest, NewEditDiscardsRedo) {
  MakeRoomWithThing();
  Start();
  session.activeMode = OBJ_THINGS;
  PointerAt(32, 96);
  Key("Ins");
  Key("Ctrl+Z");
  ASSERT_EQ(levelData.thingCount(), 1);
  session.currentObject = 0;
  Key(",");  // turn the Thing: a new edit
  const int16_t turned = levelData.thingArray[0].angle;
  Key("Ctrl+Y");
  EXPECT_EQ(Beeps(), 1) << "the insertion cannot be done again";
  EXPECT_EQ(levelData.thingCount(), 1);
  EXPECT_EQ(levelData.thingArray[0].angle, turned);
  Key("Ctrl+Z");
  EXPECT_EQ(Notice(), "Undo: turn of 1 Thing");
}

// The flags follow the state last saved and the shape last built, not the last command.
TEST_F(UndoTest, FlagsFollowTheLastSaveAndBuild) {
  MakeSquareRoom();
  uiSettings.expert = 1;
  Start();
  session.activeMode = OBJ_VERTEXES;
  session.currentObject = 0;
  Key("D");
  SetVertex(levelData, 0, Vertex{-64, -64});
  MarkMapChanged(levelData);
  Key("D");
  // Saved without a rebuild: the level is saved, its map still out of date.
  MarkLevelSaved(levelData, true);
  Key("Space");
  session.currentObject = 1;
  Key("D");
  SetVertex(levelData, 1, Vertex{-64, 192});
  MarkMapChanged(levelData);
  Key("D");

  Key("Ctrl+Z");
  EXPECT_FALSE(levelData.levelChanged) << "the saved state";
  EXPECT_TRUE(levelData.mapChanged) << "its shape was never built";
  Key("Ctrl+Z");
  EXPECT_TRUE(levelData.levelChanged) << "the loaded state is not the saved one";
  EXPECT_FALSE(levelData.mapChanged) << "the shape as loaded";
  Key("Ctrl+Y");
  // Now saved with a rebuild: this shape is the built one.
  MarkLevelSaved(levelData, false);
  Key("Space");
  Key("Ctrl+Z");
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged) << "the loaded shape differs from the one built last";
  Key("Ctrl+Y");
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
  Key("Ctrl+Y");
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_TRUE(levelData.mapChanged);
  EXPECT_EQ(Beeps(), 0);
}

// Taking back a change of attributes alone (a Sector's light and heights, a SideDef's
// texture and offsets, a LineDef's flags and type) leaves the map as built; taking back a
// change of the ends of a LineDef does not.
TEST_F(UndoTest, AttributesAloneAreNotTheShape) {
  MakeSquareRoom();
  Start();
  Sector sector = levelData.sectorArray[0];
  sector.lightLevel = 96;
  sector.floorHeight = 8;
  SetSector(levelData, 0, sector);
  SideDef side = levelData.sideDefArray[0];
  side.xOffset = 17;
  memcpy(side.normalTexture, "STARTAN3", 8);
  SetSideDef(levelData, 0, side);
  LineDef line = levelData.lineDefArray[0];
  line.flags = 0x20;
  line.type = 1;
  SetLineDef(levelData, 0, line);
  MarkLevelChanged(levelData);
  Key("Space");
  ASSERT_FALSE(levelData.mapChanged);
  Key("Ctrl+Z");
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged) << "only attributes were taken back";
  Key("Ctrl+Y");
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);

  line = levelData.lineDefArray[0];
  std::swap(line.startVertex, line.endVertex);
  SetLineDef(levelData, 0, line);
  MarkMapChanged(levelData);
  Key("Space");
  MarkLevelSaved(levelData, false);  // saved with a rebuild: the flipped LineDef is built
  Key("Space");
  Key("Ctrl+Z");
  EXPECT_TRUE(levelData.mapChanged) << "the LineDef's ends differ from the shape built";
  EXPECT_EQ(Beeps(), 0);
}

// With room for only a few states the oldest go first; the newest steps still undo.
TEST_F(UndoTest, MemoryBoundDropsTheOldestSteps) {
  ClearLevel();
  for (int n = 0; n < 30000; ++n) AppendThing(levelData, Thing{int16_t(n % 1000), int16_t(n / 1000), 0, 3001, 7});
  FitLevelBounds();
  editorSettings.undomemory = 1;  // about three states of 300 kB
  Start();
  session.activeMode = OBJ_THINGS;
  session.currentObject = 0;
  for (int turn = 0; turn < 6; ++turn) Key(",");
  EXPECT_LE(UndoStoreBytes(), size_t{1} << 20);
  const int16_t newest = levelData.thingArray[0].angle;
  int undone = 0;
  while (Beeps() == 0 && undone < 10) {
    Key("Ctrl+Z");
    if (Beeps() == 0) ++undone;
  }
  EXPECT_GE(undone, 1);
  EXPECT_LT(undone, 6) << "the oldest steps were dropped";
  EXPECT_NE(levelData.thingArray[0].angle, 0) << "the state as loaded is gone";
  EXPECT_TRUE(levelData.levelChanged) << "the saved state went with it";
  for (int i = 0; i < undone; ++i) Key("Ctrl+Y");
  EXPECT_EQ(levelData.thingArray[0].angle, newest);
}

// An edit dialog closed with a change is one step; one closed without a change is none.
TEST_F(UndoTest, EditDialogIsOneStep) {
  MakeRoomWithThing();
  Start();
  session.activeMode = OBJ_THINGS;
  session.currentObject = 0;
  const int16_t angle = levelData.thingArray[0].angle;
  Script("key 2\nkey Esc");  // the angle menu left without a choice
  Key("Enter");
  Script("");
  Key("Ctrl+Z");
  EXPECT_EQ(Beeps(), 1) << "nothing changed, nothing to take back";
  Script("key 2\nkey 1");  // angle 90
  Key("Enter");
  ASSERT_EQ(levelData.thingArray[0].angle, 90);
  ASSERT_NE(angle, 90);
  Script("");
  Key("Ctrl+Z");
  EXPECT_EQ(levelData.thingArray[0].angle, angle);
  EXPECT_EQ(Notice(), "Undo: edit of 1 Thing");
  EXPECT_FALSE(levelData.levelChanged);
  Key("Ctrl+Y");
  EXPECT_EQ(levelData.thingArray[0].angle, 90);
  EXPECT_EQ(Beeps(), 0);
}

// An operation, from F8 or from the menu bar, is one step however many records it changed.
TEST_F(UndoTest, OperationsAreOneStepEach) {
  MakeSquareRoom();
  FitLevelBounds();
  uiSettings.expert = 1;
  Start();
  const auto square = Segments();
  session.activeMode = OBJ_LINEDEFS;
  session.currentObject = 0;
  Script("key 6");  // Flip LineDef
  Press(KEY_F8);
  const auto flipped = Segments();
  ASSERT_NE(flipped, square);
  session.selection = MarkList{2, 1};
  Script("key 6");  // Flip both
  ASSERT_EQ(MenuBarCommand(session, KEY_ALT_I), 0);
  Press(0);  // the loop hands the menu bar's answer on
  const auto both = Segments();
  ASSERT_NE(both, flipped);

  Script("");
  Key("Ctrl+Z");
  EXPECT_EQ(Notice(), "Undo: change");
  EXPECT_EQ(Segments(), flipped);
  Key("Ctrl+Z");
  EXPECT_EQ(Notice(), "Undo: operation");
  EXPECT_EQ(Segments(), square);
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged);
  Key("Ctrl+Y");
  Key("Ctrl+Y");
  EXPECT_EQ(Segments(), both);
  EXPECT_TRUE(levelData.mapChanged);
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
