// Moving a group of objects by the pointer with grid snapping, and turning and scaling a
// group about its centre. LineDefs and Sectors move through their vertices.
#include <cmath>
#include <vector>

#include "map/grid.h"
#include "map/objects.h"
#include "frame/fatal.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"

namespace {

constexpr int32_t kCoordinateMin = -32768;
constexpr int32_t kCoordinateMax = 32767;

bool InRange(int64_t v) { return v >= kCoordinateMin && v <= kCoordinateMax; }

// The listed numbers below `count`, each once, in list order.
std::vector<int16_t> EachOnce(const MarkList& list, int16_t count) {
  std::vector<bool> seen(count, false);
  std::vector<int16_t> numbers;
  for (int16_t n : list) {
    if (n >= 0 && n < count && !seen[n]) {
      seen[n] = true;
      numbers.push_back(n);
    }
  }
  return numbers;
}

// The vertices of the listed LineDefs, each once.
MarkList VerticesOfLineDefs(const MarkList& list) {
  std::vector<bool> seen(levelData.vertexCount(), false);
  MarkList vertices;
  for (int16_t i : EachOnce(list, levelData.lineDefCount())) {
    const LineDef& line = levelData.lineDefArray[i];
    for (int16_t v : {line.startVertex, line.endVertex}) {
      if (ValidVertex(v) && !seen[v]) {
        seen[v] = true;
        vertices.push_back(v);
      }
    }
  }
  return vertices;
}

bool FacesListed(int16_t side, const std::vector<bool>& listed) {
  if (!ValidSideDef(side)) return false;
  int16_t sector = levelData.sideDefArray[side].sector;
  return ValidSector(sector) && listed[sector];
}

// The vertices of every LineDef with a side facing a listed Sector, each once; empty for
// Sectors that no LineDef faces.
MarkList VerticesOfSectors(const MarkList& list) {
  std::vector<bool> listed(levelData.sectorCount(), false);
  for (int16_t s : EachOnce(list, levelData.sectorCount())) listed[s] = true;
  MarkList lines;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    if (FacesListed(line.firstSideDef, listed) || FacesListed(line.secondSideDef, listed)) lines.push_back(i);
  }
  return VerticesOfLineDefs(lines);
}

// Moves the records numbered in `list` by (dx, dy) through `set`, or none of them when one
// would leave the map.
template <typename Record>
bool MoveRecords(const std::vector<Record>& records, bool (*set)(LevelData&, int16_t, const Record&),
                 const std::vector<int16_t>& list, int32_t dx, int32_t dy) {
  for (int16_t n : list) {
    const Record& r = records[size_t(n)];
    if (!InRange(r.x + dx) || !InRange(r.y + dy)) return false;
  }
  for (int16_t n : list) {
    Record r = records[size_t(n)];
    r.x = static_cast<int16_t>(r.x + dx);
    r.y = static_cast<int16_t>(r.y + dy);
    set(levelData, n, r);
  }
  return true;
}

bool MoveThings(const std::vector<int16_t>& things, int32_t dx, int32_t dy) {
  return MoveRecords(levelData.thingArray, SetThing, things, dx, dy);
}

bool MoveVertices(const std::vector<int16_t>& vertices, int32_t dx, int32_t dy) {
  return MoveRecords(levelData.vertexArray, SetVertex, vertices, dx, dy);
}

struct Point {
  int32_t x, y;
};

// New places of points (at least one) turned and scaled about their centre; false, with the
// points unusable, when one would leave the 16-bit range or the factor is no number. With
// onGrid they land on the nearest multiples of 8.
bool TurnAndScale(std::vector<Point>& points, double angle, double factor, bool onGrid) {
  const int64_t k = static_cast<int64_t>(points.size());
  int64_t sumX = 0, sumY = 0;
  for (const Point& p : points) {
    sumX += p.x;
    sumY += p.y;
  }
  const int64_t midX = (sumX + k / 2) / k, midY = (sumY + k / 2) / k;
  for (Point& p : points) {
    double u = static_cast<double>(p.x - midX), v = static_cast<double>(p.y - midY);
    double length = std::sqrt(u * u + v * v) * factor;
    double theta = std::atan2(v, u) + angle;
    double newU = std::trunc(length * std::cos(theta) + 0.5);
    double newV = std::trunc(length * std::sin(theta) + 0.5);
    // Far outside the map (or not a number at all): refused before any conversion.
    if (!(std::fabs(newU) < 1e6) || !(std::fabs(newV) < 1e6)) return false;
    int64_t x = static_cast<int64_t>(newU) + midX, y = static_cast<int64_t>(newV) + midY;
    if (onGrid) {
      x = (x + 4) & -8;
      y = (y + 4) & -8;
    }
    if (!InRange(x) || !InRange(y)) return false;
    p = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }
  return true;
}

void TurnAndScaleThings(const std::vector<int16_t>& things, double angle, double factor) {
  std::vector<Point> points;
  for (int16_t n : things) points.push_back({levelData.thingArray[n].x, levelData.thingArray[n].y});
  if (!TurnAndScale(points, angle, factor, false)) {
    ErrorBeep();
    return;
  }
  for (size_t k = 0; k < things.size(); ++k) {
    Thing t = levelData.thingArray[things[k]];
    t.x = static_cast<int16_t>(points[k].x);
    t.y = static_cast<int16_t>(points[k].y);
    SetThing(levelData, things[k], t);
  }
  MarkLevelChanged(levelData);
}

void TurnAndScaleVertices(const std::vector<int16_t>& vertices, double angle, double factor) {
  std::vector<Point> points;
  for (int16_t n : vertices) points.push_back({levelData.vertexArray[n].x, levelData.vertexArray[n].y});
  if (!TurnAndScale(points, angle, factor, true)) {
    ErrorBeep();
    return;
  }
  for (size_t k = 0; k < vertices.size(); ++k) {
    SetVertex(levelData, vertices[k],
              Vertex{static_cast<int16_t>(points[k].x), static_cast<int16_t>(points[k].y)});
  }
  MarkMapChanged(levelData);
}

}  // namespace

bool MoveSelectionTo(int16_t type, const MarkList& list, int16_t x, int16_t y, int16_t grid) {
  if (grid > 0) {
    x = SnapToGrid(x, grid);
    y = SnapToGrid(y, grid);
  }
  if (list.empty()) {
    objectsState.refX = x;
    objectsState.refY = y;
    return true;
  }
  const int32_t dx = int32_t(x) - objectsState.refX, dy = int32_t(y) - objectsState.refY;
  if (dx == 0 && dy == 0) return false;
  // LineDefs and Sectors move their vertices; with none of them there is nothing to move,
  // and the reference point must stay (an empty list would set it instead).
  if (type == OBJ_LINEDEFS || type == OBJ_SECTORS) {
    MarkList vertices = type == OBJ_LINEDEFS ? VerticesOfLineDefs(list) : VerticesOfSectors(list);
    if (vertices.empty()) return false;
    return MoveSelectionTo(OBJ_VERTEXES, vertices, x, y, grid);
  }
  bool moved = false;
  if (type == OBJ_THINGS) {
    std::vector<int16_t> things = EachOnce(list, levelData.thingCount());
    if (things.empty()) return false;
    moved = MoveThings(things, dx, dy);
    if (moved) MarkLevelChanged(levelData);
  } else if (type == OBJ_VERTEXES) {
    std::vector<int16_t> vertices = EachOnce(list, levelData.vertexCount());
    if (vertices.empty()) return false;
    moved = MoveVertices(vertices, dx, dy);
    if (moved) MarkMapChanged(levelData);
  } else {
    return false;
  }
  if (!moved) {
    if (!objectsState.refused || objectsState.refusedX != x || objectsState.refusedY != y) ErrorBeep();
    objectsState.refused = true;
    objectsState.refusedX = x;
    objectsState.refusedY = y;
    return false;
  }
  objectsState.refused = false;
  objectsState.refX = x;
  objectsState.refY = y;
  return true;
}

void TurnAndScaleObjects(int16_t type, const MarkList& list, double angle, double factor) {
  switch (type) {
    case OBJ_THINGS: {
      std::vector<int16_t> things = EachOnce(list, levelData.thingCount());
      if (!things.empty()) TurnAndScaleThings(things, angle, factor);
      break;
    }
    case OBJ_VERTEXES:
    case OBJ_LINEDEFS:
    case OBJ_SECTORS: {
      MarkList group = type == OBJ_VERTEXES ? list : type == OBJ_LINEDEFS ? VerticesOfLineDefs(list)
                                                                           : VerticesOfSectors(list);
      // Sectors that no LineDef faces have no vertex: nothing to turn, no centre to find.
      std::vector<int16_t> vertices = EachOnce(group, levelData.vertexCount());
      if (!vertices.empty()) TurnAndScaleVertices(vertices, angle, factor);
      break;
    }
    default:
      break;
  }
}
