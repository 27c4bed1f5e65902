// Where a drawn point lands: the drawing's first point, a vertex or a LineDef near the
// pointer win over the grid; Ctrl held puts it exactly under the pointer, Shift held on a
// line at a multiple of 45 degrees from the last point.
#include <cmath>

#include "editor/drawing.h"
#include "editor/session.h"
#include "level/level.h"
#include "map/grid.h"
#include "platform/keys.h"
#include "ui/graphics.h"

namespace {

// How near the pointer a vertex (or the first point) and a LineDef catch it, in pixels.
constexpr double kVertexReachPixels = 8;
constexpr double kLineReachPixels = 6;

struct MapPlace {
  double x, y;
};

// The exact map place under screen point (sx, sy).
MapPlace PlaceUnder(int16_t sx, int16_t sy) {
  return {screen.mapCenterX + (sx - screen.screenMidX) / double(screen.pixelsPerUnit),
          screen.mapCenterY + (screen.screenMidY - sy) / double(screen.pixelsPerUnit)};
}

double PixelsBetween(const MapPlace& p, double x, double y) {
  return std::hypot(p.x - x, p.y - y) * screen.pixelsPerUnit;
}

int16_t Whole(double v) { return int16_t(std::lround(std::fmax(-32768.0, std::fmin(32767.0, v)))); }

// The point of LineDef a-b nearest the pointer (the fraction t along it), moved where the grid
// is on to the nearest place along it where it crosses a grid line.
DrawPoint PointOnLine(const Vertex& a, const Vertex& b, double t, int16_t gridStep) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double nearX = a.x + t * dx, nearY = a.y + t * dy;
  DrawPoint best{Whole(nearX), Whole(nearY)};
  if (gridStep <= 0) return best;
  double bestShift = 2;  // along the LineDef, as a fraction of it
  auto consider = [&](double along) {
    if (along < 0 || along > 1 || std::fabs(along - t) >= bestShift) return;
    bestShift = std::fabs(along - t);
    best = {Whole(a.x + along * dx), Whole(a.y + along * dy)};
  };
  const double g = gridStep;
  for (double line : {std::floor(nearX / g) * g, std::ceil(nearX / g) * g}) {
    if (dx != 0) consider((line - a.x) / dx);
  }
  for (double line : {std::floor(nearY / g) * g, std::ceil(nearY / g) * g}) {
    if (dy != 0) consider((line - a.y) / dy);
  }
  return best;
}

// The point `steps` units along direction (dx, dy) from `from`.
DrawPoint Along(const DrawPoint& from, int dx, int dy, double steps) {
  return {Whole(from.x + steps * dx), Whole(from.y + steps * dy)};
}

// Whether map point (x, y) lies on the ray from `from` in direction (dx, dy), past `from`.
bool OnRay(const DrawPoint& from, int dx, int dy, int x, int y) {
  const int ox = x - from.x, oy = y - from.y;
  return ox * dy == oy * dx && ox * dx + oy * dy > 0;
}

// With Shift held while drawing lines: the pointer's direction from the last point locked to
// a multiple of 45 degrees. The point lies on that line where it is nearest the pointer; where
// the grid is on (and Ctrl is not held), where the line crosses the grid line nearest to it.
// A vertex (or the first point, which closes the path) on the line within reach catches it.
SnappedPoint LockedPoint(const EditorSession& session, const MapPlace& p, uint8_t shift) {
  const DrawingState& d = session.drawing;
  const DrawPoint from = d.points.back();
  const double eighth = std::atan(1.0);  // of a turn
  const double locked = double(std::lround(std::atan2(p.y - from.y, p.x - from.x) / eighth)) * eighth;
  const int dx = int(std::lround(std::cos(locked))), dy = int(std::lround(std::sin(locked)));
  // Units along the direction: each moves x and y by 0 or 1.
  const double nearest = ((p.x - from.x) * dx + (p.y - from.y) * dy) / double(dx * dx + dy * dy);
  double steps = std::round(nearest);
  const int16_t g = (shift & kCtrlBit) ? int16_t(0) : session.gridStep;
  if (g > 0) {
    double best = 1e18;
    auto consider = [&](int start, int direction) {
      if (direction == 0) return;
      for (double line : {std::floor((start + nearest * direction) / g) * g, std::ceil((start + nearest * direction) / g) * g}) {
        const double candidate = (line - start) * direction;
        if (std::fabs(candidate - nearest) < best) best = std::fabs(candidate - nearest), steps = candidate;
      }
    };
    consider(from.x, dx);
    consider(from.y, dy);
  }
  SnappedPoint result{Along(from, dx, dy, steps), g > 0 ? SnapKind::kGrid : SnapKind::kFree, -1};
  const MapPlace at{double(result.point.x), double(result.point.y)};
  if (d.points.size() >= 3 && OnRay(from, dx, dy, d.points.front().x, d.points.front().y) &&
      PixelsBetween(at, d.points.front().x, d.points.front().y) <= kVertexReachPixels) {
    return {d.points.front(), SnapKind::kFirstPoint, -1};
  }
  double nearestVertex = kVertexReachPixels;
  for (int16_t v = 0; v < levelData.vertexCount(); ++v) {
    const Vertex& vertex = levelData.vertexArray[v];
    if (!OnRay(from, dx, dy, vertex.x, vertex.y)) continue;
    const double pixels = PixelsBetween(at, vertex.x, vertex.y);
    if (pixels <= nearestVertex) nearestVertex = pixels, result = {{vertex.x, vertex.y}, SnapKind::kVertex, v};
  }
  return result;
}

}  // namespace

SnappedPoint SnapDrawingPoint(const EditorSession& session, int16_t sx, int16_t sy, uint8_t shift) {
  const MapPlace p = PlaceUnder(sx, sy);
  const DrawingState& d = session.drawing;
  if ((shift & kEitherShiftBits) && d.shape == DrawShape::kLines && !d.points.empty()) return LockedPoint(session, p, shift);
  const SnappedPoint under{{ScreenToMapX(sx), ScreenToMapY(sy)}, SnapKind::kFree, -1};
  if (shift & kCtrlBit) return under;
  if (d.shape == DrawShape::kLines && d.points.size() >= 3 &&
      PixelsBetween(p, d.points.front().x, d.points.front().y) <= kVertexReachPixels) {
    return {d.points.front(), SnapKind::kFirstPoint, -1};
  }
  int16_t vertex = -1;
  double nearest = kVertexReachPixels;
  for (int16_t v = 0; v < levelData.vertexCount(); ++v) {
    const double pixels = PixelsBetween(p, levelData.vertexArray[v].x, levelData.vertexArray[v].y);
    if (pixels <= nearest) nearest = pixels, vertex = v;
  }
  if (vertex >= 0) return {{levelData.vertexArray[vertex].x, levelData.vertexArray[vertex].y}, SnapKind::kVertex, vertex};
  int16_t lineDef = -1;
  double along = 0;
  nearest = kLineReachPixels;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
    const Vertex& a = levelData.vertexArray[line.startVertex];
    const Vertex& b = levelData.vertexArray[line.endVertex];
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    if (length2 == 0) continue;
    const double t = std::fmax(0.0, std::fmin(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2));
    const double pixels = PixelsBetween(p, a.x + t * dx, a.y + t * dy);
    if (pixels <= nearest) nearest = pixels, lineDef = i, along = t;
  }
  if (lineDef >= 0) {
    const LineDef& line = levelData.lineDefArray[lineDef];
    return {PointOnLine(levelData.vertexArray[line.startVertex], levelData.vertexArray[line.endVertex], along,
                        session.gridStep),
            SnapKind::kLineDef, lineDef};
  }
  if (session.gridStep > 0) {
    return {{SnapToGrid(Whole(p.x), session.gridStep), SnapToGrid(Whole(p.y), session.gridStep)}, SnapKind::kGrid, -1};
  }
  return under;
}
