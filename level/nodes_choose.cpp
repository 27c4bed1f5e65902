// Choosing the partition line of a seg list: every seg is a candidate, scored by the
// larger half plus `splitfactor` per cut, the lowest score winning and the earliest on ties.
#include <algorithm>

#include "level/nodes.h"
#include "level/nodes_work.h"

int32_t ChoosePartitionLiteral(const std::vector<WorkSeg>& segs, const std::vector<int32_t>& list,
                               int splitfactor) {
  int64_t best = kScoreCeiling;
  int32_t choice = kNoIndex;
  const int32_t count = static_cast<int32_t>(list.size());
  for (int32_t i = 0; i < count; ++i) {
    const WorkSeg& partition = segs[list[i]];
    int64_t splits = (partition.x2 != partition.x1 && partition.y2 != partition.y1) ? 1 : 0;
    int64_t right = 0;
    int64_t left = 0;
    for (int32_t j = 0; j < count; ++j) {
      if (j == i) {
        ++right;
        continue;
      }
      Placement placement = PlaceSeg(partition, segs[list[j]]);
      if (placement.place == Place::Cut) {
        ++splits;
        ++right;
        ++left;
      } else if (placement.place == Place::Right) {
        ++right;
      } else {
        ++left;
      }
      if (splitfactor * splits + std::max(right, left) > best) break;
    }
    if (right > 0 && left > 0) {
      int64_t score = PartitionScore(right, left, splits, splitfactor);
      if (score < best) {
        best = score;
        choice = i;
      }
    }
  }
  return choice;
}

int32_t ChoosePartitionFast(const std::vector<WorkSeg>& segs, const std::vector<int32_t>& list,
                            int splitfactor, WorkerPool* pool) {
  return ChoosePartitionLiteral(segs, list, splitfactor);
}

int32_t ChoosePartition(const std::vector<SegLine>& list, int splitfactor, int threads) {
  std::vector<WorkSeg> segs(list.size());
  std::vector<int32_t> positions(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    segs[i].x1 = list[i].x1;
    segs[i].y1 = list[i].y1;
    segs[i].x2 = list[i].x2;
    segs[i].y2 = list[i].y2;
    positions[i] = static_cast<int32_t>(i);
  }
  if (splitfactor < 0) return ChoosePartitionLiteral(segs, positions, splitfactor);
  return ChoosePartitionFast(segs, positions, splitfactor, nullptr);
}
