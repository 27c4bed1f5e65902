// Working records the phases of the node builder share (seg table, split vertices,
// side tests); not part of the builder's interface.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "level/level.h"
#include "level/nodes.h"

// A seg while the tree is built: its ends with their coordinates, so that no phase needs
// the vertex array. Vertex ids below the base vertex count are the level's own numbers;
// the others are split vertices by order of creation, renumbered when the tree is
// assembled.
struct WorkSeg {
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t x2 = 0;
  int16_t y2 = 0;
  int32_t startVertex = 0;
  int32_t endVertex = 0;
  uint16_t angle = 0;
  int16_t lineDef = 0;
  int16_t side = 0;
  int16_t offset = 0;
};

// The tables of one build. Both are sized once for the largest build the limits allow,
// so that threads may fill distinct slots while others read theirs.
struct SegTable {
  std::vector<WorkSeg> segs;              // the initial segs, then one per split
  std::vector<Vertex> splitVertices;      // one per split, by split id
  int32_t baseSegs = 0;                   // segs before any split
  int32_t baseVertices = 0;               // vertices before any split
  std::atomic<int32_t> splitCount{0};     // splits made (may pass the limit once)
  std::atomic<bool> limitPassed{false};   // a split would pass kMaxBuildCount
};

// Prepares the table for `initial` and the level's vertex count.
void InitSegTable(SegTable& table, const std::vector<WorkSeg>& initial, int32_t vertexCount);

// Side of a point against the line through (x0, y0) with direction (dx, dy): +1 right,
// -1 left, 0 on the line. The products are exact for any 16-bit coordinates.
inline int SideOfPoint(int px, int py, int x0, int y0, int dx, int dy) {
  int64_t a = static_cast<int64_t>(px - x0) * dy;
  int64_t b = static_cast<int64_t>(py - y0) * dx;
  return (a > b) - (a < b);
}

// Whether a seg on the partition line points the same way as the partition: each
// component has the same "greater than zero" answer.
inline bool SameDirection(int dx, int dy, int segDx, int segDy) {
  return (dx > 0) == (segDx > 0) && (dy > 0) == (segDy > 0);
}

inline SegLine LineOf(const WorkSeg& seg) { return SegLine{seg.x1, seg.y1, seg.x2, seg.y2}; }

// Where a seg goes against a partition seg: wholly right, wholly left, or cut in two with
// its start on `startSide` (+1 right, -1 left) and the other piece on the other side.
enum class Place { Right, Left, Cut };
struct Placement {
  Place place = Place::Right;
  int startSide = 0;
  CutPoint point;
};

// The one classification that both the partition choice and the split use: a seg with its
// ends on opposite sides is cut unless CrossPoint refuses, then it goes by its start; a
// seg with its start on the line goes by its end; one lying on the line goes right when it
// points the same way as the partition.
inline Placement PlaceSeg(const WorkSeg& partition, const WorkSeg& seg) {
  int dx = partition.x2 - partition.x1;
  int dy = partition.y2 - partition.y1;
  int start = SideOfPoint(seg.x1, seg.y1, partition.x1, partition.y1, dx, dy);
  int end = SideOfPoint(seg.x2, seg.y2, partition.x1, partition.y1, dx, dy);
  Placement result;
  result.startSide = start;
  if (start != 0 && end != 0 && start != end) {
    result.point = CrossPoint(LineOf(partition), LineOf(seg));
    if (result.point.cut) {
      result.place = Place::Cut;
      return result;
    }
  }
  int decisive = start != 0 ? start : end;
  if (decisive == 0) decisive = SameDirection(dx, dy, seg.x2 - seg.x1, seg.y2 - seg.y1) ? 1 : -1;
  result.place = decisive > 0 ? Place::Right : Place::Left;
  return result;
}

// The score a finished scan gives: the larger half plus the weighted cuts.
inline int64_t PartitionScore(int64_t right, int64_t left, int64_t splits, int splitfactor) {
  return std::max(right, left) + splits * splitfactor;
}
// Scores at or above this never win (the best starts here).
inline constexpr int64_t kScoreCeiling = 32767;

// The literal partition choice over `list` (positions into `segs`): every seg a candidate
// in order, each scan stopped once its partial score passes the best. The reference for the
// fast choice, and the choice itself when a negative split factor lets the partial score
// shrink.
int32_t ChoosePartitionLiteral(const std::vector<WorkSeg>& segs, const std::vector<int32_t>& list,
                               int splitfactor);

// Threads that help the partition choice while a build runs.
struct WorkerPool;

// The chosen position in `list`, or kNoIndex: the same answer as ChoosePartitionLiteral
// for any split factor of 0 or more. `pool` may be null (this thread only).
int32_t ChoosePartitionFast(const std::vector<WorkSeg>& segs, const std::vector<int32_t>& list,
                            int splitfactor, WorkerPool* pool);

// One list of segs while the tree is built: it becomes a leaf (the sub-sector's segs in
// order) or a node with its two halves.
struct TreeItem {
  std::vector<int32_t> list;   // seg ids; kept only for a leaf
  bool leaf = false;
  Node node;                   // partition line and boxes, for a node
  std::vector<int32_t> splits; // split ids made by partitioning this list, in order
  TreeItem* right = nullptr;
  TreeItem* left = nullptr;
};

// Turns a finished tree into the build's seg, sub-sector and node lists, appending the
// split vertices to levelData.vertexArray in the order a depth-first build, right before left,
// makes them.
void AssembleTree(NodeBuild& build, const SegTable& table, const TreeItem& root);
