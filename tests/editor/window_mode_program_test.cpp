// The window-sized mode (`video` 5), headless: the screen takes its size from VORN_SIZE, the
// menu bar across the top, the information bar along the bottom and the map centred in the
// rest, checked against the level's own bounds; sizes below 640x480 and bad sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

struct SizeCase {
  const char* size;  // VORN_SIZE
  int width, height;  // the screen it gives
};

// Where the level's vertices must be drawn at the starting scale 1/8 on a screen whose
// middle is (midX, midY): left, top, right, bottom pixel.
struct Extent {
  int left, top, right, bottom;
};
Extent ExpectedExtent(const std::string& wad, int midX, int midY) {
  Extent extent{};
  EXPECT_TRUE(ReadWadLevel(wad, "MAP01"));
  int centreX = (levelData.boundMinX + levelData.boundMaxX) / 2;
  int centreY = (levelData.boundMinY + levelData.boundMaxY) / 2;
  extent.left = midX + int(std::trunc((levelData.boundMinX - centreX) / 8.0));
  extent.right = midX + int(std::trunc((levelData.boundMaxX - centreX) / 8.0));
  extent.top = midY + int(std::trunc((centreY - levelData.boundMaxY) / 8.0));
  extent.bottom = midY + int(std::trunc((centreY - levelData.boundMinY) / 8.0));
  ClearLevel();
  return extent;
}

class WindowModeSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowModeSizes, TheScreenTakesTheSizeAndTheLayoutFollows) {
  std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  const SizeCase& size = GetParam();
  TempFolder folder;
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1 1\nQ\n",
                                  "idle 3\nshot window.png\nkey Esc\n", "video = 5\n",
                                  {std::string("VORN_SIZE=") + size.size});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("window.png");
  ASSERT_EQ(shot.width, size.width);
  ASSERT_EQ(shot.height, size.height);
  const int right = size.width - 1, bottom = size.height - 1;
  const uint8_t black = PaletteIndexOf("doom2", BLACK);
  const uint8_t lightGray = PaletteIndexOf("doom2", LIGHTGRAY);
  const uint8_t darkGray = PaletteIndexOf("doom2", DARKGRAY);
  const uint8_t darkerGray = PaletteIndexOf("doom2", DARKERGRAY);

  EXPECT_EQ(shot.At(0, 0), lightGray) << "the menu bar's light top edge";
  EXPECT_EQ(shot.At(right - 1, 0), lightGray) << "the menu bar runs across the screen";
  EXPECT_EQ(shot.At(right / 2, 2), darkGray) << "the menu bar's fill";
  // The information bar: the light top edge 12 rows above the bottom, the dark bottom and
  // right edges, its texts placed from the bottom and right of the screen.
  EXPECT_EQ(shot.Count(1, bottom - 12, right - 1, bottom - 12, lightGray), right - 1);
  EXPECT_EQ(shot.Count(1, bottom, right, bottom, darkerGray), right);
  EXPECT_EQ(shot.At(right, bottom - 6), darkerGray);
  EXPECT_TRUE(ShotShowsText(shot, 5, bottom - 9, "Editing Things on MAP01", black));
  EXPECT_TRUE(ShotShowsText(shot, right - 176, bottom - 9, "Scale: 1/8  Grid: 0", black));

  // The map: what is drawn between the bars spans the level's bounds around the middle
  // (when the screen holds all of it, the panels in the bottom rows aside).
  Extent expected = ExpectedExtent(wad, right / 2, bottom / 2);
  if (expected.top <= 17 || expected.bottom >= bottom - 100 || expected.left <= 0) return;
  Extent drawn{size.width, size.height, -1, -1};
  for (int y = 17; y < bottom - 100; ++y) {
    for (int x = 0; x <= right; ++x) {
      if (shot.At(x, y) == black) continue;
      drawn.left = std::min(drawn.left, x);
      drawn.right = std::max(drawn.right, x);
      drawn.top = std::min(drawn.top, y);
      drawn.bottom = std::max(drawn.bottom, y);
    }
  }
  // Things at the edge of the level stick out by their radius at most.
  constexpr int kSlack = 6;
  EXPECT_NEAR(drawn.left, expected.left, kSlack);
  EXPECT_NEAR(drawn.right, expected.right, kSlack);
  EXPECT_NEAR(drawn.top, expected.top, kSlack);
  EXPECT_NEAR(drawn.bottom, expected.bottom, kSlack);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowModeSizes,
                         ::testing::Values(SizeCase{"1000x700", 1000, 700},
                                           SizeCase{"1601x1001", 1601, 1001},
                                           SizeCase{"300x200", 640, 480},
                                           SizeCase{"2000x300", 2000, 480},
                                           SizeCase{"700x2000", 700, 2000}),
                         [](const auto& info) { return std::string("Size") + info.param.size; });

TEST(WindowMode, NoSizeGivesTheSmallestScreen) {
  std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1 1\nQ\n",
                                  "idle 3\nshot window.png\nkey Esc\n", "video = 5\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("window.png");
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
}

TEST(WindowMode, ABadSizeIsNamedAndTheEditorDoesNotStart) {
  std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  for (const char* bad : {"1000", "1000x", "x700", "0x700", "1000x700x3", "big"}) {
    SCOPED_TRACE(bad);
    TempFolder folder;
    RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1 1\nQ\n", "key Esc\n",
                                    "video = 5\n", {std::string("VORN_SIZE=") + bad});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE((run.output + run.errors).find("VORN_SIZE must be WIDTHxHEIGHT"), std::string::npos)
        << run.output << run.errors;
  }
}

}  // namespace
