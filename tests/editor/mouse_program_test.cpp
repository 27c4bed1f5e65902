// The real program, headless, on Freedoom's MAP01: the wheel zooms at the pointer (the map
// point under it stays, as with + and -), moves the highlight of a menu and scrolls a list;
// a click on a menu-bar title opens its menu and a second click chooses, while pressing on
// the title, dragging onto an entry and releasing still chooses it.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

constexpr int kBarY = 470;  // the information bar's text row at 640x480
constexpr int kScaleX = 463;
// The pointer's map coordinates are printed at the top right of the menu bar.
constexpr int kReadoutX1 = 470, kReadoutY1 = 5, kReadoutX2 = 590, kReadoutY2 = 12;
// The Modes title on the menu bar, and its entries' rows (entry i's text at 25 + 10 i).
constexpr int kModesX = 200, kTitleY = 8;
int EntryY(int entry) { return 27 + 10 * entry; }

bool SameReadout(const Shot& a, const Shot& b) {
  for (int y = kReadoutY1; y <= kReadoutY2; ++y) {
    for (int x = kReadoutX1; x <= kReadoutX2; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

TEST(MouseProgram, TheWheelZoomsAtThePointerKeepingThePointUnderIt) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const std::string script = At(420, 300) + "shot start.png\nwheel up\nidle 3\nshot in.png\nwheel down 3\nidle 6\n"
                             "shot out.png\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  const uint8_t black = PaletteIndexOf("doom2", BLACK);
  Shot start = ReadShot("start.png"), in = ReadShot("in.png"), out = ReadShot("out.png");
  ASSERT_EQ(start.width, 640);
  ASSERT_EQ(in.width, 640);
  ASSERT_EQ(out.width, 640);
  EXPECT_TRUE(ShotShowsText(start, kScaleX, kBarY, "Scale: 1/8", black));
  EXPECT_TRUE(ShotShowsText(in, kScaleX, kBarY, "Scale: 1/7", black)) << "one step in, as +";
  EXPECT_TRUE(ShotShowsText(out, kScaleX, kBarY, "Scale: 1/10", black)) << "three steps out, as -";
  EXPECT_TRUE(SameReadout(start, in)) << "the point under the pointer stays";
  EXPECT_TRUE(SameReadout(start, out));
  EXPECT_NE(start.Count(0, 17, 639, 400, black), in.Count(0, 17, 639, 400, black)) << "the map was drawn anew";
}

TEST(MouseProgram, AClickOnAMenuTitleOpensItAndTheWheelAndASecondClickChoose) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const std::string title = At(kModesX, kTitleY);
  // Clicked open, the wheel moves down to the third entry (Vertexes), Enter takes it; clicked
  // open again, a click on the fourth entry (Sectors); clicked open and a click beside it
  // chooses nothing; then pressed on the title, dragged onto the first entry (Things) and
  // released there.
  std::string script = title + "press left\nidle 2\nrelease left\nidle 2\nshot open.png\nwheel down 3\nidle 4\n"
                       "key Enter\nidle 2\nshot vertices.png\n";
  script += title + "press left\nidle 2\nrelease left\nidle 2\n" + At(kModesX, EntryY(3)) +
            "press left\nidle 2\nrelease left\nidle 3\nshot sectors.png\n";
  script += title + "press left\nidle 2\nrelease left\nidle 2\n" + At(500, 300) +
            "press left\nidle 2\nrelease left\nidle 3\nshot beside.png\n";
  script += title + "press left\nidle 2\n" + At(kModesX, EntryY(0)) + "release left\nidle 3\nshot things.png\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  const uint8_t black = PaletteIndexOf("doom2", BLACK);
  Shot open = ReadShot("open.png");
  ASSERT_EQ(open.width, 640);
  // (its first letter is the hot key, in another colour)
  EXPECT_TRUE(ShotShowsText(open, 178 + 10 + 8 * 3, EntryY(2) - 2, "ertexes", black))
      << "the menu stays open after the click";
  struct Step {
    const char* shot;
    const char* title;
  };
  const Step steps[] = {{"vertices.png", "Editing Vertices on MAP01"},
                        {"sectors.png", "Editing Sectors on MAP01"},
                        {"beside.png", "Editing Sectors on MAP01"},
                        {"things.png", "Editing Things on MAP01"}};
  for (const Step& step : steps) {
    Shot shot = ReadShot(step.shot);
    ASSERT_EQ(shot.width, 640) << step.shot;
    EXPECT_TRUE(ShotShowsText(shot, 5, kBarY, step.title, black)) << step.shot;
  }
}

TEST(MouseProgram, TheWheelScrollsTheListOfLevels) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const std::string script = "idle 2\nwheel down 3\nidle 6\nwheel up\nidle 3\nkey Enter\nidle 2\nshot level.png\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("level.png");
  ASSERT_EQ(shot.width, 640);
  EXPECT_TRUE(ShotShowsText(shot, 5, kBarY, "Editing Things on MAP03", PaletteIndexOf("doom2", BLACK)));
}

}  // namespace
