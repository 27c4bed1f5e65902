// Choosing the partition line of a seg list: every seg is a candidate, scored by the
// larger half plus `splitfactor` per cut, the lowest score winning and the earliest on ties.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <climits>

#include "nodes/nodes.h"
#include "nodes/nodes_work.h"

int32_t ChoosePartitionLiteral(const SegStore& segs, const std::vector<int32_t>& list,
                               int splitfactor) {
  int64_t best = kScoreCeiling;
  int32_t choice = kNoIndex;
  const int32_t count = static_cast<int32_t>(list.size());
  for (int32_t i = 0; i < count; ++i) {
    const WorkSeg& partition = segs[list[i]];
    const SegLine& line = partition.sideLine;
    int64_t splits = (line.x2 != line.x1 && line.y2 != line.y1) ? 1 : 0;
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

// Lists from this many segs on share the scoring of their candidates among the threads.
constexpr size_t kParallelScoreLimit = 1024;
// Candidates scored first, closest to the middle of the list first.
constexpr size_t kLeadingCandidates = 64;
// Candidates per piece of a shared scoring.
constexpr int32_t kCandidatesPerChunk = 32;

// Positions of the candidates worth scoring, good ones first so that the cut-off bites
// early: by the distance of their line from the mean of the seg midpoints. The order
// changes only the speed. A candidate whose line has the key of an earlier one's
// (CandidateLine) scores exactly the same and is left out.
void CandidateOrder(const SegStore& segs, const std::vector<int32_t>& list,
                    std::vector<int32_t>& order) {
  // Kept between calls so that a build does not allocate them for every list.
  thread_local std::vector<std::pair<double, int32_t>> keyed;
  const size_t count = list.size();
  bool pointSeg = false;
  int64_t sumX = 0, sumY = 0;
  for (size_t i = 0; i < count; ++i) {
    const WorkSeg& seg = segs[list[i]];
    sumX += seg.x1 + seg.x2;
    sumY += seg.y1 + seg.y2;
    pointSeg = pointSeg || (seg.x1 == seg.x2 && seg.y1 == seg.y2);
  }
  const double mx = static_cast<double>(sumX) / (2.0 * count), my = static_cast<double>(sumY) / (2.0 * count);
  thread_local LineSet seenLines;
  LineSet& seen = seenLines;
  seen.Start(segs.Lines());
  keyed.clear();
  for (size_t i = 0; i < count; ++i) {
    const WorkSeg& candidate = segs[list[i]];
    if (!seen.FirstTime(CandidateLine(candidate, pointSeg))) continue;
    const SegLine& seg = candidate.sideLine;
    double dx = seg.x2 - seg.x1, dy = seg.y2 - seg.y1;
    double length2 = dx * dx + dy * dy;
    double f = (mx - seg.x1) * dy - (my - seg.y1) * dx;
    keyed.push_back({length2 > 0 ? f * f / length2 : 1e300, static_cast<int32_t>(i)});
  }
  // The closest lines first, in order; the others after them in no particular order.
  const size_t leading = std::min(keyed.size(), kLeadingCandidates);
  std::nth_element(keyed.begin(), keyed.begin() + leading, keyed.end());
  std::sort(keyed.begin(), keyed.begin() + leading);
  order.resize(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
}

}  // namespace

// The winner is the lowest (score, position) among the candidates with segs on both sides
// and a score below the ceiling. With a split factor of 0 or more the partial score only
// grows as segs are counted, so a candidate whose partial (score, position) already passes
// the best one found so far can never win: dropping it, in any order and on any thread,
// leaves the winner unchanged.
int32_t ChoosePartitionFast(const SegStore& segs, const std::vector<int32_t>& list,
                            int splitfactor, WorkerPool* pool) {
  if (list.size() <= kPlainScanLimit) return ChooseFromSmallList(segs, list, splitfactor);
  // Kept between calls so that a build does not allocate it for every list.
  thread_local ListTree ownTree;
  BuildListTree(segs, list, ownTree);
  // A lambda reaching a thread_local would see the other thread's copy: pass it by name.
  const ListTree& tree = ownTree;
  return ChoosePartitionWithTree(segs, list, splitfactor, pool, tree);
}

int32_t ChoosePartitionWithTree(const SegStore& segs, const std::vector<int32_t>& list,
                                int splitfactor, WorkerPool* pool, const ListTree& tree) {
  // Kept between calls; while other threads read it, this thread waits in RunParallel.
  thread_local std::vector<int32_t> ownOrder;
  const std::vector<int32_t>& order = ownOrder;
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
  SegStore segs;
  segs.Reset(static_cast<int64_t>(list.size()));
  std::vector<int32_t> positions(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    WorkSeg& seg = segs.Make(static_cast<int32_t>(i));
    seg.x1 = list[i].x1;
    seg.y1 = list[i].y1;
    seg.x2 = list[i].x2;
    seg.y2 = list[i].y2;
    seg.sideLine = list[i];
    positions[i] = static_cast<int32_t>(i);
  }
  NumberLines(segs, static_cast<int32_t>(list.size()));
  if (splitfactor < 0) return ChoosePartitionLiteral(segs, positions, splitfactor);
  if (threads <= 0) threads = AvailableProcessors();
  WorkerPool* pool = threads > 1 ? StartWorkerPool(threads) : nullptr;
  int32_t choice = ChoosePartitionFast(segs, positions, splitfactor, pool);
  StopWorkerPool(pool);
  return choice;
}
