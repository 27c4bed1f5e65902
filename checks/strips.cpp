// The facing-Sector lookup of the closure check, with the LineDefs sorted into strips: the
// editor's lookup itself, tried only against the LineDefs that the ray's line can cross.
#include <algorithm>

#include "checks/checks_work.h"
#include "map/lookup.h"
#include "level/level.h"

namespace {

constexpr int32_t kStripWidth = 64;  // map units per strip
constexpr int32_t kLowest = -32768;  // the map's lowest coordinate, start of strip 0
constexpr size_t kStrips = 65536 / kStripWidth;

size_t StripOf(int32_t v) { return static_cast<size_t>((v - kLowest) / kStripWidth); }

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
    if (!LineDefEnds(n, s, e)) continue;
    AddSpan(strips.columns, n, std::min(s.x, e.x), std::max(s.x, e.x));
    AddSpan(strips.rows, n, std::min(s.y, e.y), std::max(s.y, e.y));
  }
  return strips;
}

int16_t FacingSectorInStrips(const StripIndex& strips, int16_t lineDef, int16_t side) {
  // A vertical ray along x can only cross LineDefs of x's column, another only those of its row.
  FacingCandidates inStrip = [](const void* context, bool vertical, int32_t x, int32_t y)
      -> const std::vector<int16_t>& {
    const StripIndex& index = *static_cast<const StripIndex*>(context);
    return vertical ? index.columns[StripOf(x)] : index.rows[StripOf(y)];
  };
  return FacingSectorAmong(lineDef, side, inStrip, &strips);
}
