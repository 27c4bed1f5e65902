// Moving the view onto objects and the Thing search: where the view and the pointer end,
// how far it zooms to reveal a hidden object, and which Thing the circular search finds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map/lookup.h"
#include "editor/navigate.h"
#include "gamedef/types.h"
#include "tests/editor/lookup_fixtures.h"
#include "ui/graphics.h"

namespace {

using Jump = LookupTest;

int16_t UnderPointer(int16_t type) {
  return FindObjectAt(type, MapXOf(int16_t(screen.cursorX - 4)), MapYOf(int16_t(screen.cursorY - 4)),
                      MapXOf(int16_t(screen.cursorX + 4)), MapYOf(int16_t(screen.cursorY + 4)));
}

TEST_F(Jump, CentresViewAndPointerOnTheObject) {
  MakeTwoRooms();
  FitBounds();
  AddThing(-500, 700);
  screen.cursorX = 17;
  screen.cursorY = 400;
  JumpToObject(OBJ_THINGS, 0);
  EXPECT_EQ(screen.mapCenterX, -500);
  EXPECT_EQ(screen.mapCenterY, 700);
  EXPECT_EQ(screen.cursorX, screen.screenMidX);
  EXPECT_EQ(screen.cursorY, screen.screenMidY);
  EXPECT_EQ(screen.pixelsPerUnit, 1.0f);  // found at once: no zoom
  EXPECT_EQ(UnderPointer(OBJ_THINGS), 0);
  JumpToObject(OBJ_VERTEXES, 4);
  EXPECT_EQ(screen.mapCenterX, 256);
  EXPECT_EQ(screen.mapCenterY, 128);
  JumpToObject(OBJ_SECTORS, 1);
  EXPECT_EQ(FindObjectAt(OBJ_SECTORS, screen.mapCenterX, screen.mapCenterY, screen.mapCenterX,
                         screen.mapCenterY),
            1);
}

TEST_F(Jump, HiddenObjectZoomsInUpToScaleFour) {
  AddThing(100, 100);
  AddThing(100, 100);  // under Thing 0
  AddThing(103, 100);  // 3 units beside Thing 0: found once 4 pixels are under 3 units
  struct ZoomCase {
    int16_t thing;
    float start, end;
  };
  const ZoomCase cases[] = {
      {0, 1.0f, 1.0f}, {1, 1.0f, 4.0f}, {1, 0.25f, 4.0f}, {1, 8.0f, 8.0f}, {2, 0.5f, 2.0f},
  };
  for (const ZoomCase& c : cases) {
    screen.pixelsPerUnit = c.start;
    JumpToObject(OBJ_THINGS, c.thing);
    EXPECT_EQ(screen.pixelsPerUnit, c.end) << "Thing " << c.thing << " from " << c.start;
  }
}

TEST_F(Jump, SectorWhoseMeanPointLiesOutsideIt) {
  // An L-shaped Sector 0 whose mean point lies in the notch outside it.
  ClearLevel();
  AddSector();
  AddSector();
  AddRoom({{0, 0}, {0, 1000}, {100, 1000}, {100, 100}, {1000, 100}, {1000, 0}}, 0);
  int16_t x = 0, y = 0;
  ObjectPosition(OBJ_SECTORS, 0, x, y);
  ASSERT_NE(SectorsAround(x, y), std::vector<int16_t>{0});  // the mean is outside the L
  FitBounds();
  screen.pixelsPerUnit = 2.0f;
  JumpToObject(OBJ_SECTORS, 0);
  EXPECT_EQ(SectorsAround(screen.mapCenterX, screen.mapCenterY), std::vector<int16_t>{0});
  EXPECT_EQ(FindObjectAt(OBJ_SECTORS, screen.mapCenterX, screen.mapCenterY, screen.mapCenterX,
                         screen.mapCenterY),
            0);
  EXPECT_EQ(screen.pixelsPerUnit, 2.0f);  // the zoom was given back
  EXPECT_EQ(screen.cursorX, screen.screenMidX);
}

TEST_F(Jump, SectorWhoseMeanPointLiesBeyondItsFirstLineDef) {
  // A ring (Sector 0) around a room (Sector 1); the room's walls come first and face the
  // ring on their left. The ring's mean point is the room's centre, so the view must step
  // from the first wall into the ring, away from the mean point.
  ClearLevel();
  AddSector();
  AddSector();
  int16_t a = AddVertex(100, 100), b = AddVertex(100, 200), c = AddVertex(200, 200), d = AddVertex(200, 100);
  AddTwoSidedLine(a, b, 1, 0);
  AddTwoSidedLine(b, c, 1, 0);
  AddTwoSidedLine(c, d, 1, 0);
  AddTwoSidedLine(d, a, 1, 0);
  AddRoom({{0, 0}, {0, 300}, {300, 300}, {300, 0}}, 0);
  FitBounds();
  JumpToObject(OBJ_SECTORS, 0);
  EXPECT_EQ(SectorsAround(screen.mapCenterX, screen.mapCenterY), std::vector<int16_t>{0});
  EXPECT_EQ(screen.mapCenterX, 93);
  EXPECT_EQ(screen.mapCenterY, 150);
  JumpToObject(OBJ_SECTORS, 1);
  EXPECT_EQ(screen.mapCenterX, 150);
  EXPECT_EQ(screen.mapCenterY, 150);
}

TEST_F(Jump, NumbersPastTheCountChangeNothing) {
  MakeSquareRoom();
  screen.mapCenterX = 5;
  screen.mapCenterY = 6;
  screen.cursorX = 7;
  for (auto [type, n] : {std::pair<int16_t, int16_t>{OBJ_THINGS, 0}, {OBJ_LINEDEFS, 4}, {OBJ_SECTORS, -1},
                         {OBJ_VERTEXES, 32767}, {OBJ_NODES, 0}}) {
    JumpToObject(type, n);
    EXPECT_EQ(screen.mapCenterX, 5) << type << " " << n;
    EXPECT_EQ(screen.mapCenterY, 6);
    EXPECT_EQ(screen.cursorX, 7);
  }
}

using Search = LookupTest;

// A prompt that answers from a list, counting its calls.
std::vector<int16_t> answers;
int prompts = 0;
int16_t Answer() {
  ++prompts;
  if (answers.empty()) return -1;
  int16_t type = answers.front();
  answers.erase(answers.begin());
  return type;
}

struct SearchStep {
  bool repeat;
  int16_t answer;  // what the prompt answers when asked
  int16_t found;   // the Thing the view is on afterwards (-1: did not move)
};

// Things by type, in number order.
void MakeThings(const std::vector<int>& types) {
  for (size_t i = 0; i < types.size(); ++i) AddThing(static_cast<int>(i) * 100, 50, types[i]);
}

void RunSteps(const std::vector<SearchStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    answers = {steps[i].answer};
    screen.mapCenterX = -1;
    FindThing(steps[i].repeat, Answer);
    int16_t expectedX = steps[i].found < 0 ? -1 : levelData.thingArray[steps[i].found].x;
    EXPECT_EQ(screen.mapCenterX, expectedX) << "step " << i;
  }
}

TEST_F(Search, CircularSearchAfterTheThingFoundLast) {
  MakeThings({1, 3001, 3001, 2, 3001});
  RunSteps({
      {false, 3001, 1},  // the first search starts at Thing 1
      {true, 0, 2},
      {true, 0, 4},
      {true, 0, 1},      // wrapped round
      {false, 1, 0},     // a new type goes on after Thing 1 and wraps to Thing 0
      {true, 0, -1},     // the only Thing of that type was found last: nothing happens
      {false, 2, 3},
  });
}

TEST_F(Search, OnlyMatchIsThingZeroAtTheStart) {
  MakeThings({1, 3001, 3001});
  RunSteps({{false, 1, 0}, {true, 0, -1}});
}

TEST_F(Search, ThingFoundLastInAnotherLevelIsExaminedInTheNext) {
  MakeThings({7, 1, 1});
  RunSteps({{false, 1, 1}, {true, 0, 2}});
  ClearLevel();
  MakeThings({3, 3, 1});  // the only match is Thing 2, where the last search ended
  ThingSearchOnNewLevel();
  RunSteps({{true, 0, 2}, {true, 0, -1}});
  EXPECT_EQ(thingSearch.findType, 1);
}

TEST_F(Search, PromptOnlyWhenNeededAndCancelChangesNothing) {
  MakeThings({5, 5});
  prompts = 0;
  RunSteps({{true, -1, -1}});  // repeat before any type: asks, cancelled
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(thingSearch.findType, -1);
  RunSteps({{true, 5, 1}, {true, 99, 0}});  // asked once, then repeats without asking
  EXPECT_EQ(prompts, 2);
  RunSteps({{false, -1, -1}});  // cancelled: the type stays
  EXPECT_EQ(thingSearch.findType, 5);
  EXPECT_EQ(thingSearch.lastFound, 0);
}

TEST_F(Search, NoThingsOrNoMatch) {
  RunSteps({{false, 1, -1}});
  MakeThings({2, 2});
  RunSteps({{false, 7, -1}, {true, 0, -1}});
  // The Thing found last in another level may lie past this level's count.
  thingSearch.lastFound = 40;
  RunSteps({{false, 2, 0}});
}

}  // namespace
