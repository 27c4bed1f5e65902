// The real program, headless: the count of marked objects goes with the information bar, in
// its row where the screen is wide enough and on a tab under the menu bar's right end where it
// is not, without covering the bar's own texts; it goes when the marks are cleared.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

// The first x at which `text` shows on row y, or -1.
int FindText(const Shot& shot, int y, const std::string& text, uint8_t index) {
  for (int x = 0; x + 8 * int(text.size()) <= shot.width; ++x) {
    if (ShotShowsText(shot, x, y, text, index)) return x;
  }
  return -1;
}

TEST(MarkCountProgram, TheCountShowsBesideTheInformationBarTextsAndGoesWithTheMarks) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  struct Case {
    const char* what;
    int width, height;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    bool inTheBar;
  };
  const Case cases[] = {
      {"640x480", 640, 480, {}, {}, false},
      {"a window of 1024x600", 1024, 600, {"-v", "5"}, {"VORN_SIZE=1024x600"}, true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // Three Things made current in turn and marked; then the marks cleared.
    const std::string script = "idle 2\nkey n\nkey m\nkey n\nkey m\nkey n\nkey m\nidle 2\nshot marked.png\n"
                               "key c\nidle 2\nshot cleared.png\nkey Esc\n";
    std::vector<std::string> arguments = {"-w", wad, "-gd", "doom2"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult run = RunEditorScript(arguments, "E 1\nQ\n", script, "", c.environment);
    ASSERT_EQ(run.exitCode, 0) << c.what << run.output << run.errors;
    const uint8_t black = PaletteIndexOf("doom2", BLACK);
    const int barY = c.height - 10, tabY = 20;
    const int scaleX = c.width - 177, memoryX = (c.width - 1) / 2 - 50;

    Shot marked = ReadShot("marked.png");
    ASSERT_EQ(marked.width, c.width) << c.what;
    EXPECT_TRUE(ShotShowsText(marked, 5, barY, "Editing Things on MAP01", black)) << c.what;
    EXPECT_TRUE(ShotShowsText(marked, scaleX, barY, "Scale: 1/8  Grid: 0", black)) << c.what;
    EXPECT_TRUE(ShotShowsText(marked, memoryX, barY, "Free mem: ", black)) << c.what;
    int inBar = FindText(marked, barY, "3 marked", black), onTab = FindText(marked, tabY, "3 marked", black);
    if (c.inTheBar) {
      EXPECT_GT(inBar, memoryX + 8 * 18) << c.what << ": right of the free memory";
      EXPECT_LT(inBar + 8 * 8, scaleX) << c.what << ": left of the scale";
      EXPECT_EQ(onTab, -1) << c.what;
    } else {
      EXPECT_EQ(inBar, -1) << c.what;
      EXPECT_GT(onTab, c.width - 8 * 8 - 20) << c.what << ": at the right end, under the menu bar";
    }

    Shot cleared = ReadShot("cleared.png");
    ASSERT_EQ(cleared.width, c.width) << c.what;
    EXPECT_EQ(FindText(cleared, barY, "marked", black), -1) << c.what;
    EXPECT_EQ(FindText(cleared, tabY, "marked", black), -1) << c.what;
    EXPECT_EQ(cleared.Count(c.width - 80, 17, c.width - 1, 30, PaletteIndexOf("doom2", DARKGRAY)), 0)
        << c.what << ": no tab";
  }
}

}  // namespace
