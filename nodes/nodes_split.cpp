// Building the tree: each seg list is partitioned along its chosen seg, the segs that cross
// the line are cut at a new vertex, and both halves are built in turn until every list is
// convex.
#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "frame/fatal.h"
#include "level/level.h"
#include "nodes/nodes.h"
#include "nodes/nodes_work.h"

namespace {

// Lists smaller than this are built whole by the thread that made them.
constexpr size_t kSubtreeTaskLimit = 256;
// A build left to choose its threads uses one per this many segs at most, and no more than
// kMostChosenThreads: past four, Freedoom's largest levels build no faster, while every
// thread keeps buffers of its own that add to the peak memory.
constexpr size_t kSegsPerThread = 500;
constexpr int kMostChosenThreads = 4;

// Everything one build shares between its lists.
struct BuildContext {
  const LevelData* level = nullptr;
  SegTable table;
  int splitfactor = 8;
  WorkerPool* pool = nullptr;
  std::mutex itemsMutex;
  std::deque<TreeItem> items;  // owns every list of the tree; never moves them
  std::atomic<bool> emptyHalf{false};            // a partition left one side empty
  std::atomic<bool> stopped{false};              // a limit was passed or a half was empty
  std::atomic<int32_t> segsPlaced{0};            // segs in finished sub-sectors
  std::atomic<int32_t> leaves{0};                // finished sub-sectors
};

TreeItem* NewItem(BuildContext& context) {
  std::lock_guard<std::mutex> lock(context.itemsMutex);
  return &context.items.emplace_back();
}

void Widen(int16_t box[4], int16_t x, int16_t y) {
  if (y < box[0]) box[0] = y;
  if (y > box[1]) box[1] = y;
  if (x < box[2]) box[2] = x;
  if (x > box[3]) box[3] = x;
}

// Bounds of a list in the node's order minY, maxY, minX, maxX, starting at 32767 and -32767.
void ListBox(const SegTable& table, const std::vector<int32_t>& list, int16_t box[4]) {
  box[0] = 32767;
  box[1] = -32767;
  box[2] = 32767;
  box[3] = -32767;
  for (int32_t id : list) {
    const WorkSeg& seg = table.segs[id];
    Widen(box, seg.x1, seg.y1);
    Widen(box, seg.x2, seg.y2);
  }
}

// The item's lost pieces, made empty when it has none yet.
std::vector<LostPiece>& LostPieces(TreeItem& item) {
  if (item.lost == nullptr) item.lost = std::make_unique<std::vector<LostPiece>>();
  return *item.lost;
}

// Cuts `id` at `point`: the new vertex and the piece from it to the old end get the next
// split id. Returns the new seg's id, or kNoIndex when a limit would be passed.
int32_t SplitSeg(SegTable& table, int32_t id, const CutPoint& point) {
  int32_t split = table.splitCount.fetch_add(1);
  if (split >= table.room) {
    table.limitPassed = true;
    return kNoIndex;
  }
  int32_t pieceId = table.baseSegs + split;
  WorkSeg& piece = table.segs.Make(pieceId);
  WorkSeg& seg = table.segs[id];
  piece = seg;
  piece.x1 = point.x;
  piece.y1 = point.y;
  piece.startVertex = table.baseVertices + split;
  piece.offset = static_cast<int16_t>(seg.offset + RoundedLength(point.x - seg.x1, point.y - seg.y1));
  seg.x2 = point.x;
  seg.y2 = point.y;
  seg.endVertex = piece.startVertex;
  return pieceId;
}

// CreateNodes for one list: a leaf when no partition exists, otherwise the node with its two
// halves as new items (not yet built). Returns false when the build must stop.
bool CreateNodes(BuildContext& context, TreeItem& item) {
  SegTable& table = context.table;
  // A list without a tree from its parent (the first) builds one, which goes once the halves
  // have theirs.
  if (item.tree == nullptr && item.list.size() > kPlainScanLimit && context.splitfactor >= 0) {
    item.tree = std::make_unique<ListTree>();
    BuildListTree(table.segs, item.list, *item.tree);
  }
  const ListTree* tree = item.tree.get();
  int32_t choice = kNoIndex;
  if (context.splitfactor < 0) {
    choice = ChoosePartitionLiteral(table.segs, item.list, context.splitfactor);
  } else if (item.list.size() <= kPlainScanLimit) {
    choice = ChooseFromSmallList(table.segs, item.list, context.splitfactor);
  } else {
    choice = ChoosePartitionWithTree(table.segs, item.list, context.splitfactor, context.pool, *tree);
  }
  // A list convex by its segs may still hold the floors of two sectors when a seg that
  // parted them was lost to it uncut; the lost piece's line parts them then.
  int32_t lostChoice = kNoIndex;
  if (choice == kNoIndex && item.lost != nullptr) {
    lostChoice = SeparatingLostPiece(*context.level, table.segs, item.list, *item.lost);
  }
  if (choice == kNoIndex && lostChoice == kNoIndex) {
    item.tree.reset();
    item.lost.reset();
    return true;
  }
  const WorkSeg partition = choice != kNoIndex ? table.segs[item.list[choice]] : (*item.lost)[lostChoice].seg;
  // The node holds the line of the partition seg's LineDef side, the line it was chosen by.
  const SegLine& line = partition.sideLine;
  NodeLine& node = item.node;
  node.x = line.x1;
  node.y = line.y1;
  node.dx = static_cast<int16_t>(line.x2 - line.x1);
  node.dy = static_cast<int16_t>(line.y2 - line.y1);

  TreeItem* right = NewItem(context);
  TreeItem* left = NewItem(context);
  // Most partitions halve the list or leave a few segs on one side; room for half of it
  // spares most of the growing.
  right->list.reserve(item.list.size() / 2 + 4);
  left->list.reserve(item.list.size() / 2 + 4);
  if (item.lost != nullptr) {
    PassLostPieces(*item.lost, line, LostPieces(*right), LostPieces(*left));
    item.lost.reset();
  }
  for (int32_t id : item.list) {
    Placement placement = PlaceSeg(partition, table.segs[id]);
    if (placement.place == Place::Cut) {
      int32_t piece = SplitSeg(table, id, placement.point);
      if (piece == kNoIndex) return false;
      item.splits.push_back(piece - table.baseSegs);
      const Half startHalf = placement.startSide > 0 ? Half::Right : Half::Left;
      WorkSeg& seg = table.segs[id];
      seg.half = startHalf;
      seg.pieceOf = piece;
      table.segs[piece].half = startHalf == Half::Right ? Half::Left : Half::Right;
      table.segs[piece].pieceOf = kNoIndex;
      (placement.startSide > 0 ? right : left)->list.push_back(id);
      (placement.startSide > 0 ? left : right)->list.push_back(piece);
    } else {
      WorkSeg& seg = table.segs[id];
      if (placement.crossedUncut) {
        LostPieces(*(placement.place == Place::Right ? left : right)).push_back(LoseCrossing(partition, seg));
      }
      seg.half = placement.place == Place::Right ? Half::Right : Half::Left;
      seg.pieceOf = kNoIndex;
      (placement.place == Place::Right ? right : left)->list.push_back(id);
    }
  }
  for (TreeItem* half : {right, left}) {
    if (half->lost != nullptr && half->lost->empty()) half->lost.reset();
  }
  if (right->list.empty() || left->list.empty()) {
    context.emptyHalf = true;
    return false;
  }
  ListBox(table, right->list, node.rightBox);
  ListBox(table, left->list, node.leftBox);
  // The halves' box trees come from this list's, in far less time than a tree built anew.
  if (tree != nullptr) {
    for (auto [half, child] : {std::pair{Half::Right, right}, std::pair{Half::Left, left}}) {
      if (child->list.size() <= kPlainScanLimit) continue;
      child->tree = std::make_unique<ListTree>();
      DeriveListTree(*tree, table.segs, half, *child->tree);
    }
  }
  item.tree.reset();
  item.right = right;
  item.left = left;
  std::vector<int32_t>().swap(item.list);
  return true;
}

void Report(const NodeBuildCallbacks& callbacks, int vertexCount) {
  if (callbacks.verticesChanged != nullptr) callbacks.verticesChanged(callbacks.context, vertexCount);
}

// The share of the work done: placed segs against SideDefs plus split vertices.
double BuildFraction(int segTotal, int sideDefs, int splits) {
  int total = sideDefs + splits;
  if (total <= 0) return 1.0;
  double fraction = static_cast<double>(segTotal) / total;
  return fraction > 1.0 ? 1.0 : fraction;
}

// Builds the subtree of `item` on this thread; large halves become tasks of their own.
void BuildSubtree(BuildContext& context, TreeItem* item) {
  std::vector<TreeItem*> pending{item};
  while (!pending.empty() && !context.stopped) {
    TreeItem* next = pending.back();
    pending.pop_back();
    if (!CreateNodes(context, *next)) {
      context.stopped = true;
      return;
    }
    if (IsLeaf(*next)) {
      context.segsPlaced += static_cast<int32_t>(next->list.size());
      ++context.leaves;
      continue;
    }
    for (TreeItem* half : {next->left, next->right}) {
      if (half->list.size() >= kSubtreeTaskLimit) {
        SubmitTask(context.pool, [&context, half] { BuildSubtree(context, half); });
      } else {
        pending.push_back(half);
      }
    }
  }
}

// Builds the tree with the pool's threads; the counters are reported from this thread.
bool BuildParallel(BuildContext& context, TreeItem* root, int sideDefs, const NodeBuildCallbacks& callbacks) {
  int reportedSplits = 0;
  int reportedLeaves = 0;
  auto report = [&] {
    int splits = std::min<int>(context.table.splitCount, context.table.room);
    if (splits != reportedSplits) {
      reportedSplits = splits;
      Report(callbacks, context.table.baseVertices + splits);
    }
    int leaves = context.leaves;
    if (leaves != reportedLeaves && callbacks.subSectorMade != nullptr) {
      reportedLeaves = leaves;
      int segTotal = context.segsPlaced;
      callbacks.subSectorMade(callbacks.context, segTotal, leaves, BuildFraction(segTotal, sideDefs, splits));
    }
  };
  SubmitTask(context.pool, [&context, root] { BuildSubtree(context, root); });
  RunTasksUntilDone(context.pool, report);
  report();
  return !context.stopped;
}

// Builds the whole tree on this thread, depth first, right before left.
bool BuildSequential(BuildContext& context, TreeItem* root, int sideDefs, const NodeBuildCallbacks& callbacks) {
  std::vector<TreeItem*> pending{root};
  int segTotal = 0;
  int ssectorTotal = 0;
  int reportedSplits = 0;
  while (!pending.empty()) {
    TreeItem* item = pending.back();
    pending.pop_back();
    if (!CreateNodes(context, *item)) return false;
    int splits = context.table.splitCount;
    if (splits != reportedSplits) {
      reportedSplits = splits;
      Report(callbacks, context.table.baseVertices + splits);
    }
    if (IsLeaf(*item)) {
      segTotal += static_cast<int>(item->list.size());
      ++ssectorTotal;
      if (callbacks.subSectorMade != nullptr) {
        callbacks.subSectorMade(callbacks.context, segTotal, ssectorTotal,
                                BuildFraction(segTotal, sideDefs, splits));
      }
      continue;
    }
    pending.push_back(item->left);
    pending.push_back(item->right);
  }
  return true;
}

// A refusal naming the limit of `limit` records of a kind; `count` is the number needed
// when known, else 0.
BuildStatus LimitStatus(const char* what, int32_t limit, int32_t count, NodeFormat format) {
  BuildStatus status;
  status.ok = false;
  status.message = "the level needs more than " + std::to_string(limit) + " " + what;
  if (count > 0) status.message += " (" + std::to_string(count) + ")";
  switch (format) {
    case NodeFormat::Vanilla:
      status.message += ", the most the game's 16-bit fields can number";
      break;
    case NodeFormat::Limitless:
      status.message += limit == kMaxBuildCount ? ", the most a node's 16-bit child can name"
                                                : ", the most unsigned 16-bit fields can number";
      break;
    default:
      status.message += ", the most this builder numbers in extended nodes";
      break;
  }
  return status;
}

}  // namespace

BuildStatus BuildNodes(const LevelData& level, NodeBuild& build, const NodeOptions& options,
                       const NodeBuildCallbacks& callbacks) {
  FreeNodeTree(build);
  const int32_t vertexCount = static_cast<int32_t>(level.vertexArray.size());
  const int sideDefs = static_cast<int>(level.sideDefArray.size());
  build.baseVertexCount = vertexCount;
  Report(callbacks, vertexCount);
  if (callbacks.sideDefsCounted != nullptr) callbacks.sideDefsCounted(callbacks.context, sideDefs);
  const NodeLimits limits = LimitsOf(options.format);
  if (vertexCount > limits.vertices) return LimitStatus("vertices", limits.vertices, vertexCount, options.format);

  std::vector<Seg> segList = BuildSegList(level);
  if (static_cast<int32_t>(segList.size()) > limits.segs) {
    return LimitStatus("segs", limits.segs, static_cast<int32_t>(segList.size()), options.format);
  }
  build.format = options.format == NodeFormat::Auto ? FormatFitting(0, vertexCount, 0, 0) : options.format;
  if (segList.empty()) return BuildStatus{};

  const int32_t segCount = static_cast<int32_t>(segList.size());
  int threads = options.threads;
  if (threads <= 0) {
    const int processors = options.processors > 0 ? options.processors : AvailableProcessors();
    threads = std::min({processors, static_cast<int>(segCount / kSegsPerThread), kMostChosenThreads});
    threads = std::max(threads, 1);
  }
  // The seg table grows chunk by chunk as splits need it, up to the room the limits leave.
  auto attempt = std::make_unique<BuildContext>();
  BuildContext& context = *attempt;
  context.level = &level;
  context.splitfactor = options.splitfactor;
  InitSegTable(context.table, level, segList, SplitRoomLeft(segCount, vertexCount, limits));
  std::vector<Seg>().swap(segList);
  TreeItem* root = NewItem(context);
  root->list.resize(static_cast<size_t>(segCount));
  for (int32_t i = 0; i < segCount; ++i) root->list[static_cast<size_t>(i)] = i;
  bool finished = false;
  if (threads == 1) {
    finished = BuildSequential(context, root, sideDefs, callbacks);
  } else {
    context.pool = StartWorkerPool(threads);
    finished = BuildParallel(context, root, sideDefs, callbacks);
    StopWorkerPool(context.pool);
    context.pool = nullptr;
  }
  if (context.emptyHalf) FatalError("could not split the Segs list (this is a BUG!)");
  if (!finished || context.table.limitPassed) {
    const SegTable& table = context.table;
    // Every split adds one seg and one vertex, so the count nearer its limit passes it first.
    const bool segsFirst = limits.segs - table.baseSegs <= limits.vertices - table.baseVertices;
    return LimitStatus(segsFirst ? "segs" : "vertices", segsFirst ? limits.segs : limits.vertices, 0, options.format);
  }
  AssembleTree(build, context.table, *root, context.items.size());
  // A node child names at most so many sub-sectors or nodes, fewer than the segs may be.
  if (build.ssectorTotal > limits.ssectors || build.nodeTotal > limits.nodes) {
    const bool leaves = build.ssectorTotal > limits.ssectors;
    const BuildStatus status = LimitStatus(leaves ? "sub-sectors" : "nodes", leaves ? limits.ssectors : limits.nodes,
                                           leaves ? build.ssectorTotal : build.nodeTotal, options.format);
    FreeNodeTree(build);
    return status;
  }
  if (options.format == NodeFormat::Auto) {
    build.format = FormatFitting(build.segTotal, vertexCount + static_cast<int32_t>(build.splitVertices.size()),
                                 build.ssectorTotal, build.nodeTotal);
  }
  return BuildStatus{};
}
