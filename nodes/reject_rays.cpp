// Lines of sight found by casting rays: from beside every opening, rays in many directions
// run on through openings until a wall or a closed opening stops them, and every two
// Sectors one stretch of a ray passes through see each other. The search for the REJECT
// then has little left to find. A ray that grazes a vertex may be taken to pass where the
// game would stop it; that only marks a pair as visible, never the other way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "level/level.h"
#include "nodes/reject_work.h"

namespace {

// Rays cast from each side of an opening, spread over the full turn.
constexpr int kRaysPerSide = 12;
// Map units beside the opening's middle that the rays start from.
constexpr double kStartOffset = 0.5;
// Grid cells, in map units.
constexpr double kCellSize = 128.0;

enum class LineKind : uint8_t { Wall, Opening, Clear };

struct RayLine {
  double x1, y1, x2, y2;
  int32_t right, left;  // the Sectors on the right and left of start -> end; -1 for none
  LineKind kind;
};

class RayCaster {
 public:
  RayCaster(const LevelData& level, const std::vector<bool>& mayMove, size_t words, std::vector<uint64_t>& visible)
      : level_(level), words_(words), visible_(visible) {
    Classify(mayMove);
    BuildGrid();
    stretchBits_.assign(words_, 0);
  }

  void CastAll() {
    stamp_.assign(lines_.size(), 0);
    for (size_t n = 0; n < lines_.size(); ++n) {
      const RayLine& line = lines_[n];
      if (line.kind != LineKind::Opening) continue;
      const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
      const double length = std::sqrt(dx * dx + dy * dy);
      const double mx = (line.x1 + line.x2) / 2, my = (line.y1 + line.y2) / 2;
      // The right side is (dy, -dx).
      for (int side : {1, -1}) {
        const double sx = mx + side * kStartOffset * dy / length, sy = my - side * kStartOffset * dx / length;
        for (int k = 0; k < kRaysPerSide; ++k) {
          // A different turn for every opening, so that the rays of many do not run alike.
          const double angle = (k + 0.37 * static_cast<double>(n % 7)) * (2 * M_PI / kRaysPerSide);
          Cast(sx, sy, std::cos(angle), std::sin(angle), side > 0 ? line.right : line.left);
        }
      }
    }
  }

 private:
  void Classify(const std::vector<bool>& mayMove) {
    for (const LineDef& line : level_.lineDefArray) {
      if (!ValidVertex(level_, line.startVertex) || !ValidVertex(level_, line.endVertex)) continue;
      const Vertex& v1 = level_.vertexArray[line.startVertex];
      const Vertex& v2 = level_.vertexArray[line.endVertex];
      if (v1.x == v2.x && v1.y == v2.y) continue;
      const int16_t front = SectorOfSide(level_, line.firstSideDef);
      const int16_t back = SectorOfSide(level_, line.secondSideDef);
      LineKind kind = LineKind::Wall;
      if (front >= 0 && back >= 0) {
        const Sector& f = level_.sectorArray[front];
        const Sector& b = level_.sectorArray[back];
        const bool open = std::max(f.floorHeight, b.floorHeight) < std::min(f.ceilingHeight, b.ceilingHeight);
        if (open || mayMove[front] || mayMove[back]) kind = front == back ? LineKind::Clear : LineKind::Opening;
      }
      lines_.push_back(RayLine{double(v1.x), double(v1.y), double(v2.x), double(v2.y), front, back, kind});
    }
  }

  void BuildGrid() {
    minX_ = minY_ = 1e9;
    double maxX = -1e9, maxY = -1e9;
    for (const RayLine& line : lines_) {
      minX_ = std::min({minX_, line.x1, line.x2});
      minY_ = std::min({minY_, line.y1, line.y2});
      maxX = std::max({maxX, line.x1, line.x2});
      maxY = std::max({maxY, line.y1, line.y2});
    }
    if (lines_.empty()) return;
    columns_ = static_cast<int>((maxX - minX_) / kCellSize) + 1;
    rows_ = static_cast<int>((maxY - minY_) / kCellSize) + 1;
    cells_.assign(static_cast<size_t>(columns_) * rows_, {});
    for (size_t n = 0; n < lines_.size(); ++n) {
      const RayLine& line = lines_[n];
      // Every cell of the line's box: a few more than it crosses, which costs only tests.
      const int c1 = Column(std::min(line.x1, line.x2)), c2 = Column(std::max(line.x1, line.x2));
      const int r1 = Row(std::min(line.y1, line.y2)), r2 = Row(std::max(line.y1, line.y2));
      for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) cells_[static_cast<size_t>(r) * columns_ + c].push_back(static_cast<int32_t>(n));
      }
    }
  }

  int Column(double x) const { return std::clamp(static_cast<int>((x - minX_) / kCellSize), 0, columns_ - 1); }
  int Row(double y) const { return std::clamp(static_cast<int>((y - minY_) / kCellSize), 0, rows_ - 1); }

  // The crossings of the ray from (x, y) along (dx, dy) with the lines of one cell, beyond
  // `after`, into crossings_.
  void Gather(size_t cell, double x, double y, double dx, double dy) {
    for (int32_t n : cells_[cell]) {
      if (stamp_[static_cast<size_t>(n)] == ray_) continue;
      stamp_[static_cast<size_t>(n)] = ray_;
      const RayLine& line = lines_[static_cast<size_t>(n)];
      const double ex = line.x2 - line.x1, ey = line.y2 - line.y1;
      const double denominator = dx * ey - dy * ex;
      if (denominator == 0) continue;
      const double qx = line.x1 - x, qy = line.y1 - y;
      const double t = (qx * ey - qy * ex) / denominator;  // along the ray
      const double u = (qx * dy - qy * dx) / denominator;  // along the line
      if (t <= 0 || u < 0 || u > 1) continue;
      crossings_.push_back({t, n});
    }
  }

  // Walks the ray cell by cell; each cell's crossings are taken in order.
  void Cast(double x, double y, double dx, double dy, int32_t startSector) {
    if (lines_.empty()) return;
    ++ray_;
    stretch_.clear();
    std::fill(stretchBits_.begin(), stretchBits_.end(), 0);
    if (startSector >= 0) Join(startSector);
    int column = Column(x), row = Row(y);
    const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
    const double cellLeft = minX_ + column * kCellSize, cellBottom = minY_ + row * kCellSize;
    double nextX = dx != 0 ? ((dx > 0 ? cellLeft + kCellSize : cellLeft) - x) / dx : 1e300;
    double nextY = dy != 0 ? ((dy > 0 ? cellBottom + kCellSize : cellBottom) - y) / dy : 1e300;
    const double deltaX = dx != 0 ? kCellSize / std::abs(dx) : 1e300;
    const double deltaY = dy != 0 ? kCellSize / std::abs(dy) : 1e300;
    crossings_.clear();
    size_t taken = 0;
    while (column >= 0 && column < columns_ && row >= 0 && row < rows_) {
      Gather(static_cast<size_t>(row) * columns_ + column, x, y, dx, dy);
      const double cellEnd = std::min(nextX, nextY);
      // The crossings inside what the ray has covered so far are final; later cells can only
      // add crossings farther on.
      std::sort(crossings_.begin() + static_cast<long>(taken), crossings_.end());
      while (taken < crossings_.size() && crossings_[taken].first <= cellEnd) {
        if (!Cross(crossings_[taken].second, x, y)) return;
        ++taken;
      }
      if (nextX < nextY) {
        nextX += deltaX;
        column += stepX;
      } else {
        nextY += deltaY;
        row += stepY;
      }
    }
  }

  // Passes line n; false when it stops the ray.
  bool Cross(int32_t n, double x, double y) {
    const RayLine& line = lines_[static_cast<size_t>(n)];
    if (line.kind == LineKind::Clear) return true;
    if (line.kind == LineKind::Wall) return false;
    // Entering the Sector on the far side from the ray's start.
    const double side = (line.x2 - line.x1) * (y - line.y1) - (line.y2 - line.y1) * (x - line.x1);
    Join(side < 0 ? line.left : line.right);
    return true;
  }

  // A Sector the ray enters sees all it passed since it started, and they see it.
  void Join(int32_t entered) {
    const uint64_t bit = uint64_t{1} << (entered & 63);
    uint64_t& word = stretchBits_[static_cast<size_t>(entered >> 6)];
    if (word & bit) return;
    uint64_t* row = &visible_[static_cast<size_t>(entered) * words_];
    for (size_t w = 0; w < words_; ++w) row[w] |= stretchBits_[w];
    for (int32_t sector : stretch_) {
      visible_[static_cast<size_t>(sector) * words_ + static_cast<size_t>(entered >> 6)] |= bit;
    }
    word |= bit;
    stretch_.push_back(entered);
  }

  const LevelData& level_;
  const size_t words_;
  std::vector<uint64_t>& visible_;
  std::vector<RayLine> lines_;
  double minX_ = 0, minY_ = 0;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<int32_t>> cells_;
  std::vector<uint32_t> stamp_;  // the last ray that tested each line
  uint32_t ray_ = 0;
  std::vector<std::pair<double, int32_t>> crossings_;
  std::vector<int32_t> stretch_;       // the Sectors the ray passed since it started
  std::vector<uint64_t> stretchBits_;  // the same as a set
};

}  // namespace

void MarkSampledSight(const LevelData& level, const std::vector<bool>& mayMove, size_t words,
                      std::vector<uint64_t>& visible) {
  RayCaster(level, mayMove, words, visible).CastAll();
}
