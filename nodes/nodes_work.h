// Working records the phases of the node builder share (seg table, split vertices,
// side tests); not part of the builder's interface.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

#include "level/level.h"
#include "nodes/nodes.h"

// A candidate's line as a key: candidates with equal keys score the same. The score
// depends on the line alone and not on where along it the candidate's side lies or how
// long it is: sides, cuts (the exact quotient of the cut formula does not change when
// the line is written with another point or a multiple of its direction, and the division
// rounds that quotient) and directions all stay the same. So the key is the direction
// reduced to lowest terms with the line's offset. A line and its reverse share a key (their
// counts are the same with right and left exchanged) unless the list holds a seg of length
// 0, whose side follows the signs of the partition's direction rather than its line. All
// lines of length 0 share one key: every seg lies on such a line and goes by its own
// direction.
struct LineKey {
  uint64_t direction = 0;  // dx and dy in lowest terms, 32 bits each (dx above)
  int64_t offset = 0;      // x * dy - y * dx at any point of the line, in those terms
  bool operator==(const LineKey& other) const {
    return ((direction ^ other.direction) | static_cast<uint64_t>(offset ^ other.offset)) == 0;
  }
};
inline LineKey MakeLineKey(int64_t dx, int64_t dy, int64_t offset) {
  return LineKey{(static_cast<uint64_t>(static_cast<uint32_t>(dx)) << 32) | static_cast<uint32_t>(dy), offset};
}
// The key of a line with its direction kept.
inline LineKey DirectedLineKey(const SegLine& line) {
  int64_t dx = line.x2 - line.x1;
  int64_t dy = line.y2 - line.y1;
  const int64_t divisor = std::gcd(dx, dy);
  if (divisor == 0) return LineKey{};
  dx /= divisor;
  dy /= divisor;
  return MakeLineKey(dx, dy, static_cast<int64_t>(line.x1) * dy - static_cast<int64_t>(line.y1) * dx);
}
// The key of the same line taken in the direction that points right, or straight up: a line
// and its reverse share it.
inline LineKey UndirectedLineKey(const LineKey& directed) {
  const int32_t dx = static_cast<int32_t>(directed.direction >> 32);
  const int32_t dy = static_cast<int32_t>(directed.direction & 0xFFFFFFFFu);
  if (dx > 0 || (dx == 0 && dy >= 0)) return directed;
  return MakeLineKey(-dx, -dy, -directed.offset);
}

// Where the partition of a list sent a seg: to the right half or to the left.
enum class Half : uint8_t { Right = 1, Left = 2 };

// A seg while the tree is built: its ends with their coordinates, so that no phase needs
// the vertex array. Vertex ids below the base vertex count are the level's own numbers;
// the others are split vertices by order of creation, renumbered when the tree is
// assembled.
struct WorkSeg {
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t x2 = 0;
  int16_t y2 = 0;
  // The whole LineDef side the seg is a piece of, in the seg's direction: the line the seg
  // stands for as a partition and the line its cuts are computed on, so that short pieces
  // with ends rounded to whole units neither tilt a partition nor let cut points drift.
  SegLine sideLine;
  // The build's numbers of its side's line: one for each DirectedLineKey, and one for each
  // UndirectedLineKey (a line and its reverse), as NumberLines gives them.
  int32_t line = 0;
  int32_t undirectedLine = 0;
  int32_t startVertex = 0;
  int32_t endVertex = 0;
  uint16_t angle = 0;
  int16_t lineDef = 0;
  int16_t side = 0;
  int16_t offset = 0;
  // Where the last partition of a list holding it sent the seg: the half, and when it was
  // cut the piece cut off (which went to the other half), else kNoIndex.
  Half half = Half::Right;
  int32_t pieceOf = kNoIndex;
};

// The number a candidate on the seg's line scores by in a list: candidates with equal
// numbers score the same (CandidateOrder, ChooseFromSmallList).
inline int32_t CandidateLine(const WorkSeg& seg, bool listHasPointSeg) {
  return listHasPointSeg ? seg.line : seg.undirectedLine;
}

// The segs of one build by id: the level's initial segs, then one for each split, in chunks
// made as the splits reach them and never moved, so that threads read the segs they were
// given while others add new ones. A seg is read only after the thread that made it handed
// its id on.
class SegStore {
 public:
  static constexpr int kChunkBits = 13;
  static constexpr int32_t kChunkSize = int32_t{1} << kChunkBits;
  // Empties the store for ids below `capacity`.
  void Reset(int64_t capacity);
  WorkSeg& operator[](int32_t id) { return Chunk(id)[id & (kChunkSize - 1)]; }
  const WorkSeg& operator[](int32_t id) const { return Chunk(id)[id & (kChunkSize - 1)]; }
  // Makes the seg `id` (below the capacity), and its chunk when it is the chunk's first.
  WorkSeg& Make(int32_t id);
  // The line numbers the segs' lines have (NumberLines).
  int32_t Lines() const { return lines_; }
  void SetLines(int32_t lines) { lines_ = lines; }

 private:
  WorkSeg* Chunk(int32_t id) const { return pointers_[static_cast<size_t>(id >> kChunkBits)].load(std::memory_order_relaxed); }
  // Raw memory for a chunk: a seg is made in it when its id comes, so that the pages of a
  // chunk's unused part are never touched.
  struct FreeChunk {
    void operator()(WorkSeg* chunk) const { ::operator delete(chunk); }
  };
  std::unique_ptr<std::atomic<WorkSeg*>[]> pointers_;
  std::vector<std::unique_ptr<WorkSeg, FreeChunk>> owned_;
  std::mutex mutex_;
  int32_t lines_ = 0;
};

// The tables of one build. Both are sized once, when the build starts, so that threads may
// fill distinct slots while others read theirs.
struct SegTable {
  // The initial segs, then one per split: split s makes seg baseSegs + s, which starts at
  // the split vertex baseVertices + s (a seg's start never moves).
  SegStore segs;
  int32_t baseSegs = 0;                   // segs before any split
  int32_t baseVertices = 0;               // vertices before any split
  int32_t room = 0;                       // splits the limits leave room for
  std::atomic<int32_t> splitCount{0};     // splits made (may pass the room once)
  std::atomic<bool> limitPassed{false};   // a split found no room left
};

// The splits a level may still make before its segs or vertices pass the limits.
int32_t SplitRoomLeft(int32_t baseSegs, int32_t baseVertices, const NodeLimits& limits);
// Prepares the table for the level's initial seg list and `room` splits (at most
// SplitRoomLeft); a split past the room sets limitPassed.
void InitSegTable(SegTable& table, const LevelData& level, const std::vector<Seg>& segList, int32_t room);
// Numbers the lines of segs [0, count) (their pieces keep them), directed and undirected
// lines together, and tells the store how many numbers it gave.
void NumberLines(SegStore& segs, int32_t count);
// Whether each line number was met before in one list: a stamp per number, the call's own
// marking the numbers met (a buffer of the thread's that grows with the numbers).
class LineSet {
 public:
  void Start(int32_t lines);
  // True the first time `line` is met since Start.
  bool FirstTime(int32_t line) {
    uint32_t& mark = marks_[static_cast<size_t>(line)];
    if (mark == stamp_) return false;
    mark = stamp_;
    return true;
  }

 private:
  std::vector<uint32_t> marks_;
  uint32_t stamp_ = 0;
};

// The vertex split s made.
inline Vertex SplitVertex(const SegTable& table, int32_t split) {
  const WorkSeg& piece = table.segs[table.baseSegs + split];
  return Vertex{piece.x1, piece.y1};
}

// The side value of a point against the line through (x0, y0) with direction (dx, dy):
// (px - x0) * dy - (py - y0) * dx, > 0 right, < 0 left, 0 on the line. Its magnitude grows
// with the distance from the line, so two values against one line compare distances. The
// products are exact for any 16-bit coordinates.
inline int64_t SideValue(int px, int py, int x0, int y0, int dx, int dy) {
  return static_cast<int64_t>(px - x0) * dy - static_cast<int64_t>(py - y0) * dx;
}

// The side of a seg that crosses a line without being cut, from the side values of its
// ends (of opposite signs): that of the end farther from the line, where most of the seg
// lies; the start's on a tie.
inline int UncutSide(int64_t start, int64_t end) {
  int64_t decisive = (end < 0 ? -end : end) > (start < 0 ? -start : start) ? end : start;
  return decisive > 0 ? 1 : -1;
}

// Whether a seg on the partition line points the same way as the partition: each
// component has the same "greater than zero" answer.
inline bool SameDirection(int dx, int dy, int segDx, int segDy) {
  return (dx > 0) == (segDx > 0) && (dy > 0) == (segDy > 0);
}

inline SegLine LineOf(const WorkSeg& seg) { return SegLine{seg.x1, seg.y1, seg.x2, seg.y2}; }

// Where the line of `partition` meets `line`, truncated toward zero; no cut when the lines
// are parallel or the point does not lie strictly between the ends of `seg` (a piece of
// `line`) along its longer axis. CrossPoint is this with the seg's own line.
CutPoint CrossPointOnLine(const SegLine& partition, const SegLine& line, const SegLine& seg);

// Whether CrossPointOnLine cuts: the same arithmetic, for the coordinate along the seg's
// longer axis only.
inline bool CutsOnLine(const SegLine& partition, const SegLine& line, const SegLine& seg) {
  double x1 = partition.x1, y1 = partition.y1;
  double dx1 = partition.x2 - partition.x1, dy1 = partition.y2 - partition.y1;
  double x2 = line.x1, y2 = line.y1;
  double dx2 = line.x2 - line.x1, dy2 = line.y2 - line.y1;
  double d = dx2 * dy1 - dx1 * dy2;
  if (d == 0.0) return false;
  double c1 = y1 * dx1 - x1 * dy1;
  double c2 = y2 * dx2 - x2 * dy2;
  const bool alongX = std::abs(seg.x2 - seg.x1) >= std::abs(seg.y2 - seg.y1);
  const int at = static_cast<int16_t>(static_cast<int64_t>(alongX ? (dx1 * c2 - dx2 * c1) / d : (dy1 * c2 - dy2 * c1) / d));
  const int from = alongX ? seg.x1 : seg.y1;
  const int to = alongX ? seg.x2 : seg.y2;
  return at > std::min(from, to) && at < std::max(from, to);
}

// Where a partition seg's line cuts a seg: on the seg's LineDef side.
inline CutPoint CutOf(const WorkSeg& partition, const WorkSeg& seg) {
  return CrossPointOnLine(partition.sideLine, seg.sideLine, LineOf(seg));
}

// Whether the seg's LineDef side lies on the line through (x0, y0) with direction (dx, dy).
inline bool SideOnLine(const WorkSeg& seg, int x0, int y0, int dx, int dy) {
  return SideValue(seg.sideLine.x1, seg.sideLine.y1, x0, y0, dx, dy) == 0 &&
         SideValue(seg.sideLine.x2, seg.sideLine.y2, x0, y0, dx, dy) == 0;
}

// Where a seg goes against a partition seg: wholly right, wholly left, or cut in two with
// its start on `startSide` (+1 right, -1 left) and the other piece on the other side.
enum class Place { Right, Left, Cut };
struct Placement {
  Place place = Place::Right;
  int startSide = 0;
  CutPoint point;
  // The ends lay on opposite sides but CutOf gave no cut: the seg went whole to one side.
  bool crossedUncut = false;
};

// The one classification that both the partition choice and the split use, against the
// line of the partition seg's LineDef side: a seg whose own side lies on that line goes
// right when it points the same way as the partition, else left; a seg with its ends on
// opposite sides is cut unless CutOf refuses, then it goes by the end farther from the
// line; a seg with its start on the line goes by its end; one with both ends on the line
// goes by its direction.
inline Placement PlaceSeg(const WorkSeg& partitionSeg, const WorkSeg& seg) {
  const SegLine& partition = partitionSeg.sideLine;
  int dx = partition.x2 - partition.x1;
  int dy = partition.y2 - partition.y1;
  Placement result;
  if (SideOnLine(seg, partition.x1, partition.y1, dx, dy)) {
    bool same = SameDirection(dx, dy, seg.sideLine.x2 - seg.sideLine.x1, seg.sideLine.y2 - seg.sideLine.y1);
    result.place = same ? Place::Right : Place::Left;
    return result;
  }
  int64_t startValue = SideValue(seg.x1, seg.y1, partition.x1, partition.y1, dx, dy);
  int64_t endValue = SideValue(seg.x2, seg.y2, partition.x1, partition.y1, dx, dy);
  int start = (startValue > 0) - (startValue < 0);
  int end = (endValue > 0) - (endValue < 0);
  result.startSide = start;
  int decisive = start != 0 ? start : end;
  if (start != 0 && end != 0 && start != end) {
    result.point = CutOf(partitionSeg, seg);
    if (result.point.cut) {
      result.place = Place::Cut;
      return result;
    }
    decisive = UncutSide(startValue, endValue);
    result.crossedUncut = true;
  }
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
int32_t ChoosePartitionLiteral(const SegStore& segs, const std::vector<int32_t>& list,
                               int splitfactor);

// Threads that share the work of one build (nodes_threads.cpp). With a null pool, or
// a pool of one thread, everything runs on the calling thread.
struct WorkerPool;
// A pool of `threads` threads counting the caller, which must later call StopWorkerPool.
WorkerPool* StartWorkerPool(int threads);
void StopWorkerPool(WorkerPool* pool);
// The number of threads working, counting the caller (1 for a null pool).
int PoolThreads(const WorkerPool* pool);
// Runs run(0) .. run(chunks - 1), each once, on this thread and on any idle worker;
// returns when all have finished.
void RunParallel(WorkerPool* pool, int32_t chunks, const std::function<void(int32_t)>& run);
// Queues a task for any thread of the pool.
void SubmitTask(WorkerPool* pool, std::function<void()> task);
// Runs queued tasks and helps parallel runs until no task is queued or running; calls
// `report` on this thread after each task it ran and at least every few milliseconds.
void RunTasksUntilDone(WorkerPool* pool, const std::function<void()>& report);

// (score, list position) packed so that a smaller number is a better candidate: lower score
// first, then the earlier position. Position + 1 is stored so that the starting best,
// (kScoreCeiling, none), sorts before every real candidate at the ceiling.
using PackedScore = uint64_t;
inline PackedScore PackScore(int64_t score, int32_t position) {
  if (score > kScoreCeiling) score = kScoreCeiling;
  return (static_cast<uint64_t>(score) << 32) | static_cast<uint32_t>(position + 1);
}
inline constexpr PackedScore kNoChoice = static_cast<uint64_t>(kScoreCeiling) << 32;
inline int32_t PackedPosition(PackedScore packed) {
  return static_cast<int32_t>(packed & 0xFFFFFFFFu) - 1;
}

// A box tree over the segs of one list (nodes_score.cpp): every node holds the box around
// both ends of the segs beneath it, so that a partition line can count a whole node at once
// when the box lies strictly on one side.
struct BoxNode {
  int32_t minX, minY, maxX, maxY;
  int32_t first;   // its segs are [first, first + count) of the tree's arrays
  int32_t count;
  int32_t second;  // index of the second child (the first follows the node); kNoIndex for a leaf
};
// Counts of the segs lying wholly beyond a coordinate along one axis, by bins of that
// coordinate: a cheap lower bound of both halves for partition lines along the other axis.
struct AxisCounts {
  int32_t origin = 0;   // the smallest coordinate of the list
  uint64_t scale = 0;   // bins * 2^32 / (largest - smallest + 1), rounded down
  int32_t bins = 0;
  std::vector<int32_t> wholeBelow;  // [bin]: segs whose larger end lies in an earlier bin
  std::vector<int32_t> wholeAbove;  // [bin]: segs whose smaller end lies in a later bin
  // Never decreases with the value, and stays below `bins` within the list's range.
  int32_t Bin(int32_t value) const {
    return static_cast<int32_t>((static_cast<uint64_t>(value - origin) * scale) >> 32);
  }
};
// A seg as scoring reads it: its ends and its LineDef side, side by side.
struct ScoreSeg {
  SegLine ends;
  SegLine sideLine;
};
struct ListTree {
  std::vector<ScoreSeg> segs;  // the list's segs in leaf order
  std::vector<int32_t> id;     // and their seg ids
  std::vector<BoxNode> nodes;
  AxisCounts alongX, alongY;
};
void BuildListTree(const SegStore& segs, const std::vector<int32_t>& list, ListTree& tree);

// Lists up to this many segs are scored seg by seg; larger ones through a box tree.
inline constexpr size_t kPlainScanLimit = 64;


// The tree of one half of a partitioned list, from the list's own: the same groups, with
// the segs that went to the other half left out and cut segs shortened (their pieces in
// the group of the seg they came from), empty groups dropped and groups grown small
// enough merged into one leaf. Scoring gives the same counts through it as through a tree
// built afresh; only the grouping differs.
void DeriveListTree(const ListTree& parent, const SegStore& segs, Half half, ListTree& tree);

// Scores the candidates list[positions[0 .. count - 1]] through the tree, lowering `best`
// to the packed score of any candidate that beats it. A candidate is dropped as soon as
// its partial score shows that it cannot beat `best`.
void ScoreCandidates(const ListTree& tree, const SegStore& segs, const std::vector<int32_t>& list,
                     const int32_t* positions, int32_t count, int splitfactor, std::atomic<PackedScore>& best);

// The choice for a small list, each candidate against each seg without a tree.
int32_t ChooseFromSmallList(const SegStore& segs, const std::vector<int32_t>& list, int splitfactor);

// The chosen position in `list`, or kNoIndex: the same answer as ChoosePartitionLiteral
// for any split factor of 0 or more. `pool` may be null (this thread only).
int32_t ChoosePartitionFast(const SegStore& segs, const std::vector<int32_t>& list,
                            int splitfactor, WorkerPool* pool);
// The same with the list's box tree given (for a list over kPlainScanLimit segs).
int32_t ChoosePartitionWithTree(const SegStore& segs, const std::vector<int32_t>& list,
                                int splitfactor, WorkerPool* pool, const ListTree& tree);

// The piece of a seg that crossed a partition line without being cut (the cut point fell on
// or past one of its ends once truncated): the seg went whole to the side of its farther
// end, so the other half misses the piece from the crossing to the nearer end. The piece is
// short, but where two partition lines meet at a narrow angle the sliver between them may
// run far, and the missing piece was all that parted two sectors in it.
struct LostPiece {
  WorkSeg seg;            // the seg as it was; the piece lies on its LineDef side
  double x1, y1, x2, y2;  // the crossing and the nearer end
};
// The piece `seg` loses when its placement against `partitionSeg` crossed uncut.
LostPiece LoseCrossing(const WorkSeg& partitionSeg, const WorkSeg& seg);
// Hands the pieces lost above a list on to the halves its partition makes, with those the
// partition itself made (`made`, in each half they are missing from): each piece to every
// half it reaches, a piece on the partition line to none (the line parts its sides now).
void PassLostPieces(const std::vector<LostPiece>& lost, const SegLine& partition,
                    std::vector<LostPiece>& right, std::vector<LostPiece>& left);
// For a list no seg partitions (convex by its segs) whose segs face more than one sector:
// the position in `lost` of the first piece whose line parts the list into two halves,
// each smaller than the list, or kNoIndex. The line of a lost piece crosses the sub-sector
// the list would be, and a sub-sector holds the floor of one sector only.
int32_t SeparatingLostPiece(const LevelData& level, const SegStore& segs, const std::vector<int32_t>& list,
                            const std::vector<LostPiece>& lost);

// A node's own part of the NODES entry: the partition line and the boxes of both halves
// (the children's numbers come when the tree is assembled).
struct NodeLine {
  int16_t x = 0;
  int16_t y = 0;
  int16_t dx = 0;
  int16_t dy = 0;
  int16_t rightBox[4] = {};
  int16_t leftBox[4] = {};
};

// One list of segs while the tree is built: it becomes a leaf (the sub-sector's segs in
// order, no halves) or a node with its two halves. A tree holds one for every list, so the
// record stays small: what only some lists need, for a while, is held apart.
struct TreeItem {
  std::vector<int32_t> list;   // seg ids; kept only for a leaf
  // Pieces of segs that partitions above it left out of it; null when there are none.
  std::unique_ptr<std::vector<LostPiece>> lost;
  std::vector<int32_t> splits; // split ids made by partitioning this list, in order
  std::unique_ptr<ListTree> tree;  // the list's box tree, derived from its parent's; may be null
  TreeItem* right = nullptr;   // both null for a leaf
  TreeItem* left = nullptr;
  NodeLine node;               // for a node
};
inline bool IsLeaf(const TreeItem& item) { return item.right == nullptr; }

// Turns a finished tree into the build's seg, sub-sector and node lists and its split
// vertices, numbered in the order a depth-first build, right before left, makes them.
// `items` is the number of lists in the tree.
void AssembleTree(NodeBuild& build, const SegTable& table, const TreeItem& root, size_t items);
