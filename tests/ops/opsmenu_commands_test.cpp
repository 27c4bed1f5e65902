// F8 and the menu bar's Misc title: the operations menu over the selection, or over the
// current object alone when nothing is marked, and the stale numbers dropped afterwards.
#include <gtest/gtest.h>

#include "editor/menubar.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "platform/keys.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/ops/lineops_fixtures.h"

namespace {

using OpsMenuCommandTest = ObjectsTest;

TEST_F(OpsMenuCommandTest, F8LendsTheCurrentObjectWhenNothingIsMarked) {
  MakeSquareRoom();
  FitLevelBounds();
  Start();
  session.activeMode = OBJ_LINEDEFS;
  session.currentObject = 0;
  const Segment wall = SegmentOf(0);
  Script("key 6");  // Flip LineDef
  Press(KEY_F8);
  EXPECT_EQ(SegmentOf(0), Segment(std::get<2>(wall), std::get<3>(wall), std::get<0>(wall), std::get<1>(wall),
                                  std::get<5>(wall), std::get<4>(wall), "", ""));
  EXPECT_TRUE(session.selection.empty()) << "the lent object is unselected again";
  EXPECT_EQ(session.currentObject, -1);
  EXPECT_EQ(session.redraw, kRedrawFull);
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(session.notice, nullptr);
  EXPECT_TRUE(ScreenShowsText("Misc. Operations"));
}

TEST_F(OpsMenuCommandTest, F8KeepsTheMarksOfAnOperationThatRenumbersNothing) {
  MakeSquareRoom();
  FitLevelBounds();
  Start();
  session.activeMode = OBJ_LINEDEFS;
  session.selection = MarkList{2, 0};
  Script("key 7\nkey y");  // Swap SideDefs, confirmed
  Press(KEY_F8);
  EXPECT_EQ(session.selection, (MarkList{2, 0}));
  EXPECT_EQ(levelData.lineDefArray[0].firstSideDef, -1);
}

TEST_F(OpsMenuCommandTest, TheMiscTitleOpensTheMenuUnderItAndDropsStaleNumbers) {
  MakeSquareRoom();
  FitLevelBounds();
  Start();
  session.activeMode = OBJ_VERTEXES;
  session.selection = MarkList{1, 0};
  session.currentObject = 3;
  session.shownObject = 3;
  Script("key 3");  // Delete Vertex and join LineDefs, at 1 and then at 0
  EXPECT_EQ(MenuBarCommand(session, KEY_ALT_I), 0);
  EXPECT_EQ(levelData.vertexCount(), 2);
  EXPECT_EQ(levelData.lineDefCount(), 2);
  EXPECT_TRUE(session.selection.empty());
  EXPECT_EQ(session.currentObject, -1);
  EXPECT_EQ(session.shownObject, -1);
  EXPECT_TRUE(ScreenShowsText("Delete Vertex and join LineDefs"));
  EXPECT_FALSE(ScreenShowsText("Misc. Operations")) << "the menu under the bar has no title";
}

}  // namespace
