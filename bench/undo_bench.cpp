// Times Ctrl+Z and Ctrl+Y after a drag of every vertex of freedoom2 MAP12, against copying
// the same records once as a plain assignment, in the same run; prints medians and ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "editor/undo.h"
#include "level/store.h"
#include "tests/builder/levels.h"
#include "bench/support/timing.h"

namespace {

template <typename F>
double Microseconds(F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  if (!ReadWadLevel(FREEDOOM_DIR "/freedoom2.wad", "MAP12")) {
    fprintf(stderr, "freedoom2.wad MAP12 is missing\n");
    return 1;
  }
  StartUndo();
  for (int16_t n = 0; n < levelData.vertexCount(); ++n) {
    Vertex v = levelData.vertexArray[n];
    v.x = static_cast<int16_t>(v.x + 16);
    SetVertex(levelData, n, v);
  }
  MarkMapChanged(levelData);
  RecordUndoStep("move");
  std::vector<double> undo, redo, peer;
  LevelData copy;
  for (int i = 0; i < 201; ++i) {
    undo.push_back(Microseconds([] { UndoLastStep(); }));
    redo.push_back(Microseconds([] { RedoNextStep(); }));
    peer.push_back(Microseconds([&copy] { copy = levelData; }));
  }
  printf("MAP12: %d vertices, %zu bytes per state\n", levelData.vertexCount(), UndoStoreBytes() / 2);
  printf("undo  median %8.1f us  (%.2fx the plain copy)\n", Median(undo), Median(undo) / Median(peer));
  printf("redo  median %8.1f us  (%.2fx the plain copy)\n", Median(redo), Median(redo) / Median(peer));
  printf("plain copy of the level  median %8.1f us; one 60 Hz frame is 16667 us\n", Median(peer));
  return 0;
}
