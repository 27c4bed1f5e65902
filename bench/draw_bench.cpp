// Speed of a drawing on freedoom2 MAP12: a path of 40 points zigzagging across the middle of
// the map, through many rooms, from the key that ends it to the finished level (the drawing
// alone, and the whole command through the dispatcher with the undo step it records), which
// must fit in one 60 Hz frame (16.7 ms). Peer in the same run: a plain copy of the level's
// arrays. Prints medians.
#include <cstdio>
#include <vector>

#include "bench/support/map12.h"
#include "bench/support/timing.h"
#include "editor/commands.h"
#include "editor/session.h"
#include "editor/undo.h"
#include "level/level.h"
#include "ops/draw.h"

namespace {

constexpr int kRounds = 31;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kPoints = 40;

// The zigzag: from the west end of the map to the east end, up and down across its middle.
std::vector<DrawPoint> Zigzag() {
  const int west = levelData.boundMinX + 64, east = levelData.boundMaxX - 64;
  const int middle = (levelData.boundMinY + levelData.boundMaxY) / 2;
  std::vector<DrawPoint> points;
  for (int k = 0; k < kPoints; ++k) {
    const int x = west + (east - west) * k / (kPoints - 1);
    const int y = middle + (k % 2 == 0 ? -200 : 200) + (k * 37) % 64;
    points.push_back({int16_t(x), int16_t(y)});
  }
  return points;
}

}  // namespace

int main() {
  LoadFreedoom2Map12();
  const LevelData original = levelData;
  const std::vector<DrawPoint> points = Zigzag();
  std::vector<double> drawing, copying;
  DrawOutcome outcome;
  for (int round = 0; round < kRounds; ++round) {
    levelData = original;
    LevelData copy;
    copying.push_back(TimeMs([&] { copy = original; }));
    drawing.push_back(TimeMs([&] { outcome = DrawIntoLevel(points, false); }));
  }
  if (!outcome.drawn) {
    printf("the drawing was refused: %s\n", outcome.refusal.c_str());
    return 1;
  }
  printf("\nfreedoom2 MAP12: %d LineDefs, %d Sectors; one 60 Hz frame %.1f ms\n", original.lineDefCount(),
         original.sectorCount(), kFrameMs);
  printf("a %d-point path across the middle: %d LineDefs drawn, %d LineDefs split, %d Sectors made\n", kPoints,
         outcome.lineDefs, outcome.splits, outcome.sectors);
  printf("  DrawIntoLevel                  median %7.3f ms  (%.2f of a frame)\n", Median(drawing),
         Median(drawing) / kFrameMs);
  printf("  peer: copying the level        median %7.3f ms  ratio %.2fx\n", Median(copying),
         Median(drawing) / Median(copying));

  // The whole command: the key that ends the path (E, as a right click gives it) through the
  // dispatcher, with the undo step it records.
  std::vector<double> command;
  copying.clear();
  for (int round = 0; round < kRounds; ++round) {
    levelData = original;
    StartUndo();
    EditorSession session;
    session.drawing.active = true;
    session.drawing.points = points;
    LevelData copy;
    copying.push_back(TimeMs([&] { copy = original; }));
    command.push_back(TimeMs([&] { DispatchCommand(session, 0x1245, 'E', 0); }));
    if (session.drawing.active || levelData.lineDefCount() == original.lineDefCount()) {
      printf("the command did not draw\n");
      return 1;
    }
  }
  printf("  the closing key, dispatched    median %7.3f ms  (%.2f of a frame)\n", Median(command),
         Median(command) / kFrameMs);
  printf("  peer: copying the level        median %7.3f ms  ratio %.2fx\n", Median(copying),
         Median(command) / Median(copying));
  levelData = LevelData{};
  return 0;
}
