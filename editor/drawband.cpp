// What a drawing under way shows: the lines and points put down, drawn over the map; the
// rubber band from the last point to the pointer (or the shape being dragged) with its length
// and angle, drawn in XOR so that drawing it again takes it away; the information bar's line.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/display.h"
#include "editor/drawing.h"
#include "editor/session.h"
#include "platform/keys.h"
#include "ui/graphics.h"
#include "ui/settings.h"

namespace {

// Half the side of the squares marking the points put down, of the first point once a click
// on it closes the shape, and of the mark of a caught point, in pixels.
constexpr int kPointHalf = 2;
constexpr int kFirstPointHalf = 4;
constexpr int kTargetHalf = 5;
// The top row of the map area, under the menu bar.
constexpr int kMapTop = 17;
// The label sits this far right of and above the pointer's point, in pixels.
constexpr int kLabelDx = 10, kLabelDy = -14;
// The degree sign of the PC character set.
constexpr const char* kDegree = "\xF8";

// Clips the line (x1, y1)-(x2, y2) to the map area (Liang and Barsky); false when nothing is left.
bool ClipToMapArea(double& x1, double& y1, double& x2, double& y2) {
  const double left = 0, right = screen.screenRight, top = kMapTop, bottom = MapAreaBottom();
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double sx = x1, sy = y1;
  x1 = sx + t0 * dx, y1 = sy + t0 * dy, x2 = sx + t1 * dx, y2 = sy + t1 * dy;
  return true;
}

void ScreenLine(int x1, int y1, int x2, int y2) {
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (ClipToMapArea(ax, ay, bx, by)) GfxLine(int(std::lround(ax)), int(std::lround(ay)), int(std::lround(bx)), int(std::lround(by)));
}

void MapSegment(const DrawPoint& a, const DrawPoint& b) {
  ScreenLine(ScreenXOf(a.x), ScreenYOf(a.y), ScreenXOf(b.x), ScreenYOf(b.y));
}

void Square(const DrawPoint& at, int half) {
  const int x = ScreenXOf(at.x), y = ScreenYOf(at.y);
  ScreenLine(x - half, y - half, x + half, y - half);
  ScreenLine(x + half, y - half + 1, x + half, y + half);
  ScreenLine(x + half - 1, y + half, x - half, y + half);
  ScreenLine(x - half, y + half - 1, x - half, y - half + 1);
}

void Cross(const DrawPoint& at, int half) {
  const int x = ScreenXOf(at.x), y = ScreenYOf(at.y);
  ScreenLine(x - half, y, x + half, y);
  ScreenLine(x, y - half, x, y - 1);
  ScreenLine(x, y + 1, x, y + half);
}

// A length in map units: whole when it is, else to a tenth.
std::string LengthText(double length) {
  char text[24];
  if (std::fabs(length - std::round(length)) < 0.05) {
    snprintf(text, sizeof text, "%.0f", length);
  } else {
    snprintf(text, sizeof text, "%.1f", length);
  }
  return text;
}

// The length and angle of the line from a to b (angles from the east, counter-clockwise).
std::string LineText(const DrawPoint& a, const DrawPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  int degrees = int(std::lround(std::atan2(dy, dx) * 180 / 3.14159265358979));
  if (degrees < 0) degrees += 360;
  return LengthText(std::hypot(dx, dy)) + " at " + std::to_string(degrees % 360) + kDegree;
}

std::string SizeText(const DrawPoint& a, const DrawPoint& b) {
  return std::to_string(std::abs(b.x - a.x)) + " x " + std::to_string(std::abs(b.y - a.y));
}

std::string SidesText(int sides) { return std::to_string(sides) + " sides"; }

// The points of the shape being dragged, as the drawing would make them.
std::vector<DrawPoint> ShapePath(const DrawingState& d, const DrawPoint& to) {
  switch (d.shape) {
    case DrawShape::kRectangle: return RectanglePoints(d.points.front(), to);
    case DrawShape::kPolygon: return RegularPolygonPoints(d.points.front(), to, d.polygonSides);
    case DrawShape::kEllipse: return EllipsePoints(d.points.front(), to, d.ellipseSides);
    default: return {};
  }
}

DrawnBand BandFor(const EditorSession& session) {
  const DrawingState& d = session.drawing;
  DrawnBand band;
  band.target = SnapDrawingPoint(session, screen.cursorX, screen.cursorY, BiosShiftState());
  if (d.points.empty()) return band;
  const DrawPoint& to = band.target.point;
  if (d.shape == DrawShape::kLines) {
    band.path = {d.points.back(), to};
    band.label = LineText(d.points.back(), to);
    return band;
  }
  band.path = ShapePath(d, to);
  band.closed = true;
  band.label = d.shape == DrawShape::kPolygon ? "radius " + LengthText(std::hypot(to.x - d.points.front().x, to.y - d.points.front().y))
                                             : SizeText(d.points.front(), to);
  return band;
}

// Draws the band in XOR: the first time it shows, the second time it is gone again.
void XorBand(const DrawnBand& band) {
  HiddenPointer hidden;
  GfxSetWriteMode(GfxWriteMode::Xor);
  UseColor(YELLOW);
  for (size_t k = 0; k + 1 < band.path.size(); ++k) MapSegment(band.path[k], band.path[k + 1]);
  if (band.closed && band.path.size() > 2) MapSegment(band.path.back(), band.path.front());
  switch (band.target.kind) {
    case SnapKind::kVertex: UseColor(LIGHTGREEN); Square(band.target.point, kTargetHalf); break;
    case SnapKind::kLineDef: UseColor(LIGHTCYAN); Square(band.target.point, kTargetHalf - 2); break;
    case SnapKind::kFirstPoint: UseColor(WHITE); Square(band.target.point, kTargetHalf + 1); break;
    case SnapKind::kGrid: UseColor(LIGHTCYAN); Cross(band.target.point, kTargetHalf - 1); break;
    case SnapKind::kFree: UseColor(LIGHTRED); Cross(band.target.point, kTargetHalf - 1); break;
  }
  if (!band.label.empty()) {
    const int width = 8 * int(band.label.size());
    const int x = std::clamp(ScreenXOf(band.target.point.x) + kLabelDx, 0, std::max(0, screen.screenRight - width));
    const int y = std::clamp(ScreenYOf(band.target.point.y) + kLabelDy, kMapTop + 1, std::max(kMapTop + 1, MapAreaBottom() - 9));
    UseColor(WHITE);
    GfxText(x, y, band.label.c_str());
  }
  GfxSetWriteMode(GfxWriteMode::Copy);
}

void ShowInfo(EditorSession& session, const std::string& info) {
  session.drawing.shownInfo = info;
  if (!uiSettings.infobar) return;
  HiddenPointer hidden;
  DrawInfoBarState(info, session.gridStep);
}

}  // namespace

std::string DrawingInfoText(const EditorSession& session, const SnappedPoint& target) {
  const DrawingState& d = session.drawing;
  const bool started = !d.points.empty();
  const DrawPoint& from = started ? d.points.front() : target.point;
  std::string text;
  switch (d.shape) {
    case DrawShape::kLines:
      text = !started ? "Drawing lines: click the first point"
                      : "Drawing: " + std::to_string(d.points.size()) + (d.points.size() == 1 ? " point, " : " points, ") +
                            LineText(d.points.back(), target.point);
      break;
    case DrawShape::kRectangle:
      text = started ? "Rectangle " + SizeText(from, target.point) : "Rectangle: drag from a corner";
      break;
    case DrawShape::kPolygon:
      text = "Polygon of " + SidesText(d.polygonSides) +
             (started ? ", radius " + LengthText(std::hypot(target.point.x - from.x, target.point.y - from.y))
                      : ": drag from the centre");
      break;
    case DrawShape::kEllipse:
      text = "Ellipse of " + SidesText(d.ellipseSides) + (started ? ", " + SizeText(from, target.point) : ": drag from a corner");
      break;
  }
  if (started && d.shape == DrawShape::kLines && (BiosShiftState() & kEitherShiftBits)) text += ", locked";
  switch (target.kind) {
    case SnapKind::kVertex: text += ", on Vertex #" + std::to_string(target.object); break;
    case SnapKind::kLineDef: text += ", on LineDef #" + std::to_string(target.object); break;
    case SnapKind::kFirstPoint: text += ", closes"; break;
    case SnapKind::kFree: text += (BiosShiftState() & kCtrlBit) ? ", no snap" : ""; break;
    case SnapKind::kGrid: break;
  }
  return text;
}

void DrawDrawingPath(EditorSession& session) {
  DrawingState& d = session.drawing;
  d.bandShown = false;  // the picture under it is new
  if (!d.active) return;
  {
    HiddenPointer hidden;
    UseColor(WHITE);
    for (size_t k = 0; k + 1 < d.points.size(); ++k) MapSegment(d.points[k], d.points[k + 1]);
    for (size_t k = 0; k < d.points.size(); ++k) {
      const bool closes = k == 0 && d.shape == DrawShape::kLines && d.points.size() >= 3;
      Square(d.points[k], closes ? kFirstPointHalf : kPointHalf);
    }
  }
  ShowInfo(session, DrawingInfoText(session, SnapDrawingPoint(session, screen.cursorX, screen.cursorY, BiosShiftState())));
}

void UpdateDrawingBand(EditorSession& session) {
  DrawingState& d = session.drawing;
  if (!d.active) return;
  const BandInputs inputs{screen.cursorX, screen.cursorY, (BiosShiftState() & kCtrlBit) != 0,
                          (BiosShiftState() & kEitherShiftBits) != 0, d.points.size(),
                          d.shape, d.shape == DrawShape::kPolygon ? d.polygonSides : d.ellipseSides,
                          screen.mapCenterX, screen.mapCenterY, screen.pixelsPerUnit, session.gridStep};
  // An idle loop does not look through the level again in every cycle.
  if (d.bandShown && inputs == d.bandInputs) return;
  d.bandInputs = inputs;
  DrawnBand band = BandFor(session);
  const std::string info = DrawingInfoText(session, band.target);
  if (d.bandShown && band == d.band && info == d.shownInfo) return;
  if (d.bandShown) XorBand(d.band);
  if (info != d.shownInfo) ShowInfo(session, info);
  XorBand(band);
  d.band = std::move(band);
  d.bandShown = true;
}

void EraseDrawingBand(EditorSession& session) {
  DrawingState& d = session.drawing;
  if (!d.bandShown) return;
  XorBand(d.band);
  d.bandShown = false;
}
