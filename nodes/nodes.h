// The node builder: cuts the level's LineDef sides into segs, groups them into convex
// sub-sectors and builds the tree of partition lines over them, the SEGS, SSECTORS and
// NODES entries of a level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level.h"

// Index of a record in one of the builder's vectors; kNoIndex for none.
inline constexpr int32_t kNoIndex = -1;
// The game's 16-bit fields number at most this many segs, sub-sectors, nodes and vertices.
inline constexpr int32_t kMaxBuildCount = 32767;
// A node child with this bit set names a sub-sector (its low 15 bits).
inline constexpr uint16_t kLeafChild = 0x8000;

// How a build's tree is stored: the original SEGS, SSECTORS and NODES with the game's
// signed 16-bit numbers (`Vanilla`); the same entries read as unsigned, as engines of the
// Boom family do, for up to 65535 segs and vertices (`Limitless`; a node child still
// names at most 32767 sub-sectors or nodes); extended nodes in the NODES entry alone,
// with 32-bit numbers and the split vertices in NODES too, uncompressed ("XNOD",
// `Extended`) or compressed with zlib ("ZNOD", `Compressed`); or the first of vanilla,
// limitless and extended that the level fits (`Auto`, a choice and never a result).
enum class NodeFormat : uint8_t { Vanilla, Limitless, Extended, Compressed, Auto };
// The setting's word for a format ("vanilla", "limitless", "extended", "compressed",
// "auto"), and the format of a word (any letter case); false for another word.
const char* NodeFormatName(NodeFormat format);
bool ParseNodeFormat(const std::string& word, NodeFormat& format);

// The most of each kind of record a format can number.
struct NodeLimits {
  int32_t segs = kMaxBuildCount;
  int32_t vertices = kMaxBuildCount;
  int32_t ssectors = kMaxBuildCount;
  int32_t nodes = kMaxBuildCount;
};
// Auto's limits are those of the extended formats.
NodeLimits LimitsOf(NodeFormat format);
// The format Auto gives a build of these counts: the first of vanilla, limitless and
// extended whose limits hold them all.
NodeFormat FormatFitting(int32_t segs, int32_t vertices, int32_t ssectors, int32_t nodes);

// A piece of a LineDef side, as stored in SEGS (12 bytes).
struct Seg {
  int32_t startVertex = 0;  // vertex numbers: 16-bit in SEGS, 32-bit in extended nodes
  int32_t endVertex = 0;
  uint16_t angle = 0;         // direction from start to end, 65536 per full turn
  int16_t sourceLineDef = 0;  // the LineDef the seg lies on
  int16_t side = 0;           // 0: the LineDef's first (right) side, 1: its second (left) side
  int16_t offset = 0;         // distance along the side from the side's start to the seg's start
};

// A convex group of consecutive segs of the seg list, as stored in SSECTORS (4 bytes).
struct SSector {
  int32_t segCount = 0;  // 16-bit in SSECTORS, 32-bit in extended nodes
  int32_t firstSeg = 0;
};

// A partition line with the boxes of both halves, as stored in NODES (28 bytes).
struct Node {
  int16_t x = 0;  // start of the LineDef side the partition seg lies on
  int16_t y = 0;
  int16_t dx = 0;  // end of that side minus its start
  int16_t dy = 0;
  int16_t rightBox[4] = {};  // minY, maxY, minX, maxX over the vertices of the right half
  int16_t leftBox[4] = {};   // the same for the left half
  // kLeafChild | sub-sector number for a leaf; the child's number for a node child (the
  // 16-bit fields of the original NODES entry).
  uint16_t rightChild = 0;
  uint16_t leftChild = 0;
  int32_t rightNode = kNoIndex;  // index in NodeBuild::nodeList of a node child
  int32_t leftNode = kNoIndex;
  int32_t rightLeaf = kNoIndex;  // the sub-sector number of a leaf child, whatever its size
  int32_t leftLeaf = kNoIndex;
  int32_t number = -1;  // its position in NODES: children before parents, the root last
};

// The builder's results for one save; FreeNodeTree empties it again.
struct NodeBuild {
  std::vector<Seg> segList;          // the output seg list, sub-sector by sub-sector
  std::vector<SSector> ssectorList;  // in order of creation: depth first, right before left
  std::vector<Node> nodeList;        // the tree, parents before their children
  int32_t root = kNoIndex;           // kNoIndex: the level is one convex sub-sector (or empty)
  int32_t segTotal = 0;              // segs placed in sub-sectors
  int32_t ssectorTotal = 0;
  int32_t nodeTotal = 0;             // nodes in the tree
  int32_t baseVertexCount = 0;       // the level's vertex count; split vertex i is number base + i
  std::vector<Vertex> splitVertices; // the vertices the splits made, which the level store never holds
  NodeFormat format = NodeFormat::Vanilla;  // how its entries are written (never Auto)
};

// What the builder is asked for besides the level itself.
struct NodeOptions {
  int splitfactor = 8;  // the weight of one cut seg against the balance of the two halves
  int threads = 0;      // threads to use; 0 lets the builder choose (one per 500 segs, at most 4)
  // The processors the builder may choose threads for; 0: all this process may run on. A
  // program building several levels at once gives each its share.
  int processors = 0;
  NodeFormat format = NodeFormat::Vanilla;  // the format asked for, whose limits the build keeps
};

// Progress of a build, for the rebuild screen. With threads the calls still come from the
// thread that called BuildNodes, at most one of each kind per finished piece of work; every
// pointer may be null.
struct NodeBuildCallbacks {
  void* context = nullptr;
  // The vertex count: once before building, then whenever splits have added vertices.
  void (*verticesChanged)(void* context, int vertexCount) = nullptr;
  // The SideDefs were counted; the vertex count at that moment is the base count.
  void (*sideDefsCounted)(void* context, int sideDefCount) = nullptr;
  // Sub-sectors were made: segs placed so far, sub-sectors so far, and the share of the
  // work done (0 to 1), placed segs against SideDefs plus split vertices.
  void (*subSectorMade)(void* context, int segTotal, int ssectorTotal, double fraction) = nullptr;
};

// Whether a builder finished; a refusal names the limit of the game that the level passes.
struct BuildStatus {
  bool ok = true;
  std::string message;
};

// BinaryAngle(dx, dy): atan2 in units of 65536 per full turn, rounded, low 16 bits.
uint16_t BinaryAngle(int dx, int dy);
// RoundedLength(dx, dy): the rounded length of (dx, dy), low 16 bits.
uint16_t RoundedLength(int dx, int dy);

// The two ends of a seg (or of a partition seg).
struct SegLine {
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t x2 = 0;
  int16_t y2 = 0;
};
// Where the line of `partition` cuts `seg`. No cut when the lines are parallel or the
// point (truncated toward zero) does not lie strictly between the ends of `seg` along its
// longer axis.
struct CutPoint {
  bool cut = false;
  int16_t x = 0;
  int16_t y = 0;
};
CutPoint CrossPoint(const SegLine& partition, const SegLine& seg);

// The initial seg list of `level`, in LineDef order: each LineDef's first side, then its
// second, when the SideDef number is valid. LineDefs with a vertex number out of range
// give no segs.
std::vector<Seg> BuildSegList(const LevelData& level);

// minX, maxX, minY, maxY over the start and end vertices of the segs (minimums start at
// 32767, maximums at -32767), the vertices taken from `level`.
struct SegBounds {
  int16_t minX = 32767;
  int16_t maxX = -32767;
  int16_t minY = 32767;
  int16_t maxY = -32767;
};
SegBounds SegListBounds(const LevelData& level, const std::vector<Seg>& list);

// The position in `list` of the seg whose line partitions the list best (lowest score,
// the earliest on ties), or kNoIndex when the list is convex. `threads` 0 means one per
// processor; the answer never depends on it.
int32_t ChoosePartition(const std::vector<SegLine>& list, int splitfactor, int threads = 0);

// Builds the nodes of `level`, which it only reads: fills `build` (emptied first), the
// split vertices included, and sets build.format (Auto's choice by the counts). A level
// whose segs, sub-sectors, nodes or vertices would pass the limits of options.format gets a
// status naming the limit and an empty `build`. The tree never depends on options.threads,
// nor on the format (which only refuses). An internal inconsistency is fatal.
BuildStatus BuildNodes(const LevelData& level, NodeBuild& build, const NodeOptions& options,
                       const NodeBuildCallbacks& callbacks = {});

// Empties the build and resets its counters.
void FreeNodeTree(NodeBuild& build);

// The processors this process may run on (at least 1), which a container or taskset may limit.
int AvailableProcessors();
