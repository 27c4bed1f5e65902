// Speed of pasting 1,000 LineDefs of freedoom2 MAP12 into MAP01: the first 1,000 LineDefs of
// MAP12 copied in LineDefs mode (with their SideDefs, Sectors and vertices) and pasted beside
// MAP01, the paste alone with the merge of its vertices, and Ctrl+V through the dispatcher
// from the clipboard's file to the undo step; each must fit in one 60 Hz frame (16.7 ms).
// Peer in the same run: a plain copy of MAP01's arrays. Prints medians.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/map12.h"
#include "bench/support/timing.h"
#include "editor/clipboard.h"
#include "editor/commands.h"
#include "editor/piecefiles.h"
#include "editor/session.h"
#include "editor/undo.h"
#include "ui/settings.h"
#include "wad/settings.h"
#include "level/level.h"
#include "ops/piece.h"
#include "ops/vertexmerge.h"

namespace {

constexpr int kRounds = 31;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int16_t kLineDefs = 1000;

}  // namespace

int main() {
  char folder[] = "/tmp/vorn-paste-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  setenv("XDG_STATE_HOME", folder, 1);
  LoadFreedoom2Map12();
  uiSettings.expert = 1;
  wadSettings.gamedef = "doom2";
  MarkList lines;
  for (int16_t n = 0; n < kLineDefs && n < levelData.lineDefCount(); ++n) lines.push_front(n);
  const LevelPiece piece = CopyPiece(OBJ_LINEDEFS, lines, wadSettings.gamedef);
  std::string why;
  if (!WritePieceFile(ClipboardFile(), piece, why)) {
    printf("the clipboard could not be written: %s\n", why.c_str());
    return 1;
  }
  levelData = LevelData{};
  currentLevelName = "MAP01";
  LoadLevel();
  const LevelData original = levelData;
  // Beside MAP01: the piece's anchor goes past the east end of the map by the piece's width.
  int32_t minX = 32767, maxX = -32768;
  for (const Vertex& v : piece.records.vertexArray) minX = std::min<int32_t>(minX, v.x), maxX = std::max<int32_t>(maxX, v.x);
  const int32_t dx = original.boundMaxX + 256 + (piece.anchorX - minX) - piece.anchorX;
  const int32_t dy = (original.boundMinY + original.boundMaxY) / 2 - piece.anchorY;

  std::vector<double> pasting, command, copying;
  PastedObjects made;
  for (int round = 0; round < kRounds; ++round) {
    levelData = original;
    LevelData copy;
    copying.push_back(TimeMs([&] { copy = original; }));
    pasting.push_back(TimeMs([&] {
      PastePiece(piece, dx, dy, made, why);
      MarkList vertices;
      for (int16_t v = made.firstVertex; v < levelData.vertexCount(); ++v) vertices.push_front(v);
      ResolveMovedVertices(vertices);
    }));
    levelData = original;
    StartUndo();
    EditorSession session;
    screen.pixelsPerUnit = 1.0f;
    screen.mapCenterX = int16_t(piece.anchorX + dx);
    screen.mapCenterY = int16_t(piece.anchorY + dy);
    screen.cursorX = screen.screenMidX;
    screen.cursorY = screen.screenMidY;
    command.push_back(TimeMs([&] { DispatchCommand(session, KEY_CTRL_V, 0, 0); }));
  }
  printf("\nfreedoom2 MAP12's first %d LineDefs: %d SideDefs, %d vertices, %d Sectors; into MAP01 (%d LineDefs)\n",
         piece.records.lineDefCount(), piece.records.sideDefCount(), piece.records.vertexCount(),
         piece.records.sectorCount(), original.lineDefCount());
  printf("one 60 Hz frame %.1f ms\n", kFrameMs);
  printf("  PastePiece and the vertex merge      median %7.3f ms  (%.2f of a frame)\n", Median(pasting),
         Median(pasting) / kFrameMs);
  printf("  Ctrl+V: file, paste, merge, undo     median %7.3f ms  (%.2f of a frame)\n", Median(command),
         Median(command) / kFrameMs);
  printf("  peer: copying MAP01's arrays         median %7.3f ms  ratios %.1fx, %.1fx\n", Median(copying),
         Median(pasting) / Median(copying), Median(command) / Median(copying));
  levelData = LevelData{};
  remove(ClipboardFile().c_str());
  return 0;
}
