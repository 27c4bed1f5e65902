// The real program, headless, on Freedoom: EDIT and CREATE from the shell open the editor
// on the level, its shots show the map, the bars and the highlight where the screen layout
// puts them, modes and zoom change what they show, and Esc goes back to the shell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

// The 640x480 screen of the default video mode.
constexpr int kRight = 639, kBottom = 479, kMidX = 319, kMidY = 239;
// Texts of the information bar and the coordinate readout sit here.
constexpr int kInfoBarTextY = kBottom - 9;
constexpr int kScaleX = kRight - 176;
constexpr int kReadoutX = kRight - 170, kReadoutY = 5;

const char* const kPrompt = "[? for help]> ";

struct Colours {
  uint8_t black = PaletteIndexOf("doom2", BLACK);
  uint8_t blue = PaletteIndexOf("doom2", BLUE);
  uint8_t lightGray = PaletteIndexOf("doom2", LIGHTGRAY);
  uint8_t darkGray = PaletteIndexOf("doom2", DARKGRAY);
  uint8_t lightGreen = PaletteIndexOf("doom2", LIGHTGREEN);
  uint8_t yellow = PaletteIndexOf("doom2", YELLOW);
  uint8_t white = PaletteIndexOf("doom2", WHITE);
};

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Skips (or fails under CI) when the IWAD is missing.
// The map centre the editor starts on: the middle of the bounds of the level's used vertices.
void StartCentre(const std::string& wad, const std::string& level, int* x, int* y) {
  ASSERT_TRUE(ReadWadLevel(wad, level));
  *x = (levelData.boundMinX + levelData.boundMaxX) / 2;
  *y = (levelData.boundMinY + levelData.boundMaxY) / 2;
  ClearLevel();
}

TEST(EditorProgram, EditShowsTheLevelAndEscGoesBackToTheShell) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  RunResult run = RunEditorScript({"-w", wad}, "E 1 1\nW\nQ\n", "idle 3\nshot start.png\nkey Esc\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(Occurrences(run.output, kPrompt), 3) << run.output;
  EXPECT_NE(run.output.find("IWAD  (Main wad file)"), std::string::npos) << "the shell works on";
  EXPECT_NE(run.output.find("Goodbye..."), std::string::npos);

  Colours c;
  Shot shot = ReadShot("start.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  EXPECT_EQ(shot.At(0, 0), c.lightGray) << "the menu bar's light top edge";
  EXPECT_EQ(shot.At(300, 2), c.darkGray) << "the menu bar's fill";
  EXPECT_TRUE(ShotShowsText(shot, 5, kInfoBarTextY, "Editing Things on E1M1", c.black));
  EXPECT_TRUE(ShotShowsText(shot, kScaleX, kInfoBarTextY, "Scale: 1/8  Grid: 0", c.black));
  // The pointer starts at the screen centre, on the middle of the map.
  int x = 0, y = 0;
  StartCentre(wad, "E1M1", &x, &y);
  std::string readout = std::to_string(x) + ", " + std::to_string(y);
  EXPECT_TRUE(ShotShowsText(shot, kReadoutX, kReadoutY, readout, c.blue)) << readout;
  EXPECT_EQ(shot.At(kReadoutX - 1, kReadoutY + 7), c.darkGray);
  int drawn = shot.Count(0, 17, kRight, kBottom - 13, c.black);
  EXPECT_LT(drawn, 640 * 450 - 2000) << "the map's lines and Things cover thousands of pixels";
}

TEST(EditorProgram, JumpZoomAndModeChangeOnMap01) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  std::vector<WadThing> things = ReadWadThings(wad, "MAP01");
  int player = -1;
  for (size_t i = 0; i < things.size(); ++i) {
    if (things[i].type == 1) player = int(i);
  }
  ASSERT_GE(player, 0) << "MAP01 has a player 1 start";
  TempFolder folder;
  // "E 1" makes MAP01 with DOOM II's level names. The pointer rests at the centre; J jumps
  // to the player start (the view centred on it); "1" zooms to full size around it.
  const std::string script = "mouse 319 239\nidle 3\nkey J\ntext \"" + std::to_string(player) +
                             "\"\nkey Enter\nidle 3\nkey 1\nidle 3\nshot things.png\n"
                             "key Tab\nidle 3\nshot vertices.png\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(Occurrences(run.output, kPrompt), 2);

  Colours c;
  Shot shot = ReadShot("things.png");
  ASSERT_EQ(shot.width, 640);
  EXPECT_TRUE(ShotShowsText(shot, 5, kInfoBarTextY, "Editing Things on MAP01", c.black));
  EXPECT_TRUE(ShotShowsText(shot, kScaleX, kInfoBarTextY, "Scale: 1/1  Grid: 0", c.black));
  std::string readout = std::to_string(things[player].x) + ", " + std::to_string(things[player].y);
  EXPECT_TRUE(ShotShowsText(shot, kReadoutX, kReadoutY, readout, c.blue)) << readout;
  // The current Thing's highlight: a YELLOW square 1.5 radii (24 units) out from its centre.
  const int f = 24;
  int top = shot.Count(kMidX - f + 1, kMidY - f, kMidX + f - 1, kMidY - f, c.yellow);
  int bottom = shot.Count(kMidX - f + 1, kMidY + f, kMidX + f - 1, kMidY + f, c.yellow);
  int left = shot.Count(kMidX - f, kMidY - f + 1, kMidX - f, kMidY + f - 1, c.yellow);
  int right = shot.Count(kMidX + f, kMidY - f + 1, kMidX + f, kMidY + f - 1, c.yellow);
  EXPECT_GT(top + bottom + left + right, 4 * 40) << top << " " << bottom << " " << left << " " << right;
  EXPECT_LT(shot.Count(kMidX - 80, kMidY - 80, kMidX + 80, kMidY - 60, c.yellow), 20)
      << "nothing else highlighted just above it";

  Shot vertices = ReadShot("vertices.png");
  ASSERT_EQ(vertices.width, 640);
  EXPECT_TRUE(ShotShowsText(vertices, 5, kInfoBarTextY, "Editing Vertices on MAP01", c.black))
      << "Tab goes from Things to Vertices";
  // The player start's circle is gone in Vertices mode, where Things are grey crosses, and
  // the vertices show as LIGHTGREEN squares.
  // Its circle of radius 16 passes through the box up and right of its centre.
  const int box = 5 * 5;
  EXPECT_LT(shot.Count(kMidX + 9, kMidY - 13, kMidX + 13, kMidY - 9, c.black), box);
  EXPECT_EQ(vertices.Count(kMidX + 9, kMidY - 13, kMidX + 13, kMidY - 9, c.black), box);
  EXPECT_EQ(vertices.Count(kMidX - 17, kMidY - 17, kMidX + 17, kMidY + 17, c.lightGreen), 0);
  EXPECT_GT(vertices.Count(0, 17, kRight, kBottom - 13, c.lightGreen), 100);
}

TEST(EditorProgram, EditWithoutALevelLetsTheUserPickOne) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  RunResult run = RunEditorScript({"-w", wad}, "E\nE\nQ\n",
                                  "idle 2\nkey Esc\nidle 2\ntext \"E1M2\"\nkey Enter\nidle 3\n"
                                  "shot e1m2.png\nkey Esc\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(Occurrences(run.output, kPrompt), 3) << "the cancelled choice went back to the shell";
  EXPECT_EQ(Occurrences(run.output, "Switching to graphics mode..."), 2);
  Shot shot = ReadShot("e1m2.png");
  ASSERT_EQ(shot.width, 640);
  EXPECT_TRUE(ShotShowsText(shot, 5, kInfoBarTextY, "Editing Things on E1M2", Colours{}.black));
}

TEST(EditorProgram, CreateStartsAnEmptyLevelCentredOnTheOrigin) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  RunResult run = RunEditorScript({"-w", wad}, "C 1 1\nQ\n", "idle 3\nshot new.png\nkey Esc\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(Occurrences(run.output, kPrompt), 2) << "Esc leaves at once: nothing to save yet";
  Colours c;
  Shot shot = ReadShot("new.png");
  ASSERT_EQ(shot.width, 640);
  // The marker's name is gone with the loaded level; the title takes the level's name.
  EXPECT_TRUE(ShotShowsText(shot, 5, kInfoBarTextY, "Editing Things on E1M1", c.black));
  EXPECT_TRUE(ShotShowsText(shot, kReadoutX, kReadoutY, "0, 0", c.blue));
  EXPECT_EQ(shot.Count(0, 17, kRight, 300, c.black), 640 * 284) << "no objects on the map";
}

TEST(EditorProgram, QSavesByDefaultAndLeavesWithQIsQuit) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  // Q asks for the file to save to; Esc there cancels, and Esc again leaves.
  RunResult run = RunEditorScript({"-w", wad}, "E 1 1\nQ\n", "idle 2\nkey q\nidle 1\nshot q.png\nkey Esc\nidle 2\nkey Esc\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("q.png");
  ASSERT_EQ(shot.width, 640);
  // The prompt's box is centred: 25 columns of text and 26 pixels of frame.
  const std::string prompt = "Name of the new WAD file:";
  int left = (kRight - 8 * int(prompt.size()) - 26) / 2, top = (kBottom - 50) / 2;
  EXPECT_TRUE(ShotShowsText(shot, left + 10, top + 8, prompt, Colours{}.lightGray));
  EXPECT_TRUE(ShotShowsText(shot, left + 13, top + 31, "E1M1.WAD", Colours{}.white)) << "the proposal";

  RunResult quits = RunEditorScript({"-w", wad}, "E 1 1\nQ\n", "idle 2\nkey q\n", "qisquit = yes\n");
  ASSERT_EQ(quits.exitCode, 0) << quits.output << quits.errors;
  EXPECT_EQ(Occurrences(quits.output, kPrompt), 2);
}

TEST(EditorProgram, MenuBarClicksAndBeeps) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  // x = 5 is left of every title: a beep. Misc opens its tool menu at once, the operations
  // of Things mode, closed with Esc. A key without a command beeps; the File menu cancelled
  // with Esc does not.
  const std::string script =
      "idle 2\nmouse 5 5\npress left\nrelease left\nidle 2\nexpect-beep 1\n"
      "mouse 250 8\npress left\nrelease left\nidle 3\nexpect-beep 0\nshot misc.png\nkey Esc\nidle 2\n"
      "mouse 320 240\nidle 2\nkey z\nidle 2\nexpect-beep 1\n"
      "key Alt+F\nkey Esc\nidle 2\nexpect-beep 0\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad}, "E 1 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("misc.png");
  ASSERT_EQ(shot.width, 640);
  // The menu hangs under the Misc title: a box where the map around it is mostly black.
  const int area = (480 - 250 + 1) * (44 - 20 + 1);
  EXPECT_LT(shot.Count(250, 20, 480, 44, Colours{}.black), area / 4) << "the operations menu under Misc";
  EXPECT_GT(shot.Count(250, 200, 480, 224, Colours{}.black), area / 2) << "the map below it";
}

TEST(EditorProgram, KeyboardCursorWithoutAMouse) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  // Three steps right of the centre, then Space for 2-pixel steps and one step up.
  RunResult run = RunEditorScript({"-w", wad}, "C 1 1\nQ\n",
                                  "idle 2\nkey Right\nkey Right\nkey Right\nkey Space\nkey Up\nidle 2\n"
                                  "shot cursor.png\nkey Esc\n",
                                  "", {"VORN_NOMOUSE=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("cursor.png");
  ASSERT_EQ(shot.width, 640);
  Colours c;
  const int x = kMidX + 30, y = kMidY - 2;
  // The yellow X of 31 x 27 pixels: its four ends, and nothing just beside it.
  EXPECT_EQ(shot.At(x - 15, y - 13), c.yellow);
  EXPECT_EQ(shot.At(x + 15, y + 13), c.yellow);
  EXPECT_EQ(shot.At(x - 15, y + 13), c.yellow);
  EXPECT_EQ(shot.At(x + 15, y - 13), c.yellow);
  EXPECT_EQ(shot.At(x - 17, y), c.black);
  EXPECT_EQ(shot.Count(0, 17, kRight, 300, c.yellow), shot.Count(x - 15, y - 13, x + 15, y + 13, c.yellow))
      << "no trace of the cursor where it was before";
  // The readout shows the map point under it: 30 pixels right, 2 up, at 1/8.
  EXPECT_TRUE(ShotShowsText(shot, kReadoutX, kReadoutY, "240, 16", c.blue));
}

TEST(EditorProgram, ZoomSettingOutOfRangeIsLimited) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  for (auto [config, scale] : {std::pair{"zoom = 0\n", "Scale: 1/1  Grid: 0"}, {"zoom = 50\n", "Scale: 1/20  Grid: 0"},
                               {"zoom = 3\n", "Scale: 1/3  Grid: 0"}}) {
    RunResult run = RunEditorScript({"-w", wad}, "E 1 1\nQ\n", "idle 2\nshot z.png\nkey Esc\n", config);
    ASSERT_EQ(run.exitCode, 0) << config << run.output << run.errors;
    EXPECT_TRUE(ShotShowsText(ReadShot("z.png"), kScaleX, kInfoBarTextY, scale, Colours{}.black)) << config;
  }
}

TEST(EditorProgram, ALevelTheWadLacksIsFatal) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  RunResult run = RunEditorScript({"-w", wad}, "E 9 9\nQ\n", "");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_NE(run.output.find("level data not found"), std::string::npos) << run.output;
}

}  // namespace
