// The facing-Sector lookup of the closure check, with the LineDefs sorted into strips: the
// same ray and the same choice as the editor's lookup, over only the LineDefs that the ray's
// line can cross.
#include <algorithm>
#include <cstdlib>

#include "checks/checks_work.h"
#include "level/level.h"

namespace {

constexpr int32_t kStripWidth = 64;  // map units per strip
constexpr int32_t kLowest = -32768;  // the map's lowest coordinate, start of strip 0
constexpr size_t kStrips = 65536 / kStripWidth;

size_t StripOf(int32_t v) { return static_cast<size_t>((v - kLowest) / kStripWidth); }

bool EndsOf(int16_t lineDef, Vertex& start, Vertex& end) {
  if (lineDef < 0 || lineDef >= levelData.lineDefCount()) return false;
  const LineDef& line = levelData.lineDefArray[lineDef];
  if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return false;
  start = levelData.vertexArray[line.startVertex];
  end = levelData.vertexArray[line.endVertex];
  return true;
}

int16_t SectorOfSide(int16_t sideDef) {
  if (!ValidSideDef(sideDef)) return -1;
  const int16_t sector = levelData.sideDefArray[sideDef].sector;
  return ValidSector(sector) ? sector : -1;
}

// a + (at - b) * (c - a) / (d - b), truncating toward zero, in 64 bits for far-apart ends.
int32_t Crossing(int32_t a, int32_t b, int32_t c, int32_t d, int32_t at) {
  return static_cast<int32_t>(a + static_cast<int64_t>(at - b) * (c - a) / (d - b));
}

// Adds n to the strips from the one holding `low` to the one holding `high - 1`.
void AddSpan(std::vector<std::vector<int16_t>>& strips, int16_t n, int32_t low, int32_t high) {
  if (low >= high) return;  // a line along the ray's direction is never crossed
  for (size_t s = StripOf(low); s <= StripOf(high - 1); ++s) strips[s].push_back(n);
}

}  // namespace

StripIndex BuildStripIndex() {
  StripIndex strips;
  strips.columns.resize(kStrips);
  strips.rows.resize(kStrips);
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    Vertex s, e;
    if (!EndsOf(n, s, e)) continue;
    AddSpan(strips.columns, n, std::min(s.x, e.x), std::max(s.x, e.x));
    AddSpan(strips.rows, n, std::min(s.y, e.y), std::max(s.y, e.y));
  }
  return strips;
}

int16_t FacingSectorInStrips(const StripIndex& strips, int16_t lineDef, int16_t side) {
  Vertex s0, e0;
  if (!EndsOf(lineDef, s0, e0)) return -1;
  const int32_t dx = e0.x - s0.x, dy = e0.y - s0.y;
  const int32_t mx = (dx + 2 * s0.x) / 2, my = (dy + 2 * s0.y) / 2;
  const int32_t nx = side == 1 ? dy : -dy;
  const int32_t ny = side == 1 ? -dx : dx;
  const bool vertical = std::abs(ny) > std::abs(nx);
  const bool forwards = vertical ? ny > 0 : nx > 0;  // up, or right

  // The nearest crossing along the ray, ties going to the LineDef whose middle lies nearer
  // in the same direction, and then to the lower number.
  const std::vector<int16_t>& candidates = vertical ? strips.columns[StripOf(mx)] : strips.rows[StripOf(my)];
  int16_t found = -1;
  int32_t bestAt = 0, bestMiddle = 0;
  Vertex foundStart, foundEnd;
  for (int16_t i : candidates) {
    Vertex s, e;
    if (i == lineDef || !EndsOf(i, s, e)) continue;
    int32_t at, middle;
    if (vertical) {
      if ((s.x > mx) == (e.x > mx)) continue;
      at = Crossing(s.y, s.x, e.y, e.x, mx);
      middle = s.y + (e.y - s.y) / 2;
      if (forwards ? at <= my : at >= my) continue;
    } else {
      if ((s.y > my) == (e.y > my)) continue;
      at = Crossing(s.x, s.y, e.x, e.y, my);
      middle = s.x + (e.x - s.x) / 2;
      if (forwards ? at <= mx : at >= mx) continue;
    }
    const int32_t key = forwards ? at : -at, keyMiddle = forwards ? middle : -middle;
    const int32_t bestKey = forwards ? bestAt : -bestAt, bestKeyMiddle = forwards ? bestMiddle : -bestMiddle;
    if (found < 0 || key < bestKey || (key == bestKey && keyMiddle < bestKeyMiddle)) {
      found = i;
      bestAt = at;
      bestMiddle = middle;
      foundStart = s;
      foundEnd = e;
    }
  }
  if (found < 0) return -1;
  const LineDef& line = levelData.lineDefArray[found];
  const bool first = vertical ? ((foundEnd.x <= foundStart.x) != forwards) : ((foundEnd.y > foundStart.y) != forwards);
  return SectorOfSide(first ? line.firstSideDef : line.secondSideDef);
}
