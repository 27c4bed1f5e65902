// The checks from the editor: F10 and the menu bar's Check title open the Check menu, the
// repairs' deletions leave no stale selection or current object, and a repair accepted
// makes leaving the editor ask first.
#include <gtest/gtest.h>

#include <string>

#include "editor/checkmenu.h"
#include "editor/menubar.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "platform/keys.h"
#include "tests/builder/levels.h"
#include "tests/checks/checks_fixture.h"

namespace {

using CheckCommandTest = ChecksTest;

// The sound room with one vertex that no LineDef uses, number 4.
void MakeRoomWithStrayVertex() {
  MakeSoundRoom();
  AddVertex(300, 300);
}

TEST_F(CheckCommandTest, F10OpensTheCheckMenu) {
  MakeRoomWithStrayVertex();
  Script("key Esc\n");  // the menu, left without a choice
  PressNamed("F10");
  EXPECT_TRUE(AllKeysTaken());
  EXPECT_EQ(session.notice, nullptr) << "no \"not in this version\" notice";
  EXPECT_EQ(session.redraw, kRedrawFull);
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(levelData.vertexCount(), 5);

  Script("key 3\nkey y\n");  // cross-references; delete the unused vertex
  PressNamed("F10");
  EXPECT_TRUE(AllKeysTaken());
  EXPECT_EQ(levelData.vertexCount(), 4);
}

TEST_F(CheckCommandTest, CheckTitleOfTheMenuBarRunsTheMenu) {
  MakeRoomWithStrayVertex();
  Script("key 3\nkey y\n");
  EXPECT_EQ(MenuBarCommand(session, KEY_ALT_C), 0);
  EXPECT_TRUE(AllKeysTaken());
  EXPECT_EQ(session.notice, nullptr);
  EXPECT_EQ(levelData.vertexCount(), 4);
}

TEST_F(CheckCommandTest, DeletingRepairsLeaveNoStaleNumbers) {
  MakeRoomWithStrayVertex();
  Start();
  session.activeMode = OBJ_VERTEXES;
  SelectObject(session.selection, 4);
  SelectObject(session.selection, 2);
  session.currentObject = session.shownObject = 4;
  Script("key 3\nkey y\n");
  PressNamed("F10");
  ASSERT_EQ(levelData.vertexCount(), 4);
  EXPECT_TRUE(session.selection.empty());
  EXPECT_EQ(session.currentObject, -1);
  EXPECT_EQ(session.shownObject, -1);

  // Through the menu bar, in the loop: the same.
  MakeRoomWithStrayVertex();
  Start();
  session.activeMode = OBJ_VERTEXES;
  SelectObject(session.selection, 4);
  Script("key Alt+C\nkey 3\nkey y\nidle 1\n");
  EditorLoopCycle(session);
  ASSERT_EQ(levelData.vertexCount(), 4);
  EXPECT_TRUE(session.selection.empty());
  EXPECT_LT(session.currentObject, 4);
}

TEST_F(CheckCommandTest, LeavingAfterARepairAsksFirst) {
  struct Case {
    const char* name;
    void (*make)();
    const char* answers;  // the Check menu's entry and the answers to the check
  };
  const Case cases[] = {
      {"a flag set", [] {
         MakeSoundRoom();
         levelData.lineDefArray[0].flags = 0;
       },
       "key 3\nkey y\n"},
      {"a default texture taken", [] {
         MakeSoundRoom();
         levelData.sideDefArray[0].normalTexture[0] = '-';
         levelData.sideDefArray[0].normalTexture[1] = '\0';
       },
       "key 4\nkey n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    Start();
    // Esc, refused at the question; Esc again, confirmed. Without the question the first Esc
    // would leave with keys still waiting.
    Script(std::string("key F10\n") + c.answers + "key Esc\nkey n\nkey Esc\nkey y\n");
    RunLoop();
    EXPECT_TRUE(AllKeysTaken());
    EXPECT_TRUE(levelData.levelChanged);
  }
}

}  // namespace
