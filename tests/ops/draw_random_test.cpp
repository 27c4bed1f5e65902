// Random drawings on rooms with doors, on a single room and in space, over many seeds: each
// drawing either is refused with the level byte for byte as it was, or leaves a level in
// which the tests' own geometry finds nothing new astray and the closure check's exact pass
// nothing new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/store.h"
#include "ops/draw.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/ops/sectorops_fixtures.h"

namespace {

// The maze of rooms with every LineDef end on the lowest-numbered vertex at its place (the
// builder gives each wall vertices of its own), so that its Sectors are closed.
void MakeJoinedRoomMaze(uint32_t seed) {
  MakeRoomMaze(3, 2, seed);
  std::map<std::pair<int, int>, int16_t> first;
  for (int16_t v = 0; v < levelData.vertexCount(); ++v) {
    first.emplace(std::pair<int, int>{levelData.vertexArray[v].x, levelData.vertexArray[v].y}, v);
  }
  for (LineDef& line : levelData.lineDefArray) {
    for (int16_t* end : {&line.startVertex, &line.endVertex}) {
      *end = first[{levelData.vertexArray[*end].x, levelData.vertexArray[*end].y}];
    }
  }
}

// A point of the drawing: anywhere in the box, on the grid of 8, on a vertex of the level or
// on one of its LineDefs, as a mapper's clicks land.
DrawPoint RandomPoint(std::mt19937& random, int lowX, int lowY, int highX, int highY) {
  const int kind = int(random() % 4);
  if (kind == 2 && levelData.vertexCount() > 0) {
    const Vertex& v = levelData.vertexArray[random() % levelData.vertexArray.size()];
    return {v.x, v.y};
  }
  if (kind == 3 && levelData.lineDefCount() > 0) {
    const LineDef& line = levelData.lineDefArray[random() % levelData.lineDefArray.size()];
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    const double t = double(random() % 1000) / 1000;
    return {int16_t(std::lround(a.x + t * (b.x - a.x))), int16_t(std::lround(a.y + t * (b.y - a.y)))};
  }
  int x = lowX + int(random() % uint32_t(highX - lowX + 1)), y = lowY + int(random() % uint32_t(highY - lowY + 1));
  if (kind == 1) x &= -8, y &= -8;
  return {int16_t(x), int16_t(y)};
}

// A closed shape that does not cross itself: points round a centre at growing angles.
std::vector<DrawPoint> RandomShape(std::mt19937& random, int lowX, int lowY, int highX, int highY) {
  const int corners = 3 + int(random() % 6);
  const double cx = lowX + double(random() % uint32_t(highX - lowX)), cy = lowY + double(random() % uint32_t(highY - lowY));
  std::vector<DrawPoint> points;
  for (int k = 0; k < corners; ++k) {
    const double angle = -6.283185307 * (k + double(random() % 800) / 1000) / corners;
    const double radius = 16 + double(random() % 300);
    points.push_back({int16_t(std::lround(cx + radius * std::cos(angle))), int16_t(std::lround(cy + radius * std::sin(angle)))});
  }
  return points;
}

TEST_F(DrawTest, RandomDrawingsLeaveSoundLevelsOrNothingChanged) {
  // DRAW_SEEDS=n runs n seeds instead, for a longer search.
  const int kSeeds = getenv("DRAW_SEEDS") != nullptr ? std::max(1, atoi(getenv("DRAW_SEEDS"))) : 120;
  int drawn = 0, refused = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    std::mt19937 random{uint32_t(seed)};
    switch (seed % 3) {
      case 0: MakeJoinedRoomMaze(uint32_t(seed)); break;
      case 1: MakeSquareRoom(); break;
      default: ClearLevel(); break;
    }
    FitLevelBounds();
    int lowX = levelData.boundMinX - 64, lowY = levelData.boundMinY - 64;
    int highX = levelData.boundMaxX + 64, highY = levelData.boundMaxY + 64;
    if (levelData.vertexArray.empty()) lowX = lowY = -256, highX = highY = 256;
    std::set<std::string> astray = SidesAstray(), meeting = LinesMeeting(), closure = ClosureReports();
    for (int drawing = 0; drawing < 3; ++drawing) {
      std::vector<DrawPoint> points;
      const bool closed = random() % 2 == 0;
      if (closed && random() % 3 != 0) {
        points = RandomShape(random, lowX, lowY, highX, highY);
      } else {
        const int count = closed ? 3 + int(random() % 3) : 2 + int(random() % 3);
        for (int k = 0; k < count; ++k) points.push_back(RandomPoint(random, lowX, lowY, highX, highY));
      }
      const std::string before = LevelBytes();
      const DrawOutcome outcome = DrawIntoLevel(points, closed);
      std::string what = "seed " + std::to_string(seed) + " drawing " + std::to_string(drawing) + (closed ? " closed:" : " open:");
      for (const DrawPoint& p : points) what += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
      if (!outcome.drawn) {
        ++refused;
        ASSERT_EQ(LevelBytes(), before) << what << " refused: " << outcome.refusal;
        continue;
      }
      ++drawn;
      ASSERT_TRUE(ReferencesSound()) << what;
      const std::set<std::string> astrayNow = SidesAstray(), meetingNow = LinesMeeting(), closureNow = ClosureReports();
      ASSERT_EQ(Added(astray, astrayNow), std::set<std::string>{}) << what;
      ASSERT_EQ(Added(meeting, meetingNow), std::set<std::string>{}) << what;
      ASSERT_EQ(Added(FirstPassReports(closure), FirstPassReports(closureNow)), std::set<std::string>{}) << what;
      astray = astrayNow, meeting = meetingNow, closure = closureNow;
    }
    // A level of LineDefs without sides has no segs, and so no tree to check.
    if (seed % 8 == 0 && levelData.sideDefCount() > 0) {
      const std::vector<std::string> problems = SavedProblems();
      EXPECT_TRUE(problems.empty()) << "seed " << seed << ": " << problems.front();
    }
  }
  // Most drawings are made: the test looks at results, not only at refusals.
  EXPECT_GT(drawn, refused);
}

}  // namespace
