// The points of the shapes drawn by dragging: rectangles, regular polygons and ellipses.
#include <cmath>

#include "ops/draw.h"

namespace {

constexpr double kTurn = 6.283185307179586;

// (x, y) rounded to whole map units into `point`; false when it lies past the 16-bit range.
bool Rounded(double x, double y, DrawPoint& point) {
  const double rx = std::round(x), ry = std::round(y);
  if (rx < -32768 || rx > 32767 || ry < -32768 || ry > 32767) return false;
  point = {int16_t(rx), int16_t(ry)};
  return true;
}

// The points round the turn from `start` radians, `sides` of them, on the ellipse of radii
// rx, ry about (cx, cy), each given once; empty when one leaves the map.
std::vector<DrawPoint> PointsRound(double cx, double cy, double rx, double ry, double start, int sides) {
  std::vector<DrawPoint> points;
  for (int k = 0; k < sides; ++k) {
    const double angle = start - kTurn * k / sides;  // clockwise, as a room's walls run
    DrawPoint p;
    if (!Rounded(cx + rx * std::cos(angle), cy + ry * std::sin(angle), p)) return {};
    if (points.empty() || !(points.back() == p)) points.push_back(p);
  }
  while (points.size() > 1 && points.front() == points.back()) points.pop_back();
  return points;
}

}  // namespace

std::vector<DrawPoint> RectanglePoints(DrawPoint a, DrawPoint b) {
  if (a.x == b.x || a.y == b.y) return {};
  return {a, {a.x, b.y}, b, {b.x, a.y}};
}

std::vector<DrawPoint> RegularPolygonPoints(DrawPoint centre, DrawPoint corner, int sides) {
  if (centre == corner || sides < 3) return {};
  const double dx = corner.x - centre.x, dy = corner.y - centre.y;
  const double radius = std::hypot(dx, dy);
  std::vector<DrawPoint> points = PointsRound(centre.x, centre.y, radius, radius, std::atan2(dy, dx), sides);
  if (!points.empty()) points.front() = corner;  // the corner dragged to, exactly
  return points;
}

std::vector<DrawPoint> EllipsePoints(DrawPoint a, DrawPoint b, int sides) {
  if (a.x == b.x || a.y == b.y || sides < 3) return {};
  const double cx = (double(a.x) + b.x) / 2, cy = (double(a.y) + b.y) / 2;
  return PointsRound(cx, cy, std::abs(double(b.x) - a.x) / 2, std::abs(double(b.y) - a.y) / 2, kTurn / 4, sides);
}
