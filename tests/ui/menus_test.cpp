// The menu engine: keys, mouse, placement and colours of numbered and pull-down menus.
#include <array>

#include "tests/ui/menus_fixture.h"
#include "ui/menus.h"

namespace {

using MenuTest = WidgetScreen;

// Up to twelve numbered entries; the entry after the last is the end marker.
int16_t RunNumbered(int count) {
  std::array<const char*, 13> texts = {"One", "Two",  "Three", "Four",   "Five",   "Six",   "Seven",
                                       "Eight", "Nine", "Ten",   "Eleven", "Twelve", nullptr};
  // Entries are read up to the first nullptr, so with a count of 7 this hides "Eight" and the
  // texts behind it stay unread. The count may be at most 12, the last index.
  texts[count] = nullptr;
  return NumberedMenu(-1, -1, "Numbers", {texts[0], texts[1], texts[2], texts[3], texts[4],
                                          texts[5], texts[6], texts[7], texts[8], texts[9],
                                          texts[10], texts[11], texts[12]});
}

// The results have to be non-zero: 0 means that the menu was cancelled, and PullDownMenu rejects
// an entry that carries it.
constexpr int16_t kSave = 0x3c00;
constexpr int16_t kSaveAs = 0x3d00;
constexpr int16_t kQuit = 0x1071;

// Panel (100, 100)..(175, 142); entry lines at y = 108, 118, 128.
int16_t RunFileMenu() {
  // Each entry holds its text, its result, its hot key and the place of that letter counted from
  // 1: the second A of "Save As" is character 6.
  return PullDownMenu(100, 100, {{"Save", kSave, 'S', 1},
                                 {"Save As", kSaveAs, 'A', 6},
                                 {"Quit", kQuit, 'Q', 1},
                                 {nullptr, 0, 0, 0}});
}

// The result is the entry's number from 1, or 0 after Esc. Digits and then letters pick directly,
// so C is 12. A key without an entry beeps and leaves the menu open, which is why those scripts
// need a second key.
TEST_F(MenuTest, NumberedMenuKeys) {
  struct Case {
    int count;
    const char* script;
    int chosen;
    int beeps;
  };
  // Up and Down wrap around, but the page keys move by 5 and stop at the ends. With 7 entries PgDn
  // goes from 1 to 6, and from 3 to 7 instead of 8; PgUp goes from 12 to 7, and from 5 to 1.
  const Case cases[] = {
      {12, "key 1", 1, 0},
      {12, "key 9", 9, 0},
      {12, "key A", 10, 0},
      {12, "key b", 11, 0},
      {12, "key C", 12, 0},
      {12, "key D\nkey Esc", 0, 1},
      {12, "key 0\nkey Enter", 1, 1},
      {7, "key 8\nkey Esc", 0, 1},
      {12, "key Enter", 1, 0},
      {12, "key Up\nkey Enter", 12, 0},
      {12, "key End\nkey Down\nkey Enter", 1, 0},
      {12, "key End\nkey Home\nkey Enter", 1, 0},
      {7, "key Down\nkey PgDn\nkey Enter", 7, 0},
      {7, "key PgDn\nkey Enter", 6, 0},
      {7, "key Down\nkey Down\nkey PgDn\nkey Enter", 7, 0},
      {12, "key End\nkey PgUp\nkey Enter", 7, 0},
      {7, "key End\nkey Up\nkey Up\nkey PgUp\nkey Enter", 1, 0},
      {12, "key Esc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(RunNumbered(c.count), c.chosen);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(MenuTest, PullDownKeysAndMouse) {
  struct Case {
    const char* script;
    int16_t result;
    int beeps;
  };
  // Lines are 10 rows high from y 108, so 119 is the second entry and 138 is past the third.
  // Pressing or dragging with the left button moves the highlight and releasing it chooses. The
  // panel's side columns 100 and 175 still count as inside.
  const Case cases[] = {
      {"key a", kSaveAs, 0},
      {"key A", kSaveAs, 0},
      {"key q", kQuit, 0},
      {"key 1", kSave, 0},
      {"key X\nkey Esc", 0, 1},
      {"key Down\nkey Enter", kSaveAs, 0},
      {"press right", 0, 0},
      // The right button ends the menu at once; a key typed behind it is not taken.
      {"press right\nkey 1", 0, 0},
      {"key Down\npress left+right", 0, 0},
      {"mouse 120 119\npress left\nrelease left", kSaveAs, 0},
      {"mouse 120 108\npress left\nmouse 120 128\nrelease left", kQuit, 0},
      {"mouse 175 128\npress left\nrelease left", kQuit, 0},
      // Beside the panel the highlight stays where it was.
      {"key Down\nmouse 99 128\npress left\nrelease left", kSaveAs, 0},
      {"key Down\nmouse 176 128\npress left\nrelease left", kSaveAs, 0},
      // The nine rows above the first line count as the first entry; higher is none.
      {"key Down\nmouse 120 99\npress left\nrelease left", kSave, 0},
      {"mouse 120 98\npress left\nrelease left", 0, 0},
      {"mouse 120 138\npress left\nrelease left", 0, 0},
      // Only the left button alone moves the highlight and chooses.
      {"key Down\nmouse 120 108\npress left+middle\nrelease left+middle\nkey Down\nkey Enter", kQuit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Loading a script also sets the beep count back to 0, so each case counts its own.
    Script(c.script);
    EXPECT_EQ(RunFileMenu(), c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

// With ten entries the key A stands for the tenth, after the digits 1 to 9, and so hides the hot
// key of "Apple". In the three-entry file menu there is no tenth entry, and A works as a hot key.
TEST_F(MenuTest, LettersPickByPositionBeforeHotKeys) {
  Script("key a");
  int16_t result = PullDownMenu(0, 0, {{"Apple", 1, 'A', 1}, {"Bee", 2, 'B', 1},
                                       {"Cat", 3, 'C', 1}, {"Dog", 4, 'D', 1},
                                       {"Eel", 5, 'E', 1}, {"Fox", 6, 'F', 1},
                                       {"Gnu", 7, 'G', 1}, {"Hen", 8, 'H', 1},
                                       {"Ibis", 9, 'I', 1}, {"Jay", 10, 'J', 1},
                                       {nullptr, 0, 0, 0}});
  EXPECT_EQ(result, 10);
}

TEST_F(MenuTest, PullDownInvalidArguments) {
  // Each entry breaks one rule: a result of 0, no hot key, and a letter position of 0. A position
  // of -1 is allowed and marks an entry without a hot key.
  const PullDownEntry bad[] = {{"Bad", 0, 'B', 1}, {"Bad", 2, 0, 1}, {"Bad", 2, 'B', 0}};
  for (const PullDownEntry& entry : bad) {
    // If the arguments were accepted, Enter would end the menu and the missing error would be
    // reported, rather than the one for a script that ran out.
    Script("key Enter");
    testing::internal::CaptureStdout();
    try {
      PullDownMenu(0, 0, {{"Good", 1, 'G', 1}, entry, {nullptr, 0, 0, 0}});
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalErrorThrown& fatal) {
      EXPECT_EQ(fatal.message, "BUG: PullDownMenu() called with invalid arguments");
    }
    // Reached with or without the exception. The capture must end here, as googletest allows only
    // one at a time.
    testing::internal::GetCapturedStdout();
  }
}

// Waiting for a key with no script left is a fatal error and not an endless wait, so a test that
// forgets a key fails instead of hanging.
TEST_F(MenuTest, ForgottenScriptEndsMenu) {
  Script("");
  testing::internal::CaptureStdout();
  try {
    RunFileMenu();
    ADD_FAILURE() << "the menu returned without input";
  } catch (const FatalErrorThrown& fatal) {
    EXPECT_EQ(fatal.message, "input script ended");
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(MenuTest, NumberedPanelLabelsAndHighlight) {
  Script("key Down\nkey Enter");
  // Five characters wide: 8 x 5 + 53; three entries: 10 x 3 + 28 high.
  ASSERT_EQ(NumberedMenu(100, 50, "Pick", {"Alpha", "Beta", "Gamma", nullptr}), 2);
  // The panel stays on the screen after the choice. Its far corner is (100 + 93, 50 + 58) = (193,
  // 108), and the pixels just beyond it must still be background.
  EXPECT_TRUE(Shows(100, 50, LIGHTGRAY));
  EXPECT_TRUE(Shows(193, 50, LIGHTGRAY));
  EXPECT_TRUE(Shows(101, 51, DARKGRAY));
  EXPECT_TRUE(Shows(193, 108, DARKERGRAY));
  EXPECT_TRUE(Shows(194, 108, BLACK));
  EXPECT_TRUE(Shows(193, 109, BLACK));
  EXPECT_TRUE(ShowsText(110, 58, "Pick", YELLOW));
  EXPECT_TRUE(ShowsText(110, 74, "1", WHITE));
  // The highlight shows only in the text behind the number: WHITE for the chosen entry and BLACK
  // for the others, while the numbers are WHITE throughout.
  EXPECT_TRUE(ShowsText(126, 74, "- Alpha", BLACK));
  EXPECT_TRUE(ShowsText(110, 84, "2", WHITE));
  EXPECT_TRUE(ShowsText(126, 84, "- Beta", WHITE));
  EXPECT_TRUE(ShowsText(110, 94, "3", WHITE));
  EXPECT_TRUE(ShowsText(126, 94, "- Gamma", BLACK));
}

TEST_F(MenuTest, PlacementAndWidth) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;  // expected panel
  };
  // "Open" needs 8 x 4 + 19 = 51 pixels, so the left edge moves back to 639 - 51 = 588. The 19
  // characters of the title make the second panel 189 wide, and (639 - 189) / 2 = 225.
  const Case cases[] = {
      {"right-edge clamp", 588, 17, 639, 39},
      {"centred, title wider than entries", 225, 215, 414, 263},
  };
  // Both menus are drawn before anything is checked, which works because their panels do not
  // overlap and stay visible after Esc.
  Script("key Esc");
  PullDownMenu(screen.screenRight, 17, {{"Open", 1, 'O', 1}, {nullptr, 0, 0, 0}});
  Script("key Esc");
  NumberedMenu(-1, -1, "A Much Longer Title", {"X", "Y", nullptr});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Shows(c.x1, c.y1, LIGHTGRAY));
    EXPECT_TRUE(Shows(c.x2, c.y1, LIGHTGRAY));
    EXPECT_TRUE(Shows(c.x1, c.y2, LIGHTGRAY));
    EXPECT_TRUE(Shows(c.x2, c.y2, DARKERGRAY));
    EXPECT_TRUE(Shows(c.x1 - 1, c.y1 + 5, BLACK));
    // For the clamped panel x2 + 1 would be 640, outside the screen, so that case is let through
    // by the second condition.
    EXPECT_TRUE(Shows(c.x2 + 1, c.y2, BLACK) || c.x2 == screen.screenRight);
    EXPECT_TRUE(Shows(c.x2, c.y2 + 1, BLACK));
  }
  // The cancelled pull-down shows its entry unhighlighted, the hot-key letter in WHITE.
  EXPECT_TRUE(ShowsText(598, 25, "O", WHITE));
  EXPECT_TRUE(ShowsText(606, 25, "pen", BLACK));
}

// A letter position of -1 only changes the look: the entry is drawn in DARKERGRAY even while
// highlighted, and Enter still chooses it.
TEST_F(MenuTest, EntryWithoutHotKeyLooksDisabled) {
  Script("key Enter");
  EXPECT_EQ(PullDownMenu(100, 100, {{"Undo", 1, 'U', -1}, {"Redo", 2, 'R', 1}, {nullptr, 0, 0, 0}}),
            1);
  EXPECT_TRUE(ShowsText(110, 108, "Undo", DARKERGRAY));
  EXPECT_TRUE(ShowsText(110, 118, "R", WHITE));
  EXPECT_TRUE(ShowsText(118, 118, "edo", BLACK));
}

}  // namespace
