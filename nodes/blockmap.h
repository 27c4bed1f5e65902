// The REJECT and BLOCKMAP entries of the level being saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nodes/nodes.h"

// A progress bar to move from 0 to 1; the pointer may be null.
struct BarProgress {
  void* context = nullptr;
  void (*setBar)(void* context, double fraction) = nullptr;
};

// The REJECT entry of `level`: (s * s + 7) / 8 zero bytes for s Sectors, so that no pair
// of Sectors is marked. The bar moves Sector by Sector.
std::vector<uint8_t> BuildReject(const LevelData& level, const BarProgress& progress = {});

// How a rebuild makes the REJECT: every bit clear; from the lines of sight (BuildSightReject);
// or the level's own copied when it still has the size its Sectors need (one made by hand or
// by another program), else every bit clear.
enum class RejectMode : uint8_t { Zero, Build, Keep };
// The setting's word for a mode ("zero", "build", "keep") and the mode of a word (any letter
// case); false for another word.
const char* RejectModeName(RejectMode mode);
bool ParseRejectMode(const std::string& word, RejectMode& mode);

// A REJECT built from the lines of sight the level allows.
struct RejectResult {
  std::vector<uint8_t> bytes;  // (s * s + 7) / 8 bytes for s Sectors
  int64_t rejectedPairs = 0;   // ordered pairs of Sectors marked
  bool complete = true;        // false: the level was too large to search whole, and what
                               // was left unsearched stays unmarked
};
// Marks a pair of Sectors only when no straight line can run from a point of one to a point
// of the other through the two-sided LineDefs between them whose openings are open, or may
// open because a Sector beside them may move; a Sector always sees itself. It never marks a
// pair that can see each other, and may leave unmarked a pair that cannot. The bar moves
// Sector by Sector. `threads` 0 lets it choose (at most 4, and at most `processors` when that
// is above 0); the result never depends on it.
RejectResult BuildSightReject(const LevelData& level, const BarProgress& progress = {}, int threads = 0,
                              int processors = 0);

// Blocks of the BLOCKMAP grid are this many map units wide and high.
inline constexpr int kBlockSize = 128;
// The game reads list offsets as signed 16-bit words; beyond this only engines without the
// original limits find the lists.
inline constexpr int32_t kGameOffsetLimit = 32767;
// No 16-bit offset reaches past this word.
inline constexpr int32_t kOffsetLimit = 65535;

// How the lists are laid out and how far their offsets may reach.
struct BlockmapOptions {
  // Identical block lists (the empty one too) stored once; otherwise every block has a list
  // of its own, one after the other, unless that would pass kGameOffsetLimit.
  bool share = false;
  // A grid from the smallest coordinates to the block holding the largest, instead of one
  // from 64 units below them to a block beyond: fewer blocks, the same LineDefs near every
  // point of the map.
  bool tightGrid = false;
  // The largest word a list may start at: kGameOffsetLimit for the game's signed offsets,
  // kOffsetLimit for engines that read them unsigned.
  int32_t offsetLimit = kOffsetLimit;
};

struct BlockmapResult {
  BuildStatus status;          // refused when a list would start past options.offsetLimit
  std::vector<uint8_t> bytes;  // the entry; empty when refused
  bool shared = false;         // identical block lists share one copy
  bool needsRaisedLimits = false;  // a list still starts past word 32767 (a warning is logged)
  int32_t largestOffset = 0;   // the word the last list starts at
};

// The BLOCKMAP of `level` over the given map bounds: a grid of 128-unit blocks from an origin
// 64 units below the bounds (rounded to 8) to one block beyond them (and at least to the
// block holding the largest coordinates), each block listing the LineDefs that touch it in
// ascending order. Laid out list after list unless `options` share them or the offsets
// would pass the game's limit; then each distinct list is stored once, in the order of the
// blocks that first use it. The bar moves as the LineDefs are placed.
BlockmapResult BuildBlockmap(const LevelData& level, int16_t minX, int16_t maxX, int16_t minY, int16_t maxY,
                             const BarProgress& progress = {}, const BlockmapOptions& options = {});

