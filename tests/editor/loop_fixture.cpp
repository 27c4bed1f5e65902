// The editor loop tests' screen, level store and session, reset for every test.
#include "tests/editor/loop_fixture.h"

#include <cstdlib>

#include "app/settings.h"
#include "editor/navigate.h"
#include "editor/undo.h"
#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/builder/levels.h"
#include "ui/graphics.h"
#include "ui/settings.h"

// Gives each test the same starting point by resetting the globals that the editor loop shares:
// settings, definitions, level, view, undo store and screen. A test then builds a level and calls
// Start. Press hands a key straight to the dispatcher without running a loop cycle, while Script
// queues input for the cycles that RunLoop or the test itself runs.
void EditorLoopTest::SetUp() {
  setenv("VORN_BACKEND", "headless", 1);
  unsetenv("VORN_NOMOUSE");
  PlatformStart();
  ResetAllSettings();
  ResetGameDef();
  ResetThingTypeIndex();
  ResetLineDefTypeIndex();
  ReadGameDef("doom2");
  BuildThingTypeIndex();
  BuildLineDefTypeIndex();
  uiSettings.video = 2;
  testing::internal::CaptureStdout();  // "Switching to graphics mode..."
  EnterGraphicsMode();
  testing::internal::GetCapturedStdout();
  HeadlessLoadScript("");
  StartMouse();
  ClearLevel();
  levelData = LevelData{};
  editorView = EditorView{};
  thingSearch = ThingSearch{};
  undoStore = UndoStore{};
  currentLevelName = "MAP01";
  screen.pixelsPerUnit = 1.0f;
  screen.mapCenterX = screen.mapCenterY = 0;
  screen.cursorX = screen.screenMidX;
  screen.cursorY = screen.screenMidY;
  session = EditorSession{};
}

// These globals outlive the fixture object, so they are cleared here for whatever test runs next
// in the process.
void EditorLoopTest::TearDown() {
  HeadlessLoadScript("");
  LeaveGraphicsMode();
  FreeLevel();
  currentLevelName.clear();
  ResetThingTypeIndex();
  ResetLineDefTypeIndex();
  ResetGameDef();
  ResetAllSettings();
}

void EditorLoopTest::Press(KeyCode key, uint8_t shift) {
  DispatchCommand(session, key, CommandCharacter(key), shift);
}

void EditorLoopTest::PressNamed(const std::string& name) {
  // A failed ASSERT returns from this helper only: no key is pressed, and the calling test carries
  // on.
  KeyCode code = 0;
  uint8_t bits = 0;
  ASSERT_TRUE(ParseKeyName(name, &code, &bits)) << name;
  Press(code, bits);
}

void EditorLoopTest::Script(const std::string& script) { HeadlessLoadScript(script); }
int EditorLoopTest::Beeps() { return HeadlessBeepCount(); }

void EditorLoopTest::Start(bool newLevel) { StartEditorSession(session, newLevel); }

void EditorLoopTest::RunLoop() {
  while (!session.leaving) EditorLoopCycle(session);
}

int EditorLoopTest::MapXAtPointer() { return ScreenToMapX(screen.cursorX); }
int EditorLoopTest::MapYAtPointer() { return ScreenToMapY(screen.cursorY); }

void FitLevelBounds() {
  RecomputeBounds(levelData);
  // Things count only on a level without vertices: MakeThreeThings gets x from -200 to 200, but a
  // Thing outside a room's walls would not widen its bounds.
  if (levelData.vertexArray.empty()) {
    for (const Thing& t : levelData.thingArray) WidenBounds(levelData, Vertex{t.x, t.y});
  }
}

void MakeThreeThings() {
  ClearLevel();
  // The order sets the numbers tests rely on: Thing 0 at -200, 1 at 0, 2 at 200.
  for (int16_t x : {-200, 0, 200}) {
    Thing thing;
    thing.x = x;
    thing.type = 1;
    levelData.thingArray.push_back(thing);
  }
  FitLevelBounds();
}

void MakeRoomWithThing() {
  MakeSquareRoom();
  Thing thing;
  thing.x = 64;
  thing.y = 64;
  thing.type = 1;
  levelData.thingArray.push_back(thing);
  FitLevelBounds();
}
