// Walking in the 3D view against rooms worked out by hand: the body's box of 16 units stops
// at a wall with its edge on it, climbs a step of 24 and not of 25, passes an opening of 56
// and not of 55, slides along straight and diagonal walls it meets at an angle, stays on a
// ledge while its box overhangs it and falls from it at the game's gravity.
#include <gtest/gtest.h>

#include "editor/view3dwalk.h"
#include "gamedef/gamedef.h"
#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/support/testsupport.h"

namespace {

struct WalkTest : testing::Test {
  FatalTrap trap;
  void TearDown() override { ClearLevel(); }
  // The west room (0,0)-(128,128) beside the east room (128,0)-(256,128), floors at 0 and
  // ceilings at 128 unless the case says otherwise.
  static void TwoRooms(int eastFloor, int eastCeiling, int westFloor = 0) {
    MakeTwoRooms();
    levelData.sectorArray[0].floorHeight = static_cast<int16_t>(westFloor);
    levelData.sectorArray[0].ceilingHeight = 128;
    levelData.sectorArray[1].floorHeight = static_cast<int16_t>(eastFloor);
    levelData.sectorArray[1].ceilingHeight = static_cast<int16_t>(eastCeiling);
  }
};

constexpr double kNear = 0.05;

TEST_F(WalkTest, WallsStepsAndOpenings) {
  struct Case {
    const char* what;
    int eastFloor, eastCeiling;
    bool passes;
  };
  const Case cases[] = {
      {"a step of 24 is climbed", 24, 128, true},
      {"a step of 25 stops the body", 25, 128, false},
      {"an opening of 56 is passed", 0, 56, true},
      {"an opening of 55 stops the body", 0, 55, false},
      {"56 above a step of 24 is passed", 24, 80, true},
      {"55 above a step of 24 stops it", 24, 79, false},
      {"a floor far below is walked onto", -200, 128, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoRooms(c.eastFloor, c.eastCeiling);
    WalkBody body{64, 64, 0, 0};
    WalkMove(body, 100, 0);
    if (c.passes) {
      EXPECT_NEAR(body.x, 164, kNear);
      EXPECT_DOUBLE_EQ(body.z, std::max(c.eastFloor, 0)) << "up a step at once; down only by falling";
    } else {
      // The box's east edge on the line at x = 128.
      EXPECT_NEAR(body.x, 112, kNear);
      EXPECT_DOUBLE_EQ(body.z, 0);
    }
    EXPECT_DOUBLE_EQ(body.y, 64);
  }
  // A one-sided wall, and the two-sided line once it is impassable.
  TwoRooms(0, 128);
  WalkBody body{64, 64, 0, 0};
  WalkMove(body, 0, -200);
  EXPECT_NEAR(body.y, 16, kNear);
  levelData.lineDefArray[3].flags |= 1;
  WalkMove(body, 200, 0);
  EXPECT_NEAR(body.x, 112, kNear);
}

// Bit 0x2000 blocks players in MBF21 and means nothing to the families before it.
TEST_F(WalkTest, TheBlockPlayersBitStopsTheBodyUnderMbf21Only) {
  const struct {
    const char* gamedef;
    bool passes;
  } cases[] = {{"doom2", true}, {"boom2", true}, {"mbf21-2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gamedef);
    ResetGameDef();
    ReadGameDef(c.gamedef);
    TwoRooms(0, 128);
    levelData.lineDefArray[3].flags |= 0x2000;
    WalkBody body{64, 64, 0, 0};
    WalkMove(body, 100, 0);
    EXPECT_NEAR(body.x, c.passes ? 164 : 112, kNear);
  }
  ResetGameDef();
}

TEST_F(WalkTest, SlidesAlongWallsMetAtAnAngle) {
  // Into the north wall (y = 128) at a slant: the box reaches y = 112 and the move east goes
  // on whole, as the game keeps the momentum along the wall.
  MakeSquareRoom();
  levelData.sectorArray[0].ceilingHeight = 128;
  WalkBody body{64, 64, 0, 0};
  WalkMove(body, 20, 100);
  EXPECT_NEAR(body.x, 84, kNear);
  EXPECT_NEAR(body.y, 112, kNear);
  // Into the corner: it stops at both walls.
  WalkMove(body, 100, 100);
  EXPECT_NEAR(body.x, 112, kNear);
  EXPECT_NEAR(body.y, 112, kNear);

  // The room halved along y = x by an impassable line; the body in the half below it. Going
  // north from (96, 32), the box's corner (x - 16, y + 16) meets the line at y = 64; the rest
  // of the move, 28 units north, slides along the line as its share along (1, 1): 14 and 14.
  MakeDiagonallyDividedRoom();
  for (Sector& s : levelData.sectorArray) s.ceilingHeight = 128;
  levelData.lineDefArray[4].flags |= 1;
  body = WalkBody{96, 32, 0, 0};
  WalkMove(body, 0, 60);
  EXPECT_NEAR(body.x, 110, 0.2);
  EXPECT_NEAR(body.y, 78, 0.2);
}

TEST_F(WalkTest, StaysOnALedgeThenFallsAtTheGamesGravity) {
  // West floor 64, east 0: the box keeps the body on the ledge until it has left it whole.
  TwoRooms(0, 128, 64);
  WalkBody body{64, 64, 64, 0};
  WalkMove(body, 79, 0);
  EXPECT_NEAR(body.x, 143, kNear);
  EXPECT_DOUBLE_EQ(body.z, 64) << "the box still overhangs the ledge";
  EXPECT_FALSE(WalkFall(body));
  WalkMove(body, 2, 0);
  EXPECT_DOUBLE_EQ(body.z, 64) << "in the air";
  // Two units on the first tic, one more each tic after: 2 + 3 + ... + 10 = 54 after nine
  // tics, the floor on the tenth.
  int tics = 0;
  while (WalkFall(body)) ++tics;
  EXPECT_EQ(tics, 9);
  EXPECT_DOUBLE_EQ(body.z, 0);
  EXPECT_DOUBLE_EQ(body.fall, 0);
  // A floor raised under the body lifts it.
  levelData.sectorArray[1].floorHeight = 16;
  EXPECT_FALSE(WalkFall(body));
  EXPECT_DOUBLE_EQ(body.z, 16);
}

TEST_F(WalkTest, ABodyPutIntoAWallWalksOut) {
  // Put 8 units from the west wall, its box crosses it: it may leave, not go through.
  TwoRooms(0, 128);
  WalkBody body{8, 64, 0, 0};
  WalkMove(body, -20, 0);
  EXPECT_DOUBLE_EQ(body.x, 8);
  WalkMove(body, 0, 20);
  EXPECT_NEAR(body.y, 84, kNear) << "along the wall";
  WalkMove(body, 30, 0);
  EXPECT_NEAR(body.x, 38, kNear);
  // Outside every Sector nothing stops it.
  body = WalkBody{-500, -500, 0, 0};
  WalkMove(body, 10, 10);
  EXPECT_DOUBLE_EQ(body.x, -490);
}

}  // namespace
