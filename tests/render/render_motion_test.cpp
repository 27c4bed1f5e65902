// The level in motion against sequences worked out by hand: the light effects of the Sector
// types tic by tic at the game's rates, the animated flats and textures frame by frame (the
// game's phase by each one's number in the WAD), and walls and floors that scroll.
#include <cstring>

#include "tests/render/render_fixture.h"

namespace {

void SetName(char (&field)[8], const char* name) {
  std::memset(field, 0, 8);
  std::strncpy(field, name, 8);
}

// Two rooms side by side: Sector 0 of the given type and light, Sector 1 at light 100.
LevelData LitRooms(int16_t type, int16_t light) {
  LevelData level;
  const int16_t a = AddSector(level, 0, 128, light), b = AddSector(level, 0, 128, 100);
  level.sectorArray[a].type = type;
  AddLine(level, 0, 0, 0, 128, AddSide(level, a, ""), AddSide(level, b, ""), 4);
  return level;
}

// The lights of Sector 0 from tic 1 to `tics`.
std::vector<int> LightsOver(const LevelData& level, int tics) {
  LevelMotion motion;
  StartLevelMotion(motion, level);
  std::vector<int> lights;
  for (int t = 1; t <= tics; ++t) {
    AdvanceLevelMotion(motion);
    lights.push_back(motion.light[0]);
  }
  return lights;
}

TEST(LevelMotionTest, LightEffectsAtTheGamesRates) {
  // Strobing in step, slow (12): dark (100) from tic 1 for 35 tics, bright (200) for 5, ...
  std::vector<int> strobe = LightsOver(LitRooms(12, 200), 80);
  for (int t = 1; t <= 80; ++t) {
    const bool bright = (t >= 36 && t <= 40) || (t >= 76 && t <= 80);
    EXPECT_EQ(strobe[t - 1], bright ? 200 : 100) << "tic " << t;
  }
  // Fast (13): dark for 15, bright for 5; with no darker neighbour the dark level is 0.
  strobe = LightsOver(LitRooms(13, 80), 21);
  EXPECT_EQ(strobe[0], 0);
  EXPECT_EQ(strobe[14], 0);
  EXPECT_EQ(strobe[15], 80);
  EXPECT_EQ(strobe[19], 80);
  EXPECT_EQ(strobe[20], 0);
  // Glowing (8) from 160 down to the neighbour's 100 by 8 a tic, and back up: 152 ... 104,
  // then 96 would be reached, so 104 again and up, 112 ... 160 is reached, so 152 and down.
  const std::vector<int> glow = LightsOver(LitRooms(8, 160), 16);
  const std::vector<int> expected = {152, 144, 136, 128, 120, 112, 104, 104, 112, 120, 128, 136, 144, 152, 152, 144};
  EXPECT_EQ(glow, expected);
  // Flickering (17): every fourth tic a level 0 to 48 below 200, or, when that much below the
  // level it had would go under 100 + 16, that floor itself.
  const std::vector<int> flicker = LightsOver(LitRooms(17, 200), 400);
  for (int t = 1; t <= 400; ++t) {
    const int light = flicker[t - 1];
    EXPECT_TRUE(light == 200 || light == 184 || light == 168 || light == 152 || light == 116) << light;
    if (t % 4 != 0 && t > 1) { EXPECT_EQ(light, flicker[t - 2]) << "changes on every fourth tic only"; }
  }
  // Blinking (1): only the two levels, dark at most 8 tics at a time, bright at most 65.
  const std::vector<int> blink = LightsOver(LitRooms(1, 200), 2000);
  int run = 0, longestDark = 0;
  bool sawDark = false;
  for (int light : blink) {
    EXPECT_TRUE(light == 200 || light == 100);
    run = light == 100 ? run + 1 : 0;
    sawDark = sawDark || light == 100;
    longestDark = std::max(longestDark, run);
  }
  EXPECT_TRUE(sawDark);
  EXPECT_LE(longestDark, 8);
  // A Boom generalized type keeps its light effect in the low five bits; other types stay.
  EXPECT_EQ(LightsOver(LitRooms(12 + 32 * 3, 200), 1)[0], 100);
  EXPECT_EQ(LightsOver(LitRooms(9, 200), 40), std::vector<int>(40, 200));
  // The same run twice is the same.
  EXPECT_EQ(LightsOver(LitRooms(1, 200), 500), LightsOver(LitRooms(1, 200), 500));
}

TEST_F(RenderTest, AnimatedFlatsAndTexturesFrameByFrame) {
  MakeBox(level, "BLODGR1");
  SetName(level.sectorArray[0].floorTexture, "NUKAGE1");
  // NUKAGE1 is flat 4 of a sequence of 3: at tic t it shows the sequence's (t / 8 + 4) mod 3,
  // so NUKAGE2 at first, NUKAGE3 from tic 8, NUKAGE1 from tic 16. BLODGR1, texture 4 of a
  // sequence of 4, shows (t / 8 + 4) mod 4: BLODGR1, then BLODGR2 from tic 8.
  struct Case {
    uint32_t tic;
    const char* flat;
    const char* texture;
  };
  const Case cases[] = {{0, "NUKAGE2", "BLODGR1"}, {7, "NUKAGE2", "BLODGR1"}, {8, "NUKAGE3", "BLODGR2"},
                        {16, "NUKAGE1", "BLODGR3"}, {24, "NUKAGE2", "BLODGR4"}, {32, "NUKAGE3", "BLODGR1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tic);
    LevelMotion motion;
    StartLevelMotion(motion, level);
    motion.tic = c.tic;
    RenderOptions moving;
    moving.motion = &motion;
    Draw(0, 0, 0, moving);
    const std::vector<uint8_t> animated = pixels;
    LevelData still = level;
    SetName(still.sectorArray[0].floorTexture, c.flat);
    for (SideDef& side : still.sideDefArray) SetName(side.normalTexture, c.texture);
    std::swap(level, still);
    Draw(0, 0, 0);
    std::swap(level, still);
    EXPECT_EQ(animated, pixels);
  }
  // Without motion the names are drawn as they are: NUKAGE1, not NUKAGE2.
  Draw(0, 0, 0);
  const std::vector<uint8_t> plain = pixels;
  SetName(level.sectorArray[0].floorTexture, "NUKAGE2");
  Draw(0, 0, 0);
  EXPECT_NE(plain, pixels);
}

TEST_F(RenderTest, WallsAndFloorsScroll) {
  // The east wall scrolls left (48) a unit a tic: after 5 tics each column shows the texel 5
  // further on. The north wall, 224 units long to the east, scrolls the floors tagged 1 (251)
  // by 224 / 32 = 7 units a tic the way it points: after 8 tics, 56 units east, so the floor
  // looks as it does still from 56 units further west.
  const int16_t east = MakeBox(level, "COLS");
  level.lineDefArray[east].type = 48;
  level.lineDefArray[0].type = 251;
  level.lineDefArray[0].tag = 1;
  level.sectorArray[0].tag = 1;
  Draw(0, 0, 0);
  const std::vector<uint8_t> still = pixels;
  LevelMotion motion;
  StartLevelMotion(motion, level);
  motion.tic = 5;
  RenderOptions moving;
  moving.motion = &motion;
  Draw(0, 0, 0, moving);
  int off = 0;
  for (int x = 0; x < 320; ++x) off += At(x, 100) != (still[100 * 320 + x] + 5) % 64;
  EXPECT_EQ(off, 0);
  motion.tic = 8;
  Draw(0, 0, 0, moving);
  const std::vector<uint8_t> scrolled = pixels;
  Draw(-56, 0, 0);
  off = 0;
  for (int y = 180; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) off += scrolled[y * 320 + x] != At(x, y);
  }
  EXPECT_EQ(off, 0);
  EXPECT_NE(scrolled, still);
}

}  // namespace
