// Scoring partition candidates quickly and exactly: a box tree over the list lets a line
// count whole groups of segs that lie strictly on one side, and the scan of a candidate
// stops as soon as its partial score shows that it cannot win.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "nodes/nodes.h"
#include "nodes/nodes_work.h"

namespace {

// Segs per leaf of the box tree. Smaller leaves save a few side tests but cost more median
// searches to build and more boxes to visit; from 16 to 32 the builds are fastest.
constexpr int32_t kLeafSize = 24;
// Bins of the axis counts.
constexpr int32_t kAxisBins = 512;
// Leaf boxes reach this far (map units) beyond the ends of their segs. A split vertex lies
// less than a unit off its LineDef side in x and in y, so the box of a seg whose side lies
// on a candidate's line meets that line, and the seg is never counted with a whole box
// (it goes by its direction, not by its ends).
constexpr int32_t kBoxMargin = 1;

// The list's segs in list order while the tree is built, with doubled midpoints as keys.
struct Gathered {
  std::vector<int32_t> x1, y1, x2, y2, midX, midY;
};

// The range of the doubled midpoints of a node's segs, which picks the axis to split.
struct MidSpan {
  int32_t minX, maxX, minY, maxY;
};

// The box of a node over its two children's boxes.
void JoinBoxes(BoxNode& node, const BoxNode& a, const BoxNode& b) {
  node.minX = std::min(a.minX, b.minX);
  node.minY = std::min(a.minY, b.minY);
  node.maxX = std::max(a.maxX, b.maxX);
  node.maxY = std::max(a.maxY, b.maxY);
}

// Widens a leaf's box over the ends of seg i (of arrays in any order) to hold it; the
// margin comes last (AddBoxMargin).
template <typename Ends>
void WidenLeaf(BoxNode& leaf, const Ends& x1, const Ends& y1, const Ends& x2, const Ends& y2, size_t i) {
  leaf.minX = std::min({leaf.minX, int32_t{x1[i]}, int32_t{x2[i]}});
  leaf.maxX = std::max({leaf.maxX, int32_t{x1[i]}, int32_t{x2[i]}});
  leaf.minY = std::min({leaf.minY, int32_t{y1[i]}, int32_t{y2[i]}});
  leaf.maxY = std::max({leaf.maxY, int32_t{y1[i]}, int32_t{y2[i]}});
}
void AddBoxMargin(BoxNode& leaf) {
  leaf.minX -= kBoxMargin;
  leaf.minY -= kBoxMargin;
  leaf.maxX += kBoxMargin;
  leaf.maxY += kBoxMargin;
}

// Builds the node for order[first, first + count) and returns its index. An inner node
// splits at the median midpoint along the longer side of its span; its box is the union of
// its children's.
int32_t BuildNode(ListTree& tree, std::vector<int32_t>& order, std::vector<uint64_t>& packed, const Gathered& g,
                  int32_t first, int32_t count, MidSpan span) {
  int32_t index = static_cast<int32_t>(tree.nodes.size());
  tree.nodes.push_back(BoxNode{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, first, count, kNoIndex});
  if (count <= kLeafSize) {
    BoxNode& node = tree.nodes[index];
    for (int32_t i = first; i < first + count; ++i) WidenLeaf(node, g.x1, g.y1, g.x2, g.y2, order[i]);
    AddBoxMargin(node);
    return index;
  }
  const bool alongX = span.maxX - span.minX >= span.maxY - span.minY;
  const std::vector<int32_t>& key = alongX ? g.midX : g.midY;
  // Keys packed with the seg above them, so that the median is found without indirection;
  // doubled midpoints lie within +-65536.
  for (int32_t i = first; i < first + count; ++i) {
    packed[i] = (static_cast<uint64_t>(key[order[i]] + 65536) << 32) | static_cast<uint32_t>(order[i]);
  }
  const int32_t half = count / 2;
  std::nth_element(packed.begin() + first, packed.begin() + first + half, packed.begin() + first + count);
  for (int32_t i = first; i < first + count; ++i) order[i] = static_cast<int32_t>(packed[i] & 0xFFFFFFFFu);
  const int32_t median = key[order[first + half]];
  MidSpan lower = span, upper = span;
  (alongX ? lower.maxX : lower.maxY) = median;
  (alongX ? upper.minX : upper.minY) = median;
  BuildNode(tree, order, packed, g, first, half, lower);
  const int32_t second = BuildNode(tree, order, packed, g, first + half, count - half, upper);
  BoxNode& node = tree.nodes[index];
  JoinBoxes(node, tree.nodes[index + 1], tree.nodes[second]);
  node.second = second;
  return index;
}

// The counts of one candidate line (its LineDef side's): segs to its right, to its left,
// and cuts (a diagonal line starts with one).
class Tally {
 public:
  // `listCount` is the number of segs the candidate will be scored against.
  void Start(const WorkSeg& candidateSeg, int64_t listCount) {
    const SegLine& candidate = candidateSeg.sideLine;
    partition_ = candidate;
    dx_ = candidate.x2 - candidate.x1;
    dy_ = candidate.y2 - candidate.y1;
    k_ = static_cast<int64_t>(candidate.x1) * dy_ - static_cast<int64_t>(candidate.y1) * dx_;
    onLineReach_ = std::abs(static_cast<int64_t>(dx_)) + std::abs(static_cast<int64_t>(dy_));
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

  // The same classification as PlaceSeg, for a seg from (x1, y1) to (x2, y2) on the
  // LineDef side `side`.
  void Add(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SegLine& side) {
    int64_t start = Side(x1, y1);
    int64_t end = Side(x2, y2);
    // Both ends of a seg whose side lies on the line are less than a unit off it in x and
    // in y, so their side values are smaller than onLineReach_ (0 for a candidate of length
    // 0, on whose line every point lies).
    const bool near = onLineReach_ == 0 || (std::abs(start) < onLineReach_ && std::abs(end) < onLineReach_);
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

  // A lower bound of the final score, which only grows as segs are added: every seg ends
  // on one side or, cut, on both, so the two halves hold the list and every cut between
  // them, and the larger holds at least half of that (listCount_ is the list's count less
  // the diagonal's own count in `splits`).
  int64_t Bound(int splitfactor) const {
    return splitfactor * splits + std::max({right, left, (listCount_ + splits + 1) / 2});
  }

  int64_t splits = 0, right = 0, left = 0;

 private:
  SegLine partition_;
  int dx_ = 0, dy_ = 0;
  int64_t k_ = 0;
  int64_t onLineReach_ = 0;
  int64_t listCount_ = 0;
};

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
      : tree_(tree), splitfactor_(splitfactor), best_(best), queue_(queue) {
    if (queue_.size() < tree.nodes.size()) queue_.resize(tree.nodes.size());
  }

  void Score(const WorkSeg& candidate, int32_t position) {
    tally_.Start(candidate, static_cast<int64_t>(tree_.x1.size()));
    position_ = position;
    if (AxisBoundBeaten(candidate.sideLine)) return;
    size_t head = 0, tail = 0;
    if (!Visit(0, tail)) return;
    while (head < tail) {
      int32_t index = queue_[head++];
      const BoxNode& node = tree_.nodes[index];
      if (node.second == kNoIndex) {
        // A cut is what mostly beats a candidate here: look after each one.
        for (int32_t i = node.first; i < node.first + node.count; ++i) {
          const int64_t splits = tally_.splits;
          tally_.Add(tree_.x1[i], tree_.y1[i], tree_.x2[i], tree_.y2[i], tree_.sideLine[i]);
          if (tally_.splits != splits && Beaten()) return;
        }
        if (Beaten()) return;
      } else if (!Visit(index + 1, tail) || !Visit(node.second, tail)) {
        return;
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
  // False when the candidate is beaten.
  bool Visit(int32_t index, size_t& tail) {
    const BoxNode& node = tree_.nodes[index];
    const int dx = tally_.dx(), dy = tally_.dy();
    int64_t lowX = static_cast<int64_t>(dy >= 0 ? node.minX : node.maxX) * dy;
    int64_t highX = static_cast<int64_t>(dy >= 0 ? node.maxX : node.minX) * dy;
    int64_t lowY = -static_cast<int64_t>(dx >= 0 ? node.maxY : node.minY) * dx;
    int64_t highY = -static_cast<int64_t>(dx >= 0 ? node.minY : node.maxY) * dx;
    if (lowX + lowY - tally_.k() > 0) {
      tally_.right += node.count;
      return !Beaten();
    }
    if (highX + highY - tally_.k() < 0) {
      tally_.left += node.count;
      return !Beaten();
    }
    queue_[tail++] = index;
    return true;
  }

  bool Beaten() const {
    return PackScore(tally_.Bound(splitfactor_), position_) > best_.load(std::memory_order_relaxed);
  }

  const ListTree& tree_;
  const int splitfactor_;
  std::atomic<PackedScore>& best_;
  std::vector<int32_t>& queue_;
  Tally tally_;
  int32_t position_ = 0;
};

}  // namespace

// Bins the smaller and larger ends of each seg along one axis.
template <typename End>
void BuildAxisCounts(const std::vector<End>& a, const std::vector<End>& b, AxisCounts& counts) {
  const int32_t count = static_cast<int32_t>(a.size());
  int32_t low = INT32_MAX, high = INT32_MIN;
  for (int32_t i = 0; i < count; ++i) {
    low = std::min({low, int32_t{a[i]}, int32_t{b[i]}});
    high = std::max({high, int32_t{a[i]}, int32_t{b[i]}});
  }
  const int32_t bins = std::min(kAxisBins, count);
  counts.origin = low;
  counts.bins = bins;
  counts.scale = (static_cast<uint64_t>(bins) << 32) / (static_cast<uint64_t>(high - low) + 1);
  counts.wholeBelow.assign(bins + 1, 0);
  counts.wholeAbove.assign(bins + 1, 0);
  for (int32_t i = 0; i < count; ++i) {
    ++counts.wholeBelow[counts.Bin(std::max(a[i], b[i])) + 1];
    ++counts.wholeAbove[counts.Bin(std::min(a[i], b[i]))];
  }
  // wholeBelow[k]: larger end in a bin before k; wholeAbove[k]: smaller end in a bin after k.
  for (int32_t k = 1; k <= bins; ++k) counts.wholeBelow[k] += counts.wholeBelow[k - 1];
  int32_t above = 0;
  for (int32_t k = bins; k >= 0; --k) {
    int32_t here = counts.wholeAbove[k];
    counts.wholeAbove[k] = above;
    above += here;
  }
}

void BuildListTree(const SegStore& segs, const std::vector<int32_t>& list, ListTree& tree) {
  const int32_t count = static_cast<int32_t>(list.size());
  // Only the first list of a build (and the rare list no tree came down to) builds a tree
  // afresh: its working arrays go with it.
  Gathered g;
  std::vector<int32_t> order;
  std::vector<uint64_t> packed;
  for (std::vector<int32_t>* v : {&g.x1, &g.y1, &g.x2, &g.y2, &g.midX, &g.midY, &order}) v->resize(count);
  packed.resize(count);
  MidSpan span{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
  for (int32_t i = 0; i < count; ++i) {
    const WorkSeg& seg = segs[list[i]];
    g.x1[i] = seg.x1;
    g.y1[i] = seg.y1;
    g.x2[i] = seg.x2;
    g.y2[i] = seg.y2;
    g.midX[i] = seg.x1 + seg.x2;
    g.midY[i] = seg.y1 + seg.y2;
    span.minX = std::min(span.minX, g.midX[i]);
    span.maxX = std::max(span.maxX, g.midX[i]);
    span.minY = std::min(span.minY, g.midY[i]);
    span.maxY = std::max(span.maxY, g.midY[i]);
    order[i] = i;
  }
  tree.nodes.clear();
  tree.nodes.reserve(2 * (count / kLeafSize + 1));
  BuildNode(tree, order, packed, g, 0, count, span);
  BuildAxisCounts(g.x1, g.x2, tree.alongX);
  BuildAxisCounts(g.y1, g.y2, tree.alongY);
  for (std::vector<int16_t>* v : {&tree.x1, &tree.y1, &tree.x2, &tree.y2}) v->resize(count);
  tree.id.resize(count);
  tree.sideLine.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    tree.x1[i] = static_cast<int16_t>(g.x1[order[i]]);
    tree.y1[i] = static_cast<int16_t>(g.y1[order[i]]);
    tree.x2[i] = static_cast<int16_t>(g.x2[order[i]]);
    tree.y2[i] = static_cast<int16_t>(g.y2[order[i]]);
    tree.id[i] = list[order[i]];
    tree.sideLine[i] = segs[tree.id[i]].sideLine;
  }
}

namespace {

// Copies one half's entries of a parent tree into a child tree.
class TreeDeriver {
 public:
  TreeDeriver(const ListTree& parent, const SegStore& segs, Half half, ListTree& tree)
      : parent_(parent), segs_(segs), half_(half), tree_(tree) {}

  void Run() {
    for (std::vector<int16_t>* v : {&tree_.x1, &tree_.y1, &tree_.x2, &tree_.y2}) v->clear();
    tree_.id.clear();
    tree_.sideLine.clear();
    tree_.nodes.clear();
    counts_.assign(parent_.nodes.size(), 0);
    Count(0);
    if (counts_[0] > 0) Emit(0);
    BuildAxisCounts(tree_.x1, tree_.x2, tree_.alongX);
    BuildAxisCounts(tree_.y1, tree_.y2, tree_.alongY);
  }

 private:
  // The seg of this half that the entry stands for: itself, its piece, or none.
  int32_t Member(int32_t id) const {
    const WorkSeg& seg = segs_[id];
    if (seg.half == half_) return id;
    return seg.pieceOf != kNoIndex && segs_[seg.pieceOf].half == half_ ? seg.pieceOf : kNoIndex;
  }

  // The segs of this half below each parent node.
  int32_t Count(int32_t index) {
    const BoxNode& node = parent_.nodes[index];
    int32_t count = 0;
    if (node.second == kNoIndex) {
      for (int32_t i = node.first; i < node.first + node.count; ++i) count += Member(parent_.id[i]) != kNoIndex;
    } else {
      count = Count(index + 1) + Count(node.second);
    }
    counts_[index] = count;
    return count;
  }

  // Appends the entries of this half below the parent node, in leaf order.
  void AppendEntries(int32_t index) {
    const BoxNode& node = parent_.nodes[index];
    if (node.second != kNoIndex) {
      AppendEntries(index + 1);
      AppendEntries(node.second);
      return;
    }
    for (int32_t i = node.first; i < node.first + node.count; ++i) {
      const int32_t id = Member(parent_.id[i]);
      if (id == kNoIndex) continue;
      if (id == parent_.id[i] && segs_[id].pieceOf == kNoIndex) {
        // Not cut: its ends are the parent's.
        tree_.x1.push_back(parent_.x1[i]);
        tree_.y1.push_back(parent_.y1[i]);
        tree_.x2.push_back(parent_.x2[i]);
        tree_.y2.push_back(parent_.y2[i]);
      } else {
        const WorkSeg& seg = segs_[id];
        tree_.x1.push_back(seg.x1);
        tree_.y1.push_back(seg.y1);
        tree_.x2.push_back(seg.x2);
        tree_.y2.push_back(seg.y2);
      }
      tree_.sideLine.push_back(parent_.sideLine[i]);
      tree_.id.push_back(id);
    }
  }

  // Emits the parent node (which has segs of this half) and returns its index in the new
  // tree. A node with one half empty gives way to the other; one small enough is a leaf.
  int32_t Emit(int32_t index) {
    const BoxNode& node = parent_.nodes[index];
    if (node.second != kNoIndex && counts_[index] > kLeafSize) {
      if (counts_[index + 1] == 0) return Emit(node.second);
      if (counts_[node.second] == 0) return Emit(index + 1);
      const int32_t at = static_cast<int32_t>(tree_.nodes.size());
      tree_.nodes.push_back(BoxNode{0, 0, 0, 0, static_cast<int32_t>(tree_.x1.size()), counts_[index], kNoIndex});
      Emit(index + 1);
      const int32_t second = Emit(node.second);
      BoxNode& made = tree_.nodes[at];
      JoinBoxes(made, tree_.nodes[at + 1], tree_.nodes[second]);
      made.second = second;
      return at;
    }
    const int32_t at = static_cast<int32_t>(tree_.nodes.size());
    const int32_t first = static_cast<int32_t>(tree_.x1.size());
    AppendEntries(index);
    BoxNode leaf{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, first, static_cast<int32_t>(tree_.x1.size()) - first,
                 kNoIndex};
    for (int32_t i = first; i < first + leaf.count; ++i) WidenLeaf(leaf, tree_.x1, tree_.y1, tree_.x2, tree_.y2, i);
    AddBoxMargin(leaf);
    tree_.nodes.push_back(leaf);
    return at;
  }

  const ListTree& parent_;
  const SegStore& segs_;
  const Half half_;
  ListTree& tree_;
  std::vector<int32_t> counts_;
};

}  // namespace

void DeriveListTree(const ListTree& parent, const SegStore& segs, Half half, ListTree& tree) {
  TreeDeriver(parent, segs, half, tree).Run();
}

int32_t ChooseFromSmallList(const SegStore& segs, const std::vector<int32_t>& list, int splitfactor) {
  const int32_t count = static_cast<int32_t>(list.size());
  thread_local std::vector<WorkSeg> local;
  thread_local LineSet seenLines;
  LineSet& seen = seenLines;
  local.resize(count);
  bool pointSeg = false;
  for (int32_t i = 0; i < count; ++i) {
    local[i] = segs[list[i]];
    pointSeg = pointSeg || (local[i].x1 == local[i].x2 && local[i].y1 == local[i].y2);
  }
  seen.Start(segs.Lines());
  PackedScore best = kNoChoice;
  Tally tally;
  for (int32_t i = 0; i < count; ++i) {
    // A candidate with the line of an earlier one scores the same.
    if (!seen.FirstTime(CandidateLine(local[i], pointSeg))) continue;
    tally.Start(local[i], count);
    // The candidates come in list order, so this one loses a tie with the best so far: it is
    // beaten once its bound reaches the best score. Between two cuts only the halves grow,
    // so that is once one of them reaches `room`.
    const int64_t bestScore = static_cast<int64_t>(best >> 32);
    int64_t splits = tally.splits;
    int64_t room = bestScore - splitfactor * splits;
    bool beaten = tally.Bound(splitfactor) >= bestScore;
    for (int32_t j = 0; j < count && !beaten; ++j) {
      tally.Add(local[j].x1, local[j].y1, local[j].x2, local[j].y2, local[j].sideLine);
      if (tally.splits != splits) {
        splits = tally.splits;
        room = bestScore - splitfactor * splits;
        beaten = tally.Bound(splitfactor) >= bestScore;
      } else {
        beaten = tally.right >= room || tally.left >= room;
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
