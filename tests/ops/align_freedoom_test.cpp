// Texture alignment on a real level: the longest run of joined one-sided axis-parallel walls
// of one texture in freedoom2's MAP01, aligned on X with the IWAD's texture definitions. Each
// side's offset must be the distance along the wall from the run's start, modulo the width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamedef/gamedef.h"
#include "level/level.h"
#include "ops/align.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/textures.h"
#include "wad/cache.h"
#include "wad/wad.h"

namespace {

using AlignFreedoomTest = ObjectsTest;

std::string WallOf(const LineDef& line) {
  return Name(levelData.sideDefArray[line.firstSideDef].normalTexture);
}

bool AxisParallelOneSided(const LineDef& line) {
  if (line.secondSideDef != -1 || !ValidSideDef(line.firstSideDef)) return false;
  const Vertex& a = levelData.vertexArray[line.startVertex];
  const Vertex& b = levelData.vertexArray[line.endVertex];
  return a.x == b.x || a.y == b.y;
}

// The longest run of walls, each starting where the one before it ends, of one texture.
std::vector<int16_t> LongestRun() {
  std::vector<int16_t> best;
  for (int16_t first = 0; first < levelData.lineDefCount(); ++first) {
    const LineDef& start = levelData.lineDefArray[first];
    if (!AxisParallelOneSided(start) || WallOf(start) == "-" || !FindTextureDef(WallOf(start))) continue;
    std::vector<int16_t> run{first};
    bool extended = true;
    while (extended && run.size() < 40) {
      extended = false;
      const LineDef& last = levelData.lineDefArray[run.back()];
      for (int16_t next = 0; next < levelData.lineDefCount(); ++next) {
        const LineDef& line = levelData.lineDefArray[next];
        if (line.startVertex == last.endVertex && AxisParallelOneSided(line) && WallOf(line) == WallOf(start) &&
            std::find(run.begin(), run.end(), next) == run.end()) {
          run.push_back(next);
          extended = true;
          break;
        }
      }
    }
    if (run.size() > best.size()) best = run;
  }
  return best;
}

TEST_F(AlignFreedoomTest, AWallOfMap01RunsOnWithoutASeam) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  testing::internal::CaptureStdout();
  LoadMainWad(wad);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  const std::vector<int16_t> run = LongestRun();
  ASSERT_GE(run.size(), 3u);
  const int width = FindTextureDef(WallOf(levelData.lineDefArray[run[0]]))->width;
  RecordProperty("walls", static_cast<int>(run.size()));
  RecordProperty("width", width);
  MarkList selection(run.rbegin(), run.rend());  // selected in the order of the run
  EXPECT_TRUE(ChainAlignX(selection, true, false));
  long distance = 0;
  for (int16_t n : run) {
    const LineDef& line = levelData.lineDefArray[n];
    EXPECT_EQ(levelData.sideDefArray[line.firstSideDef].xOffset, distance % width) << "LineDef " << n;
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    distance += std::abs(b.x - a.x) + std::abs(b.y - a.y);
  }
  ForgetAllCachedEntries();
  CloseAllWads();
}

}  // namespace
