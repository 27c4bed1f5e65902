// Extended nodes: the whole tree of a build in the NODES entry, with 32-bit numbers, as
// engines that read ZDoom's extended nodes take it. "XNOD" is followed by the data as it
// stands, "ZNOD" by the same data compressed with zlib:
//   vertices:    the count of the level's own (in VERTEXES), the count of split vertices,
//                then each split vertex as two 16.16 fixed-point numbers
//   sub-sectors: their count, then each one's seg count (its segs follow the previous ones)
//   segs:        their count, then each seg's start and end vertex (32-bit, the level's own
//                first), LineDef (16-bit) and side (8-bit)
//   nodes:       their count, then each node as in NODES with 32-bit children, 0x80000000
//                marking a sub-sector
// all little-endian. SEGS and SSECTORS are then empty and VERTEXES holds the level's own
// vertices alone.
#pragma once

#include <cstdint>
#include <vector>

#include "nodes/nodes.h"

// The NODES entry of a finished build in the extended format, compressed or not.
std::vector<uint8_t> ExtendedNodesEntry(const NodeBuild& build, bool compressed);
