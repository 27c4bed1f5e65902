// Scoring partition candidates quickly and exactly: a box tree over the list lets a line
// count whole groups of segs that lie strictly on one side, and the scan of a candidate
// stops as soon as its partial score shows that it cannot win.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "level/nodes.h"
#include "level/nodes_work.h"

namespace {

// Segs per leaf of the box tree.
constexpr int32_t kLeafSize = 8;
// A cut point at least this far (map units, in x or in y) from every end cannot fall
// within CrossPoint's 7 units once truncated.
constexpr int64_t kSureCutDistance = 8;

// The list's segs in list order while the tree is built, with doubled midpoints as keys.
struct Gathered {
  std::vector<int32_t> x1, y1, x2, y2, midX, midY;
};

// The range of the doubled midpoints of a node's segs, which picks the axis to split.
struct MidSpan {
  int32_t minX, maxX, minY, maxY;
};

// Builds the node for order[first, first + count) and returns its index. An inner node
// splits at the median midpoint along the longer side of its span; its box is the union of
// its children's.
int32_t BuildNode(ListTree& tree, std::vector<int32_t>& order, std::vector<uint64_t>& packed, const Gathered& g,
                  int32_t first, int32_t count, MidSpan span) {
  int32_t index = static_cast<int32_t>(tree.nodes.size());
  tree.nodes.push_back(BoxNode{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, first, count, kNoIndex});
  if (count <= kLeafSize) {
    BoxNode& node = tree.nodes[index];
    for (int32_t i = first; i < first + count; ++i) {
      int32_t s = order[i];
      node.minX = std::min({node.minX, g.x1[s], g.x2[s]});
      node.maxX = std::max({node.maxX, g.x1[s], g.x2[s]});
      node.minY = std::min({node.minY, g.y1[s], g.y2[s]});
      node.maxY = std::max({node.maxY, g.y1[s], g.y2[s]});
    }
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
  const BoxNode& a = tree.nodes[index + 1];
  const BoxNode& b = tree.nodes[second];
  BoxNode& node = tree.nodes[index];
  node.minX = std::min(a.minX, b.minX);
  node.minY = std::min(a.minY, b.minY);
  node.maxX = std::max(a.maxX, b.maxX);
  node.maxY = std::max(a.maxY, b.maxY);
  node.second = second;
  return index;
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
    partition_ = LineOf(candidate);
    dx_ = candidate.x2 - candidate.x1;
    dy_ = candidate.y2 - candidate.y1;
    k_ = static_cast<int64_t>(candidate.x1) * dy_ - static_cast<int64_t>(candidate.y1) * dx_;
    position_ = position;
    splits_ = (dx_ != 0 && dy_ != 0) ? 1 : 0;
    right_ = 0;
    left_ = 0;
    size_t head = 0, tail = 0;
    if (!Visit(0, tail)) return;
    while (head < tail) {
      int32_t index = queue_[head++];
      const BoxNode& node = tree_.nodes[index];
      if (node.second == kNoIndex) {
        ScanLeaf(node);
        if (Beaten()) return;
      } else if (!Visit(index + 1, tail) || !Visit(node.second, tail)) {
        return;
      }
    }
    if (right_ > 0 && left_ > 0) LowerBest(PackScore(PartitionScore(right_, left_, splits_, splitfactor_), position));
  }

 private:
  // The side value of a point: > 0 right, < 0 left, 0 on the line (exact).
  int64_t SideValue(int32_t x, int32_t y) const {
    return static_cast<int64_t>(x) * dy_ - static_cast<int64_t>(y) * dx_ - k_;
  }

  // Counts the node at once when its box lies strictly on one side, else queues it.
  // False when the candidate is beaten.
  bool Visit(int32_t index, size_t& tail) {
    const BoxNode& node = tree_.nodes[index];
    int64_t lowX = static_cast<int64_t>(dy_ >= 0 ? node.minX : node.maxX) * dy_;
    int64_t highX = static_cast<int64_t>(dy_ >= 0 ? node.maxX : node.minX) * dy_;
    int64_t lowY = -static_cast<int64_t>(dx_ >= 0 ? node.maxY : node.minY) * dx_;
    int64_t highY = -static_cast<int64_t>(dx_ >= 0 ? node.minY : node.maxY) * dx_;
    if (lowX + lowY - k_ > 0) {
      right_ += node.count;
      return !Beaten();
    }
    if (highX + highY - k_ < 0) {
      left_ += node.count;
      return !Beaten();
    }
    queue_[tail++] = index;
    return true;
  }

  void ScanLeaf(const BoxNode& node) {
    for (int32_t i = node.first; i < node.first + node.count; ++i) {
      int64_t start = SideValue(tree_.x1[i], tree_.y1[i]);
      int64_t end = SideValue(tree_.x2[i], tree_.y2[i]);
      if (start > 0) {
        ++right_;
        if (end < 0 && Cuts(i, start, end)) {
          ++splits_;
          ++left_;
        }
      } else if (start < 0) {
        ++left_;
        if (end > 0 && Cuts(i, start, end)) {
          ++splits_;
          ++right_;
        }
      } else if (end != 0) {
        ++(end > 0 ? right_ : left_);
      } else if (SameDirection(dx_, dy_, tree_.x2[i] - tree_.x1[i], tree_.y2[i] - tree_.y1[i])) {
        ++right_;
      } else {
        ++left_;
      }
    }
  }

  // Whether CrossPoint cuts seg i, whose ends have the side values `start` and `end` of
  // opposite signs. The exact point lies on the seg at the fraction start / (start - end)
  // from its start, and truncation moves it by less than a unit; when that keeps it
  // kSureCutDistance away from all four ends, the answer is a cut without dividing.
  bool Cuts(int32_t i, int64_t start, int64_t end) const {
    const int32_t x1 = tree_.x1[i], y1 = tree_.y1[i], x2 = tree_.x2[i], y2 = tree_.y2[i];
    const int64_t along = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    const int64_t fromStart = std::abs(start), fromEnd = std::abs(end), whole = fromStart + fromEnd;
    if (fromStart * along >= kSureCutDistance * whole && fromEnd * along >= kSureCutDistance * whole &&
        FarFromBox(partition_.x1, partition_.y1, x1, y1, x2, y2) &&
        FarFromBox(partition_.x2, partition_.y2, x1, y1, x2, y2)) {
      return true;
    }
    SegLine seg{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                static_cast<int16_t>(y2)};
    return CrossPoint(partition_, seg).cut;
  }

  // Whether (vx, vy) lies kSureCutDistance or more outside the box of the seg in x or in y.
  static bool FarFromBox(int32_t vx, int32_t vy, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return vx <= std::min(x1, x2) - kSureCutDistance || vx >= std::max(x1, x2) + kSureCutDistance ||
           vy <= std::min(y1, y2) - kSureCutDistance || vy >= std::max(y1, y2) + kSureCutDistance;
  }

  // The partial score only grows, so once (partial, position) passes the best this
  // candidate cannot win.
  bool Beaten() const {
    int64_t bound = splitfactor_ * splits_ + std::max(right_, left_);
    return PackScore(bound, position_) > best_.load(std::memory_order_relaxed);
  }

  void LowerBest(PackedScore value) {
    PackedScore current = best_.load(std::memory_order_relaxed);
    while (value < current && !best_.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
    }
  }

  const ListTree& tree_;
  const int splitfactor_;
  std::atomic<PackedScore>& best_;
  std::vector<int32_t>& queue_;
  SegLine partition_;
  int dx_ = 0, dy_ = 0;
  int64_t k_ = 0;
  int32_t position_ = 0;
  int64_t splits_ = 0, right_ = 0, left_ = 0;
};

}  // namespace

void BuildListTree(const std::vector<WorkSeg>& segs, const std::vector<int32_t>& list, ListTree& tree) {
  const int32_t count = static_cast<int32_t>(list.size());
  // Kept between calls so that a build does not allocate them for every list.
  thread_local Gathered g;
  thread_local std::vector<int32_t> order;
  thread_local std::vector<uint64_t> packed;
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
  for (std::vector<int32_t>* v : {&tree.x1, &tree.y1, &tree.x2, &tree.y2}) v->resize(count);
  for (int32_t i = 0; i < count; ++i) {
    tree.x1[i] = g.x1[order[i]];
    tree.y1[i] = g.y1[order[i]];
    tree.x2[i] = g.x2[order[i]];
    tree.y2[i] = g.y2[order[i]];
  }
}

void ScoreCandidates(const ListTree& tree, const std::vector<WorkSeg>& segs, const std::vector<int32_t>& list,
                     const int32_t* positions, int32_t count, int splitfactor, std::atomic<PackedScore>& best) {
  thread_local std::vector<int32_t> queue;
  CandidateScorer scorer(tree, splitfactor, best, queue);
  for (int32_t i = 0; i < count; ++i) scorer.Score(segs[list[positions[i]]], positions[i]);
}
