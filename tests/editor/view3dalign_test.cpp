// Texture alignment from the 3D view, on a room whose offsets are worked out by hand: from the
// wall looked at, the walls to its left and right with the same texture continue it on X by
// the lengths between and line up on Y by where their pegging starts the texture; picks limit
// it; a texture change stops it; it is one undo step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/undo.h"
#include "editor/view3d.h"
#include "gamedef/gamedef.h"
#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/loop_fixture.h"
#include "tests/support/testsupport.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

constexpr KeyCode kKeyX = 0x2d78, kKeyY = 0x1579, kCtrlZ = 0x2c1a;

// A TEXTURE1 entry of textures with one patch each (only the sizes are read).
Bytes Textures(const std::vector<std::tuple<const char*, int, int>>& sizes) {
  Bytes entry;
  PutLE32(entry, static_cast<int32_t>(sizes.size()));
  for (size_t i = 0; i < sizes.size(); ++i) PutLE32(entry, static_cast<int32_t>(4 + 4 * sizes.size() + 32 * i));
  for (const auto& [name, width, height] : sizes) {
    PutName(entry, name);
    for (int field : {0, 0, width, height, 0, 0, 1, 0, 0, 0, 1, 0}) PutLE16(entry, field);
  }
  return entry;
}

struct View3DAlignTest : EditorLoopTest {
  TempFolder folder;
  View3D view;
  void SetUp() override {
    EditorLoopTest::SetUp();
    WadBuilder wad;
    wad.magic = "IWAD";
    wad.Add("TEXTURE1", Textures({{"WALL128", 128, 72}, {"OTHER", 64, 64}}));
    WriteFileBytes("ALIGN.WAD", wad.Build());
    testing::internal::CaptureStdout();
    LoadMainWad("ALIGN.WAD");
    testing::internal::GetCapturedStdout();
    gameDef.textureLumps = {"TEXTURE1"};
    // The room (0,0)-(256,128), its north wall in two at x = 96. LineDef k has SideDef k:
    // 0 west (length 128), 1 and 2 north (96 and 160), 3 east (128), 4 south (256, OTHER).
    ClearLevel();
    AddSector();
    levelData.sectorArray[0].ceilingHeight = 128;
    AddRoom({{0, 0}, {0, 128}, {96, 128}, {256, 128}, {256, 0}});
    for (SideDef& side : levelData.sideDefArray) std::memcpy(side.normalTexture, "WALL128", 7);
    std::memcpy(levelData.sideDefArray[4].normalTexture, "OTHER\0\0", 7);
    levelData.sideDefArray[2].xOffset = 10;
    levelData.sideDefArray[2].yOffset = 5;
    // The west and east walls are lower unpegged: their textures start 72 above the floor.
    levelData.lineDefArray[0].flags |= kLineLowerUnpegged;
    levelData.lineDefArray[3].flags |= kLineLowerUnpegged;
    FitLevelBounds();
    Start();
    view.target = WallOf(2);
    session.view3d = &view;
  }
  void TearDown() override {
    session.view3d = nullptr;
    ForgetAllCachedEntries();
    CloseAllWads();
    EditorLoopTest::TearDown();
  }
  static Surface WallOf(int16_t n) {
    Surface s;
    s.kind = SurfaceKind::Wall;
    s.part = WallPart::Middle;
    s.lineDef = n;
    s.sideDef = n;
    s.sector = 0;
    return s;
  }
  static int X(int n) { return levelData.sideDefArray[n].xOffset; }
  static int Y(int n) { return levelData.sideDefArray[n].yOffset; }
};

TEST_F(View3DAlignTest, OnXTheTextureGoesOnLeftAndRight) {
  Press(kKeyX);
  // Right: the east wall starts where the reference ends, 10 + 160 = 170, that is 42 in a
  // texture 128 wide. Left: the short north wall ends where it starts, 10 - 96 = -86, that is
  // 42; the west wall ends there, -86 - 128 = -214, 42 again. The south wall is OTHER.
  EXPECT_EQ(X(3), 42);
  EXPECT_EQ(X(1), 42);
  EXPECT_EQ(X(0), 42);
  EXPECT_EQ(X(2), 10) << "the reference keeps its offset";
  EXPECT_EQ(X(4), 0);
  EXPECT_EQ(Y(1), 0) << "X alone";
  ASSERT_EQ(undoStore.names.size(), 1u);
  EXPECT_EQ(undoStore.names[0], "alignment");
  Press(kCtrlZ);
  EXPECT_EQ(X(0) + X(1) + X(3), 0) << "one step";
}

TEST_F(View3DAlignTest, OnYTheTexturesLineUpByTheirPegging) {
  Press(kKeyY);
  // The reference's texture starts at its ceiling, 128, moved up by 5: 133. The lower
  // unpegged walls start theirs at 72 above the floor: 133 - 72 = 61. The other north wall
  // is pegged as the reference is: 5.
  EXPECT_EQ(Y(0), 61);
  EXPECT_EQ(Y(1), 5);
  EXPECT_EQ(Y(3), 61);
  EXPECT_EQ(Y(4), 0);
  EXPECT_EQ(X(1), 0) << "Y alone";
}

TEST_F(View3DAlignTest, PicksLimitTheWallsAndOtherTargetsBeep) {
  view.picked = {WallOf(2), WallOf(3)};
  Press(kKeyX);
  EXPECT_EQ(X(3), 42);
  EXPECT_EQ(X(1), 0) << "not picked";
  // A floor, or a wall whose texture goes on nowhere, is refused with nothing changed.
  view.picked.clear();
  view.target.kind = SurfaceKind::Floor;
  Script("");
  Press(kKeyX);
  view.target = WallOf(4);
  Press(kKeyY);
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(undoStore.names.size(), 1u);
}

// Comma and period turn the Things picked or looked at by 45 degrees, as on the map; one step.
TEST_F(View3DAlignTest, CommaAndPeriodTurnTheThings) {
  Thing thing;
  thing.x = 64;
  thing.y = 64;
  thing.angle = 0;
  levelData.thingArray = {thing, thing};
  Surface first;
  first.kind = SurfaceKind::Thing;
  first.thing = 0;
  Surface second = first;
  second.thing = 1;
  view.picked = {first, second};
  Press(0x332c);  // ,
  EXPECT_EQ(levelData.thingArray[0].angle, 315);
  EXPECT_EQ(levelData.thingArray[1].angle, 315);
  Press(0x342e);  // .
  Press(0x342e);
  EXPECT_EQ(levelData.thingArray[0].angle, 45);
  ASSERT_EQ(undoStore.names.size(), 3u);
  view.picked.clear();
  Script("");
  Press(0x332c);  // the wall looked at: refused
  EXPECT_EQ(Beeps(), 1);
}

}  // namespace
