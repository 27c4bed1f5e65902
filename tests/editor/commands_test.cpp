// The command table: keys reach their commands in the fixed order, refused keys beep,
// commands of later versions answer with a notice and no beep, and the view keys change
// the view as a mapper expects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/menubar.h"
#include "editor/settings.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/loop_fixture.h"
#include "ui/graphics.h"
#include "ui/settings.h"

namespace {

using CommandTest = EditorLoopTest;

// ---- Modes --------------------------------------------------------------------------------

TEST_F(CommandTest, TabGoesForwardAndShiftTabBack) {
  MakeRoomWithThing();
  struct Case {
    int16_t from;
    const char* key;
    int16_t to;
  };
  // The modes form a ring, Things, Vertexes, LineDefs, Sectors and back to Things. The first four
  // cases walk it once with Tab, and the last four walk it once the other way, so both wrap-around
  // steps are covered.
  const Case cases[] = {
      {OBJ_THINGS, "Tab", OBJ_VERTEXES},         {OBJ_VERTEXES, "Tab", OBJ_LINEDEFS},
      {OBJ_LINEDEFS, "Tab", OBJ_SECTORS},        {OBJ_SECTORS, "Tab", OBJ_THINGS},
      {OBJ_THINGS, "Shift+Tab", OBJ_SECTORS},    {OBJ_SECTORS, "Shift+Tab", OBJ_LINEDEFS},
      {OBJ_LINEDEFS, "Shift+Tab", OBJ_VERTEXES}, {OBJ_VERTEXES, "Shift+Tab", OBJ_THINGS},
  };
  for (const Case& c : cases) {
    // Each case gets a new session, so marks, the current object and the redraw request left by
    // the previous case cannot make this one pass. The mode has to be set after the reset, which
    // would otherwise overwrite it.
    session = EditorSession{};
    session.activeMode = c.from;
    PressNamed(c.key);
    EXPECT_EQ(session.activeMode, c.to) << c.key << " from mode " << c.from;
    EXPECT_EQ(session.currentObject, 0) << "select0 makes object 0 current";
    EXPECT_EQ(session.shownObject, -1);
    EXPECT_EQ(session.redraw, kRedrawFull);
  }
  EXPECT_EQ(Beeps(), 0);
}

// There are two ways to change mode, and they treat the marks differently. A letter key drops
// them, while Tab and Shift+Tab translate them into the matching objects of the new mode, here one
// Sector into the four LineDefs around it.
TEST_F(CommandTest, ModeLettersForgetTheMarksAndTabCarriesThem) {
  MakeRoomWithThing();
  session.activeMode = OBJ_LINEDEFS;
  SelectObject(session.selection, 2);
  PressNamed("L");
  EXPECT_EQ(session.activeMode, OBJ_LINEDEFS);
  EXPECT_TRUE(session.selection.empty()) << "a mode letter forgets the marks, even its own mode";

  // The room's Sector marked, then Shift+Tab to LineDefs: its four walls become the marks.
  session.activeMode = OBJ_SECTORS;
  SelectObject(session.selection, 0);
  PressNamed("Shift+Tab");
  ASSERT_EQ(session.activeMode, OBJ_LINEDEFS);
  EXPECT_EQ(session.selection.size(), 4u);
  for (int16_t wall = 0; wall < 4; ++wall) EXPECT_TRUE(IsMarked(session.selection, wall)) << wall;
}

// With only Things in the level, going to Vertices and back shows both outcomes. An empty mode
// gives -1 whatever select0 says, and a mode with objects gives 0 only while select0 is on. The
// second visit to Vertices matters because it resets the current object to -1 before T is pressed
// with select0 off.
TEST_F(CommandTest, CurrentObjectAfterAModeChange) {
  MakeThreeThings();  // Things only: the other modes are empty
  session.activeMode = OBJ_THINGS;
  PressNamed("V");
  EXPECT_EQ(session.currentObject, -1) << "no vertices";
  PressNamed("T");
  EXPECT_EQ(session.currentObject, 0);
  editorSettings.select0 = 0;
  PressNamed("V");
  PressNamed("T");
  EXPECT_EQ(session.currentObject, -1) << "select0 off";
}

// ---- Next, previous, clear, stale numbers --------------------------------------------------

TEST_F(CommandTest, NextAndPreviousWrapAround) {
  MakeThreeThings();
  // Three Things have the numbers 0 to 2, so N on 2 must wrap to 0 and P on 0 must wrap to 2. The
  // keys > and < are second names for N and P.
  session.currentObject = 2;
  PressNamed("N");
  EXPECT_EQ(session.currentObject, 0);
  PressNamed(">");
  EXPECT_EQ(session.currentObject, 1);
  session.currentObject = 0;
  PressNamed("P");
  EXPECT_EQ(session.currentObject, 2);
  PressNamed("<");
  EXPECT_EQ(session.currentObject, 1);
  // An empty mode has nothing to wrap to. Both directions then settle on -1, and they do so
  // without a beep.
  session.activeMode = OBJ_SECTORS;  // no Sectors
  PressNamed("N");
  EXPECT_EQ(session.currentObject, -1);
  PressNamed("P");
  EXPECT_EQ(session.currentObject, -1);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(CommandTest, StaleNumbersAreDroppedWhenACountChanges) {
  MakeThreeThings();
  // This first call lets the session take in the present count of three Things. The next call then
  // finds the same count and keeps the numbers set in between.
  DropStaleNumbers(session);
  SelectObject(session.selection, 2);
  session.currentObject = session.shownObject = 2;
  DropStaleNumbers(session);
  EXPECT_EQ(session.currentObject, 2) << "nothing changed";
  // Object 2 was the last Thing, so after the pop the marks, the current object and the shown
  // object would all point past the end of the array. The next call has to clear all three.
  levelData.thingArray.pop_back();
  DropStaleNumbers(session);
  EXPECT_TRUE(session.selection.empty());
  EXPECT_EQ(session.currentObject, -1);
  EXPECT_EQ(session.shownObject, -1);
}

// ---- Leaving -------------------------------------------------------------------------------

TEST_F(CommandTest, EscEndsDragThenBoxThenLeaves) {
  MakeThreeThings();
  SelectObject(session.selection, 1);
  session.dragging = true;
  PressNamed("Esc");
  EXPECT_FALSE(session.dragging) << "Esc ends the drag as D does";
  EXPECT_FALSE(session.leaving);
  EXPECT_EQ(session.selection.size(), 1u) << "the marks stay";

  session.boxOpen = true;
  PressNamed("Esc");
  EXPECT_FALSE(session.boxOpen);
  EXPECT_FALSE(session.leaving);

  PressNamed("Esc");
  EXPECT_TRUE(session.selection.empty());
  EXPECT_TRUE(session.leaving) << "nothing unsaved: no question";
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(CommandTest, QuitQuestionWhenTheLevelChanged) {
  MakeThreeThings();
  levelData.levelChanged = true;
  // The answer must be in the script before Esc is pressed, because the question is asked and
  // answered while the command runs. After "n" the session goes on and needs a full redraw.
  Script("key n\n");
  PressNamed("Esc");
  EXPECT_FALSE(session.leaving) << "refused";
  EXPECT_EQ(session.redraw, kRedrawFull);
  Script("key y\n");
  PressNamed("Esc");
  EXPECT_TRUE(session.leaving);
}

TEST_F(CommandTest, QSavesUnlessQIsQuit) {
  MakeThreeThings();
  Script("key Esc\n");  // the save's file prompt, cancelled
  PressNamed("Q");
  EXPECT_FALSE(session.leaving);
  EXPECT_EQ(session.notice, nullptr) << "Q is Save";
  EXPECT_EQ(session.redraw, kRedrawFull);
  // The setting is read when the key is pressed, so the same session changes from saving to
  // leaving without a restart. No script is needed this time, as nothing is unsaved and no prompt
  // opens.
  editorSettings.qisquit = 1;
  session.notice = nullptr;
  PressNamed("Q");
  EXPECT_TRUE(session.leaving);
  EXPECT_EQ(Beeps(), 0);
}

// ---- Refused keys -------------------------------------------------------------------------

TEST_F(CommandTest, KeysWithoutACommandBeep) {
  MakeThreeThings();
  // A current object is set so that the beeps below come from the keys themselves and not from a
  // command that lacks an object to work on.
  session.currentObject = 1;
  for (const char* key : {"Z", "F11", "Ctrl+Q", "Backspace", "!"}) {
    // A new script also starts the beep count again, which is why every pass of the loop expects
    // exactly 1 and not a growing total.
    Script("");
    PressNamed(key);
    EXPECT_EQ(Beeps(), 1) << key;
  }
  // F4 and A find Things only in Things mode; elsewhere they fall through to the beep.
  session.activeMode = OBJ_LINEDEFS;
  for (const char* key : {"F4", "A"}) {
    Script("");
    PressNamed(key);
    EXPECT_EQ(Beeps(), 1) << key;
  }
  // Outside Things mode the comma and period do nothing at all.
  Script("");
  session.notice = nullptr;
  PressNamed(",");
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(session.notice, nullptr);
  // Key 0 (a cancelled menu) is ignored.
  Press(0);
  EXPECT_EQ(Beeps(), 0);
}

// ---- Zoom ----------------------------------------------------------------------------------

// The zoom as "1/n" or "n" for messages.
std::string Scale(float pixelsPerUnit) {
  // Rounding the inverse hides float error: a scale of 1/7 is stored as about 0.142857, whose
  // inverse is only close to 7, and still prints as "1/7".
  if (pixelsPerUnit < 1.0f) return "1/" + std::to_string(int(std::lround(1.0 / pixelsPerUnit)));
  return std::to_string(int(std::lround(pixelsPerUnit)));
}

TEST_F(CommandTest, ZoomInStepsFromOneEighthToSixteen) {
  MakeRoomWithThing();
  editorSettings.zoom = 8;
  Start();
  std::vector<std::string> scales;
  for (int i = 0; i < 11; ++i) {
    PressNamed("+");
    scales.push_back(Scale(screen.pixelsPerUnit));
  }
  // Below 1 the divisor drops by one for each key press, from 8 down to 1. From 1 upwards the
  // scale doubles. Eleven presses therefore lead from 1/8 to 16, seven to reach 1 and four more to
  // reach 16.
  EXPECT_EQ(scales, (std::vector<std::string>{"1/7", "1/6", "1/5", "1/4", "1/3", "1/2", "1", "2", "4",
                                               "8", "16"}));
  EXPECT_EQ(screen.pixelsPerUnit, 16.0f) << "the steps land on exact powers of two";
  EXPECT_EQ(Beeps(), 0);
  PressNamed("=");
  EXPECT_EQ(Beeps(), 1) << "beyond 16";
  EXPECT_EQ(screen.pixelsPerUnit, 16.0f);
}

TEST_F(CommandTest, ZoomOutStepsAndDigits) {
  MakeRoomWithThing();
  editorSettings.zoom = 1;
  Start();
  std::vector<std::string> scales;
  // The minus keys step the divisor 1, 2, 3, 4. A digit sets the divisor directly, with 0 standing
  // for 10, so "4" at 1/4 changes nothing and is still accepted without a beep.
  for (const char* key : {"-", "_", "-", "4", "0", "9", "1"}) {
    PressNamed(key);
    scales.push_back(Scale(screen.pixelsPerUnit));
  }
  EXPECT_EQ(scales, (std::vector<std::string>{"1/2", "1/3", "1/4", "1/4", "1/10", "1/9", "1"}));
  PressNamed("0");
  int outSteps = 0;
  // Starting from 1/10, each step adds one to the divisor. At 1/20 the float is slightly above the
  // double 0.05, so one more step is taken and the loop ends at 1/21 after eleven steps. The limit
  // of 20 keeps a refused key from looping forever.
  while (screen.pixelsPerUnit > 0.05 && outSteps < 20) {
    PressNamed("-");
    ++outSteps;
  }
  EXPECT_EQ(Scale(screen.pixelsPerUnit), "1/21") << "the last step passes 0.05";
  EXPECT_EQ(Beeps(), 0);
  PressNamed("-");
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(CommandTest, ZoomKeepsTheMapPointUnderThePointer) {
  MakeRoomWithThing();
  editorSettings.zoom = 8;
  Start();
  // The pointer is put away from the screen centre, since at the centre a zoom that merely kept
  // the map centre would pass as well.
  screen.cursorX = 500;
  screen.cursorY = 100;
  // The keys give 1/7, 1/6, 1/5, 1/3, 1/4, 1/2, 1/10 and 1/9 in turn. Each differs from the scale
  // before it, which the check for a changed scale relies on.
  for (const char* key : {"+", "+", "+", "3", "-", "2", "0", "+"}) {
    int x = MapXAtPointer(), y = MapYAtPointer();
    float before = screen.pixelsPerUnit;
    PressNamed(key);
    EXPECT_NE(screen.pixelsPerUnit, before) << key;
    EXPECT_EQ(MapXAtPointer(), x) << key;
    EXPECT_EQ(MapYAtPointer(), y) << key;
  }
}

TEST_F(CommandTest, ZoomSettingIsLimited) {
  MakeRoomWithThing();
  // The setting is a divisor held to 1..20, and the limited value is written back to the settings.
  // Zero and negative numbers become 1, so the scale 1/n stays defined. Naming std::pair in the
  // first element is enough to fix the type of the whole list.
  for (auto [setting, limited] : {std::pair{0, 1}, {-3, 1}, {50, 20}, {20, 20}, {3, 3}}) {
    editorSettings.zoom = int16_t(setting);
    Start();
    EXPECT_EQ(editorSettings.zoom, limited) << setting;
    EXPECT_FLOAT_EQ(screen.pixelsPerUnit, 1.0f / limited) << setting;
  }
}

// ---- The view inside the 16-bit map --------------------------------------------------------

// Whether the screen's edges, computed without 16-bit limits, lie inside the map's range.
bool ViewInsideMap() {
  double p = screen.pixelsPerUnit;
  double left = screen.mapCenterX - screen.screenMidX / p;
  double right = screen.mapCenterX + (screen.screenRight - screen.screenMidX) / p;
  // Map y grows upwards while screen y grows downwards, so the top edge adds to the centre and the
  // bottom edge subtracts. At 1/20, 320 pixels left of the centre are 6400 map units.
  double top = screen.mapCenterY + screen.screenMidY / p;
  double bottom = screen.mapCenterY - (screen.screenBottom - screen.screenMidY) / p;
  return left >= -32768 && right <= 32767 && bottom >= -32768 && top <= 32767;
}

TEST_F(CommandTest, ViewStaysInsideTheMapNearItsEnds) {
  // A room in the far corner of the map, seen at the smallest scale.
  AddRoom({{32000, 32000}, {32000, 32767}, {32767, 32767}, {32767, 32000}});
  // Together with the first room this stretches the level over the whole 16-bit range, so after
  // the bounds are fitted the page keys can reach the very ends of the map.
  AddRoom({{-32768, -32768}, {-32768, -32000}, {-32000, -32000}, {-32000, -32768}});
  FitLevelBounds();
  editorSettings.zoom = 20;
  Start();
  EXPECT_TRUE(ViewInsideMap());
  CenterMapAt(32767, 32767);
  EXPECT_TRUE(ViewInsideMap()) << screen.mapCenterX << ", " << screen.mapCenterY;
  // Half of the screen is 320 pixels, or 6400 units at 1/20, so the centre requested at 32767 is
  // held back to 26367. The right edge, 319 pixels further on, then lies at 32747.
  EXPECT_EQ(screen.mapCenterX, 32767 - 320 * 20);
  for (const char* key : {"End", "PgUp", "-", "-", "Home", "PgDn", "PgDn", "PgDn"}) {
    PressNamed(key);
    EXPECT_TRUE(ViewInsideMap()) << key;
  }
  // Zooming out at a corner pulls the centre back inside.
  CenterMapAt(-32768, 32767);
  screen.cursorX = 0;
  screen.cursorY = 0;
  for (int i = 0; i < 4; ++i) {
    PressNamed("-");
    EXPECT_TRUE(ViewInsideMap()) << i;
  }
  EXPECT_GE(MapXAtPointer(), -32768);
  EXPECT_LE(MapYAtPointer(), 32767);
}

TEST_F(CommandTest, PageKeysStopAtTheMapBounds) {
  MakeRoomWithThing();  // bounds 0..128
  editorSettings.zoom = 1;
  Start();
  ASSERT_EQ(screen.mapCenterY, 64);
  // A page key moves the centre by half a screen and looks at the bounds before moving, not after.
  // The first PgUp may therefore carry the centre from 64 past the bound of 128, and only the
  // second is refused.
  PressNamed("PgUp");
  EXPECT_EQ(screen.mapCenterY, 64 + screen.screenMidY);
  PressNamed("PgUp");
  EXPECT_EQ(Beeps(), 1) << "the centre is past the upper bound";
  EXPECT_EQ(screen.mapCenterY, 64 + screen.screenMidY);
  // The first PgDn undoes the PgUp and returns to 64, and the second goes half a screen below it.
  // End is pressed twice further down for the same reason.
  PressNamed("PgDn");
  PressNamed("PgDn");
  EXPECT_EQ(screen.mapCenterY, 64 - screen.screenMidY);
  PressNamed("Home");
  EXPECT_EQ(screen.mapCenterX, 64 - screen.screenMidX);
  PressNamed("End");
  PressNamed("End");
  EXPECT_EQ(screen.mapCenterX, 64 + screen.screenMidX);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(CommandTest, PointerKeysStayOnTheScreen) {
  MakeRoomWithThing();
  screen.fakeCursor = true;
  screen.mousePresent = false;  // the keyboard cursor
  screen.cursorX = 5;
  screen.cursorY = 5;
  PressNamed("Right");
  EXPECT_EQ(screen.cursorX, 15);
  PressNamed("Down");
  EXPECT_EQ(screen.cursorY, 15);
  PressNamed("Space");
  PressNamed("Left");
  EXPECT_EQ(screen.cursorX, 13) << "Space switches to 2-pixel steps";
  PressNamed("Space");
  PressNamed("Left");
  EXPECT_EQ(screen.cursorX, 3);
  EXPECT_EQ(Beeps(), 0);
  // A full step from 3 would end at -7. The move is refused as a whole and not shortened to reach
  // the edge, so the cursor stays at 3.
  PressNamed("Left");
  EXPECT_EQ(screen.cursorX, 3) << "it would leave the screen";
  EXPECT_EQ(Beeps(), 1);
  screen.cursorY = screen.screenBottom;
  PressNamed("Down");
  EXPECT_EQ(Beeps(), 2);
  PressNamed("Up");
  EXPECT_EQ(screen.cursorY, screen.screenBottom - 10);
}

TEST_F(CommandTest, PointerKeysWarpTheMouse) {
  MakeRoomWithThing();
  Start();  // the mouse pointer at the screen centre
  PressNamed("Right");
  // The position is read back from the mouse driver layer and not from the screen's cursor fields,
  // which shows that the key moved the real pointer by its 10 pixels.
  int16_t x = 0, y = 0, buttons = 0;
  PollMouse(&x, &y, &buttons);
  EXPECT_EQ(x, screen.screenMidX + 10);
  EXPECT_EQ(y, screen.screenMidY);
}

// ---- Grid ----------------------------------------------------------------------------------

TEST_F(CommandTest, GridKeys) {
  MakeRoomWithThing();
  std::vector<int> coarser;
  for (int i = 0; i < 9; ++i) {
    PressNamed("g");
    coarser.push_back(session.gridStep);
  }
  // The steps form a ring that includes 0, no grid. From 0, g enters at 512 and halves down to 4,
  // while Shift+G enters at 4 and doubles up to 512. Nine presses bring either one back to 0.
  EXPECT_EQ(coarser, (std::vector<int>{512, 256, 128, 64, 32, 16, 8, 4, 0}));
  std::vector<int> finer;
  for (int i = 0; i < 9; ++i) {
    PressNamed("Shift+G");
    finer.push_back(session.gridStep);
  }
  EXPECT_EQ(finer, (std::vector<int>{4, 8, 16, 32, 64, 128, 256, 512, 0}));

  session.gridStep = 64;
  PressNamed("Shift+K");
  EXPECT_EQ(session.gridStep, 64);
  PressNamed("k");
  EXPECT_EQ(session.gridStep, 0);
  session.gridStep = 64;
  // Hiding with h leaves the step alone, so the same key can bring the grid back as it was.
  // Shift+H differs in that it also sets the step to 0.
  PressNamed("h");
  EXPECT_FALSE(session.gridVisible);
  EXPECT_EQ(session.gridStep, 64);
  PressNamed("h");
  EXPECT_TRUE(session.gridVisible) << "h toggles back";
  PressNamed("Shift+H");
  EXPECT_EQ(session.gridStep, 0);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(CommandTest, GridSnappingNeverWraps) {
  struct Case {
    int16_t v, grid, snapped;
  };
  // Values go to the nearest multiple, with halves going up: 32750 on 4 gives 32752 and -4 on 8
  // gives 0. When that multiple would be 32768, which int16_t cannot hold, the one below is taken,
  // so 32767 on 512 gives 32256. A grid of 0 leaves the value unchanged.
  const Case cases[] = {
      {32700, 64, 32704},  {32767, 64, 32704},  {32767, 512, 32256}, {32750, 4, 32752}, {32766, 4, 32764},
      {-32768, 512, -32768}, {-32700, 64, -32704}, {100, 0, 100},     {95, 8, 96},
      {-95, 8, -96},       {-4, 8, 0},          {3, 8, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnapToGrid(c.v, c.grid), c.snapped) << c.v << " on " << c.grid;
  }
  // Every point of the map lands on a grid line no further than one step away.
  for (int16_t grid : {4, 64, 512}) {
    // The counter is an int because an int16_t could never exceed 32767 and the loop would not
    // end.
    for (int v = -32768; v <= 32767; v += 7) {
      int snapped = SnapToGrid(int16_t(v), grid);
      ASSERT_EQ(((snapped % grid) + grid) % grid, 0) << v;
      // Half a step is not enough as the limit: near the top 32767 on 512 goes down to 32256, a
      // distance of 511.
      ASSERT_LE(std::abs(snapped - v), grid) << v;
    }
  }
}

// ---- Marks and the box ---------------------------------------------------------------------

TEST_F(CommandTest, MarkTogglesAndTheBoxMarksWhatItHolds) {
  MakeThreeThings();
  Start();
  PressNamed("m");
  EXPECT_EQ(Beeps(), 1) << "no current object yet";
  session.currentObject = 0;
  PressNamed("m");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_TRUE(IsMarked(session.selection, 0));
  EXPECT_EQ(Beeps(), 1) << "no current object";
  session.currentObject = 2;
  PressNamed("m");
  EXPECT_TRUE(IsMarked(session.selection, 2));
  PressNamed("m");
  EXPECT_FALSE(IsMarked(session.selection, 2));
  EXPECT_TRUE(IsMarked(session.selection, 0));

  // A box from the map point (-250, 50) to (50, -50) holds Things 0 and 1.
  CenterMapAt(0, 0);
  // At scale 1 with the map centred on (0, 0), pixel offsets from the middle equal map units. 250
  // pixels left and 50 up is the map point (-250, 50).
  screen.pixelsPerUnit = 1.0f;
  screen.cursorX = int16_t(screen.screenMidX - 250);
  screen.cursorY = int16_t(screen.screenMidY - 50);
  session.dragging = true;
  PressNamed("Shift+M");
  EXPECT_TRUE(session.boxOpen);
  EXPECT_FALSE(session.dragging);
  EXPECT_EQ(session.boxX, -250);
  EXPECT_EQ(session.boxY, 50);
  screen.cursorX = int16_t(screen.screenMidX + 50);
  screen.cursorY = int16_t(screen.screenMidY + 50);
  PressNamed("m");
  EXPECT_FALSE(session.boxOpen);
  // New marks go to the front of the list, so Thing 1, found after Thing 0, is the head and
  // becomes the current object.
  EXPECT_EQ(session.selection, (MarkList{1, 0}));
  EXPECT_EQ(session.currentObject, 1) << "the head of the new marks";

  // With addselbox the old marks stay beside those of the new box.
  editorSettings.addselbox = 1;
  session.selection = MarkList{2};
  screen.cursorX = int16_t(screen.screenMidX - 250);
  screen.cursorY = int16_t(screen.screenMidY - 50);
  PressNamed("Shift+M");
  // This narrower box ends at x = -150 and takes in Thing 0 alone. Two marks afterwards mean that
  // Thing 2 was kept and Thing 1 was not picked up again.
  screen.cursorX = int16_t(screen.screenMidX - 150);
  screen.cursorY = int16_t(screen.screenMidY + 50);
  PressNamed("m");
  EXPECT_EQ(session.selection.size(), 2u);
  EXPECT_TRUE(IsMarked(session.selection, 0));
  EXPECT_TRUE(IsMarked(session.selection, 2));

  PressNamed("C");
  EXPECT_TRUE(session.selection.empty());
  EXPECT_EQ(Beeps(), 1);
}

// ---- The menu bar --------------------------------------------------------------------------

TEST_F(CommandTest, MenuBarZones) {
  struct Case {
    int16_t x;
    KeyCode key;
  };
  const int16_t right = screen.screenRight;  // 639
  const Case cases[] = {
      {0, 0},          {11, 0},         {12, KEY_ALT_F},   {59, KEY_ALT_F},   {60, KEY_ALT_E},
      {107, KEY_ALT_E}, {108, KEY_ALT_S}, {171, KEY_ALT_S}, {172, KEY_ALT_M},  {227, KEY_ALT_M},
      {228, KEY_ALT_I}, {275, KEY_ALT_I}, {276, KEY_ALT_O}, {347, KEY_ALT_O},  {348, KEY_ALT_C},
      {405, KEY_ALT_C}, {406, 0},        {int16_t(right - 44), 0}, {int16_t(right - 43), KEY_ALT_H},
      {right, KEY_ALT_H},
  };
  // The cases test both ends of every title's zone, for example 59 for File and 60 for Edit. Help
  // is measured from the right edge, so at 639 its zone is 596..639, and the gap from 406 to 595
  // belongs to no menu.
  for (const Case& c : cases) EXPECT_EQ(MenuBarZoneKey(c.x), c.key) << c.x;
}

TEST_F(CommandTest, PullDownEntriesReturnTheirShortcuts) {
  MakeRoomWithThing();
  struct Case {
    KeyCode menu;
    const char* pick;
    KeyCode result;
  };
  const Case cases[] = {
      {KEY_ALT_F, "s", KEY_F2},   {KEY_ALT_F, "A", KEY_F3},      {KEY_ALT_F, "q", 'Q'},
      {KEY_ALT_E, "c", 'O'},      {KEY_ALT_E, "a", KEY_INS},     {KEY_ALT_E, "d", KEY_DEL},
      {KEY_ALT_E, "p", KEY_F5},   {KEY_ALT_S, "f", KEY_F4},      {KEY_ALT_S, "r", 'A'},
      {KEY_ALT_S, "j", 'J'},      {KEY_ALT_M, "v", 'V'},         {KEY_ALT_M, "n", CHAR_TAB},
      {KEY_ALT_M, "Up", 0},       {KEY_ALT_H, "k", KEY_F1},      {KEY_ALT_H, "i", 'I'},
      {KEY_ALT_H, "a", kAboutKey}, {KEY_ALT_F, "Esc", 0},
  };
  for (const Case& c : cases) {
    // "Up" moves the highlight to the last entry; Enter then chooses it.
    std::string script = "key " + std::string(c.pick) + "\n";
    // Up only moves the highlight, wrapping from the first entry to the last, and returns nothing
    // by itself. Its result in the table is a placeholder that the branch below does not compare.
    if (std::string(c.pick) == "Up") script += "key Enter\n";
    Script(script);
    KeyCode result = MenuBarCommand(session, c.menu);
    if (std::string(c.pick) == "Up") {
      EXPECT_EQ(result, KEY_SHIFT_TAB) << "the Modes menu ends with Last mode";
    } else {
      EXPECT_EQ(result, c.result) << c.pick;
    }
  }
  EXPECT_EQ(Beeps(), 0);
  // The Edit menu has no Preferences in Vertices mode: "p" finds no hot key there.
  session.activeMode = OBJ_VERTEXES;
  // An unknown letter beeps and leaves the menu open, so the script needs an Esc to close it and
  // obtain the 0.
  Script("key p\nkey Esc\n");
  EXPECT_EQ(MenuBarCommand(session, KEY_ALT_E), 0);
  EXPECT_EQ(Beeps(), 1);
  // The tool titles open their menus and give 0; an Alt key that is no menu beeps.
  Script("key Esc\n");
  EXPECT_EQ(MenuBarCommand(session, KEY_ALT_I), 0);
  EXPECT_EQ(session.notice, nullptr);
  EXPECT_EQ(MenuBarCommand(session, 0x2d00), 0);  // Alt+X
  EXPECT_EQ(Beeps(), 1);
}

}  // namespace
