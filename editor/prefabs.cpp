// Prefabs: saving the marked objects under a name, and the picture of a piece drawn in a box
// as the map draws its objects.
#include "editor/prefabs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/clipboard.h"
#include "editor/display.h"
#include "editor/piecefiles.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "ops/piece.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "ui/noticebox.h"
#include "wad/settings.h"
#include "wad/wad.h"

namespace {

// A picture never enlarges a piece more than this (pixels per map unit).
constexpr double kLargestScale = 2.0;
// Keeps the outermost points off the box's edge; a vertex box reaches one pixel further out than
// its point.
constexpr int kPictureMargin = 4;  // pixels inside the box
constexpr int kVertexHalf = 1;     // a vertex is a 3x3 box

}  // namespace

// Copies the objects before asking anything, so an empty piece ends with a beep and no question.
// Each later step can still stop the command, and the file is touched only by WritePieceFile at
// the end.
void SavePrefabCommand(EditorSession& session) {
  session.redraw = kRedrawFull;
  const LevelPiece piece = CopyPiece(session.activeMode, MarkedOrCurrent(session), wadSettings.gamedef);
  if (PieceIsEmpty(piece)) {
    ErrorBeep();
    return;
  }
  std::string name;
  AskFileName(-1, -1, "Save the marked objects as the prefab named:", 8, name);
  if (name.empty()) return;
  // The name becomes part of a path in PrefabFile, so it is checked before that.
  if (!IsPrefabName(name)) {
    ErrorBeep();
    ShowNotice(-1, -1, "Error: a prefab's name is 1 to 8 letters, digits, - or _", nullptr);
    return;
  }
  const std::string file = PrefabFile(name);
  if (FileExists(file) &&
      !AskConfirm(-1, -1, ("A prefab " + name + " is there already.").c_str(), "Do you want to replace it?")) {
    return;
  }
  std::string why;
  // `why` is worded to continue the sentence after "as" in the notice below.
  if (!WritePieceFile(file, piece, why)) {
    ErrorBeep();
    ShowLongNotice({"The prefab " + name + " could not be saved:", "its file could not be written, as " + why + "."}, 1);
    return;
  }
  SetCommandNotice(session, "Saved " + PieceSummary(piece) + " as the prefab " + name);
}

// Takes the bounds of all vertices and Things, picks one scale for both directions so that shapes
// keep their proportions, and centres the result in the box. LineDefs are drawn first, then
// vertices and Things over them.
void DrawPiecePicture(const LevelPiece& piece, int x1, int y1, int x2, int y2) {
  const LevelData& r = piece.records;
  // The bounds start inside out, so the first point sets all four. If they are still so
  // afterwards, the piece has no point and nothing is drawn.
  int minX = INT16_MAX, maxX = INT16_MIN, minY = INT16_MAX, maxY = INT16_MIN;
  auto take = [&](int x, int y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  for (const Vertex& v : r.vertexArray) take(v.x, v.y);
  for (const Thing& t : r.thingArray) take(t.x, t.y);
  if (minX > maxX) return;
  const int width = x2 - x1 - 2 * kPictureMargin, height = y2 - y1 - 2 * kPictureMargin;
  if (width <= 0 || height <= 0) return;
  // The tightest of three limits wins: in a usable area of 134 by 90 pixels, a piece of 256 by 128
  // units gets min(2, 0.52, 0.70) = 0.52. An extent of 0, as with a single point, counts as 1 to
  // avoid dividing by zero.
  const double scale = std::min({kLargestScale, width / double(std::max(maxX - minX, 1)),
                                 height / double(std::max(maxY - minY, 1))});
  // Halved as doubles, so that an odd extent keeps its half unit: 0 to 5 has its middle at 2.5.
  const double middleX = (minX + maxX) / 2.0, middleY = (minY + maxY) / 2.0;
  const int centreX = (x1 + x2) / 2, centreY = (y1 + y2) / 2;
  auto sx = [&](int x) { return I16(centreX + std::lround((x - middleX) * scale)); };
  // Subtracted because map y grows upwards and screen y downwards.
  auto sy = [&](int y) { return I16(centreY - std::lround((y - middleY) * scale)); };
  for (int16_t i = 0; i < r.lineDefCount(); ++i) {
    const LineDef& line = r.lineDefArray[size_t(i)];
    // The end vertices are looked up in the piece's own records, not in the level being edited.
    if (!ValidVertex(r, line.startVertex) || !ValidVertex(r, line.endVertex)) continue;
    const Vertex& a = r.vertexArray[size_t(line.startVertex)];
    const Vertex& b = r.vertexArray[size_t(line.endVertex)];
    UseColor(LineDefColourIn(r, piece.mode, i));
    PlotLine(sx(a.x), sy(a.y), sx(b.x), sy(b.y));
  }
  if (piece.mode == OBJ_VERTEXES) {
    UseColor(LIGHTGREEN);
    for (const Vertex& v : r.vertexArray) {
      FillBox(I16(sx(v.x) - kVertexHalf), I16(sy(v.y) - kVertexHalf), I16(sx(v.x) + kVertexHalf),
              I16(sy(v.y) + kVertexHalf));
    }
  }
  for (const Thing& thing : r.thingArray) {
    const bool own = piece.mode == OBJ_THINGS;
    // Things are the subject only in Things mode, with their own colour and a ring; otherwise they
    // are plain grey crosses.
    UseColor(own ? ThingColourOf(thing.type) : DARKGRAY);
    // At least one pixel, so that a Thing does not vanish at a small scale: radius 20 at 0.02
    // would round to 0.
    const int radius = std::max(1, int(std::lround(ThingRadiusOf(thing.type) * scale)));
    if (own) PlotRing(sx(thing.x), sy(thing.y), I16(radius));
    PlotLine(I16(sx(thing.x) - radius), sy(thing.y), I16(sx(thing.x) + radius), sy(thing.y));
    PlotLine(sx(thing.x), I16(sy(thing.y) - radius), sx(thing.x), I16(sy(thing.y) + radius));
  }
}
