// The map formats a level can be stored in, one row each, the way a table of backends lists
// them: the entries after the level's marker, how a level of the format is told apart, its
// reader and its writer. Only the DOOM format has a row today.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "level/level.h"
#include "nodes/nodes.h"
#include "wad/levelparts.h"
#include "wad/wad.h"

struct MapFormat {
  const char* name;
  std::span<const LevelPartLayout> entries;  // in file order; positions number them
  // Whether the level at the marker is stored in this format.
  bool (*detect)(DirIndex marker);
  // Reads the level at the marker into an empty level (fatal on a damaged level).
  void (*read)(DirIndex marker, LevelData& level);
  // The entry at `position` from the level's records and its build.
  std::vector<uint8_t> (*write)(const LevelData& level, const NodeBuild& build, int position);
};

// Every row, the first being the format of a level that has no entries yet.
std::span<const MapFormat> MapFormats();

// The format of the level at `marker`: the first row that detects it, else the first row
// (also for kNoEntry, a level not stored yet).
const MapFormat& MapFormatOf(DirIndex marker);
