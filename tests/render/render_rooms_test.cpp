// Small rooms against pictures worked out by hand: at 320x200 the game's projection puts a
// wall 160 units ahead at one pixel per map unit, the eye 41 units up at row 100, so texture
// columns, rows, pegging, offsets and the light's fading can be read off each pixel.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tests/render/render_fixture.h"

namespace {

// Texture column and row distances that wrap around the texture's size.
int WrappedDistance(int a, int b, int size) {
  int d = std::abs(a - b) % size;
  return std::min(d, size - d);
}

TEST_F(RenderTest, WallColumnsAtAKnownDistance) {
  MakeBox(level, "COLS");
  Draw(0, 0, 0);
  // The east wall runs from y = 256 down to -256; the ray of column x meets it at
  // y = 160 - x (one unit per pixel at this distance), 96 + x units from its start.
  int off = 0;
  for (int x = 0; x < 320; ++x) {
    const int expected = (96 + x) % 64;
    if (WrappedDistance(At(x, 100), expected, 64) > 1) ++off;
  }
  EXPECT_EQ(off, 0) << "texture columns of the wall 160 units ahead";
  // 87 units of wall above the eye and 41 below, one row each: rows 13 to 141.
  EXPECT_EQ(At(160, 13), At(160, 100));
  EXPECT_EQ(At(160, 141), At(160, 100));
  EXPECT_NE(At(160, 12), At(160, 100)) << "ceiling above the wall";
  EXPECT_NE(At(160, 142), At(160, 100)) << "floor below the wall";
}

TEST_F(RenderTest, WallRowsOffsetsAndPegging) {
  struct Case {
    const char* what;
    int ceiling;
    int16_t flags;
    int xOffset, yOffset;
    int row;
    int expectedRow;     // texture row at (160, row)
    int expectedColumn;  // texture column at (160, 100), COLS drawn with the same offsets
  };
  const Case cases[] = {
      {"top of the wall at the texture's top", 128, 1, 0, 0, 13, 0, 0},
      {"one row per unit", 128, 1, 0, 0, 100, 87, 0},
      {"Y offset moves the texture up", 128, 1, 0, 5, 13, 5, 0},
      {"X offset moves the texture left", 128, 1, 10, 0, 13, 0, 10},
      {"lower ceiling, pegged at the top", 100, 1, 0, 0, 41, 0, 0},
      {"lower unpegged: the texture's bottom on the floor", 100, 1 | 16, 0, 0, 41, 28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* texture : {"ROWS", "COLS"}) {
      level = LevelData{};
      const int16_t east = MakeBox(level, texture, c.ceiling, c.flags);
      const int16_t side = level.lineDefArray[east].firstSideDef;
      level.sideDefArray[side].xOffset = static_cast<int16_t>(c.xOffset);
      level.sideDefArray[side].yOffset = static_cast<int16_t>(c.yOffset);
      ResetRenderer();
      Draw(0, 0, 0);
      if (texture[0] == 'R') {
        EXPECT_LE(WrappedDistance(At(160, c.row) - kRowsBase, c.expectedRow, 128), 1);
      } else {
        EXPECT_LE(WrappedDistance(At(160, 100), c.expectedColumn, 64), 1);
      }
    }
  }
}

// The two-sided LineDef at x = 120 (40 units nearer than the box's wall): a step up to 24
// below, a lintel down to 96 above, each drawn with ROWS.
TEST_F(RenderTest, StepAndLintelPegging) {
  struct Case {
    const char* what;
    int16_t flags;
    int row;
    int expectedRow;
  };
  // At 120 units a unit is 160 / 120 = 4/3 rows, and screen row r shows the texture row
  // mid + (r - 100) * 3/4. The step's top (24) lies at row 122.7, the lintel's bottom (96)
  // at 26.7.
  const Case cases[] = {
      {"step: the texture's top at the step's top (mid 24 - 41)", 4, 124, 1},
      {"step, lower unpegged: counted from the ceiling (mid 128 - 41)", 4 | 16, 124, 105},
      {"lintel: the texture's bottom on the opening (mid 96 + 128 - 41)", 4, 25, 126},
      {"lintel, upper unpegged: its top at the ceiling (mid 128 - 41)", 4 | 8, 25, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level = LevelData{};
    MakeTwoRooms(level, 120, 24, 96, "", "ROWS", "ROWS", c.flags);
    ResetRenderer();
    Draw(0, 0, 0);
    EXPECT_LE(WrappedDistance(At(160, c.row) - kRowsBase, c.expectedRow, 128), 2) << int(At(160, c.row));
  }
}

TEST_F(RenderTest, LightFadesWithDistanceAndWallDirection) {
  UseShadeMaps();
  struct Case {
    const char* what;
    double eyeX;
    double angle;
    int light;
    int shade;
  };
  // Light 160 is light level 10, a step brighter on walls running north-south and a step
  // darker on walls running east-west; the colour map is (15 - level) * 2 less half the
  // wall's scale in 1/16 steps, floors their distance in steps of 16 units.
  const Case cases[] = {
      {"north-south wall at 160", 0, 0, 160, 8},
      {"north-south wall at 320: fainter", -160, 0, 160, 12},
      {"north-south wall at 70: full light", 90, 0, 160, 0},
      {"east-west wall at 256: darker, scale 10/16", 0, 90, 160, 24 - 5},
      {"bright light", 0, 0, 255, 0},
      {"no light at all", 0, 0, 0, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level = LevelData{};
    MakeBox(level, "COLS");
    level.sectorArray[0].lightLevel = static_cast<int16_t>(c.light);
    ResetRenderer();
    UseShadeMaps();
    Draw(c.eyeX, 0, c.angle);
    EXPECT_EQ(At(160, 100), c.shade);
  }
  // The floor at row 180 lies 41 * 160 / 80.5 = 81.5 units ahead: distance step 5, whose
  // scale 160 / 96 gives 26 / 2 = 13 less than the start map 20.
  level.sectorArray[0].lightLevel = 160;
  Draw(0, 0, 0);
  EXPECT_EQ(At(160, 180), 7);
  // Wider screens keep the light: the same wall at 640x400 and at 640x480.
  Draw(0, 0, 0, {}, 640, 400);
  EXPECT_EQ(At(320, 200), 8);
  Draw(0, 0, 0, {}, 640, 480, true);
  EXPECT_EQ(At(320, 240), 8);
}

TEST_F(RenderTest, SkyAndFlats) {
  MakeBox(level, "COLS");
  Draw(0, 0, 0);
  // The floor at row 180 is 81.5 units ahead, at x = 81.5 on the eye's line: flat texel
  // (81 & 63, -0 & 63) at the centre column, give or take one.
  const int floorTexel = At(160, 180);
  const bool rowZero = std::abs(floorTexel - 81 % 64) <= 1, rowLast = std::abs(floorTexel - (81 % 64 + 2 * 63)) <= 1;
  EXPECT_TRUE(rowZero || rowLast) << floorTexel;
  level.sectorArray[0].ceilingTexture[0] = '\0';
  std::strncpy(level.sectorArray[0].ceilingTexture, "F_SKY1", 8);
  ResetRenderer();
  Draw(0, 0, 0);
  // The sky's row 100 lies at the horizon, one row per pixel, at full light.
  for (int y = 0; y < 13; ++y) EXPECT_EQ(At(160, y), kSkyBase + (y & 15)) << "sky at row " << y;
}

TEST_F(RenderTest, ThingSpriteAtAKnownDistance) {
  MakeBox(level, "COLS");
  Thing barrel;
  barrel.x = 80;
  barrel.type = 2035;
  barrel.flags = 7;
  level.thingArray.push_back(barrel);
  Draw(0, 0, 0);
  // 80 units ahead: two pixels a unit; 16 x 32 with its origin at the bottom middle, on the
  // floor 41 units below the eye: columns 144..175, rows 100 - 9 * 2 = 118 .. 181, each end
  // give or take the rounding of one pixel.
  for (int x = 145; x <= 174; ++x) EXPECT_EQ(At(x, 150), kBarrel) << x;
  for (int y = 119; y <= 180; ++y) EXPECT_EQ(At(160, y), kBarrel) << y;
  EXPECT_NE(At(142, 150), kBarrel);
  EXPECT_NE(At(177, 150), kBarrel);
  EXPECT_NE(At(160, 116), kBarrel);
  EXPECT_NE(At(160, 183), kBarrel);
  RenderOptions none;
  none.things = ThingsShown::None;
  Draw(0, 0, 0, none);
  EXPECT_NE(At(160, 150), kBarrel);
}

TEST_F(RenderTest, MaskedMiddleTextureShowsWhatIsBehind) {
  MakeTwoRooms(level, 120, 0, 128, "HOLES", "", "");
  Draw(0, 0, 0);
  // HOLES is drawn once, its top at the ceiling (row 100 - 87 * 4/3 = -16), 4/3 rows a unit
  // at 120 units: rows 0..31 of it, its hole (32..63, screen rows 27..69) showing the far
  // wall's COLS, then rows 64..127.
  EXPECT_NEAR(At(160, 10) - kRowsBase, 19.5, 1);
  EXPECT_LT(At(160, 48), 64) << "the far wall through the hole";
  EXPECT_NEAR(At(160, 100) - kRowsBase, 87, 1);
}

TEST_F(RenderTest, WithAndWithoutTreeTheSamePicture) {
  MakeTwoRooms(level, 120, 24, 96, "", "ROWS", "COLS");
  Draw(10, 20, 30);
  const std::vector<uint8_t> withTree = pixels;
  RenderOptions plain;
  plain.tree = false;
  RenderResult result = Draw(10, 20, 30, plain);
  EXPECT_TRUE(result.withoutTree);
  EXPECT_EQ(pixels, withTree);
}

}  // namespace
