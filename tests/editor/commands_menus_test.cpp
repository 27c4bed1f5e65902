// The menu bar's pull-downs as they are drawn: panel, entries and hot-key letters where the
// menu layout puts them, the check marks of the Modes and Help menus, the Edit menu's three
// entries in Vertices mode, and the Help menu held at the right edge.
#include <gtest/gtest.h>

#include <string>

#include "editor/menubar.h"
#include "editor/session.h"
#include "gamedef/types.h"
#include "tests/ui/menus_fixture.h"
#include "ui/settings.h"

namespace {

class PullDownPicture : public WidgetScreen {
 protected:
  EditorSession session;

  // Opens the menu of `altKey` and leaves it with Esc; the menu stays on the screen.
  void OpenAndCancel(KeyCode altKey) {
    Script("key Esc\n");
    EXPECT_EQ(MenuBarCommand(session, altKey), 0);
  }
  // A hot-key entry at line `index` of a menu at (x, y): its text in BLACK with the hot-key
  // letter at position `hot` (1-based) in WHITE.
  static bool ShowsEntry(int x, int y, int index, const std::string& text, int hot) {
    int line = y + 8 + 10 * index;
    bool rest = true;
    if (hot > 1) rest = ShowsText(x + 10, line, text.substr(0, hot - 1), BLACK);
    return rest && ShowsText(x + 2 + 8 * hot, line, text.substr(hot - 1, 1), WHITE) &&
           ShowsText(x + 10 + 8 * hot, line, text.substr(hot), BLACK);
  }
  // The raised panel (x1, y1)-(x2, y2): light top-left corner, dark bottom-right one, grey inside.
  static bool ShowsPanel(int x1, int y1, int x2, int y2) {
    return Shows(x1, y1, LIGHTGRAY) && Shows(x2, y2, DARKERGRAY) && Shows(x1 + 1, y2 - 1, DARKGRAY) &&
           !Shows(x2 + 1, y2, DARKERGRAY) && !Shows(x2, y2 + 1, DARKERGRAY);
  }
};

TEST_F(PullDownPicture, FileMenuUnderItsTitle) {
  OpenAndCancel(KEY_ALT_F);
  // 3 entries of 17 characters at (18, 17): 8 x 17 + 19 wide, 10 x 3 + 12 high.
  EXPECT_TRUE(ShowsPanel(18, 17, 18 + 136 + 19, 17 + 42));
  EXPECT_TRUE(ShowsEntry(18, 17, 0, "Save           F2", 1));
  EXPECT_TRUE(ShowsEntry(18, 17, 1, "Save As...     F3", 6));
  EXPECT_TRUE(ShowsEntry(18, 17, 2, "Quit            Q", 1));
}

TEST_F(PullDownPicture, EditMenuHasNoPreferencesInVerticesMode) {
  session.activeMode = OBJ_LINEDEFS;
  OpenAndCancel(KEY_ALT_E);
  EXPECT_TRUE(ShowsPanel(66, 17, 66 + 8 * 21 + 19, 17 + 52));
  EXPECT_TRUE(ShowsEntry(66, 17, 3, "Preferences        F5", 1));

  WipeScreen();
  session.activeMode = OBJ_VERTEXES;
  OpenAndCancel(KEY_ALT_E);
  EXPECT_TRUE(ShowsPanel(66, 17, 66 + 8 * 21 + 19, 17 + 42));
  EXPECT_TRUE(ShowsEntry(66, 17, 2, "Delete object(s)  Del", 1));
  EXPECT_EQ(CountColour(66, 60, 300, 80, BLACK), (300 - 66 + 1) * 21) << "no fourth entry";
}

TEST_F(PullDownPicture, ModesMenuChecksTheCurrentMode) {
  session.activeMode = OBJ_VERTEXES;
  OpenAndCancel(KEY_ALT_M);
  const int x = 178, y = 17;
  EXPECT_TRUE(ShowsPanel(x, y, x + 8 * 23 + 19, y + 72));
  EXPECT_TRUE(ShowsText(x + 10, y + 8 + 20, "\xfb", BLACK)) << "the check mark in place of the blank";
  EXPECT_TRUE(ShowsEntry(x, y, 2, "\xfb Vertexes            V", 3));
  EXPECT_TRUE(ShowsEntry(x, y, 0, "  Things              T", 3)) << "the other modes unchecked";
  EXPECT_TRUE(ShowsEntry(x, y, 5, "  Last mode   Shift+Tab", 3));
}

TEST_F(PullDownPicture, HelpMenuAtTheRightEdgeWithTheInfoBarChecked) {
  uiSettings.infobar = 1;
  OpenAndCancel(KEY_ALT_H);
  // Asked for at x = screenRight, pulled left so that its right edge is the screen's.
  const int width = 8 * 22 + 19;
  const int x = screen.screenRight - width, y = 17;
  EXPECT_TRUE(ShowsPanel(x, y, screen.screenRight, y + 42));
  EXPECT_TRUE(ShowsEntry(x, y, 1, "\xfb Info bar           I", 3));
  EXPECT_TRUE(ShowsEntry(x, y, 2, "  About VORN...       ", 3));

  WipeScreen();
  uiSettings.infobar = 0;
  OpenAndCancel(KEY_ALT_H);
  EXPECT_TRUE(ShowsEntry(x, y, 1, "  Info bar           I", 3));
}

}  // namespace
