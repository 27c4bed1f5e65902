// The real program, headless, on Freedoom's MAP01: a room drawn with W in the empty space
// beside the start room, a door drawn with Shift+W between the two and made a door through
// F8, the level saved with the rebuild. The saved level passes the structural validator and
// the tests' own geometry, and chocolate-doom plays a demo on it to the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "level/level.h"
#include "ui/graphics.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/program_pictures.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/support/peers.h"
#include "tests/support/testsupport.h"

namespace {

constexpr const char* kChocolateDoom = "/usr/games/chocolate-doom";
// The room and the door, in map units: the room's depth, the door's thickness (the gap
// between the start room and the new one) and width.
constexpr int kRoomDepth = 192, kGap = 16, kDoorWidth = 48;
// Tics of the demo the game plays (35 a second).
constexpr int kDemoTics = 350;

// The screen is 640x480 with its middle at (319, 239); after the jump to the player start
// and the zoom to 1/2 with the pointer there, map point (x, y) (x and y an even number of
// units from the start) is at the screen point below.
struct View {
  int centreX, centreY;
  int X(int x) const { return 319 + (x - centreX) / 2; }
  int Y(int y) const { return 239 - (y - centreY) / 2; }
  std::string Click(const DrawPoint& p) const {
    return At(X(p.x), Y(p.y)) + "press left\nidle 1\nrelease left\nidle 1\n";
  }
};

// A vanilla demo of MAP01 on skill 3: the player walks forwards and back, turning a little.
Bytes WalkingDemo() {
  Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  for (int tic = 0; tic < kDemoTics; ++tic) {
    const bool forwards = tic % 70 < 35;
    demo.insert(demo.end(), {uint8_t(forwards ? 25 : -25), 0, uint8_t(tic % 35 == 0 ? 4 : 0), 0});
  }
  demo.push_back(0x80);
  return demo;
}

TEST_F(DrawTest, ARoomAndADoorDrawnBesideMap01sStartAreSavedAndPlayed) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  const std::vector<WadThing> things = ReadWadThings(wad, "MAP01");
  int player = -1;
  for (size_t i = 0; i < things.size() && player < 0; ++i) {
    if (things[i].type == 1) player = int(i);
  }
  ASSERT_GE(player, 0);
  const WadThing start = things[size_t(player)];
  const std::vector<int16_t> startRoom = SectorsAround(start.x, start.y);
  ASSERT_EQ(startRoom.size(), 1u);
  OpenWall wall;
  ASSERT_TRUE(FindOpenWall(startRoom[0], kGap + kRoomDepth + 16, wall)) << "a wall of the start room with room outside";
  const std::set<std::string> astray = SidesAstray(), meeting = LinesMeeting();
  const std::set<std::string> closure = FirstPassReports(ClosureReports());
  const int16_t sectors = levelData.sectorCount();

  // The room, clicked corner by corner and closed on its first corner; the door, dragged from
  // a point of the start room's wall to the room's wall across the gap; F8's third entry in
  // Sectors mode makes it a door.
  const View view{start.x, start.y};
  const DrawPoint corners[4] = {wall.At(0.25, kGap), wall.At(0.25, kGap + kRoomDepth), wall.At(0.75, kGap + kRoomDepth),
                                wall.At(0.75, kGap)};
  const double half = double(kDoorWidth) / 2 / wall.Length();
  const DrawPoint doorFrom = wall.At(0.5 - half, 0), doorTo = wall.At(0.5 + half, kGap);
  const DrawPoint doorMiddle = wall.At(0.5, kGap / 2);
  std::string script = At(319, 239) + "idle 2\nkey J\ntext \"" + std::to_string(player) + "\"\nkey Enter\nidle 2\nkey 2\nidle 2\n";
  script += "key w\n";
  for (const DrawPoint& corner : corners) script += view.Click(corner);
  script += At(view.X(corners[0].x) + 2, view.Y(corners[0].y) - 1) + "shot closing.png\npress left\nidle 1\nrelease left\nidle 2\n";
  script += "shot room.png\nkey Shift+W\n" + At(view.X(doorFrom.x), view.Y(doorFrom.y)) + "press left\nidle 1\n" +
            At(view.X(doorTo.x), view.Y(doorTo.y)) + "shot dragging.png\nrelease left\nidle 2\n";
  script += "key s\n" + At(view.X(doorMiddle.x), view.Y(doorMiddle.y)) + "idle 2\nkey F8\nkey 3\nidle 2\nshot door.png\n";
  script += "key F2\nkey Enter\nkey y\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

  // Before the closing click the bar tells how the drawing stands, and the rubber band runs
  // from the last corner towards the first.
  const Shot closing = ReadShot("closing.png");
  ASSERT_EQ(closing.width, 640);
  const std::string state = "Drawing: 4 points, " + std::to_string(std::abs(corners[3].x - corners[0].x) + std::abs(corners[3].y - corners[0].y));
  EXPECT_TRUE(ShotShowsText(closing, 5, 479 - 9, state, PaletteIndexOf("doom2", BLACK))) << state;
  const int bandX = (view.X(corners[3].x) + view.X(corners[0].x)) / 2, bandY = (view.Y(corners[3].y) + view.Y(corners[0].y)) / 2;
  EXPECT_GT(closing.Count(bandX - 3, bandY - 3, bandX + 3, bandY + 3, PaletteIndexOf("doom2", YELLOW)), 2);

  // The saved level: sound, with the room and the door, nothing astray that was not before.
  const std::vector<std::string> problems = ValidateSavedLevel(ReadSavedLevel(ReadFileBytes("MAP01.WAD")));
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_TRUE(ReadWadLevel("MAP01.WAD", "MAP01"));
  EXPECT_EQ(levelData.sectorCount(), sectors + 2) << "the room and the door";
  const std::vector<int16_t> room = SectorsAround(wall.At(0.5, kGap + kRoomDepth / 2).x, wall.At(0.5, kGap + kRoomDepth / 2).y);
  const std::vector<int16_t> door = SectorsAround(doorMiddle.x, doorMiddle.y);
  ASSERT_EQ(room.size(), 1u);
  ASSERT_EQ(door.size(), 1u);
  EXPECT_GE(room[0], sectors);
  EXPECT_GE(door[0], sectors);
  const Sector& doorSector = levelData.sectorArray[door[0]];
  EXPECT_EQ(doorSector.ceilingHeight, doorSector.floorHeight) << "a door is shut";
  int doorLines = 0;
  for (const LineDef& line : levelData.lineDefArray) doorLines += line.type == 1;  // opened by hand, facing out
  EXPECT_GE(doorLines, 2);
  // Where the clicks meant: the room's corners are vertices of the level.
  for (const DrawPoint& corner : corners) {
    int found = 0;
    for (const Vertex& v : levelData.vertexArray) found += v.x == corner.x && v.y == corner.y;
    EXPECT_EQ(found, 1) << corner.x << ", " << corner.y;
  }
  EXPECT_EQ(Added(astray, SidesAstray()), std::set<std::string>{});
  EXPECT_EQ(Added(meeting, LinesMeeting()), std::set<std::string>{});
  EXPECT_EQ(Added(closure, FirstPassReports(ClosureReports())), std::set<std::string>{});

  // The game: the demo runs to its end on the level, and the timing report says so.
  if (access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << MissingPackage("xvfb-run is not installed (package xvfb)");
  if (access(kChocolateDoom, X_OK) != 0) GTEST_SKIP() << MissingPackage("chocolate-doom is not installed");
  WriteFileBytes("walk.lmp", WalkingDemo());
  const std::string folder = this->folder.path;
  RunResult game = RunProgram(kXvfbRun, {"-a", kChocolateDoom, "-iwad", wad, "-file", folder + "/MAP01.WAD", "-timedemo",
                                         folder + "/walk.lmp", "-nogui", "-nosound", "-nomusic", "-window"},
                              "", folder, {"HOME=" + folder});
  EXPECT_NE((game.output + game.errors).find("timed " + std::to_string(kDemoTics) + " gametics"), std::string::npos)
      << game.output << game.errors;
  // The report ends the game through its error exit, as a timed demo always does.
  EXPECT_EQ(game.exitCode, 255) << game.output << game.errors;
}

}  // namespace
