// A plain, literal node builder (linked seg lists, single thread, every candidate scored in
// list order with only the scan cut-off) that the fast builder must match byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level.h"

struct ReferenceResult {
  std::vector<uint8_t> segs;
  std::vector<uint8_t> ssectors;
  std::vector<uint8_t> nodes;
  std::vector<uint8_t> vertexes;  // every vertex of the level, then the split vertices
  bool convex = false;            // the whole level was one sub-sector (no root node)
};

// Builds the nodes of `level` (not changed) with the given split factor.
ReferenceResult ReferenceBuild(const LevelData& level, int splitfactor);
