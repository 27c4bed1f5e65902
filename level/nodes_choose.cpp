// Choosing the partition line of a seg list: every seg is a candidate, scored by the
// larger half plus `splitfactor` per cut, the lowest score winning and the earliest on ties.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <climits>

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

namespace {

// Lists up to this many segs are scored seg by seg; larger ones through a box tree.
constexpr size_t kPlainScanLimit = 32;
// Lists from this many segs on share the scoring of their candidates among the threads.
constexpr size_t kParallelScoreLimit = 1024;
// Candidates per piece of a shared scoring.
constexpr int32_t kCandidatesPerChunk = 32;

uint64_t CoordinateKey(int x1, int y1, int x2, int y2) {
  return (static_cast<uint64_t>(static_cast<uint16_t>(x1)) << 48) |
         (static_cast<uint64_t>(static_cast<uint16_t>(y1)) << 32) |
         (static_cast<uint64_t>(static_cast<uint16_t>(x2)) << 16) | static_cast<uint16_t>(y2);
}

// Positions of the candidates worth scoring, good ones first so that the cut-off bites
// early: by the distance of their line from the median of the seg midpoints. The order
// changes only the speed. A candidate with the same ends as an earlier one scores exactly
// the same and is left out; so is one with the ends of an earlier one swapped, whose
// counts are the same with right and left exchanged, unless the list holds a seg of length
// 0 (whose side follows the signs of the partition's direction, not its line).
void CandidateOrder(const std::vector<WorkSeg>& segs, const std::vector<int32_t>& list,
                    std::vector<int32_t>& order) {
  // Kept between calls so that a build does not allocate them for every list.
  thread_local std::vector<int32_t> xs, ys;
  thread_local std::vector<std::pair<uint64_t, int32_t>> byLine;
  thread_local std::vector<uint8_t> repeated;
  thread_local std::vector<std::pair<double, int32_t>> keyed;
  const size_t count = list.size();
  bool pointSeg = false;
  xs.resize(count);
  ys.resize(count);
  byLine.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const WorkSeg& seg = segs[list[i]];
    xs[i] = seg.x1 + seg.x2;
    ys[i] = seg.y1 + seg.y2;
    // Both directions of the same ends get the same key.
    uint64_t forward = CoordinateKey(seg.x1, seg.y1, seg.x2, seg.y2);
    uint64_t backward = CoordinateKey(seg.x2, seg.y2, seg.x1, seg.y1);
    byLine[i] = {std::min(forward, backward), static_cast<int32_t>(i)};
    pointSeg = pointSeg || (seg.x1 == seg.x2 && seg.y1 == seg.y2);
  }
  std::nth_element(xs.begin(), xs.begin() + count / 2, xs.end());
  std::nth_element(ys.begin(), ys.begin() + count / 2, ys.end());
  const double mx = xs[count / 2] / 2.0, my = ys[count / 2] / 2.0;
  std::sort(byLine.begin(), byLine.end());
  repeated.assign(count, 0);
  for (size_t first = 0; first < count;) {
    size_t end = first + 1;
    while (end < count && byLine[end].first == byLine[first].first) ++end;
    // The group is in position order; its first seg stays. The others have its ends, the
    // same way round or swapped; with a seg of length 0 in the list only the first of
    // each way round stays.
    const WorkSeg& lead = segs[list[byLine[first].second]];
    bool otherWaySeen = false;
    for (size_t i = first + 1; i < end; ++i) {
      const WorkSeg& seg = segs[list[byLine[i].second]];
      bool sameWay = seg.x1 == lead.x1 && seg.y1 == lead.y1 && seg.x2 == lead.x2 && seg.y2 == lead.y2;
      if (sameWay || !pointSeg || otherWaySeen) {
        repeated[byLine[i].second] = 1;
      } else {
        otherWaySeen = true;
      }
    }
    first = end;
  }
  keyed.clear();
  for (size_t i = 0; i < count; ++i) {
    if (repeated[i]) continue;
    const WorkSeg& seg = segs[list[i]];
    double dx = seg.x2 - seg.x1, dy = seg.y2 - seg.y1;
    double length2 = dx * dx + dy * dy;
    double f = (mx - seg.x1) * dy - (my - seg.y1) * dx;
    keyed.push_back({length2 > 0 ? f * f / length2 : 1e300, static_cast<int32_t>(i)});
  }
  std::sort(keyed.begin(), keyed.end());
  order.resize(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
}

}  // namespace

// The winner is the lowest (score, position) among the candidates with segs on both sides
// and a score below the ceiling. With a split factor of 0 or more the partial score only
// grows as segs are counted, so a candidate whose partial (score, position) already passes
// the best one found so far can never win: dropping it, in any order and on any thread,
// leaves the winner unchanged.
int32_t ChoosePartitionFast(const std::vector<WorkSeg>& segs, const std::vector<int32_t>& list,
                            int splitfactor, WorkerPool* pool) {
  if (list.size() <= kPlainScanLimit) return ChooseFromSmallList(segs, list, splitfactor);
  // Kept between calls so that a build does not allocate them for every list; while other
  // threads read them, this thread waits in RunParallel.
  thread_local ListTree ownTree;
  thread_local std::vector<int32_t> ownOrder;
  // A lambda reaching a thread_local would see the other thread's copy: name these ones.
  const ListTree& tree = ownTree;
  const std::vector<int32_t>& order = ownOrder;
  BuildListTree(segs, list, ownTree);
  CandidateOrder(segs, list, ownOrder);
  const int32_t count = static_cast<int32_t>(order.size());
  std::atomic<PackedScore> best{kNoChoice};
  if (list.size() < kParallelScoreLimit || PoolThreads(pool) < 2) {
    ScoreCandidates(tree, segs, list, order.data(), count, splitfactor, best);
  } else {
    const int32_t chunks = (count + kCandidatesPerChunk - 1) / kCandidatesPerChunk;
    RunParallel(pool, chunks, [&](int32_t chunk) {
      int32_t first = chunk * kCandidatesPerChunk;
      ScoreCandidates(tree, segs, list, order.data() + first, std::min(kCandidatesPerChunk, count - first),
                      splitfactor, best);
    });
  }
  return PackedPosition(best.load());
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
