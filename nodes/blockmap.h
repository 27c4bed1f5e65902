// The REJECT and BLOCKMAP entries of the level being saved.
#pragma once

#include <cstdint>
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

// Blocks of the BLOCKMAP grid are this many map units wide and high.
inline constexpr int kBlockSize = 128;
// The game reads list offsets as signed 16-bit words; beyond this only engines without the
// original limits find the lists.
inline constexpr int32_t kGameOffsetLimit = 32767;
// No 16-bit offset reaches past this word.
inline constexpr int32_t kOffsetLimit = 65535;

struct BlockmapResult {
  BuildStatus status;          // refused when a list would start past word kOffsetLimit
  std::vector<uint8_t> bytes;  // the entry; empty when refused
  bool shared = false;         // identical block lists share one copy (offsets passed 32767)
  bool needsRaisedLimits = false;  // a list still starts past word 32767 (a warning is logged)
};

// The BLOCKMAP of `level` over the given map bounds: a grid of 128-unit blocks from an origin
// 64 units below the bounds (rounded to 8) to one block beyond them (and at least to the
// block holding the largest coordinates), each block listing the
// LineDefs that touch it in ascending order. The bar moves as the LineDefs are placed.
BlockmapResult BuildBlockmap(const LevelData& level, int16_t minX, int16_t maxX, int16_t minY, int16_t maxY,
                             const BarProgress& progress = {});
