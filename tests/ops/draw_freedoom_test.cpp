// Drawings across the rooms of Freedoom's MAP01: a path from the void through the map and
// out again, a shape round the start, a shape over many rooms, a room beside the map joined
// to it; after each the tests' own geometry and the closure check's exact pass find nothing
// new, and the
// level saved with the rebuild passes the structural validator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedef/levelnames.h"
#include "level/level.h"
#include "ops/draw.h"
#include "tests/builder/levels.h"
#include "tests/editor/lookup_fixtures.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/support/peers.h"

namespace {

struct Map01Drawing {
  const char* what;
  std::vector<DrawPoint> points;
  bool closed;
};

TEST_F(DrawTest, DrawingsAcrossMap01LeaveItSoundAndSaveSoundly) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  currentLevelName = "MAP01";
  const std::vector<Map01Drawing> drawings = {
      {"a path from the void through the map and out", Points({{-400, 0}, {600, -300}, {1200, 400}, {2300, 100}}), false},
      {"an octagon round the start", RegularPolygonPoints({-192, -160}, {8, -160}, 8), true},
      {"a triangle over many rooms", Points({{0, -1000}, {1000, 1200}, {1800, -800}}), true},
      {"an ellipse across the north", EllipsePoints({200, 600}, {1700, 1500}, 24), true},
      {"a room beside the map, ending on its wall", RoomBesideTheMap(256), false},
  };
  std::set<std::string> astray = SidesAstray(), meeting = LinesMeeting(), closure = ClosureReports();
  const int16_t things = levelData.thingCount();
  auto thingBytes = [] {
    return std::string(reinterpret_cast<const char*>(levelData.thingArray.data()), levelData.thingArray.size() * sizeof(Thing));
  };
  const std::string thingsBefore = thingBytes();
  for (const Map01Drawing& d : drawings) {
    const int16_t lineDefs = levelData.lineDefCount(), sectors = levelData.sectorCount();
    const DrawOutcome outcome = DrawIntoLevel(d.points, d.closed);
    ASSERT_TRUE(outcome.drawn) << d.what << ": " << outcome.refusal;
    EXPECT_GT(outcome.splits, 0) << d.what << ": it meets the map's LineDefs";
    EXPECT_GT(levelData.lineDefCount(), lineDefs) << d.what;
    EXPECT_GT(levelData.sectorCount(), sectors) << d.what;
    EXPECT_TRUE(ReferencesSound()) << d.what;
    const std::set<std::string> astrayNow = SidesAstray(), meetingNow = LinesMeeting(), closureNow = ClosureReports();
    EXPECT_EQ(Added(astray, astrayNow), std::set<std::string>{}) << d.what;
    EXPECT_EQ(Added(meeting, meetingNow), std::set<std::string>{}) << d.what;
    EXPECT_EQ(Added(FirstPassReports(closure), FirstPassReports(closureNow)), std::set<std::string>{}) << d.what;
    astray = astrayNow, meeting = meetingNow, closure = closureNow;
  }
  EXPECT_EQ(levelData.thingCount(), things);
  EXPECT_EQ(thingBytes(), thingsBefore) << "Things are left alone";
  const std::vector<std::string> problems = SavedProblems();
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
