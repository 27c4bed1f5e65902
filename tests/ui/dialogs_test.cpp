// The dialog boxes: number fields, the name chooser, the file-name input, confirmations,
// notices, messages and the box for absent functions.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"
#include "tests/ui/menus_fixture.h"
#include "ui/dialogs.h"

namespace {

using DialogTest = WidgetScreen;

// Key codes hold the scan code in the high byte and the character in the low one, as the BIOS
// returns them: Enter is scan code 0x1c with character 0x0d.
constexpr KeyCode kEnterKey = 0x1c0d;
constexpr KeyCode kEscKey = 0x011b;
constexpr KeyCode kTabKey = 0x0f09;

// Two names with a common start and one without, in ascending order, so that typed letters can fit
// two rows, one or none.
const std::vector<std::string> kDoors = {"DOOR1", "DOOR3", "FLAT1"};

// Each case types a script into a field holding `initial` and checks the value, the key that ended
// the field, the beeps and the last look of the text.
TEST_F(DialogTest, EditNumberFieldKeys) {
  struct Case {
    int16_t initial, min, max;
    const char* script;
    int16_t value;
    KeyCode key;
    int beeps;
    const char* shown;  // the field as drawn before the last key
    int16_t colour;
  };
  // The first digit replaces the old value (25 becomes 7), while Backspace edits it (25 becomes
  // 2). A minus sign outlives its digits, hence "-0" for a value of 0. Typing stops short of the
  // largest int16_t: 32749 goes in, but the last digit of 32750 beeps and leaves 3275. Enter
  // refuses a value out of range, yet Up leaves with it. Esc gives -32767, so -32768 remains an
  // ordinary value, as the last case shows.
  const Case cases[] = {
      {25, 0, 100, "key 7\nkey Enter", 7, kEnterKey, 0, "7", WHITE},
      {25, 0, 100, "key Backspace\nkey Enter", 2, kEnterKey, 0, "2", WHITE},
      {25, 0, 100, "key Space\nkey Enter", 25, kEnterKey, 1, "25", WHITE},
      {0, -10, 10, "key -\nkey 5\nkey Enter", -5, kEnterKey, 0, "-5", WHITE},
      {0, -10, 10, "key -\nkey 5\nkey Backspace\nkey Tab", 0, kTabKey, 0, "-0", WHITE},
      {0, -10, 10, "key -\nkey Backspace\nkey Backspace\nkey Enter", 0, kEnterKey, 1, "0", WHITE},
      {0, 0, 32767, "text \"32749\"\nkey 9\nkey Enter", 32749, kEnterKey, 1, "32749", WHITE},
      {0, 0, 32767, "text \"32750\"\nkey Enter", 3275, kEnterKey, 1, "3275", WHITE},
      {50, 0, 10, "key Enter\nkey Up", 50, KEY_UP, 1, "50", DARKGRAY},
      {5, 0, 10, "key x\nkey Down", 0, KEY_DOWN, 1, "0", WHITE},
      {5, 0, 10, "key Shift+Tab", 5, KEY_SHIFT_TAB, 0, "5", WHITE},
      {5, 0, 10, "key Esc", -32767, kEscKey, 0, "5", WHITE},
      {-32768, -32768, 32767, "key Enter", -32768, kEnterKey, 0, "-32768", WHITE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    int16_t value = c.initial;
    // The key that ended the field is the return value, and the number comes back through the
    // pointer.
    EXPECT_EQ(EditNumberField(100, 100, &value, c.min, c.max), c.key);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(Beeps(), c.beeps);
    // The text starts 3 pixels in from the corner of the field at (100, 100).
    EXPECT_TRUE(ShowsText(103, 103, c.shown, c.colour));
  }
  // The field left by the last case: a frame from (100, 100) to (161, 113), dark at the top left
  // and light at the bottom right, with nothing drawn one column further.
  EXPECT_TRUE(Shows(100, 100, DARKERGRAY));
  EXPECT_TRUE(Shows(161, 113, LIGHTGRAY));
  EXPECT_TRUE(Shows(162, 113, BLACK));
  EXPECT_TRUE(Shows(101, 101, BLACK));
}

TEST_F(DialogTest, AskNumberReopensFieldUntilEnterOrEsc) {
  struct Case {
    int16_t min, max, initial;
    const char* script;
    int16_t result;
    int beeps;
  };
  // In the first case Enter beeps because 600 is above 511, then Up ends the field but not the
  // question, which beeps again and goes on until Esc: two beeps. In the last case Tab costs one
  // beep, and the 2 then replaces the 3 instead of making 32.
  const Case cases[] = {
      {0, 511, 600, "key Enter\nkey Up\nkey Esc", -32767, 2},
      {-5, 5, 3, "key Backspace\nkey 4\nkey Enter", 4, 0},
      // Reopened, the field applies the first-key rule again.
      {-5, 5, 3, "key Tab\nkey 2\nkey Enter", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(AskNumber(-1, -1, c.min, c.max, c.initial), c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
  // One more run with a value out of range, for the drawing. At (-1, -1) the box is centred: 147 +
  // 492 = 639 and 212 + 267 = 479, the last column and row of the screen.
  Script("key Enter\nkey Esc");
  AskNumber(-1, -1, 0, 511, 600);
  EXPECT_TRUE(Shows(147, 212, LIGHTGRAY));
  EXPECT_TRUE(Shows(492, 267, DARKERGRAY));
  EXPECT_TRUE(Shows(493, 267, BLACK));
  EXPECT_TRUE(ShowsText(157, 220, "Enter a Decimal Value between 0 and 511:", WHITE));
  EXPECT_TRUE(ShowsText(160, 243, "600", DARKGRAY));
}

TEST_F(DialogTest, ChooseFromListKeys) {
  struct Case {
    const char* initial;
    // Also the step of PgUp and PgDn: with 2 lines, PgDn goes from the first name to the third.
    int16_t visibleLines;
    const char* script;
    const char* result;
    int beeps;
  };
  // Typed letters fit names in any case, and Tab completes them to the first name that fits. The
  // first letter replaces the old name, while Backspace edits it: DOOR3 becomes DOOR and, with a
  // 1, DOOR1. A move past either end beeps and stays, as does PgDn when all three names are in
  // view. Enter with nothing typed beeps and keeps the box open, and Esc empties the name whatever
  // it was.
  const Case cases[] = {
      {"DOOR3", 5, "key Enter", "DOOR3", 0},
      {"", 5, "key D\nkey Tab\nkey Enter", "DOOR1", 0},
      {"", 5, "text \"door3\"\nkey Enter", "DOOR3", 0},
      {"", 5, "text \"DOOR31\"\nkey Enter", "DOOR3", 1},
      {"DOOR3", 5, "key Backspace\nkey 1\nkey Enter", "DOOR1", 0},
      {"DOOR3", 5, "key F\nkey Tab\nkey Enter", "FLAT1", 0},
      {"DOOR1", 5, "key Up\nkey Down\nkey Enter", "DOOR3", 1},
      {"DOOR1", 5, "key End\nkey Down\nkey Enter", "FLAT1", 1},
      {"FLAT1", 5, "key Home\nkey Enter", "DOOR1", 0},
      {"DOOR1", 5, "key PgDn\nkey Esc", "", 1},
      {"DOOR1", 2, "key PgDn\nkey Enter", "FLAT1", 0},
      {"FLAT1", 2, "key PgUp\nkey Enter", "DOOR1", 0},
      {"DOOR1", 2, "key PgUp\nkey Esc", "", 1},
      {"", 5, "key Enter\nkey Shift+Tab\nkey Esc", "", 2},
      {"DOOR3", 5, "key Esc", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    std::string name = c.initial;
    ChooseFromList(20, 20, "Pick a texture:", kDoors, c.visibleLines, name, 0, 0, nullptr);
    EXPECT_EQ(name, c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(DialogTest, ChooseFromListFollowsTyping) {
  // Input at (33, 51); list rows at y = 50, 60, 70 from x = 130.
  std::string name;
  // An unfinished name is drawn in DARKGRAY and a complete one in WHITE. `name` is carried from
  // call to call, so the third call opens with the DOOR1 chosen in the second, and its Z replaces
  // that.
  Script("key D\nkey Esc");
  ChooseFromList(20, 20, "Pick a texture:", kDoors, 5, name, 0, 0, nullptr);
  EXPECT_TRUE(ShowsText(33, 51, "D", DARKGRAY));
  EXPECT_TRUE(ShowsText(130, 50, "DOOR1", BLACK));
  EXPECT_TRUE(ShowsText(130, 60, "DOOR3", BLACK));
  EXPECT_TRUE(ShowsText(130, 70, "FLAT1", BLACK));
  EXPECT_TRUE(ShowsText(30, 28, "Pick a texture:", LIGHTGRAY));

  Script("key D\nkey Tab\nkey Enter");
  ChooseFromList(20, 20, "Pick a texture:", kDoors, 5, name, 0, 0, nullptr);
  EXPECT_TRUE(ShowsText(33, 51, "DOOR1", WHITE));

  // No name starts with Z or comes after it, so the list moves to its last name, which takes the
  // top row.
  Script("key Z\nkey Esc");
  ChooseFromList(20, 20, "Pick a texture:", kDoors, 5, name, 0, 0, nullptr);
  EXPECT_TRUE(ShowsText(130, 50, "FLAT1", BLACK));
  // The rows below the last name are empty: no pixel there has the colour of the list's text.
  EXPECT_EQ(CountColour(130, 60, 170, 100, BLACK), 0);
  EXPECT_TRUE(Shows(170, 100, DARKGRAY));
}

// With no names Enter cannot end the box either; it stays open through five keys, four of which
// beep, until Esc.
TEST_F(DialogTest, ChooseFromEmptyList) {
  Script("key Enter\nkey Tab\nkey Down\nkey End\nkey A\nkey Esc");
  std::string name;
  ChooseFromList(-1, -1, "Nothing here:", {}, 5, name, 0, 0, nullptr);
  EXPECT_EQ(name, "");
  EXPECT_EQ(Beeps(), 4);
}

struct PictureCall {
  int x1, y1, x2, y2;
  std::string name;
  // Lets EXPECT_EQ compare whole lists of calls, with their order and number.
  bool operator==(const PictureCall&) const = default;
};
// RecordPicture is a plain function and can only leave its calls in a global, so a test must clear
// the list before it opens a box.
std::vector<PictureCall> pictureCalls;

void RecordPicture(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& name) {
  pictureCalls.push_back({x1, y1, x2, y2, name});
}

TEST_F(DialogTest, ChooseFromListPictureArea) {
  pictureCalls.clear();
  Script("key Down\nkey Enter");
  std::string name = "DOOR3";
  ChooseFromList(20, 20, "Pick a texture:", kDoors, 5, name, 64, 64, RecordPicture);
  EXPECT_EQ(name, "FLAT1");
  // The picture is drawn once on opening and once after Down; Enter adds no call. The corners are
  // inclusive: 173 + 64 - 1 = 236 and 31 + 64 - 1 = 94.
  std::vector<PictureCall> expected = {{173, 31, 236, 94, "DOOR3"}, {173, 31, 236, 94, "FLAT1"}};
  EXPECT_EQ(pictureCalls, expected);
  // The frame lies one pixel outside the picture area. Inside it stays BLACK because the recorder
  // draws nothing.
  EXPECT_TRUE(Shows(172, 30, DARKERGRAY));
  EXPECT_TRUE(Shows(237, 95, LIGHTGRAY));
  EXPECT_TRUE(Shows(173, 31, BLACK));
  EXPECT_TRUE(Shows(236, 94, BLACK));
  EXPECT_TRUE(Shows(244, 20, LIGHTGRAY));
  EXPECT_TRUE(Shows(244, 105, DARKERGRAY));
  EXPECT_TRUE(Shows(245, 105, BLACK));

  // Near the corner of the screen the area is cut at its edges.
  pictureCalls.clear();
  Script("key Esc");
  // The picture keeps its offset of (153, 11) from the box and so starts at (553, 411). Whole, it
  // would end at (808, 538); the callback gets the corner cut to (639, 479).
  ChooseFromList(400, 400, "Pick a texture:", kDoors, 11, name, 256, 128, RecordPicture);
  // Has to stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(pictureCalls.size(), 1u);
  EXPECT_EQ(pictureCalls[0], (PictureCall{553, 411, 639, 479, "FLAT1"}));
}

TEST_F(DialogTest, AskNameFromListCentred) {
  Script("key Down\nkey Enter");
  std::string name = "E1M1";
  AskNameFromList(-1, -1, "Select a Level to Edit:", {"E1M1", "E1M2"}, name);
  EXPECT_EQ(name, "E1M2");
  // An odd remainder goes to the right: 220 columns are free on the left and 221 on the right.
  EXPECT_TRUE(Shows(220, 197, LIGHTGRAY));
  EXPECT_TRUE(Shows(418, 282, DARKERGRAY));
  EXPECT_TRUE(Shows(419, 282, BLACK));
}

TEST_F(DialogTest, AskFileNameDosRules) {
  struct Case {
    int16_t maxLength;
    const char* initial;
    const char* script;
    const char* result;
    int beeps;
  };
  const Case cases[] = {
      {40, "", "text \"ABCDEFGH.WAD\"\nkey Enter", "ABCDEFGH.WAD", 0},
      {40, "", "text \"ABCDEFGHIJK.WAD\"\nkey Enter\nkey Esc", "", 1},
      {40, "", "text \"ABCDEFGHI\"\nkey Enter\nkey Esc", "", 1},
      {40, "", "text \"TEST.WADX\"\nkey Enter\nkey Esc", "", 1},
      {40, "", "text \"C:\"\nkey \\\ntext \"MAPS\"\nkey \\\ntext \"TEST.WAD\"\nkey Enter",
       "C:\\MAPS\\TEST.WAD", 0},
      {40, "", "text \"C:ABCDEFGH.WAD\"\nkey Enter", "C:ABCDEFGH.WAD", 0},
      {40, "", "text \"maps/e1m1.wad\"\nkey Enter", "MAPS/E1M1.WAD", 0},
      {40, "", "text \"MAPS/ABCDEFGHI.WAD\"\nkey Enter\nkey Esc", "", 1},
      {40, "", "text \"LONGFOLDER/A.WAD\"\nkey Enter\nkey Esc", "", 1},
      {8, "", "text \"ABCDEFGHIJ\"\nkey Enter", "ABCDEFGH", 2},
      {40, "OLD.WAD", "key Backspace\nkey Enter", "OLD.WA", 0},
      {40, "OLD.WAD", "key N\nkey Enter", "N", 0},
      {40, "OLD.WAD", "key Down\nkey Esc", "", 1},
      {40, "", "key Enter", "", 0},
      {40, "OLD.WAD", "key Space\nkey Enter", "OLD.WAD", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    std::string name = c.initial;
    AskFileName(-1, -1, "Save to file:", c.maxLength, name);
    EXPECT_EQ(name, c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

// The box for a file to write takes names the DOS rule refuses, and on a name no file can
// have beeps and shows the reason (closed by a key), then goes on with the name.
TEST_F(DialogTest, AskFileNameToWriteTakesWhatTheFileSystemTakes) {
  TempFolder folder;
  std::filesystem::create_directories("my-levels");
  struct Case {
    const char* initial;
    const char* script;
    const char* result;
    int beeps;
  };
  // A name given at the start keeps its lower case, while typed letters become upper case and
  // MY-LEVELS still passes for the folder my-levels. In the third case the first Esc closes the
  // reason and the second the box. In the last the name is a folder itself: it is refused, Enter
  // closes the reason, and the typing goes on at its end.
  const Case cases[] = {
      {"my-levels/episode-one.wad", "key Enter", "my-levels/episode-one.wad", 0},
      {"", "text \"my-levels/a-long-file-name.wad\"\nkey Enter", "MY-LEVELS/A-LONG-FILE-NAME.WAD", 0},
      {"", "text \"NOSUCH/X.WAD\"\nkey Enter\nkey Esc\nkey Esc", "", 1},
      {"", "text \"MY-LEVELS\"\nkey Enter\nkey Enter\ntext \"/B.WAD\"\nkey Enter", "MY-LEVELS/B.WAD", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    std::string name = c.initial;
    // A box that waits for more keys than the script has ends in this exception. Turned into a
    // name that no case expects, it fails its own case and lets the others run.
    try {
      AskFileNameToWrite(-1, -1, "Name of the new WAD file:", 1023, name);
    } catch (const FatalErrorThrown&) {
      name = "(the script ran out)";
    }
    EXPECT_EQ(name, c.result);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(DialogTest, AskFileNameShowsRefusedAndLongNames) {
  // Box (226, 214)..(412, 264); field (236, 242)..(401, 255); name at (239, 245).
  std::string name;
  // Eleven characters without a dot break the rule of eight, which DARKGRAY shows already while
  // typing.
  Script("text \"ABCDEFGHIJK\"\nkey Esc");
  AskFileName(-1, -1, "Save to file:", 40, name);
  EXPECT_TRUE(Shows(226, 214, LIGHTGRAY));
  EXPECT_TRUE(Shows(412, 264, DARKERGRAY));
  EXPECT_TRUE(Shows(413, 264, BLACK));
  EXPECT_TRUE(Shows(236, 242, DARKERGRAY));
  EXPECT_TRUE(Shows(401, 255, LIGHTGRAY));
  EXPECT_TRUE(ShowsText(239, 245, "ABCDEFGHIJK", DARKGRAY));

  // 25 characters in a field of 20: a bold "<", then the last 19.
  Script("text \"A/B/C/D/E/F/G/H/I/J/K/L/M\"\nkey Enter");
  AskFileName(-1, -1, "Save to file:", 40, name);
  EXPECT_EQ(name, "A/B/C/D/E/F/G/H/I/J/K/L/M");
  EXPECT_TRUE(ShowsText(247, 245, "D/E/F/G/H/I/J/K/L/M", WHITE));
  // The "<" is bold, so it is looked for only as white pixels in its cell.
  EXPECT_GT(CountColour(237, 245, 246, 252, WHITE), 0);
  // The mark and 19 characters of 8 pixels fill 239 to 398; from 399 on no text may run over the
  // frame.
  EXPECT_EQ(CountColour(399, 243, 412, 254, WHITE), 0);
}

TEST_F(DialogTest, AskConfirmAnswers) {
  struct Case {
    const char* script;
    bool answer;
  };
  // Only Y, in either case, confirms. Enter counts as a refusal.
  const Case cases[] = {{"key Y", true}, {"key y", true}, {"key n", false},
                        {"key Enter", false}, {"key Esc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(AskConfirm(-1, -1, "Really quit?", nullptr), c.answer);
  }
}

TEST_F(DialogTest, AskConfirmWidensForLongLine) {
  std::string line(60, 'M');
  Script("key Y");
  EXPECT_TRUE(AskConfirm(-1, -1, line.c_str(), nullptr));
  // 8 x 60 + 22 pixels wide, one line of text: 43 high.
  EXPECT_TRUE(Shows(68, 218, LIGHTGRAY));
  EXPECT_TRUE(Shows(570, 218, LIGHTGRAY));
  EXPECT_TRUE(Shows(570, 261, DARKERGRAY));
  EXPECT_TRUE(Shows(571, 261, BLACK));
  EXPECT_TRUE(Shows(67, 218, BLACK));
  EXPECT_TRUE(ShowsText(78, 226, line, WHITE));
  EXPECT_TRUE(ShowsText(78, 246, "Press Y to Confirm, or any other key to Cancel", YELLOW));
}

TEST_F(DialogTest, ShowNoticeWaitsForOneKey) {
  // Two keys for a box that takes one: F2 closes it, and Enter must still be waiting afterwards.
  Script("key F2\nkey Enter");
  ShowNotice(-1, -1, "Line one", "Line two");
  EXPECT_TRUE(BiosKeyWaiting());
  EXPECT_EQ(BiosReadKey(), kEnterKey);
  EXPECT_TRUE(Shows(188, 213, LIGHTGRAY));
  EXPECT_TRUE(Shows(450, 266, DARKERGRAY));
  EXPECT_TRUE(Shows(451, 266, BLACK));
  EXPECT_TRUE(ShowsText(198, 221, "Line one", WHITE));
  // Each further line adds 10 pixels to the text and to the height, 53 here against 43 for one
  // line; the prompt stays 20 below the last line.
  EXPECT_TRUE(ShowsText(198, 231, "Line two", WHITE));
  EXPECT_TRUE(ShowsText(198, 251, "Press any key to Continue...", YELLOW));
}

TEST_F(DialogTest, ShowMessageClearsScreen) {
  // Fills the screen with a colour the message does not use, so that any part left uncleared is
  // found by counting.
  UseColor(GREEN);
  FillBox(0, 0, screen.screenRight, screen.screenBottom);
  // An empty script: the message has to return without reading a key.
  Script("");
  ShowMessage(-1, -1, "Reading data for level %s...", "E1M1");
  EXPECT_EQ(CountColour(0, 0, screen.screenRight, screen.screenBottom, GREEN), 0);
  EXPECT_TRUE(Shows(0, 0, BLACK));
  EXPECT_TRUE(Shows(179, 219, LIGHTGRAY));
  EXPECT_TRUE(Shows(459, 259, DARKERGRAY));
  EXPECT_TRUE(Shows(460, 259, BLACK));
  // The text is formatted as by printf. Its 30 characters take 240 pixels, with 20 free on each
  // side in the panel from 179 to 459.
  EXPECT_TRUE(ShowsText(199, 236, "Reading data for level E1M1...", BLACK));
}

TEST_F(DialogTest, NotYetAvailableBeepsAndWaits) {
  Script("key Esc");
  NotYetAvailable();
  EXPECT_EQ(Beeps(), 1);
  // The one key of the script has been taken, so the box did wait.
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_TRUE(Shows(140, 220, LIGHTGRAY));
  EXPECT_TRUE(Shows(500, 260, DARKERGRAY));
  EXPECT_TRUE(ShowsText(150, 230, "This function is not implemented... Yet!", RED));
  EXPECT_TRUE(ShowsText(150, 245, "Press any key to return to the Editor.", YELLOW));
}

}  // namespace
