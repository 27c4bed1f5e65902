// The box tree over a list of segs that the partition choice scores through: built for the
// first list by median splits, derived for every half from its list's tree.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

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

// Widens a leaf's box over a seg's ends to hold them; the margin comes last (AddBoxMargin).
void WidenLeaf(BoxNode& leaf, const SegLine& ends) {
  leaf.minX = std::min({leaf.minX, int32_t{ends.x1}, int32_t{ends.x2}});
  leaf.maxX = std::max({leaf.maxX, int32_t{ends.x1}, int32_t{ends.x2}});
  leaf.minY = std::min({leaf.minY, int32_t{ends.y1}, int32_t{ends.y2}});
  leaf.maxY = std::max({leaf.maxY, int32_t{ends.y1}, int32_t{ends.y2}});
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
    for (int32_t i = first; i < first + count; ++i) {
      const int32_t at = order[i];
      WidenLeaf(node, SegLine{static_cast<int16_t>(g.x1[at]), static_cast<int16_t>(g.y1[at]),
                              static_cast<int16_t>(g.x2[at]), static_cast<int16_t>(g.y2[at])});
    }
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


}  // namespace

// Bins the smaller and larger ends of each seg of a tree along one axis (x, else y). The
// root's box, when the tree has one, holds the range of the ends within its margin.
void BuildAxisCounts(const ListTree& tree, bool alongX, AxisCounts& counts) {
  const std::vector<ScoreSeg>& segs = tree.segs;
  const int32_t count = static_cast<int32_t>(segs.size());
  const auto a = [&](int32_t i) { return int32_t{alongX ? segs[i].ends.x1 : segs[i].ends.y1}; };
  const auto b = [&](int32_t i) { return int32_t{alongX ? segs[i].ends.x2 : segs[i].ends.y2}; };
  int32_t low = INT32_MAX, high = INT32_MIN;
  if (!tree.nodes.empty()) {
    const BoxNode& root = tree.nodes[0];
    low = (alongX ? root.minX : root.minY) + kBoxMargin;
    high = (alongX ? root.maxX : root.maxY) - kBoxMargin;
  } else {
    for (int32_t i = 0; i < count; ++i) {
      low = std::min({low, a(i), b(i)});
      high = std::max({high, a(i), b(i)});
    }
  }
  const int32_t bins = std::min(kAxisBins, count);
  counts.origin = low;
  counts.bins = bins;
  counts.scale = (static_cast<uint64_t>(bins) << 32) / (static_cast<uint64_t>(high - low) + 1);
  counts.wholeBelow.assign(bins + 1, 0);
  counts.wholeAbove.assign(bins + 1, 0);
  for (int32_t i = 0; i < count; ++i) {
    ++counts.wholeBelow[counts.Bin(std::max(a(i), b(i))) + 1];
    ++counts.wholeAbove[counts.Bin(std::min(a(i), b(i)))];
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
  tree.segs.resize(count);
  tree.id.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    tree.id[i] = list[order[i]];
    const WorkSeg& seg = segs[tree.id[i]];
    tree.segs[i] = ScoreSeg{LineOf(seg), seg.sideLine};
  }
  BuildAxisCounts(tree, true, tree.alongX);
  BuildAxisCounts(tree, false, tree.alongY);
}

namespace {

// Copies one half's entries of a parent tree into a child tree.
class TreeDeriver {
 public:
  TreeDeriver(const ListTree& parent, const SegStore& segs, Half half, ListTree& tree)
      : parent_(parent), segs_(segs), half_(half), tree_(tree) {}

  void Run() {
    tree_.segs.clear();
    tree_.id.clear();
    tree_.nodes.clear();
    counts_.assign(parent_.nodes.size(), 0);
    Count(0);
    // The entries are known in number now: each array is allocated once.
    const size_t entries = static_cast<size_t>(counts_[0]);
    tree_.segs.reserve(entries);
    tree_.id.reserve(entries);
    if (counts_[0] > 0) Emit(0);
    BuildAxisCounts(tree_, true, tree_.alongX);
    BuildAxisCounts(tree_, false, tree_.alongY);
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
        tree_.segs.push_back(parent_.segs[i]);
      } else {
        tree_.segs.push_back(ScoreSeg{LineOf(segs_[id]), parent_.segs[i].sideLine});
      }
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
      tree_.nodes.push_back(BoxNode{0, 0, 0, 0, static_cast<int32_t>(tree_.segs.size()), counts_[index], kNoIndex});
      Emit(index + 1);
      const int32_t second = Emit(node.second);
      BoxNode& made = tree_.nodes[at];
      JoinBoxes(made, tree_.nodes[at + 1], tree_.nodes[second]);
      made.second = second;
      return at;
    }
    const int32_t at = static_cast<int32_t>(tree_.nodes.size());
    const int32_t first = static_cast<int32_t>(tree_.segs.size());
    AppendEntries(index);
    BoxNode leaf{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, first, static_cast<int32_t>(tree_.segs.size()) - first,
                 kNoIndex};
    for (int32_t i = first; i < first + leaf.count; ++i) WidenLeaf(leaf, tree_.segs[i].ends);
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

