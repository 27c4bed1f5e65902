// The help screen's pixels: its texts where the layout puts them and in their colours, the
// mode's title centred, the scale and grid lines, the mouse lines after swapbuttons, and the
// key it waits for.
#include <gtest/gtest.h>

#include <string>

#include "editor/helpkeys.h"
#include "editor/helpscreen.h"
#include "editor/settings.h"
#include "tests/editor/display_fixture.h"

namespace {

using HelpScreenTest = ScreenFixture;

// Ten pixels inside the panel's left edge at 137.
constexpr int kLeft = 147;  // every line below the title starts here

// Checks the whole page once, in Things mode; the tests after it look only at the parts that vary
// with mode, settings or zoom.
TEST_F(HelpScreenTest, ShowsTheKeysAndWaitsForOne) {
  screen.pixelsPerUnit = 0.125f;
  // Two keys are queued so the test can tell how many the screen takes: it must use up the x and
  // leave the Z.
  HeadlessLoadScript("key x\nkey Z\n");
  ShowHelpScreen(OBJ_THINGS, 64);
  // A BIOS key code holds the scan code in the high byte, 0x2c, and the character in the low byte,
  // 0x5a for "Z".
  EXPECT_EQ(BiosReadKey(), 0x2c5a) << "one key was read and discarded";

  EXPECT_TRUE(ShowsText(197, 55, "VORN", LIGHTCYAN));
  // "Things" has six letters, so the title starts 4 * 6 = 24 pixels left of column 269, at 245.
  EXPECT_TRUE(ShowsText(269 - 4 * 6, 67, "- Things Editor -", LIGHTCYAN));
  // The scale and grid lines contain values from this call: 1 / 0.125 = 8, and the grid step of
  // 64.
  for (const TextPart& part : std::vector<TextPart>{{kLeft, 95, "Use the mouse or the cursor keys to move"},
                          {kLeft, 105, "around.  The map scrolls when the pointer"},
                          {kLeft, 115, "reaches the edge of the screen."},
                          {kLeft, 135, "Other useful keys are:"},
                          {kLeft, 150, "Q     - Quit or SaveAs - see vorn.ini"},
                          {kLeft, 160, "Esc   - Exit without saving changes"},
                          {kLeft, 190, "+/-   - Change the map scale (current: 8)"},
                          {kLeft, 200, "G     - Change the grid scale (cur.: 64)"},
                          {kLeft, 280, "C     - Clear all marks and redraw map"},
                          {kLeft, 290, "O     - Copy Objects"},
                          {kLeft, 340, "Enter - Edit the current/selected object(s)"},
                          {kLeft, 355, "Mouse buttons:"},
                          {kLeft, 365, "Left  - Mark/unmark the current object"},
                          {kLeft, 375, "Middle- Edit the current/selected object(s)"},
                          {kLeft, 385, "Right - Drag the current/selected object(s)"}}) {
    EXPECT_TRUE(ShowsText(part.x, part.y, part.text, BLACK));
  }
  EXPECT_TRUE(ShowsText(kLeft, 425, "Press any key to return to the editor...", YELLOW));
  // The raised panel from (137, 35) to (501, 443): light top-left edges, dark bottom-right.
  EXPECT_TRUE(Shows(137, 35, LIGHTGRAY) && Shows(137, 443, LIGHTGRAY) && Shows(501, 35, LIGHTGRAY));
  // The lower right corner is dark, while the other two shared corners, (501, 35) and (137, 443),
  // belong to the light edges.
  EXPECT_TRUE(Shows(501, 443, DARKERGRAY) && Shows(300, 443, DARKERGRAY));
  EXPECT_TRUE(Shows(300, 440, DARKGRAY) && Shows(140, 40, DARKGRAY));
  EXPECT_TRUE(Shows(136, 240, BLACK) && Shows(502, 240, BLACK)) << "nothing drawn beside the box";
}

TEST_F(HelpScreenTest, TheTitleIsCentredOnTheModesName) {
  const struct {
    int16_t mode;
    const char* name;
  } modes[] = {{OBJ_THINGS, "Things"}, {OBJ_LINEDEFS, "LineDefs & SideDefs"},
               {OBJ_VERTEXES, "Vertices"}, {OBJ_SECTORS, "Sectors"}};
  for (const auto& m : modes) {
    // Removes the previous mode's title, so that each text is checked on a clean background.
    WipeScreen();
    // The screen waits for a key before it returns, so every call needs one in the script.
    HeadlessLoadScript("key Esc\n");
    ShowHelpScreen(m.mode, 0);
    std::string title = std::string("- ") + m.name + " Editor -";
    // Each letter moves the start 4 pixels left, half a character's width: "LineDefs & SideDefs"
    // with its 19 characters starts at 269 - 76 = 193.
    EXPECT_TRUE(ShowsText(269 - 4 * int(std::string(m.name).size()), 67, title, LIGHTCYAN)) << m.name;
  }
}

TEST_F(HelpScreenTest, TheMouseLinesFollowSwapButtons) {
  editorSettings.swapbuttons = 1;
  HeadlessLoadScript("key Esc\n");
  ShowHelpScreen(OBJ_VERTEXES, 0);
  EXPECT_TRUE(ShowsTexts({{kLeft, 365, "Left  - Edit the current/selected object(s)"},
                          {kLeft, 375, "Middle- Mark/unmark the current object."},
                          {kLeft, 385, "Right - Drag the current/selected object(s)"},
                          {kLeft, 200, "G     - Change the grid scale (cur.: 0)"}},
                         BLACK));
}

TEST_F(HelpScreenTest, TheScaleIsTheRoundedInverseOfTheZoom) {
  // 1 / 2.0 = 0.5 rounds up to 1, and 1 / 4.0 = 0.25 rounds down to 0, so a strong zoom is shown
  // as scale 0.
  const struct {
    float pixelsPerUnit;
    int shown;
  } cases[] = {{0.125f, 8}, {0.1f, 10}, {1.0f / 3, 3}, {1.0f, 1}, {2.0f, 1}, {4.0f, 0}, {16.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(HelpScaleOf(c.pixelsPerUnit), c.shown) << c.pixelsPerUnit;
  // Repeats one of the cases through the screen itself, to see that the printed text uses the same
  // rounding.
  screen.pixelsPerUnit = 4.0f;
  HeadlessLoadScript("key Esc\n");
  ShowHelpScreen(OBJ_SECTORS, 8);
  EXPECT_TRUE(ShowsText(kLeft, 190, "+/-   - Change the map scale (current: 0)", BLACK));
}

TEST_F(HelpScreenTest, ThePointerIsHiddenWhileDrawnAndShownAgain) {
  StartMouse();
  PointerOn();
  // The pointer must be visible beforehand, or the check after the call would not show that it was
  // put back.
  ASSERT_TRUE(screen.pointerShown);
  HeadlessLoadScript("key Esc\n");
  ShowHelpScreen(OBJ_THINGS, 0);
  EXPECT_TRUE(screen.pointerShown);
  // A pointer still on the screen during drawing, or a saved background put back over the page,
  // would damage the pixels of the text.
  EXPECT_TRUE(ShowsText(kLeft, 150, "Q     - Quit or SaveAs - see vorn.ini", BLACK)) << "no pointer over the text";
}

// F1 or PgDn on the first page turns to the second, which lists the table's keys and closes
// on the next key; any other key on the first page closes it at once.
TEST_F(HelpScreenTest, F1OrPgDnTurnsToTheSecondPage) {
  for (const char* turn : {"F1", "PgDn"}) {
    WipeScreen();
    HeadlessLoadScript(std::string("key ") + turn + "\nkey x\nkey Z\n");
    ShowHelpScreen(OBJ_LINEDEFS, 0);
    EXPECT_EQ(BiosReadKey(), 0x2c5a) << turn << ": the second page read one key";
    EXPECT_TRUE(ShowsText(255, 55, "VORN - More keys", LIGHTCYAN)) << turn;
    EXPECT_TRUE(ShowsText(kLeft, 80, std::string("Ctrl+Z      ") + kMoreHelpKeys[0].text, BLACK)) << turn;
    EXPECT_TRUE(ShowsText(kLeft, 425, "Press any key to return to the editor...", YELLOW)) << turn;
    // The mouse's own lines: the wheel and a click on a menu title, each on a line of its own.
    for (const char* line : {"Wheel       Zoom in or out at the pointer", "Wheel       Move in menus and lists",
                             "Click title Open its menu; click to choose"}) {
      int shown = 0;
      for (int y = 80; y <= 405; y += 10) shown += ShowsText(kLeft, y, line, BLACK) ? 1 : 0;
      EXPECT_EQ(shown, 1) << turn << ": " << line;
    }
    EXPECT_FALSE(ShowsText(kLeft, 95, "Use the mouse or the cursor keys to move", BLACK)) << turn;
  }
  WipeScreen();
  HeadlessLoadScript("key F2\nkey Z\n");
  ShowHelpScreen(OBJ_LINEDEFS, 0);
  EXPECT_EQ(BiosReadKey(), 0x2c5a) << "another key closed the first page";
  EXPECT_TRUE(ShowsText(kLeft, 95, "Use the mouse or the cursor keys to move", BLACK));
}

// Every line of the table shows on one of the pages after the first: F1 or PgDn turns to the
// next while there are more, and any other key closes them.
TEST_F(HelpScreenTest, EveryKeyOfTheTableOnSomePage) {
  std::vector<bool> shown(kMoreHelpKeyCount, false);
  size_t pages = (kMoreHelpKeyCount + 32) / 33;
  for (size_t page = 0; page < pages; ++page) {
    WipeScreen();
    std::string script = "key F1\n";
    for (size_t k = 0; k < page; ++k) script += k % 2 == 0 ? "key PgDn\n" : "key F1\n";
    HeadlessLoadScript(script + "key x\nkey Z\n");
    ShowHelpScreen(OBJ_THINGS, 0);
    EXPECT_EQ(BiosReadKey(), 0x2c5a) << "page " << page + 2 << " closed on its key";
    // The longest lines end at the box's edge, whose dark line would count as a longer text.
    UseColor(WHITE);
    FillBox(499, 80, 510, 408);
    for (size_t i = 0; i < kMoreHelpKeyCount; ++i) {
      char line[64];
      snprintf(line, sizeof line, "%-11s %s", kMoreHelpKeys[i].keys, kMoreHelpKeys[i].text);
      for (int y = 80; y <= 400; y += 10) shown[i] = shown[i] || ShowsText(kLeft, y, line, BLACK);
    }
    EXPECT_EQ(ShowsText(kLeft, 410, "F1 or PgDn: more keys", YELLOW), page + 1 < pages) << page;
  }
  for (size_t i = 0; i < kMoreHelpKeyCount; ++i) EXPECT_TRUE(shown[i]) << kMoreHelpKeys[i].keys << " " << kMoreHelpKeys[i].text;
}

// After the last page of more keys F1 or PgDn turns to the 3D view's keys, which F1 in the 3D
// view shows at once; each of its lines is shown.
TEST_F(HelpScreenTest, TheThreeDViewsKeysFollowTheMoreKeys) {
  const size_t pages = (kMoreHelpKeyCount + 32) / 33;
  std::string script = "key F1\n";
  for (size_t k = 0; k < pages; ++k) script += "key PgDn\n";
  HeadlessLoadScript(script + "key x\nkey Z\n");
  ShowHelpScreen(OBJ_THINGS, 0);
  EXPECT_EQ(BiosReadKey(), 0x2c5a);
  EXPECT_TRUE(ShowsText(319 - 4 * 19, 55, "VORN - 3D view keys", LIGHTCYAN));
  WipeScreen();
  HeadlessLoadScript("key x\nkey Z\n");
  ShowView3DHelp();
  EXPECT_EQ(BiosReadKey(), 0x2c5a);
  EXPECT_TRUE(ShowsText(319 - 4 * 19, 55, "VORN - 3D view keys", LIGHTCYAN));
  ASSERT_LE(kView3DHelpKeyCount, 33u) << "one page";
  UseColor(WHITE);
  FillBox(499, 80, 510, 408);
  for (size_t i = 0; i < kView3DHelpKeyCount; ++i) {
    char line[64];
    snprintf(line, sizeof line, "%-11s %s", kView3DHelpKeys[i].keys, kView3DHelpKeys[i].text);
    EXPECT_TRUE(ShowsText(kLeft, static_cast<int>(80 + 10 * i), line, BLACK)) << line;
    EXPECT_LE(strlen(kView3DHelpKeys[i].keys), 11u) << line;
    EXPECT_LE(strlen(kView3DHelpKeys[i].text), 32u) << line;
  }
  EXPECT_FALSE(ShowsText(kLeft, 410, "F1 or PgDn: more keys", YELLOW));
}

}  // namespace
