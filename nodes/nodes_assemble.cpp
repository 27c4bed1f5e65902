// The builder's results: the finished tree turned into the seg, sub-sector and node lists,
// the split vertices and the nodes numbered in the order the game reads them.
#include <algorithm>
#include <iterator>
#include <utility>

#include "level/level.h"
#include "nodes/nodes.h"
#include "nodes/nodes_work.h"

namespace {

// Links a child to its parent node (or makes it the root when `parent` is kNoIndex).
struct PendingItem {
  const TreeItem* item;
  int32_t parent;
  bool isRight;
};

// Numbers the nodes in post-order, right subtree first: a node is numbered once both
// children have numbers, which replace the children's codes.
void NumberNodeTree(NodeBuild& build) {
  build.nodeTotal = 0;
  if (build.root == kNoIndex) return;
  std::vector<std::pair<int32_t, bool>> pending{{build.root, false}};
  while (!pending.empty()) {
    auto [index, childrenDone] = pending.back();
    pending.pop_back();
    Node& node = build.nodeList[index];
    if (!childrenDone) {
      pending.push_back({index, true});
      if (node.leftNode != kNoIndex) pending.push_back({node.leftNode, false});
      if (node.rightNode != kNoIndex) pending.push_back({node.rightNode, false});
      continue;
    }
    if (node.rightNode != kNoIndex) node.rightChild = static_cast<uint16_t>(build.nodeList[node.rightNode].number);
    if (node.leftNode != kNoIndex) node.leftChild = static_cast<uint16_t>(build.nodeList[node.leftNode].number);
    node.number = build.nodeTotal;
    ++build.nodeTotal;
  }
}

}  // namespace

// Walks the tree in the order of the recursive build (a node's own splits, then its right
// half, then its left half), so that vertices, segs and sub-sectors get the numbers that
// order gives them, then numbers the nodes; an explicit stack keeps deep trees off the call
// stack.
void AssembleTree(NodeBuild& build, const SegTable& table, const TreeItem& root, size_t items) {
  std::vector<int32_t> splitNumber(static_cast<size_t>(std::min(table.splitCount.load(), table.room)), 0);
  auto vertexNumber = [&](int32_t id) -> int32_t {
    if (id < table.baseVertices) return id;
    return splitNumber[id - table.baseVertices];
  };
  // Every seg ends in one sub-sector, and a tree of `items` lists has one node fewer than it
  // has leaves: the two largest lists are sized once, with no spare room and no copy while
  // they grow (the smaller ones grow as they go, which a run of small levels builds faster).
  build.segList.reserve(static_cast<size_t>(table.baseSegs) + splitNumber.size());
  build.nodeList.reserve(items / 2);
  std::vector<PendingItem> pending{{&root, kNoIndex, true}};
  while (!pending.empty()) {
    PendingItem next = pending.back();
    pending.pop_back();
    const TreeItem& item = *next.item;
    uint16_t childCode = 0;
    int32_t leaf = kNoIndex;
    int32_t nodeIndex = kNoIndex;
    if (IsLeaf(item)) {
      SSector ssector;
      ssector.firstSeg = build.segTotal;
      for (int32_t id : item.list) {
        const WorkSeg& work = table.segs[id];
        Seg seg;
        seg.startVertex = vertexNumber(work.startVertex);
        seg.endVertex = vertexNumber(work.endVertex);
        seg.angle = work.angle;
        seg.sourceLineDef = work.lineDef;
        seg.side = work.side;
        seg.offset = work.offset;
        build.segList.push_back(seg);
      }
      build.segTotal += static_cast<int32_t>(item.list.size());
      ssector.segCount = build.segTotal - ssector.firstSeg;
      childCode = static_cast<uint16_t>(kLeafChild | (build.ssectorTotal & 0x7FFF));
      leaf = build.ssectorTotal;
      build.ssectorList.push_back(ssector);
      ++build.ssectorTotal;
    } else {
      for (int32_t split : item.splits) {
        splitNumber[split] = build.baseVertexCount + static_cast<int32_t>(build.splitVertices.size());
        build.splitVertices.push_back(SplitVertex(table, split));
      }
      nodeIndex = static_cast<int32_t>(build.nodeList.size());
      Node& node = build.nodeList.emplace_back();
      node.x = item.node.x;
      node.y = item.node.y;
      node.dx = item.node.dx;
      node.dy = item.node.dy;
      std::copy(std::begin(item.node.rightBox), std::end(item.node.rightBox), node.rightBox);
      std::copy(std::begin(item.node.leftBox), std::end(item.node.leftBox), node.leftBox);
      pending.push_back({item.left, nodeIndex, false});
      pending.push_back({item.right, nodeIndex, true});
    }
    if (next.parent == kNoIndex) {
      build.root = nodeIndex;
      continue;
    }
    Node& parent = build.nodeList[next.parent];
    (next.isRight ? parent.rightChild : parent.leftChild) = childCode;
    (next.isRight ? parent.rightNode : parent.leftNode) = nodeIndex;
    (next.isRight ? parent.rightLeaf : parent.leftLeaf) = leaf;
  }
  NumberNodeTree(build);
}

void FreeNodeTree(NodeBuild& build) { build = NodeBuild{}; }
