// Speed of two Sector operations on freedoom2 MAP12's largest Sector (the one most SideDefs
// face), each of which must fit in one 60 Hz frame (16.7 ms): cutting it in two between two
// of its vertices (CutSectorAlongPath), and absorbing every Sector next to it into it
// (AbsorbSectors). Peer in the same run: a plain copy of the level's arrays. Prints medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "ops/sectorops.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "ui/settings.h"
#include "wad/wad.h"
#include "bench/support/timing.h"
#include "bench/support/map12.h"

namespace {

constexpr int kRounds = 31;
constexpr double kFrameMs = 1000.0 / 60.0;

int16_t SectorOf(int16_t side) { return ValidSideDef(side) ? levelData.sideDefArray[side].sector : -1; }

int16_t LargestSector(int& sides) {
  std::vector<int> count(levelData.sectorCount(), 0);
  for (const SideDef& side : levelData.sideDefArray) {
    if (ValidSector(side.sector)) ++count[side.sector];
  }
  const auto largest = std::max_element(count.begin(), count.end());
  sides = *largest;
  return static_cast<int16_t>(largest - count.begin());
}

// The boundary vertices of Sector s in the order of its LineDefs (starts of the first sides
// facing it, ends of the second sides).
std::vector<int16_t> BoundaryVertices(int16_t s) {
  std::vector<int16_t> vertices;
  for (const LineDef& line : levelData.lineDefArray) {
    if (SectorOf(line.firstSideDef) == s) vertices.push_back(line.startVertex);
    if (SectorOf(line.secondSideDef) == s) vertices.push_back(line.endVertex);
  }
  return vertices;
}

}  // namespace

int main() {
  LoadFreedoom2Map12();
  uiSettings.video = 4;
  uiSettings.expert = 1;
  EnterGraphicsMode();
  const LevelData original = levelData;
  int sides = 0;
  const int16_t largest = LargestSector(sides);
  printf("\nfreedoom2 MAP12: %d LineDefs, %d Sectors; the largest Sector #%d has %d SideDefs; "
         "one 60 Hz frame %.1f ms\n", levelData.lineDefCount(), levelData.sectorCount(), largest, sides, kFrameMs);

  // The cut: the first pair of its boundary vertices, far apart in the boundary's order, that
  // the operation accepts (refusals answer their notice from the script).
  const std::vector<int16_t> boundary = BoundaryVertices(largest);
  int16_t p = -1, q = -1;
  int tried = 0;
  for (size_t i = 0; i < boundary.size() && p < 0; i += 7) {
    for (size_t j = i + boundary.size() / 3; j < boundary.size() && p < 0; j += 5) {
      levelData = original;
      HeadlessLoadScript("key Enter");
      ++tried;
      if (CutSectorAlongPath(boundary[i], boundary[j]) && levelData.sectorCount() == original.sectorCount() + 1) {
        p = boundary[i];
        q = boundary[j];
      }
    }
  }
  if (p < 0) {
    printf("no cut of Sector #%d found after %d tries\n", largest, tried);
    return 1;
  }
  std::vector<double> cutting, copying;
  int moved = 0;
  for (int round = 0; round < kRounds; ++round) {
    levelData = original;
    HeadlessLoadScript("");
    LevelData copy;
    copying.push_back(TimeMs([&] { copy = original; }));
    cutting.push_back(TimeMs([&] { CutSectorAlongPath(p, q); }));
    moved = 0;
    for (const SideDef& side : levelData.sideDefArray) moved += side.sector == levelData.sectorCount() - 1;
  }
  printf("cutting Sector #%d from Vertex #%d to Vertex #%d (%d SideDefs to the new Sector; pair %d tried)\n",
         largest, p, q, moved, tried);
  printf("  CutSectorAlongPath             median %7.3f ms  (%.2f of a frame)\n", Median(cutting),
         Median(cutting) / kFrameMs);
  printf("  peer: copying the level        median %7.3f ms  ratio %.2fx\n", Median(copying),
         Median(cutting) / Median(copying));

  // Absorbing every neighbour of the largest Sector into it.
  levelData = original;
  MarkList neighbours{largest};
  for (const LineDef& line : levelData.lineDefArray) {
    const int16_t right = SectorOf(line.firstSideDef), left = SectorOf(line.secondSideDef);
    for (int16_t other : {right == largest ? left : int16_t(-1), left == largest ? right : int16_t(-1)}) {
      if (other >= 0 && other != largest &&
          std::find(neighbours.begin(), neighbours.end(), other) == neighbours.end()) {
        neighbours.push_back(other);
      }
    }
  }
  std::vector<double> absorbing;
  copying.clear();
  for (int round = 0; round < kRounds; ++round) {
    levelData = original;
    MarkList list = neighbours;
    LevelData copy;
    copying.push_back(TimeMs([&] { copy = original; }));
    absorbing.push_back(TimeMs([&] { AbsorbSectors(list); }));
  }
  printf("absorbing the %zu Sectors next to Sector #%d into it (%d Sectors left)\n", neighbours.size() - 1,
         largest, levelData.sectorCount());
  printf("  AbsorbSectors                  median %7.3f ms  (%.2f of a frame)\n", Median(absorbing),
         Median(absorbing) / kFrameMs);
  printf("  peer: copying the level        median %7.3f ms  ratio %.2fx\n", Median(copying),
         Median(absorbing) / Median(copying));
  levelData = LevelData{};
  LeaveGraphicsMode();
  return 0;
}
