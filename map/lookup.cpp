// Which object lies where: point and box lookups, the Sector facing a LineDef side, the
// representative point of an object and the carrying of a selection across edit modes.
// References read from the level may point nowhere; every one goes through the Valid* tests.
#include "map/lookup.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "gamedef/types.h"
#include "level/geometry.h"
#include "level/level.h"

namespace {

// The point where the line from (a, b) to (c, d) meets the other axis at `at`, along the
// first axis: a + (at - b) * (c - a) / (d - b), truncating toward zero. The callers only ask
// when b and d lie on different sides of `at`, so the result lies between a and c; the
// product needs more than 32 bits for far-apart ends.
int32_t Crossing(int32_t a, int32_t b, int32_t c, int32_t d, int32_t at) {
  return static_cast<int32_t>(a + static_cast<int64_t>(at - b) * (c - a) / (d - b));
}

bool InBox(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// One flag per object number, for membership tests on whole lists.
std::vector<bool> FlagsOf(const MarkList& list, size_t count) {
  std::vector<bool> flags(count, false);
  for (int16_t n : list) {
    if (n >= 0 && static_cast<size_t>(n) < count) flags[n] = true;
  }
  return flags;
}

// The Sectors from 0 up whose flag is still set, added in ascending order.
MarkList SectorsLeft(const std::vector<bool>& kept) {
  MarkList list;
  for (size_t s = 0; s < kept.size(); ++s) {
    if (kept[s]) SelectObject(list, static_cast<int16_t>(s));
  }
  return list;
}

// Clears the flags of the Sectors on both sides of a LineDef.
void DropSectorsOf(const LineDef& line, std::vector<bool>& kept) {
  for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
    int16_t sector = SectorOfSide(side);
    if (sector >= 0) kept[sector] = false;
  }
}

bool Faces(const LineDef& line, int16_t sector) {
  return SectorOfSide(line.firstSideDef) == sector || SectorOfSide(line.secondSideDef) == sector;
}

// The exact crossing of the line from s to e with y = qy, as num / den with den > 0, and
// the line's run per unit of rise (dx / den).
struct ExactCrossing {
  int64_t num, den, dx;
};
ExactCrossing ExactCrossingOf(const Vertex& s, const Vertex& e, int32_t qy) {
  int64_t dy = e.y - s.y, dx = e.x - s.x;
  if (dy < 0) {
    dy = -dy;
    dx = -dx;
  }
  return {s.x * dy + (qy - s.y) * dx, dy, dx};
}

// Whether line a meets the ray before line b when their crossings, cut to whole units, are
// equal. The half-open test (y > qy) puts the ray just above y = qy, so the exact
// crossings decide first, then the run per unit of rise: at a vertex on the ray that both
// lines leave upwards, the one leaning further back is met first just above it.
bool MeetsRayBefore(const Vertex& as, const Vertex& ae, const Vertex& bs, const Vertex& be, int32_t qy) {
  ExactCrossing a = ExactCrossingOf(as, ae, qy), b = ExactCrossingOf(bs, be, qy);
  if (a.num * b.den != b.num * a.den) return a.num * b.den < b.num * a.den;
  return a.dx * b.den < b.dx * a.den;
}

// The Sector around (qx, qy): the nearest LineDef that a ray towards growing x crosses,
// taken on the side that faces the point. The search starts beyond every 16-bit crossing,
// so the map bounds (stale after moves, inverted without vertices) never hide a LineDef.
int16_t SectorAt(int32_t qx, int32_t qy) {
  int32_t best = std::numeric_limits<int32_t>::max();
  int16_t found = -1;
  Vertex foundStart, foundEnd;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    Vertex s, e;
    if (!LineDefEnds(i, s, e)) continue;
    if ((s.y > qy) == (e.y > qy)) continue;
    int32_t x = static_cast<int16_t>(Crossing(s.x, s.y, e.x, e.y, qy));
    if (qx > x || x > best) continue;
    if (x == best && !MeetsRayBefore(s, e, foundStart, foundEnd, qy)) continue;
    best = x;
    found = i;
    foundStart = s;
    foundEnd = e;
  }
  if (found < 0) return -1;
  const LineDef& line = levelData.lineDefArray[found];
  return SectorOfSide(foundEnd.y < foundStart.y ? line.firstSideDef : line.secondSideDef);
}

// The map centre from the bounds, divisions truncating toward zero.
void MapCentre(int16_t& x, int16_t& y) {
  x = static_cast<int16_t>((levelData.boundMinX + levelData.boundMaxX) / 2);
  y = static_cast<int16_t>((levelData.boundMinY + levelData.boundMaxY) / 2);
}

}  // namespace

int16_t ObjectCountOf(int16_t type) {
  switch (type) {
    case OBJ_THINGS: return levelData.thingCount();
    case OBJ_LINEDEFS: return levelData.lineDefCount();
    case OBJ_SIDEDEFS: return levelData.sideDefCount();
    case OBJ_VERTEXES: return levelData.vertexCount();
    case OBJ_SECTORS: return levelData.sectorCount();
    default: return 0;
  }
}

int16_t LastObjectNumber(int16_t type) { return static_cast<int16_t>(ObjectCountOf(type) - 1); }

int16_t FindObjectAt(int16_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  switch (type) {
    case OBJ_THINGS:
      for (int16_t i = 0; i < levelData.thingCount(); ++i) {
        const Thing& t = levelData.thingArray[i];
        if (InBox(t.x, t.y, x1, y1, x2, y2)) return i;
      }
      return -1;
    case OBJ_LINEDEFS:
      for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
        Vertex s, e;
        if (!LineDefEnds(i, s, e)) continue;
        // Every point the box test can find lies on the line, so within the line's own
        // bounding box: most LineDefs are passed over without the edge crossings.
        if (std::max(s.x, e.x) < x1 || std::min(s.x, e.x) > x2 || std::max(s.y, e.y) < y1 ||
            std::min(s.y, e.y) > y2) {
          continue;
        }
        if (LineTouchesBox(s.x, s.y, e.x, e.y, x1, y1, x2, y2)) return i;
      }
      return -1;
    case OBJ_VERTEXES:
      for (int16_t i = 0; i < levelData.vertexCount(); ++i) {
        const Vertex& v = levelData.vertexArray[i];
        if (InBox(v.x, v.y, x1, y1, x2, y2)) return i;
      }
      return -1;
    case OBJ_SECTORS:
      return SectorAt((x1 + x2) / 2, (y1 + y2) / 2);
    default:
      return -1;
  }
}

MarkList MarkObjectsInBox(int16_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  MarkList list;
  switch (type) {
    case OBJ_THINGS:
      for (int16_t i = 0; i < levelData.thingCount(); ++i) {
        const Thing& t = levelData.thingArray[i];
        if (InBox(t.x, t.y, x1, y1, x2, y2)) SelectObject(list, i);
      }
      break;
    case OBJ_LINEDEFS:
      for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
        Vertex s, e;
        if (LineDefEnds(i, s, e) && InBox(s.x, s.y, x1, y1, x2, y2) && InBox(e.x, e.y, x1, y1, x2, y2)) {
          SelectObject(list, i);
        }
      }
      break;
    case OBJ_VERTEXES:
      for (int16_t i = 0; i < levelData.vertexCount(); ++i) {
        const Vertex& v = levelData.vertexArray[i];
        if (InBox(v.x, v.y, x1, y1, x2, y2)) SelectObject(list, i);
      }
      break;
    case OBJ_SECTORS: {
      // A LineDef whose vertex points nowhere has no place inside the box.
      std::vector<bool> kept(levelData.sectorArray.size(), true);
      for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
        Vertex s, e;
        if (!LineDefEnds(i, s, e) || !InBox(s.x, s.y, x1, y1, x2, y2) || !InBox(e.x, e.y, x1, y1, x2, y2)) {
          DropSectorsOf(levelData.lineDefArray[i], kept);
        }
      }
      list = SectorsLeft(kept);
      break;
    }
    default:
      break;
  }
  return list;
}

void ObjectPosition(int16_t type, int16_t n, int16_t& x, int16_t& y) {
  if (n < 0 || n > LastObjectNumber(type)) return;
  Vertex s, e;
  switch (type) {
    case OBJ_THINGS:
      x = levelData.thingArray[n].x;
      y = levelData.thingArray[n].y;
      return;
    case OBJ_VERTEXES:
      x = levelData.vertexArray[n].x;
      y = levelData.vertexArray[n].y;
      return;
    case OBJ_LINEDEFS:
      if (!LineDefEnds(n, s, e)) return;
      x = static_cast<int16_t>((s.x + e.x) / 2);
      y = static_cast<int16_t>((s.y + e.y) / 2);
      return;
    case OBJ_SIDEDEFS:
      for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
        const LineDef& line = levelData.lineDefArray[i];
        if (line.firstSideDef != n && line.secondSideDef != n) continue;
        if (!LineDefEnds(i, s, e)) continue;
        x = static_cast<int16_t>((s.x + e.x) / 2);
        y = static_cast<int16_t>((s.y + e.y) / 2);
        return;
      }
      MapCentre(x, y);
      return;
    case OBJ_SECTORS: {
      int64_t sumX = 0, sumY = 0, k = 0;
      for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
        if (!Faces(levelData.lineDefArray[i], n) || !LineDefEnds(i, s, e)) continue;
        sumX += s.x + e.x;
        sumY += s.y + e.y;
        k += 2;
      }
      if (k == 0) {
        MapCentre(x, y);
        return;
      }
      x = static_cast<int16_t>((sumX + k / 2) / k);
      y = static_cast<int16_t>((sumY + k / 2) / k);
      return;
    }
    default:
      return;
  }
}

int16_t FacingSectorAmong(int16_t lineDef, int16_t side, FacingCandidates candidates, const void* context) {
  Vertex s0, e0;
  if (!LineDefEnds(lineDef, s0, e0)) return -1;
  const int32_t dx = e0.x - s0.x, dy = e0.y - s0.y;
  const int32_t mx = (dx + 2 * s0.x) / 2, my = (dy + 2 * s0.y) / 2;
  const int32_t nx = side == 1 ? dy : -dy;
  const int32_t ny = side == 1 ? -dx : dx;
  const bool vertical = std::abs(ny) > std::abs(nx);
  const bool forwards = vertical ? ny > 0 : nx > 0;  // up, or right

  // The nearest crossing along the ray, ties going to the LineDef whose middle lies
  // nearer in the same direction. The first candidate is always taken, so crossings at
  // the ends of the 16-bit range count too.
  int16_t found = -1;
  int32_t bestAt = 0, bestMiddle = 0;
  Vertex foundStart, foundEnd;
  auto consider = [&](int16_t i) {
    Vertex s, e;
    if (i == lineDef || !LineDefEnds(i, s, e)) return;
    int32_t at, middle;
    if (vertical) {
      if ((s.x > mx) == (e.x > mx)) return;
      at = Crossing(s.y, s.x, e.y, e.x, mx);
      middle = s.y + (e.y - s.y) / 2;
      if (forwards ? at <= my : at >= my) return;
    } else {
      if ((s.y > my) == (e.y > my)) return;
      at = Crossing(s.x, s.y, e.x, e.y, my);
      middle = s.x + (e.x - s.x) / 2;
      if (forwards ? at <= mx : at >= mx) return;
    }
    // Forwards the smaller value is nearer, backwards the larger one.
    int32_t key = forwards ? at : -at, keyMiddle = forwards ? middle : -middle;
    int32_t bestKey = forwards ? bestAt : -bestAt, bestKeyMiddle = forwards ? bestMiddle : -bestMiddle;
    if (found < 0 || key < bestKey || (key == bestKey && keyMiddle < bestKeyMiddle)) {
      found = i;
      bestAt = at;
      bestMiddle = middle;
      foundStart = s;
      foundEnd = e;
    }
  };
  if (candidates == nullptr) {
    for (int16_t i = 0; i < levelData.lineDefCount(); ++i) consider(i);
  } else {
    for (int16_t i : candidates(context, vertical, mx, my)) consider(i);
  }
  if (found < 0) return -1;
  const LineDef& line = levelData.lineDefArray[found];
  bool first = vertical ? ((foundEnd.x <= foundStart.x) != forwards)
                        : ((foundEnd.y > foundStart.y) != forwards);
  return SectorOfSide(first ? line.firstSideDef : line.secondSideDef);
}

int16_t FacingSector(int16_t lineDef, int16_t side) { return FacingSectorAmong(lineDef, side, nullptr, nullptr); }

MarkList ConvertSelection(int16_t oldMode, int16_t newMode, const MarkList& list) {
  MarkList result;
  if (list.empty()) return result;
  const int16_t lineDefCount = levelData.lineDefCount();
  if (oldMode == OBJ_SECTORS && newMode == OBJ_LINEDEFS) {
    std::vector<bool> marked = FlagsOf(list, levelData.sectorArray.size());
    for (int16_t i = 0; i < lineDefCount; ++i) {
      const LineDef& line = levelData.lineDefArray[i];
      for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
        int16_t sector = SectorOfSide(side);
        if (sector >= 0 && marked[sector]) {
          SelectObject(result, i);
          break;
        }
      }
    }
  } else if (oldMode == OBJ_LINEDEFS && newMode == OBJ_VERTEXES) {
    std::vector<bool> added(levelData.vertexArray.size(), false);
    for (int16_t n : list) {
      if (n < 0 || n >= lineDefCount) continue;
      const LineDef& line = levelData.lineDefArray[n];
      for (int16_t v : {line.startVertex, line.endVertex}) {
        if (!ValidVertex(v) || added[v]) continue;
        added[v] = true;
        SelectObject(result, v);
      }
    }
  } else if (oldMode == OBJ_LINEDEFS && newMode == OBJ_SECTORS) {
    std::vector<bool> marked = FlagsOf(list, levelData.lineDefArray.size());
    std::vector<bool> kept(levelData.sectorArray.size(), true);
    for (int16_t i = 0; i < lineDefCount; ++i) {
      if (!marked[i]) DropSectorsOf(levelData.lineDefArray[i], kept);
    }
    result = SectorsLeft(kept);
  } else if (oldMode == OBJ_VERTEXES && newMode == OBJ_LINEDEFS) {
    std::vector<bool> marked = FlagsOf(list, levelData.vertexArray.size());
    for (int16_t i = 0; i < lineDefCount; ++i) {
      const LineDef& line = levelData.lineDefArray[i];
      if (ValidVertex(line.startVertex) && ValidVertex(line.endVertex) && marked[line.startVertex] &&
          marked[line.endVertex]) {
        SelectObject(result, i);
      }
    }
  }
  return result;
}
