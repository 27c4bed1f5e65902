// The boxes of the checks at their places on a 640x480 screen: the statistics with their
// counts, sizes and colours, the notice asking to wait, the failure box in its four shapes
// with what it logs, and the Check menu running its entries.
#include <gtest/gtest.h>

#include <string>

#include "editor/checkboxes.h"
#include "editor/checkmenu.h"
#include "formats/load.h"
#include "frame/settings.h"
#include "platform/platform.h"
#include "tests/editor/display_fixture.h"
#include "tests/support/testsupport.h"

namespace {

struct BoxesTest : ScreenFixture {
  TempFolder folder;
  void SetUp() override {
    ScreenFixture::SetUp();
    frameSettings.debug = 1;
  }
  static void Keys(const std::string& script) { HeadlessLoadScript(script); }
  static bool AllKeysTaken() { return !BiosKeyWaiting(); }
};

TEST_F(BoxesTest, StatisticsCountsSizesAndColours) {
  for (int i = 0; i < 52; ++i) AddThing(0, 0, 0, 1);  // 520 bytes: rounds to 1 K
  AddSquareSector(0, 0, 128, 128);                     // 4 vertices, 4 LineDefs, 4 SideDefs
  for (int i = 0; i < 255; ++i) AddVertex(0, 0);       // 259 vertices, 1036 bytes: 1 K
  Keys("key n\n");
  ShowObjectCounts(-1, -1);
  EXPECT_TRUE(AllKeysTaken()) << "waits for one key";
  // Centred: ((639 - 270) / 2, (479 - 100) / 2).
  const int x = 184, y = 189;
  EXPECT_TRUE(Shows(x, y, LIGHTGRAY));
  EXPECT_TRUE(Shows(x + 270, y + 100, DARKERGRAY));
  EXPECT_TRUE(ShowsText(x + 10, y + 5, "Statistics", WHITE));
  EXPECT_TRUE(ShowsText(x + 10, y + 25, "Number of Things:     52 (1 K)", BLACK));
  EXPECT_TRUE(ShowsText(x + 10, y + 35, "Number of Vertices:  259 (1 K)", BLACK));
  EXPECT_TRUE(ShowsText(x + 10, y + 45, "Number of LineDefs:    4 (0 K)", BLACK));
  EXPECT_TRUE(ShowsText(x + 10, y + 55, "Number of SideDefs:    4 (0 K)", BLACK));
  EXPECT_TRUE(ShowsText(x + 10, y + 65, "Number of Sectors:     1 (0 K)", BLACK));
  EXPECT_TRUE(ShowsText(x + 10, y + 85, "Press any key to continue...", YELLOW));

  // 51 Things are 510 bytes, which rounds down; an empty kind is drawn in DARKGRAY, the
  // colour of the panel's fill, so that its line sinks into the box.
  FreeLevel();
  for (int i = 0; i < 51; ++i) AddThing(0, 0, 0, 1);
  WipeScreen();
  Keys("key n\n");
  ShowObjectCounts(10, 20);
  EXPECT_TRUE(ShowsText(20, 45, "Number of Things:     51 (0 K)", BLACK));
  for (int row : {55, 65, 75, 85}) {
    EXPECT_EQ(Count(11, row, 279, row + 7, DARKGRAY), 269 * 8) << "row " << row;
  }
}

TEST_F(BoxesTest, CheckingNoticeReturnsAtOnce) {
  Keys("");
  ShowCheckingNotice(-1, -1);  // a key wait here would end the empty script
  const int x = (639 - 172) / 2, y = (479 - 30) / 2;
  EXPECT_TRUE(Shows(x, y, LIGHTGRAY));
  EXPECT_TRUE(Shows(x + 172, y + 30, DARKERGRAY));
  EXPECT_TRUE(ShowsText(x + 10, y + 5, "Checking objects...", WHITE));
  EXPECT_TRUE(ShowsText(x + 10, y + 15, "   Please wait", WHITE));
}

struct FailureCase {
  bool fatal;
  const char* line2;
  int width;  // characters
  int height;
  int keyLine;    // y offset of the first yellow line
  const char* yellow1;
  const char* yellow2;  // nullptr: none
};

TEST_F(BoxesTest, FailureBoxInItsFourShapes) {
  const FailureCase cases[] = {
      {true, "second line", 44, 73, 58, "Press any key to see the object", nullptr},
      {true, nullptr, 44, 63, 48, "Press any key to see the object", nullptr},
      {false, "second line", 27, 73, 48, "Press Esc to see the object,", "or any other key to continue"},
      {false, nullptr, 27, 63, 38, "Press Esc to see the object,", "or any other key to continue"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "fatal " << c.fatal << ", second line " << (c.line2 != nullptr));
    WipeScreen();
    remove(kLogFileName);
    Keys("key Esc\n");
    EXPECT_TRUE(ShowVerifyFailure(-1, -1, "first line", c.line2, c.fatal)) << "Esc";
    EXPECT_EQ(HeadlessBeepCount(), 1);
    const int x = (639 - 8 * c.width - 22) / 2, y = (479 - c.height) / 2;
    EXPECT_TRUE(Shows(x, y, LIGHTGRAY));
    EXPECT_TRUE(Shows(x + 8 * c.width + 22, y + c.height, DARKERGRAY));
    EXPECT_TRUE(ShowsText(x + 10, y + 8, "Verification failed:", RED));
    EXPECT_TRUE(ShowsText(x + 10, y + 18, "first line", WHITE));
    if (c.line2 != nullptr) {
      EXPECT_TRUE(ShowsText(x + 10, y + 28, c.line2, WHITE));
    }
    if (c.fatal) {
      EXPECT_TRUE(ShowsText(x + 10, y + c.keyLine - 20, "The game will crash if you play with this level.", WHITE));
    }
    EXPECT_TRUE(ShowsText(x + 10, y + c.keyLine, c.yellow1, YELLOW));
    if (c.yellow2 != nullptr) {
      EXPECT_TRUE(ShowsText(x + 10, y + c.keyLine + 10, c.yellow2, YELLOW));
    }
    std::string logged = std::string("\tfirst line\n") + (c.line2 ? "\tsecond line\n" : "") + (c.fatal ? "\n" : "");
    EXPECT_EQ(ReadFileText(kLogFileName), logged);

    // Any other key: false, and the box is drawn again holding one line.
    Keys("key Space\n");
    EXPECT_FALSE(ShowVerifyFailure(-1, -1, "first line", c.line2, c.fatal));
    EXPECT_TRUE(ShowsText(x + 4 * c.width - 94, y + 28, "Verifying other objects...", BLACK));
    EXPECT_EQ(Count(x + 1, y + 1, x + 8 * c.width + 21, y + c.height - 1, WHITE), 0) << "the old lines are gone";
  }
}

TEST_F(BoxesTest, FailureBoxWidensToItsLongestLine) {
  const std::string longLine(50, 'x');
  Keys("key n\n");
  ShowVerifyFailure(-1, -1, "short", longLine.c_str(), false);
  const int x = (639 - 8 * 50 - 22) / 2, y = (479 - 73) / 2;
  EXPECT_TRUE(Shows(x, y, LIGHTGRAY));
  EXPECT_TRUE(Shows(x + 8 * 50 + 22, y + 73, DARKERGRAY));
  EXPECT_TRUE(Shows(x - 1, y, BLACK));
}

TEST_F(BoxesTest, CheckMenuRunsTheChosenEntry) {
  AddSquareSector(0, 0, 128, 128);
  AddVertex(500, 500);  // unused: the cross-reference check asks about it
  // Entry 1: the statistics, which wait for their own key.
  Keys("key 1\nkey n\n");
  LevelCheckMenu(-1, -1);
  EXPECT_TRUE(AllKeysTaken());
  EXPECT_TRUE(ShowsText(184 + 10, 189 + 5, "Statistics", WHITE));
  // Entry 3 from the menu bar's place: the cross-references, one question, declined.
  Keys("key 3\nkey n\n");
  LevelCheckMenu(354, 17);
  EXPECT_TRUE(AllKeysTaken());
  EXPECT_EQ(levelData.vertexCount(), 5);
  Keys("key 3\nkey y\n");
  LevelCheckMenu(354, 17);
  EXPECT_EQ(levelData.vertexCount(), 4);
  // Esc leaves the menu and runs nothing.
  levelData.levelChanged = false;
  Keys("key Esc\n");
  LevelCheckMenu(-1, -1);
  EXPECT_TRUE(AllKeysTaken());
  EXPECT_EQ(HeadlessBeepCount(), 0);
}

}  // namespace
