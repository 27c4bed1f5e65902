// Scoring partition candidates quickly and exactly: a box tree over the list (nodes_tree.cpp)
// lets a line count whole groups of segs that lie strictly on one side, and the scan of a
// candidate stops as soon as its partial score shows that it cannot win.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "nodes/nodes.h"
#include "nodes/nodes_work.h"

namespace {

// The counts of one candidate line (its LineDef side's): segs to its right, to its left,
// and cuts (a diagonal line starts with one).
class Tally {
 public:
  // `listCount` is the number of segs the candidate will be scored against.
  void Start(const SegLine& candidate, int64_t listCount) {
    partition_ = candidate;
    dx_ = candidate.x2 - candidate.x1;
    dy_ = candidate.y2 - candidate.y1;
    k_ = static_cast<int64_t>(candidate.x1) * dy_ - static_cast<int64_t>(candidate.y1) * dx_;
    const int64_t onLineReach = std::abs(static_cast<int64_t>(dx_)) + std::abs(static_cast<int64_t>(dy_));
    nearReach_ = std::max<int64_t>(onLineReach, 1);
    splits = (dx_ != 0 && dy_ != 0) ? 1 : 0;
    listCount_ = listCount - splits;  // the diagonal's own count is no seg on either side
    right = 0;
    left = 0;
  }

  int dx() const { return dx_; }
  int dy() const { return dy_; }
  int64_t k() const { return k_; }  // the side value is x * dy - y * dx - k

  // The side value of a point: > 0 right, < 0 left, 0 on the line (exact).
  int64_t Side(int32_t x, int32_t y) const {
    return static_cast<int64_t>(x) * dy_ - static_cast<int64_t>(y) * dx_ - k_;
  }

  // Counts the segs [first, last) of `segs` (at most kMaxBatch) that lie on one side and
  // not near the line, without a branch on their side, and writes the positions of the
  // others to `others` for Add; returns how many those are.
  static constexpr int32_t kMaxBatch = 32;
  int32_t CountFar(const ScoreSeg* segs, int32_t first, int32_t last, int32_t* others) {
    int32_t count = 0;
    int64_t toRight = 0, toLeft = 0;
    for (int32_t i = first; i < last; ++i) {
      const int64_t start = Side(segs[i].ends.x1, segs[i].ends.y1);
      const int64_t end = Side(segs[i].ends.x2, segs[i].ends.y2);
      // In sign bits: far right is both values >= 0 and one >= the reach, far left both
      // <= 0 and one <= -reach; the others lie near the line or cross it.
      const int64_t reach = nearReach_ - 1;
      const uint64_t farRight =
          static_cast<uint64_t>(~(start | end) & ((reach - start) | (reach - end))) >> 63;
      const uint64_t farLeft =
          static_cast<uint64_t>((start - 1) & (end - 1) & ((start + reach) | (end + reach))) >> 63;
      toRight += static_cast<int64_t>(farRight);
      toLeft += static_cast<int64_t>(farLeft);
      others[count] = i;
      count += static_cast<int32_t>((farRight | farLeft) ^ 1);
    }
    right += toRight;
    left += toLeft;
    return count;
  }

  // The same classification as PlaceSeg, for seg i of `segs`.
  void Add(const ScoreSeg& seg) {
    Add(seg.ends.x1, seg.ends.y1, seg.ends.x2, seg.ends.y2, seg.sideLine);
  }

  // The same classification as PlaceSeg, for a seg from (x1, y1) to (x2, y2) on the
  // LineDef side `side`.
  void Add(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SegLine& side) {
    const int64_t start = Side(x1, y1);
    const int64_t end = Side(x2, y2);
    // Both ends of a seg whose side lies on the line are less than a unit off it in x and
    // in y, so their side values are smaller than the reach (1 for a candidate of length
    // 0, on whose line every point lies).
    const bool near = std::abs(start) < nearReach_ && std::abs(end) < nearReach_;
    if (near && Side(side.x1, side.y1) == 0 && Side(side.x2, side.y2) == 0) {
      ++(SameDirection(dx_, dy_, side.x2 - side.x1, side.y2 - side.y1) ? right : left);
      return;
    }
    if ((start > 0 && end < 0) || (start < 0 && end > 0)) {
      SegLine seg{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                  static_cast<int16_t>(y2)};
      if (CutsOnLine(partition_, side, seg)) {
        ++splits;
        ++right;
        ++left;
      } else {
        ++(UncutSide(start, end) > 0 ? right : left);
      }
    } else if (start != 0) {
      ++(start > 0 ? right : left);
    } else if (end != 0) {
      ++(end > 0 ? right : left);
    } else if (SameDirection(dx_, dy_, x2 - x1, y2 - y1)) {
      ++right;
    } else {
      ++left;
    }
  }


 public:
  // A lower bound of the final score, which only grows as segs are added: every seg ends
  // on one side or, cut, on both, so the two halves hold the list and every cut between
  // them, and the larger holds at least half of that (listCount_ is the list's count less
  // the diagonal's own count in `splits`).
  int64_t Bound(int splitfactor) const {
    return splitfactor * splits + std::max({right, left, static_cast<int64_t>(static_cast<uint64_t>(listCount_ + splits + 1) >> 1)});
  }

  int64_t splits = 0, right = 0, left = 0;

 private:
  SegLine partition_;
  int dx_ = 0, dy_ = 0;
  int64_t k_ = 0;
  int64_t nearReach_ = 0;
  int64_t listCount_ = 0;
};

// Segs per batch of a small list's scan: the scan of a candidate stops only between batches
// of segs far from its line.
constexpr int32_t kSmallBatch = 16;

// Lowers `best` to `value` unless it is already lower.
void LowerBest(std::atomic<PackedScore>& best, PackedScore value) {
  PackedScore current = best.load(std::memory_order_relaxed);
  while (value < current && !best.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
  }
}

// Scores one candidate through the tree. The nodes are visited breadth first, so that the
// large groups on either side are counted before any leaf is scanned.
class CandidateScorer {
 public:
  CandidateScorer(const ListTree& tree, int splitfactor, std::atomic<PackedScore>& best,
                  std::vector<int32_t>& queue)
      : tree_(tree),
        arrays_(tree.segs.data()),
        splitfactor_(splitfactor),
        best_(best),
        queue_(queue) {
    if (queue_.size() < tree.nodes.size()) queue_.resize(tree.nodes.size());
  }

  void Score(const WorkSeg& candidate, int32_t position) {
    tally_.Start(candidate.sideLine, static_cast<int64_t>(tree_.segs.size()));
    position_ = position;
    if (AxisBoundBeaten(candidate.sideLine)) return;
    SetRoom();
    size_t head = 0, tail = 0;
    Visit(0, tail);
    if (Beaten()) return;
    while (head < tail) {
      int32_t index = queue_[head++];
      const BoxNode& node = tree_.nodes[index];
      if (node.second == kNoIndex) {
        // The segs far from the line count at once. A cut is what mostly beats a candidate
        // here: look after each one.
        const int32_t end = node.first + node.count;
        for (int32_t first = node.first; first < end; first += Tally::kMaxBatch) {
          const int32_t others = tally_.CountFar(arrays_, first, std::min(end, first + Tally::kMaxBatch), others_);
          for (int32_t k = 0; k < others; ++k) {
            const int64_t splits = tally_.splits;
            tally_.Add(arrays_[others_[k]]);
            if (tally_.splits != splits) {
              SetRoom();
              if (Beaten()) return;
            }
          }
        }
        if (Beaten()) return;
      } else {
        Visit(index + 1, tail);
        Visit(node.second, tail);
        if (Beaten()) return;
      }
    }
    if (tally_.right > 0 && tally_.left > 0) {
      LowerBest(best_, PackScore(PartitionScore(tally_.right, tally_.left, tally_.splits, splitfactor_), position));
    }
  }

 private:
  // For a line along an axis, the segs lying wholly beyond it on either side count at once
  // from the axis counts; true when that alone beats the candidate. The counts start over
  // afterwards, the tree counting those segs again.
  bool AxisBoundBeaten(const SegLine& candidate) {
    const int dx = tally_.dx(), dy = tally_.dy();
    int64_t right = 0, left = 0;
    if (dx == 0 && dy != 0) {
      const AxisCounts& counts = tree_.alongX;
      int32_t bin = counts.Bin(candidate.x1);
      // Going up, the right side is the larger x.
      right = dy > 0 ? counts.wholeAbove[bin] : counts.wholeBelow[bin];
      left = dy > 0 ? counts.wholeBelow[bin] : counts.wholeAbove[bin];
    } else if (dy == 0 && dx != 0) {
      const AxisCounts& counts = tree_.alongY;
      int32_t bin = counts.Bin(candidate.y1);
      // Going right, the right side is the smaller y.
      right = dx > 0 ? counts.wholeBelow[bin] : counts.wholeAbove[bin];
      left = dx > 0 ? counts.wholeAbove[bin] : counts.wholeBelow[bin];
    } else {
      return false;
    }
    return PackScore(std::max(right, left), position_) > best_.load(std::memory_order_relaxed);
  }

  // Counts the node at once when its box lies strictly on one side, else queues it.
  void Visit(int32_t index, size_t& tail) {
    const BoxNode& node = tree_.nodes[index];
    const int dx = tally_.dx(), dy = tally_.dy();
    int64_t lowX = static_cast<int64_t>(dy >= 0 ? node.minX : node.maxX) * dy;
    int64_t highX = static_cast<int64_t>(dy >= 0 ? node.maxX : node.minX) * dy;
    int64_t lowY = -static_cast<int64_t>(dx >= 0 ? node.maxY : node.minY) * dx;
    int64_t highY = -static_cast<int64_t>(dx >= 0 ? node.minY : node.maxY) * dx;
    // Without a branch on the side: the box's count goes to the side it lies on, or the
    // node to the queue.
    const int64_t toRight = lowX + lowY - tally_.k() > 0;
    const int64_t toLeft = highX + highY - tally_.k() < 0;
    tally_.right += node.count * toRight;
    tally_.left += node.count * toLeft;
    queue_[tail] = index;
    tail += static_cast<size_t>((toRight | toLeft) ^ 1);
  }

  // The candidate is beaten once its bound reaches the best score, or one more when it lies
  // before the best and so wins a tie (PackScore). Between two cuts only the halves grow,
  // so that is once one of them reaches `room_`, set at each cut from the best then (which
  // other threads may lower in between: a best read earlier only beats less).
  void SetRoom() {
    const PackedScore best = best_.load(std::memory_order_relaxed);
    const int64_t limit = static_cast<int64_t>(best >> 32) + (position_ + 1 < static_cast<int64_t>(best & 0xFFFFFFFFu) ? 1 : 0);
    room_ = limit - splitfactor_ * tally_.splits;
    if (tally_.Bound(0) >= room_) room_ = 0;  // beaten already: every half reaches 0
  }
  bool Beaten() const { return std::max(tally_.right, tally_.left) >= room_; }

  const ListTree& tree_;
  const ScoreSeg* const arrays_;
  const int splitfactor_;
  std::atomic<PackedScore>& best_;
  std::vector<int32_t>& queue_;
  Tally tally_;
  int32_t others_[Tally::kMaxBatch];
  int32_t position_ = 0;
  int64_t room_ = 0;
};

}  // namespace

int32_t ChooseFromSmallList(const SegStore& segs, const std::vector<int32_t>& list, int splitfactor) {
  const int32_t count = static_cast<int32_t>(list.size());
  // The list's segs as scoring reads them, kept between calls.
  thread_local std::vector<ScoreSeg> local;
  thread_local std::vector<std::pair<int32_t, int32_t>> lines;  // directed, undirected
  thread_local LineSet seenLines;
  LineSet& seen = seenLines;
  local.resize(count);
  lines.resize(count);
  bool pointSeg = false;
  for (int32_t i = 0; i < count; ++i) {
    const WorkSeg& seg = segs[list[i]];
    local[i] = ScoreSeg{LineOf(seg), seg.sideLine};
    lines[i] = {seg.line, seg.undirectedLine};
    pointSeg = pointSeg || (seg.x1 == seg.x2 && seg.y1 == seg.y2);
  }
  const ScoreSeg* const arrays = local.data();
  seen.Start(segs.Lines());
  PackedScore best = kNoChoice;
  Tally tally;
  int32_t others[Tally::kMaxBatch];
  for (int32_t i = 0; i < count; ++i) {
    // A candidate with the line of an earlier one scores the same.
    // (CandidateLine: the directed line's number when the list holds a seg of length 0.)
    if (!seen.FirstTime(pointSeg ? lines[i].first : lines[i].second)) continue;
    tally.Start(local[i].sideLine, count);
    // The candidates come in list order, so this one loses a tie with the best so far: it is
    // beaten once its bound reaches the best score. Between two cuts only the halves grow,
    // so that is once one of them reaches `room`. The segs far from the line count first
    // in each batch, the others after them.
    const int64_t bestScore = static_cast<int64_t>(best >> 32);
    int64_t splits = tally.splits;
    int64_t room = bestScore - splitfactor * splits;
    bool beaten = tally.Bound(splitfactor) >= bestScore;
    for (int32_t first = 0; first < count && !beaten; first += kSmallBatch) {
      const int32_t near = tally.CountFar(arrays, first, std::min(count, first + kSmallBatch), others);
      beaten = std::max(tally.right, tally.left) >= room;
      for (int32_t k = 0; k < near && !beaten; ++k) {
        tally.Add(local[others[k]]);
        if (tally.splits != splits) {
          splits = tally.splits;
          room = bestScore - splitfactor * splits;
          beaten = tally.Bound(splitfactor) >= bestScore;
        } else {
          beaten = std::max(tally.right, tally.left) >= room;
        }
      }
    }
    if (!beaten && tally.right > 0 && tally.left > 0) {
      best = std::min(best, PackScore(PartitionScore(tally.right, tally.left, tally.splits, splitfactor), i));
    }
  }
  return PackedPosition(best);
}

void ScoreCandidates(const ListTree& tree, const SegStore& segs, const std::vector<int32_t>& list,
                     const int32_t* positions, int32_t count, int splitfactor, std::atomic<PackedScore>& best) {
  thread_local std::vector<int32_t> queue;
  CandidateScorer scorer(tree, splitfactor, best, queue);
  for (int32_t i = 0; i < count; ++i) scorer.Score(segs[list[positions[i]]], positions[i]);
}
