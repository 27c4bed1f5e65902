// The ten entries that follow a level's marker in a WAD file: their names in file order and
// the size of one record of each. Loading, merging and saving a level all read this table.
#pragma once

#include <cstdint>

// Positions in the table, which are also the positions after the marker (0 is the entry
// right after it).
inline constexpr int kThingsPart = 0;
inline constexpr int kLineDefsPart = 1;
inline constexpr int kSideDefsPart = 2;
inline constexpr int kVertexesPart = 3;
inline constexpr int kSegsPart = 4;
inline constexpr int kSSectorsPart = 5;
inline constexpr int kNodesPart = 6;
inline constexpr int kSectorsPart = 7;
inline constexpr int kRejectPart = 8;
inline constexpr int kBlockmapPart = 9;
inline constexpr int kLevelPartCount = 10;

struct LevelPartLayout {
  const char* name;     // the entry name
  int32_t recordBytes;  // one record; REJECT is a bit table read as bytes, BLOCKMAP 16-bit words
};

inline constexpr LevelPartLayout kLevelParts[kLevelPartCount] = {
    {"THINGS", 10}, {"LINEDEFS", 14}, {"SIDEDEFS", 30}, {"VERTEXES", 4}, {"SEGS", 12},
    {"SSECTORS", 4}, {"NODES", 28},   {"SECTORS", 26},  {"REJECT", 1},   {"BLOCKMAP", 2},
};
