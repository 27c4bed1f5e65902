// The renderer's ground: a small IWAD built in code, whose textures tell by each texel their
// column or their row, with a sky, flats, a sprite and colour maps that either keep the texel
// or give the shade alone; rooms built in code; frames drawn at the game's 320x200.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "level/level.h"
#include "render/render.h"
#include "tests/support/testsupport.h"

// Texels of the test WAD: COLS shows its column (0..63), ROWS 64 plus its row (0..127), the
// sky 200 plus its row's last four bits, the barrel sprite kBarrel; HOLES is ROWS with rows
// 32..63 left out.
inline constexpr uint8_t kRowsBase = 64;
inline constexpr uint8_t kSkyBase = 200;
inline constexpr uint8_t kBarrel = 250;
// The floor and ceiling flats: texel (x, y) is (x + 2y + seed) & 255.
inline constexpr int kFloorSeed = 0;
inline constexpr int kCeilingSeed = 7;
// The animated flats NUKAGE1..3, after FLOOR, CEIL, F_SKY1 and PAD: flats 4 to 6 of the WAD.
// The animated textures BLODGR1..4 are textures 4 to 7, drawn as COLS, ROWS, COLS, ROWS.
inline constexpr int kNukageSeeds[3] = {30, 60, 90};

struct RenderTest : testing::Test {
  FatalTrap trap;
  TempFolder folder;
  LevelData level;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;

  void SetUp() override;
  void TearDown() override;
  // Loads the test WAD again with colour maps that turn every texel into the shade's number
  // (0 bright .. 31 dark), so that a frame shows the light each pixel gets.
  void UseShadeMaps();
  // A frame of `level`: the eye at (x, y), `z` above the floor at 0, facing `angle` degrees.
  RenderResult Draw(double x, double y, double angle, RenderOptions options = {}, int w = 320, int h = 200,
                    bool square = false, double z = 41);
  uint8_t At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
};

// A Sector with these heights, the test flats (or F_SKY1 above) and light.
int16_t AddSector(LevelData& level, int floor, int ceiling, int light, bool sky = false);
// A SideDef of `sector` with these textures ("" leaves "-") and offsets.
int16_t AddSide(LevelData& level, int16_t sector, const char* middle, const char* upper = "", const char* lower = "",
                int xOffset = 0, int yOffset = 0);
// A LineDef from (x1, y1) to (x2, y2) (new vertices) with its sides and flags; the first side
// is on its right.
int16_t AddLine(LevelData& level, int x1, int y1, int x2, int y2, int16_t first, int16_t second = -1,
                int16_t flags = 1);
// The box x -64..160, y -256..256 (floor 0, ceiling 128, light 160), walls of `texture`; the
// wall that faces an eye at the origin looking east lies 160 units away. Returns its LineDef.
int16_t MakeBox(LevelData& level, const char* texture, int ceiling = 128, int16_t flags = 1);
// The box cut at x = `cut` by a two-sided LineDef (returned), beyond which the floor and
// ceiling are `farFloor` and `farCeiling`; its near side has these textures and flags.
int16_t MakeTwoRooms(LevelData& level, int cut, int farFloor, int farCeiling, const char* middle, const char* upper,
                     const char* lower, int16_t flags = 4);
