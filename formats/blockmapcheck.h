// Whether a BLOCKMAP kept from the level's file still lists every LineDef the game looks
// for through it, now that types, flags or Sector heights may have been changed in the
// editor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/level.h"

// What a BLOCKMAP entry says about the LineDefs of a level.
struct BlockmapCoverage {
  // The entry is a whole BLOCKMAP: its header, its offset table and every list, ended by
  // the word 0xFFFF, lie inside it. Nothing else below is valid without it.
  bool readable = false;
  std::vector<int16_t> missing;  // LineDefs the game needs listed that no block lists, ascending
};

// Checks the BLOCKMAP `bytes` against `level`. A LineDef is needed when the game can meet it
// through the BLOCKMAP: its collision, use and shooting checks stop at it or its special
// takes effect there. That is every LineDef with a type or a blocking flag (impassable,
// block monsters, block land monsters, block players), with one side only or without the
// two-sided flag, between Sectors of different floor or ceiling heights or beside a Sector
// with no opening, and beside a Sector that can move (tagged, a door by its Sector type, the
// Sector of a door that opens from its LineDef, every Sector of a level with stairs or a
// donut). A one-sided LineDef of a Sector that has no opening and cannot move is not needed:
// nothing reaches it. Lines are read past each list's first word, which engines that keep
// the original format take for LineDef 0 and later engines skip.
BlockmapCoverage CheckBlockmapCoverage(const LevelData& level, const uint8_t* bytes, size_t size);
