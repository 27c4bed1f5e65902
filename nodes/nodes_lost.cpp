// The pieces of segs that crossed a partition line uncut, and the partition a convex list
// still needs when such a piece parted two sectors within it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "level/level.h"
#include "nodes/nodes.h"
#include "nodes/nodes_work.h"

namespace {

// The sector the seg's side faces; -1 for a side without a valid SideDef.
int SectorFacing(const LevelData& level, const WorkSeg& seg) {
  if (seg.lineDef < 0 || seg.lineDef >= level.lineDefCount()) return -1;
  const LineDef& line = level.lineDefArray[static_cast<size_t>(seg.lineDef)];
  const int16_t sideDef = seg.side == 0 ? line.firstSideDef : line.secondSideDef;
  if (!ValidSideDef(level, sideDef)) return -1;
  return level.sideDefArray[static_cast<size_t>(sideDef)].sector;
}

// The side value of a point with fractional coordinates against `line` (its sign is what
// counts here).
double SideValueOf(double x, double y, const SegLine& line) {
  return (x - line.x1) * (line.y2 - line.y1) - (y - line.y1) * (line.x2 - line.x1);
}

}  // namespace

LostPiece LoseCrossing(const WorkSeg& partitionSeg, const WorkSeg& seg) {
  const SegLine& line = partitionSeg.sideLine;
  const int64_t start = SideValue(seg.x1, seg.y1, line.x1, line.y1, line.x2 - line.x1, line.y2 - line.y1);
  const int64_t end = SideValue(seg.x2, seg.y2, line.x1, line.y1, line.x2 - line.x1, line.y2 - line.y1);
  // The values have opposite signs, so the crossing lies strictly between the ends.
  const double t = static_cast<double>(start) / static_cast<double>(start - end);
  LostPiece piece{seg, seg.x1 + t * (seg.x2 - seg.x1), seg.y1 + t * (seg.y2 - seg.y1), 0, 0};
  // The seg went by its farther end (UncutSide), so the nearer one is missing.
  const bool startNearer = UncutSide(start, end) == (end > 0 ? 1 : -1);
  piece.x2 = startNearer ? seg.x1 : seg.x2;
  piece.y2 = startNearer ? seg.y1 : seg.y2;
  return piece;
}

void PassLostPieces(const std::vector<LostPiece>& lost, const SegLine& partition,
                    std::vector<LostPiece>& right, std::vector<LostPiece>& left) {
  const int dx = partition.x2 - partition.x1;
  const int dy = partition.y2 - partition.y1;
  for (const LostPiece& piece : lost) {
    if (SideOnLine(piece.seg, partition.x1, partition.y1, dx, dy)) continue;
    const double a = SideValueOf(piece.x1, piece.y1, partition);
    const double b = SideValueOf(piece.x2, piece.y2, partition);
    if (std::max(a, b) > 0) right.push_back(piece);
    if (std::min(a, b) < 0) left.push_back(piece);
  }
}

int32_t SeparatingLostPiece(const LevelData& level, const SegStore& segs, const std::vector<int32_t>& list,
                            const std::vector<LostPiece>& lost) {
  if (lost.empty() || list.size() < 2) return kNoIndex;
  const int sector = SectorFacing(level, segs[list.front()]);
  const bool several = std::any_of(list.begin() + 1, list.end(),
                                   [&](int32_t id) { return SectorFacing(level, segs[id]) != sector; });
  if (!several) return kNoIndex;
  const size_t count = list.size();
  for (size_t p = 0; p < lost.size(); ++p) {
    size_t right = 0;
    size_t left = 0;
    for (int32_t id : list) {
      const Place place = PlaceSeg(lost[p].seg, segs[id]).place;
      right += place != Place::Left ? 1 : 0;
      left += place != Place::Right ? 1 : 0;
    }
    // Halves smaller than the list keep the build finite whatever the cuts.
    if (right > 0 && left > 0 && right < count && left < count) return static_cast<int32_t>(p);
  }
  return kNoIndex;
}
