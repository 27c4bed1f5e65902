// The real program, headless, on Freedoom: a room built from scratch, one wall split at its
// middle and another flipped through F8 with the wall under the pointer, saved with the
// rebuild; the saved level holds both changes and passes the structural validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"

namespace {

// The room's corners on the screen, clockwise from the top left.
constexpr int kLeft = 200, kTop = 150, kRight = 400, kLow = 300;

// Four corners inserted and marked, LineDefs closed along them (clockwise, so their first
// sides face in) and a Sector on them.
std::string BuildRoom() {
  std::string script = "key v\n";
  const int corners[4][2] = {{kLeft, kTop}, {kRight, kTop}, {kRight, kLow}, {kLeft, kLow}};
  for (const auto& c : corners) script += At(c[0], c[1]) + "key Ins\n";
  for (const auto& c : corners) script += At(c[0], c[1]) + "key m\n";
  return script + "key Shift+Ins\nidle 2\nkey Ins\nidle 2\n";
}

TEST(OpsMenuProgram, AWallSplitAndAWallFlippedWithF8AreSavedSoundly) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const std::string script = BuildRoom() + "key l\n" + At((kLeft + kRight) / 2, kTop) + "key F8\nkey 3\nidle 2\n" +
                             At(kLeft, (kTop + kLow) / 2) + "key F8\nkey 6\nidle 2\n" +
                             "key F2\nkey Enter\nkey y\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "C 1 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

  const std::vector<std::string> problems = ValidateSavedLevel(ReadSavedLevel(ReadFileBytes("MAP01.WAD")));
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_TRUE(ReadWadLevel("MAP01.WAD", "MAP01"));
  ASSERT_EQ(levelData.lineDefCount(), 5) << "four walls, the top one in two";
  ASSERT_EQ(levelData.vertexCount(), 5);
  ASSERT_EQ(levelData.sideDefCount(), 5);
  // The corners: the lowest and highest x and y of the room.
  int minX = 32767, maxX = -32768, minY = 32767, maxY = -32768;
  for (const Vertex& v : levelData.vertexArray) {
    minX = std::min<int>(minX, v.x), maxX = std::max<int>(maxX, v.x);
    minY = std::min<int>(minY, v.y), maxY = std::max<int>(maxY, v.y);
  }
  int middles = 0;
  for (const Vertex& v : levelData.vertexArray) {
    middles += v.x == ((minX + maxX) / 2 & -8) && v.y == maxY ? 1 : 0;
  }
  EXPECT_EQ(middles, 1) << "the top wall's middle, on the grid";
  int flipped = 0;
  for (const LineDef& line : levelData.lineDefArray) {
    if (line.firstSideDef != -1) continue;
    ++flipped;
    const Vertex& from = levelData.vertexArray[line.startVertex];
    const Vertex& to = levelData.vertexArray[line.endVertex];
    EXPECT_EQ(from.x, minX);
    EXPECT_EQ(from.y, maxY) << "the left wall now runs down from the top left corner";
    EXPECT_EQ(to.x, minX);
    EXPECT_EQ(to.y, minY);
    EXPECT_NE(line.secondSideDef, -1) << "its SideDef, still inside the room, is its second side";
  }
  EXPECT_EQ(flipped, 1);
}

}  // namespace
