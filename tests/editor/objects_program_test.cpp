// The real program, headless, on Freedoom: a room built from scratch with Ins on inserted and
// marked vertices, a Sector and a Thing in it, a corner dragged with the right button, and the
// notice that refuses a Sector on a LineDef with two sides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

constexpr int kRight = 639, kBottom = 479;
constexpr int kInfoBarTextY = kBottom - 9;

// The corners of the room on the screen, clockwise from the top left.
constexpr int kLeft = 200, kTop = 150, kRightSide = 400, kLow = 300;

// Inserts the four corners, marks them (lower-case: upper-case letters come with Shift, and
// Shift+M opens a box), closes LineDefs along them with Shift+Ins, then Ins makes the Sector.
std::string BuildRoom() {
  std::string script = "key v\n";
  const int corners[4][2] = {{kLeft, kTop}, {kRightSide, kTop}, {kRightSide, kLow}, {kLeft, kLow}};
  for (const auto& c : corners) script += At(c[0], c[1]) + "key Ins\n";
  for (const auto& c : corners) script += At(c[0], c[1]) + "key m\n";
  return script + "key Shift+Ins\nidle 2\nshot lines.png\nkey Ins\nidle 2\nshot sector.png\n";
}

// Pixels of palette index `index` on the screen row y from x1 to x2.
int OnRow(const Shot& shot, int y, int x1, int x2, uint8_t index) { return shot.Count(x1, y, x2, y, index); }

TEST(ObjectsProgram, ARoomBuiltFromScratchWithAThingAndADraggedCorner) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  std::string script = BuildRoom() + "key t\n" + At(300, 225) + "key Ins\nidle 2\nshot thing.png\n" + "key v\n" +
                       At(kRightSide, kTop) + "press right\n" + At(450, 120) + "release right\nidle 3\n" +
                       "shot dragged.png\nkey Esc\nkey y\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "C 1 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  const uint8_t black = PaletteIndexOf("doom2", BLACK), yellow = PaletteIndexOf("doom2", YELLOW);
  // New LineDefs are impassable: LIGHTGRAY in Things mode; all LineDefs are DARKGRAY in
  // Vertices mode.
  const uint8_t impassable = PaletteIndexOf("doom2", LIGHTGRAY), vertexMode = PaletteIndexOf("doom2", DARKGRAY);

  Shot lines = ReadShot("lines.png");
  ASSERT_EQ(lines.width, 640);
  EXPECT_TRUE(ShotShowsText(lines, 5, kInfoBarTextY, "Editing LineDefs & SideDefs on MAP01 #", black));
  Shot sector = ReadShot("sector.png");
  ASSERT_EQ(sector.width, 640);
  EXPECT_TRUE(ShotShowsText(sector, 5, kInfoBarTextY, "Editing Sectors on MAP01 #", black));
  bool panel = false;
  for (int y = 300; y < kBottom && !panel; ++y) panel = ShotShowsText(sector, 5, y, "Selected Sector (#0)", yellow);
  EXPECT_TRUE(panel) << "the new Sector is current and described";

  Shot thing = ReadShot("thing.png");
  ASSERT_EQ(thing.width, 640);
  EXPECT_TRUE(ShotShowsText(thing, 5, kInfoBarTextY, "Editing Things on MAP01 #", black));
  // Four walls along the edges of the room.
  EXPECT_GE(OnRow(thing, kTop, kLeft + 2, kRightSide - 2, impassable), kRightSide - kLeft - 6) << "top wall";
  EXPECT_GE(OnRow(thing, kLow, kLeft + 2, kRightSide - 2, impassable), kRightSide - kLeft - 6) << "bottom wall";
  EXPECT_GE(thing.Count(kLeft, kTop + 2, kLeft, kLow - 2, impassable), kLow - kTop - 6) << "left wall";
  EXPECT_GE(thing.Count(kRightSide, kTop + 2, kRightSide, kLow - 2, impassable), kLow - kTop - 6) << "right wall";
  EXPECT_EQ(thing.Count(kLeft + 10, kTop + 10, kRightSide - 10, kTop + 60, impassable), 0) << "nothing inside";
  EXPECT_GT(thing.Count(290, 215, 310, 235, yellow), 0) << "the new Thing, current, at (300, 225)";

  Shot dragged = ReadShot("dragged.png");
  ASSERT_EQ(dragged.width, 640);
  EXPECT_LT(OnRow(dragged, kTop, kLeft + 40, kRightSide - 40, vertexMode), 20) << "the top wall left its row";
  EXPECT_GT(dragged.Count(445, 115, 455, 125, yellow), 0) << "the dragged corner, current, at the pointer";
  EXPECT_GE(OnRow(dragged, kLow, kLeft + 2, kRightSide - 2, vertexMode), kRightSide - kLeft - 6) << "bottom wall stays";
}

// The corners marked counter-clockwise (top left, bottom left, bottom right, top right),
// joined and given a Sector, saved: every wall's only SideDef faces the middle of the room.
TEST(ObjectsProgram, ASectorOnWallsDrawnCounterClockwiseIsInsideTheRoom) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  std::string script = "key v\n";
  const int corners[4][2] = {{kLeft, kTop}, {kLeft, kLow}, {kRightSide, kLow}, {kRightSide, kTop}};
  for (const auto& c : corners) script += At(c[0], c[1]) + "key Ins\n";
  for (const auto& c : corners) script += At(c[0], c[1]) + "key m\n";
  script += "key Shift+Ins\nidle 2\nkey Ins\nidle 2\nkey F2\nkey Enter\nkey y\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "C 1 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  ASSERT_TRUE(ReadWadLevel("MAP01.WAD", "MAP01"));
  ASSERT_EQ(levelData.lineDefCount(), 4);
  ASSERT_EQ(levelData.sectorCount(), 1);
  double middleX = 0, middleY = 0;
  for (const Vertex& v : levelData.vertexArray) {
    middleX += v.x / double(levelData.vertexCount());
    middleY += v.y / double(levelData.vertexCount());
  }
  for (const LineDef& line : levelData.lineDefArray) {
    ASSERT_TRUE(ValidSideDef(line.firstSideDef));
    EXPECT_EQ(levelData.sideDefArray[line.firstSideDef].sector, 0);
    EXPECT_EQ(line.secondSideDef, -1);
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    // With y growing upwards the middle is on the right when this cross product is negative.
    double cross = (b.x - a.x) * (middleY - a.y) - (b.y - a.y) * (middleX - a.x);
    EXPECT_LT(cross, 0) << "the first side of " << a.x << "," << a.y << " -> " << b.x << "," << b.y
                        << " faces out";
  }
  ClearLevel();
}

TEST(ObjectsProgram, ASectorOnALineDefWithTwoSidesIsRefusedWithItsNumber) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  // LineDef 5 of MAP01 has two SideDefs. J puts the pointer on it, m marks it, Ins refuses;
  // the shot is taken while the notice waits for its key.
  const std::string script = "key l\nkey j\nkey Backspace\nkey 5\nkey Enter\nidle 3\nkey m\nkey Ins\nidle 1\n"
                             "shot notice.png\nkey Enter\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("notice.png");
  ASSERT_EQ(shot.width, 640);
  // The notice box is centred: 35 characters wide, two lines and the key line.
  const int x = (kRight - 8 * 35 - 22) / 2, y = (kBottom - 53) / 2;
  const uint8_t white = PaletteIndexOf("doom2", WHITE);
  EXPECT_TRUE(ShotShowsText(shot, x + 10, y + 8, "Error: cannot add the new Sector", white));
  EXPECT_TRUE(ShotShowsText(shot, x + 10, y + 18, "LineDef #5 already has two SideDefs", white));
  EXPECT_NE(run.output.find("Goodbye"), std::string::npos) << "no question on leaving: nothing changed";
}

}  // namespace
