// The 3D view in the editor loop: F7 and Shift+F7 open it where they should, Esc and F7
// leave it with the map centred on the camera, and its editing keys change what the
// crosshair points at through the dispatcher, one undo step each, with the flags the map's
// own edits set.
#include <cstring>
#include <string>

#include "editor/navigate.h"
#include "editor/undo.h"
#include "editor/view3d.h"
#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/loop_fixture.h"
#include "ui/graphics.h"

namespace {

struct View3DTest : EditorLoopTest {
  void SetUp() override {
    EditorLoopTest::SetUp();
    view3dState = View3DState{};
  }
  // The square room (0,0)-(128,128), 128 high, with the pointer at its middle.
  void StartInRoom() {
    MakeRoomWithThing();
    levelData.sectorArray[0].ceilingHeight = 128;
    levelData.sectorArray[0].lightLevel = 160;
    levelData.thingArray[0].angle = 0;
    Start();
  }
  // Runs F7 (or Shift+F7) with the keys of `script` inside the view; the script must leave it.
  void InView(const std::string& script, KeyCode key = KEY_F7) {
    Script(script);
    Press(key);
  }
  static const SideDef& NorthWall() { return levelData.sideDefArray[1]; }
};

TEST_F(View3DTest, OpensAtThePointerAndLeavesWithTheMapOnTheCamera) {
  StartInRoom();
  EXPECT_EQ(MapXAtPointer(), 64);
  EXPECT_EQ(MapYAtPointer(), 64);
  // Facing north at first: three steps forward, 16 units each.
  InView("key w\nkey w\nkey w\nkey Esc\n");
  EXPECT_EQ(screen.mapCenterX, 64);
  EXPECT_EQ(screen.mapCenterY, 64 + 48);
  EXPECT_EQ(session.redraw, kRedrawFull);
  EXPECT_EQ(Beeps(), 0);
  // Turned a quarter left (12 steps of 7.5 degrees) the next view faces west; F7 leaves too.
  InView("key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\n"
         "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey F7\n");
  EXPECT_DOUBLE_EQ(view3dState.angle, 180);
  InView("key s\nkey a\nkey Esc\n");  // back east, then to the left: south
  EXPECT_EQ(screen.mapCenterX, 64 + 16);
  EXPECT_EQ(screen.mapCenterY, 112 - 16);
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_EQ(undoStore.current, 0u) << "moving the camera changes nothing";
}

TEST_F(View3DTest, WalkingStopsAtTheWallsFlyingPassesThem) {
  StartInRoom();
  // Ten steps north from (64, 64): the body's box stops with its edge on the wall at 128.
  std::string tenSteps;
  for (int i = 0; i < 10; ++i) tenSteps += "key w\n";
  InView(tenSteps + "key Esc\n");
  EXPECT_EQ(screen.mapCenterY, 112);
  // Flying (G) the eye goes through the wall; back to walking it drops out of the map's
  // Sectors and walks freely there.
  InView("key g\n" + tenSteps + "key Esc\n");
  EXPECT_EQ(screen.mapCenterY, 112 + 160);
  EXPECT_TRUE(view3dState.fly);
}

TEST_F(View3DTest, FromPlayerOneStartOrABeep) {
  StartInRoom();
  levelData.thingArray[0].x = 32;
  levelData.thingArray[0].y = 96;
  levelData.thingArray[0].angle = 30;  // the game turns the player to 0
  InView("key w\nkey Esc\n", KEY_SHIFT_F7);
  EXPECT_EQ(screen.mapCenterX, 32 + 16);
  EXPECT_EQ(screen.mapCenterY, 96);
  levelData.thingArray[0].type = 2;
  Script("");
  Press(KEY_SHIFT_F7);
  EXPECT_EQ(Beeps(), 1) << "no Player 1 start";
}

TEST_F(View3DTest, EditsAreUndoStepsOfTheDispatcher) {
  StartInRoom();
  // The crosshair is on the north wall's middle (SideDef 1, texture "").
  InView("key Ctrl+Left\nkey Ctrl+Shift+Up\nkey u\nkey l\nkey +\nidle 1\nexpect-beep 0\nkey PgUp\nidle 1\nexpect-beep 1\nkey Esc\n");
  EXPECT_EQ(NorthWall().xOffset, 1);
  EXPECT_EQ(NorthWall().yOffset, 8);
  EXPECT_EQ(levelData.lineDefArray[1].flags & (8 | 16), 8 | 16);
  EXPECT_EQ(levelData.sectorArray[0].lightLevel, 176);
  EXPECT_TRUE(levelData.levelChanged);
  EXPECT_FALSE(levelData.mapChanged) << "no edit of the 3D view changes the map's shape";
  ASSERT_EQ(undoStore.names.size(), 5u);
  EXPECT_EQ(undoStore.names[0], "texture offset");
  EXPECT_EQ(undoStore.names[2], "pegging");
  EXPECT_EQ(undoStore.names[4], "light level");
  // Inside the view, Ctrl+Z takes back the last one; a key of the map is refused there.
  InView("key Ctrl+Z\nkey Ctrl+Z\nkey n\nidle 1\nexpect-beep 1\nkey Esc\n");
  EXPECT_EQ(levelData.sectorArray[0].lightLevel, 160);
  EXPECT_EQ(levelData.lineDefArray[1].flags & 16, 0);
}

// Twelve turns of 7.5 degrees to the left: a quarter turn.
const std::string kQuarterLeft = [] {
  std::string keys;
  for (int i = 0; i < 12; ++i) keys += "key Left\n";
  return keys;
}();
const std::string kClick = "press left\nrelease left\n";
// The idle lets the key before it be read without Ctrl.
const std::string kCtrlClick = "idle 1\nhold Ctrl\npress left\nrelease left\nrelease Ctrl\n";

TEST_F(View3DTest, PickedSurfacesAreEditedTogetherInOneStep) {
  StartInRoom();
  // The north wall clicked, the west wall added with Ctrl and the floor with M: one offset
  // edit moves both walls' textures, one height edit the floor alone, each one undo step.
  InView(kClick + kQuarterLeft + kCtrlClick + "mouse 320 479\nidle 2\nkey m\n" +
         "key Ctrl+Left\nkey u\nkey PgUp\nidle 1\nexpect-beep 0\nkey Esc\n");
  EXPECT_EQ(levelData.sideDefArray[1].xOffset, 1) << "north";
  EXPECT_EQ(levelData.sideDefArray[0].xOffset, 1) << "west";
  EXPECT_EQ(levelData.sideDefArray[2].xOffset, 0) << "east, not picked";
  EXPECT_EQ(levelData.lineDefArray[0].flags & 8, 8);
  EXPECT_EQ(levelData.lineDefArray[1].flags & 8, 8);
  EXPECT_EQ(levelData.sectorArray[0].floorHeight, 8);
  ASSERT_EQ(undoStore.names.size(), 3u);
  EXPECT_EQ(undoStore.names[0], "texture offset");
  // Undone in one step each: the pegging of both walls at once.
  InView("key Ctrl+Z\nkey Ctrl+Z\nkey Esc\n");
  EXPECT_EQ(levelData.sectorArray[0].floorHeight, 0);
  EXPECT_EQ(levelData.lineDefArray[0].flags & 8, 0);
  EXPECT_EQ(levelData.lineDefArray[1].flags & 8, 0);
  EXPECT_EQ(levelData.sideDefArray[0].xOffset, 1);
}

TEST_F(View3DTest, ClicksPickAndLetGoAndTheRightButtonEdits) {
  StartInRoom();
  levelData.sectorArray[0].lightLevel = 240;
  // Picked, then let go by a second click: the light edit is the crosshair's again. A Ctrl
  // click on a picked surface lets it go too; Backspace with nothing picked beeps.
  InView(kClick + kClick + kCtrlClick + kCtrlClick + "key Backspace\nidle 1\nexpect-beep 1\n" +
         // Picks of one Sector's floor and walls light it once, not three times.
         kClick + kQuarterLeft + kCtrlClick + "mouse 320 479\nidle 2\n" + kCtrlClick + "key +\nidle 1\n" +
         "expect-beep 0\nkey Esc\n");
  EXPECT_EQ(levelData.sectorArray[0].lightLevel, 255);
  EXPECT_EQ(undoStore.names.size(), 1u);
  // The wheel raises the floor looked at as PgUp does; F1 shows the view's keys until a key.
  InView("mouse 320 479\nidle 2\nwheel up\nidle 2\nkey F1\nkey x\nidle 1\nexpect-beep 0\nkey Esc\n");
  EXPECT_EQ(levelData.sectorArray[0].floorHeight, 8);
  // The right button opens the edit menu, which takes the first Esc.
  InView("press right\nrelease right\nkey Esc\nkey Esc\n");
  EXPECT_FALSE(BiosKeyWaiting()) << "both Esc keys were read";
  EXPECT_FALSE(session.leaving);
}

TEST_F(View3DTest, HeightsOfFloorsAndOfStepsBehindWalls) {
  MakeTwoRooms();
  for (Sector& s : levelData.sectorArray) s.ceilingHeight = 128;
  levelData.sectorArray[1].floorHeight = 48;
  levelData.lineDefArray[3].flags = 4;
  Start();
  CenterMapAt(64, 64);
  // From the west room's middle facing east, the crosshair is on the step's face (its top
  // above the eye); looking down with the mouse puts it on the floor.
  view3dState.angle = 0;
  InView("key PgUp\nkey Shift+PgDn\nmouse 320 479\nidle 2\nkey PgDn\nkey Esc\n");
  EXPECT_EQ(levelData.sectorArray[1].floorHeight, 48 + 8 - 1) << "the step, behind the wall";
  EXPECT_EQ(levelData.sectorArray[0].floorHeight, -8) << "the floor looked at";
  EXPECT_EQ(undoStore.names.size(), 3u);
}

TEST_F(View3DTest, TexturesCopiedAndPasted) {
  MakeRoomWithThing();
  levelData.sectorArray[0].ceilingHeight = 128;
  std::memcpy(levelData.sideDefArray[1].normalTexture, "STARTAN3", 8);
  std::memcpy(levelData.sectorArray[0].floorTexture, "FLOOR4_8", 8);
  Start();
  // Copy from the north wall, turn to the west wall and paste; a flat will not go on a wall.
  InView("key c\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\n"
         "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey v\nidle 1\nexpect-beep 0\nkey Esc\n");
  const std::string west(levelData.sideDefArray[0].normalTexture, 8);
  EXPECT_EQ(west.substr(0, 8), std::string("STARTAN3"));
  EXPECT_EQ(undoStore.names.size(), 1u);
  EXPECT_EQ(undoStore.names[0], "paste");
  InView("mouse 320 479\nidle 2\nkey c\nkey Home\nkey v\nidle 1\nexpect-beep 1\nkey Esc\n");
  EXPECT_EQ(undoStore.names.size(), 1u);
}

}  // namespace
