// Speed of two editing steps on freedoom2 MAP12 (10,884 LineDefs, 9,004 vertices), each of
// which must fit in one 60 Hz frame (16.7 ms): the end of a drag of 1,000 marked vertices
// (ResolveMovedVertices, then the full redraw of the loop at 1024x768), and deleting 1,000
// marked LineDefs. Peers in the same run: the redraw alone, and a plain copy of the level's
// arrays. Prints medians of each and the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/display.h"
#include "map/objects.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "ops/vertexmerge.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "ui/settings.h"
#include "wad/wad.h"
#include "bench/support/timing.h"
#include "bench/support/map12.h"

namespace {

constexpr int kRounds = 31;
constexpr size_t kMarked = 1000;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int16_t kGridStep = 64;
// How far the marked vertices are dragged (map units): a grid step to the right.
constexpr int16_t kDragX = 64, kDragY = 0;

// The kMarked vertices nearest the map's centre, as a box selection would mark them.
MarkList VerticesNearTheCentre() {
  const int cx = screen.mapCenterX, cy = screen.mapCenterY;
  std::vector<std::pair<long, int16_t>> byDistance;
  for (int16_t v = 0; v < levelData.vertexCount(); ++v) {
    long dx = levelData.vertexArray[v].x - cx, dy = levelData.vertexArray[v].y - cy;
    byDistance.push_back({dx * dx + dy * dy, v});
  }
  std::sort(byDistance.begin(), byDistance.end());
  MarkList marked;
  for (size_t k = 0; k < kMarked && k < byDistance.size(); ++k) marked.push_front(byDistance[k].second);
  return marked;
}

// Every n-th LineDef, kMarked of them, spread over the map.
MarkList SpreadLineDefs() {
  MarkList marked;
  const int step = levelData.lineDefCount() / int(kMarked);
  for (size_t k = 0; k < kMarked; ++k) marked.push_front(int16_t(k * step));
  return marked;
}

void Redraw(const MarkList& marked) {
  DrawFullMap(OBJ_VERTEXES, kGridStep, true);
  HighlightMarked(OBJ_VERTEXES, marked);
}

}  // namespace

int main() {
  LoadFreedoom2Map12();
  uiSettings.video = 4;
  uiSettings.expert = 1;  // no questions: the clean-up repairs what it finds
  EnterGraphicsMode();
  ShowWholeMap();
  const LevelData original = levelData;
  printf("\nfreedoom2 MAP12: %d LineDefs, %d vertices; 1024x768; %zu marked; one 60 Hz frame %.1f ms\n",
         levelData.lineDefCount(), levelData.vertexCount(), kMarked, kFrameMs);

  // Drag end: the marked vertices moved by a grid step, then cleaned up and redrawn.
  const MarkList nearCentre = VerticesNearTheCentre();
  std::vector<double> dragEnd, redrawOnly;
  int mergedVertices = 0, addedLineDefs = 0;
  for (int round = 0; round < kRounds; ++round) {
    levelData = original;
    for (int16_t v : nearCentre) {
      Vertex p = levelData.vertexArray[v];
      p.x = int16_t(p.x + kDragX);
      p.y = int16_t(p.y + kDragY);
      SetVertex(levelData, v, p);
    }
    MarkList moved = nearCentre;
    redrawOnly.push_back(TimeMs([&] { Redraw(moved); }));
    dragEnd.push_back(TimeMs([&] {
      ResolveMovedVertices(moved);
      Redraw(moved);
    }));
    mergedVertices = original.vertexCount() - levelData.vertexCount();
    addedLineDefs = levelData.lineDefCount() - original.lineDefCount();
  }
  printf("drag end of %zu vertices moved by (%d, %d): %d vertices merged, LineDefs %+d\n", kMarked, kDragX,
         kDragY, mergedVertices, addedLineDefs);
  printf("  ResolveMovedVertices + redraw  median %7.3f ms  (%.2f of a frame)\n", Median(dragEnd),
         Median(dragEnd) / kFrameMs);
  printf("  peer: the redraw alone         median %7.3f ms  ratio %.2fx\n", Median(redrawOnly),
         Median(dragEnd) / Median(redrawOnly));

  // The hardest drop: copies of the marked vertices left on their originals, every one merged.
  std::vector<double> dropInPlace;
  for (int round = 0; round < kRounds / 3; ++round) {
    levelData = original;
    MarkList copies = nearCentre;
    DuplicateObjects(OBJ_VERTEXES, copies);
    dropInPlace.push_back(TimeMs([&] { ResolveMovedVertices(copies); }));
  }
  printf("  (copies of the %zu vertices dropped on their originals, %d merges: median %.1f ms)\n", kMarked,
         int(kMarked), Median(dropInPlace));

  // Deleting 1,000 marked LineDefs (with their SideDefs), spread over the map.
  std::vector<double> deleting, copying;
  int sideDefsGone = 0;
  for (int round = 0; round < kRounds; ++round) {
    levelData = original;
    MarkList marked = SpreadLineDefs();
    LevelData copy;
    copying.push_back(TimeMs([&] { copy = original; }));
    deleting.push_back(TimeMs([&] { RemoveObjects(OBJ_LINEDEFS, marked); }));
    sideDefsGone = original.sideDefCount() - levelData.sideDefCount();
  }
  printf("deleting %zu marked LineDefs (%d SideDefs with them)\n", kMarked, sideDefsGone);
  printf("  RemoveObjects                  median %7.3f ms  (%.2f of a frame)\n", Median(deleting),
         Median(deleting) / kFrameMs);
  printf("  peer: copying the level        median %7.3f ms  ratio %.2fx\n", Median(copying),
         Median(deleting) / Median(copying));
  levelData = LevelData{};
  LeaveGraphicsMode();
  return 0;
}
