// The editing keys of the dispatcher and the loop: Ins in each mode and on marks, Del with its
// question, O copying and dragging, "," and ".", and drags ended by D, Esc or the right button
// with the moved vertices cleaned up.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "editor/settings.h"
#include "map/objects.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/objects_fixtures.h"
#include "ui/graphics.h"
#include "ui/settings.h"

namespace {

// Tests work in two ways: Key gives a single key to the editor at once, while Cycles runs the
// whole loop over a script of pointer moves, buttons and keys. Cycles stops early when the session
// is leaving.
struct EditKeysTest : ObjectsTest {
  void Cycles(int cycles) {
    for (int i = 0; i < cycles && !session.leaving; ++i) EditorLoopCycle(session);
  }
};

// Positions without vertex numbers, since removing a vertex renumbers others. A multiset keeps
// duplicates, so two vertices left unmerged on one spot would still show.
std::multiset<std::pair<int, int>> Places() {
  std::multiset<std::pair<int, int>> places;
  for (const Vertex& v : levelData.vertexArray) places.insert({v.x, v.y});
  return places;
}

// A script line that moves the pointer to a place on the screen in pixels, unlike PointerAt, which
// the tests give map coordinates.
std::string MouseAt(int x, int y) { return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

TEST_F(EditKeysTest, InsertThingsAtThePointerOnTheGrid) {
  ClearLevel();
  // Things go to the nearest grid point: with a step of 16, 37 becomes 32 and -20 becomes -16,
  // where rounding down would give -32.
  session.gridStep = 16;
  PointerAt(37, -20);
  Key("Ins");
  ASSERT_EQ(levelData.thingCount(), 1);
  EXPECT_EQ(levelData.thingArray[0].x, 32);
  EXPECT_EQ(levelData.thingArray[0].y, -16);
  EXPECT_EQ(levelData.thingArray[0].flags, 7);
  EXPECT_EQ(session.currentObject, 0) << "the new Thing is current";
  // The first Thing gets values of its own, so that the second Ins can be seen to copy it. It is
  // still current from the first Ins.
  SetThing(levelData, 0, Thing{32, -16, 90, 3001, 4});
  PointerAt(100, 100);
  Key("Ins");
  ASSERT_EQ(levelData.thingCount(), 2);
  EXPECT_EQ(levelData.thingArray[1].type, 3001) << "a copy of the current Thing";
  EXPECT_EQ(levelData.thingArray[1].angle, 90);
  EXPECT_EQ(levelData.thingArray[1].x, 96);
  EXPECT_EQ(session.currentObject, 1);
  EXPECT_EQ(session.redraw, kRedrawFull);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(EditKeysTest, InsertAVertexWithOneMarkedForgetsTheMark) {
  MakeFourCorners();
  // Done after the level is built and before mode, marks or current object are set, so that the
  // new counts do not cost the session its marks.
  DropStaleNumbers(session);
  session.activeMode = OBJ_VERTEXES;
  // One vertex is too few for a LineDef, so Ins adds a vertex here instead of joining marks.
  SelectObject(session.selection, 2);
  PointerAt(61, 203);
  Key("Ins");
  ASSERT_EQ(levelData.vertexCount(), 5);
  // Vertices round down where Things go to the nearest point: 61 is closer to 64 but lands on 56.
  EXPECT_EQ(levelData.vertexArray[4].x, 56) << "rounded down to the 8-unit grid";
  EXPECT_EQ(levelData.vertexArray[4].y, 200);
  EXPECT_TRUE(session.selection.empty());
  EXPECT_EQ(session.currentObject, 4);
}

TEST_F(EditKeysTest, InsertedVertexOnAWallSplitsIt) {
  MakeSquareRoom();
  DropStaleNumbers(session);
  session.activeMode = OBJ_VERTEXES;
  uiSettings.expert = 1;
  // Both coordinates are multiples of 8, so the vertex stays exactly on the wall from (0, 128) to
  // (128, 128) after snapping.
  PointerAt(64, 128);
  Key("Ins");
  EXPECT_EQ(levelData.lineDefCount(), 5) << "the wall along y = 128 is split at the new vertex";
  EXPECT_EQ(session.currentObject, 4);
}

TEST_F(EditKeysTest, MarkedVerticesMakeARoomWithShiftInsThenIns) {
  MakeFourCorners();
  DropStaleNumbers(session);
  session.activeMode = OBJ_VERTEXES;
  // The marking order is the drawing order, so the LineDefs run round the square from corner to
  // corner.
  for (int16_t v : {0, 1, 2, 3}) SelectObject(session.selection, v);
  // Shift closes the path: three LineDefs join the four vertices and a fourth leads from the last
  // back to the first. The marks then name LineDefs, which is what the plain Ins below builds its
  // Sector on.
  Key("Shift+Ins");
  EXPECT_EQ(session.activeMode, OBJ_LINEDEFS);
  EXPECT_EQ(levelData.lineDefCount(), 4);
  EXPECT_EQ(session.selection.size(), 4u) << "the marks name the LineDefs and survive the count check";
  EXPECT_EQ(session.currentObject, 3) << "the closing LineDef";
  Key("Ins");
  EXPECT_EQ(session.activeMode, OBJ_SECTORS);
  EXPECT_EQ(session.selection, MarkList{0});
  EXPECT_EQ(session.currentObject, 0);
  // Looks the Sector up from a point in the middle of the square, so the sides must face inwards
  // and not merely exist.
  EXPECT_EQ(SectorsAround(64, 64), std::vector<int16_t>{0});
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(EditKeysTest, LineDefsThatDoNotFitKeepVerticesModeAndTheMarks) {
  MakeFourCorners();
  // Leaves room for two more records. The count checked at the end must be unchanged, so not even
  // the LineDefs that would fit are made.
  levelData.lineDefArray.resize(kMaxLevelRecords - 2, LineDef{0, 1, 1, 0, 0, -1, -1});
  DropStaleNumbers(session);
  session.activeMode = OBJ_VERTEXES;
  for (int16_t v : {0, 1, 2, 3}) SelectObject(session.selection, v);
  Key("Shift+Ins");  // four LineDefs to make, room for two
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(session.activeMode, OBJ_VERTEXES);
  EXPECT_EQ(session.selection.size(), 4u);
  EXPECT_EQ(levelData.lineDefCount(), kMaxLevelRecords - 2);
}

TEST_F(EditKeysTest, InsertALineDefAsksForItsVerticesAndEscRemovesIt) {
  MakeFourCorners();
  session.activeMode = OBJ_LINEDEFS;
  // The LineDef is added before its vertices are asked for, so cancelling the prompt has to take
  // it out again.
  Script("key Esc");
  Key("Ins");
  EXPECT_EQ(levelData.lineDefCount(), 0) << "cancelled: removed again";
  EXPECT_EQ(session.currentObject, -1);
  // One Enter for each end accepts what the prompts offer, vertex 0 and the last vertex, 3.
  Script("key Enter\nkey Enter");
  Key("Ins");
  ASSERT_EQ(levelData.lineDefCount(), 1);
  EXPECT_EQ(levelData.lineDefArray[0].startVertex, 0);
  EXPECT_EQ(levelData.lineDefArray[0].endVertex, 3);
  EXPECT_EQ(session.currentObject, 0);

  // With fewer than two vertices no LineDef can be chosen: a beep, and no prompt.
  ClearLevel();
  AddVertex(0, 0);
  // With nothing scripted, a prompt would find no key to read, so reaching the checks shows that
  // none was opened.
  Script("");
  Key("Ins");
  EXPECT_EQ(levelData.lineDefCount(), 0);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(EditKeysTest, DeleteAsksOutsideThingsModeUnlessExpert) {
  MakeRoomWithThing();
  session.activeMode = OBJ_THINGS;
  session.currentObject = 0;
  Key("Del");  // no script: a question would end the input
  EXPECT_EQ(levelData.thingCount(), 0);
  EXPECT_EQ(session.currentObject, -1);

  session.activeMode = OBJ_LINEDEFS;
  session.currentObject = 2;
  Script("key N");
  Key("Del");
  EXPECT_EQ(levelData.lineDefCount(), 4) << "refused";
  Script("key Y");
  // Set again so that the second Del does not depend on what the refused one left current.
  session.currentObject = 2;
  Key("Del");
  EXPECT_EQ(levelData.lineDefCount(), 3);
  uiSettings.expert = 1;
  session.currentObject = 0;
  // LineDef 0 is both current and marked but must be deleted only once: of the three left, marks 0
  // and 1 go and one remains.
  SelectObject(session.selection, 0);
  SelectObject(session.selection, 1);
  Script("");
  Key("Del");
  EXPECT_EQ(levelData.lineDefCount(), 1) << "the marked two, without a question";
  EXPECT_TRUE(session.selection.empty());
  EXPECT_TRUE(ReferencesSound());
}

TEST_F(EditKeysTest, CopyAndDeleteNeedACurrentObject) {
  MakeRoomWithThing();
  for (const char* key : {"O", "Del"}) {
    Script("");
    // Without a current object or marks, either key has nothing to act on and must beep once.
    session.currentObject = -1;
    Key(key);
    EXPECT_EQ(Beeps(), 1) << key;
  }
  // The room is untouched: one Thing, one Sector, and four each of vertices, LineDefs and
  // SideDefs.
  EXPECT_EQ(Counts(), (std::vector<int>{1, 4, 4, 4, 1}));
}

TEST_F(EditKeysTest, CopiesThatDoNotFitLeaveTheOriginalsInPlace) {
  MakeRoomWithThing();
  // Every record up to the limit is a Thing, so O has no room for even one copy.
  levelData.thingArray.resize(kMaxLevelRecords, levelData.thingArray[0]);
  DropStaleNumbers(session);
  session.activeMode = OBJ_THINGS;
  session.currentObject = 0;
  Key("O");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_FALSE(session.dragging) << "the original would follow the pointer instead of a copy";
  EXPECT_EQ(levelData.thingCount(), kMaxLevelRecords);
}

TEST_F(EditKeysTest, TurningThings) {
  struct Case {
    int16_t angle;
    const char* key;
    int16_t turned;
  };
  // A comma turns by +45 and a full stop by -45, wrapping within 0 to 315: 315 + 45 gives 0, and 0
  // - 45 gives 315.
  for (Case c : {Case{0, ",", 45}, Case{0, ".", 315}, Case{315, ",", 0}, Case{90, ".", 45}}) {
    MakeThreeThings();
    SetThing(levelData, 1, Thing{0, 0, c.angle, 1, 7});
    session.activeMode = OBJ_THINGS;
    session.currentObject = 1;
    SelectObject(session.selection, 1);  // marked and current: turned once
    Key(c.key);
    EXPECT_EQ(levelData.thingArray[1].angle, c.turned) << c.angle << c.key;
    EXPECT_EQ(levelData.thingArray[0].angle, 0) << "not marked";
    // The marks belong to the session and outlive the level rebuilt for each case, so they are
    // emptied here.
    ClearSelection(session.selection);
  }
  session.activeMode = OBJ_VERTEXES;
  Script("");
  Key(",");
  EXPECT_EQ(Beeps(), 0) << "outside Things mode nothing, and no beep";
}

// The loop: O copies the current Thing, the copy follows the pointer by grid steps, D drops it.
TEST_F(EditKeysTest, CopiedThingFollowsThePointerUntilD) {
  MakeThreeThings();
  // At this zoom one pixel is one map unit, so the pointer offsets in the script can be read as
  // map distances.
  editorSettings.zoom = 1;
  Start();
  session.gridStep = 32;
  const int x = screen.screenMidX, y = screen.screenMidY;  // Thing 1 at (0, 0)
  // The pointer first rests on Thing 1 so that it becomes current before O. Screen y grows
  // downwards, so y - 40 is 40 units up, which snaps to one step of 32. The copy is number 3,
  // after the three originals.
  Script(MouseAt(x, y) + "idle 2\nkey O\n" + MouseAt(x + 70, y - 40) + "idle 3\nkey D\nidle 2\n");
  Cycles(12);
  ASSERT_EQ(levelData.thingCount(), 4);
  EXPECT_EQ(levelData.thingArray[1].x, 0) << "the original stays";
  EXPECT_EQ(levelData.thingArray[3].x, 64) << "70 units right snaps to two grid steps";
  EXPECT_EQ(levelData.thingArray[3].y, 32);
  EXPECT_FALSE(session.dragging);
  EXPECT_EQ(Beeps(), 0);
}

// The loop: a vertex dragged with the right button onto another merges with it on release.
TEST_F(EditKeysTest, VertexDraggedOntoAnotherIsMergedOnRelease) {
  MakeSquareRoom();
  editorSettings.zoom = 1;
  uiSettings.expert = 1;
  Start();
  session.activeMode = OBJ_VERTEXES;
  // Read after Start, as the lambdas below need the view that is really shown.
  const int16_t cx = screen.mapCenterX, cy = screen.mapCenterY;
  // Map to screen at one pixel per unit, with y turned over. If the centre is at y = 64, the map's
  // y = 128 lies 64 pixels above the middle of the screen.
  auto sx = [cx](int x) { return screen.screenMidX + (x - cx); };
  auto sy = [cy](int y) { return screen.screenMidY - (y - cy); };
  // From vertex 0 at (0, 0) onto vertex 1 at (0, 128).
  Script(MouseAt(sx(0), sy(0)) + "idle 2\npress right\n" + MouseAt(sx(0), sy(128)) + "idle 2\nrelease right\nidle 3\n");
  Cycles(14);
  EXPECT_FALSE(session.dragging);
  // Vertices 0 and 1 become one, and the wall that joined them would have both ends on it, so
  // vertices and LineDefs each drop from four to three.
  EXPECT_EQ(levelData.vertexCount(), 3);
  EXPECT_EQ(levelData.lineDefCount(), 3) << "the wall between them went";
  EXPECT_TRUE(ReferencesSound());
  EXPECT_EQ(Places(), (std::multiset<std::pair<int, int>>{{0, 128}, {128, 128}, {128, 0}}));
  EXPECT_EQ(Beeps(), 0);
}

// Esc ends a drag as D does, the clean-up included.
TEST_F(EditKeysTest, EscEndsADragAndCleansUp) {
  MakeSquareRoom();
  DropStaleNumbers(session);
  uiSettings.expert = 1;
  session.activeMode = OBJ_VERTEXES;
  session.currentObject = 0;
  Key("D");
  EXPECT_TRUE(session.dragging);
  // Puts vertex 0 on vertex 2, so the clean-up that ends the drag has a pair to merge and leaves
  // three vertices.
  SetVertex(levelData, 0, Vertex{128, 128});  // as the drag steps would have moved it
  Key("Esc");
  EXPECT_FALSE(session.dragging);
  // During a drag Esc is used up by ending it and does not also leave the editor.
  EXPECT_FALSE(session.leaving);
  EXPECT_EQ(levelData.vertexCount(), 3);
}

// Dragging a Sector that no LineDef faces moves nothing and does not ask for redraws forever.
TEST_F(EditKeysTest, DraggingASectorWithoutLineDefsIsNothingToDo) {
  MakeSquareRoom();
  // No SideDef refers to this second Sector, number 1, so there are no vertices for a drag to
  // move.
  AddSector();
  editorSettings.zoom = 1;
  Start();
  session.activeMode = OBJ_SECTORS;
  session.currentObject = 1;
  SelectObject(session.selection, 1);
  Key("D");
  // The pointer has to move, or the drag would have no distance to apply and the checks would
  // prove nothing.
  Script(MouseAt(screen.screenMidX + 50, screen.screenMidY) + "idle 3\n");
  Cycles(4);
  // A drag that kept asking for a redraw would still have one pending after these cycles.
  EXPECT_EQ(session.redraw, kRedrawNone);
  EXPECT_FALSE(levelData.levelChanged);
  EXPECT_EQ(Beeps(), 0);
}

}  // namespace
