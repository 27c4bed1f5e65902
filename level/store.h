// The one writer of the level store: every change of LevelData's arrays, of its bounds, of
// its change flags and of its level entry goes through these functions, whether it comes
// from loading, saving or an editing operation; each takes the level it changes.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level.h"

// Counts are 16-bit signed, so no array may hold more records than this.
inline constexpr int32_t kMaxLevelRecords = 32767;

// Each appends a copy of the record and returns its number (the count minus 1), or -1 when
// the array already holds kMaxLevelRecords records, in which case nothing changes. The
// flags and the bounds are left alone.
int16_t AppendThing(LevelData& level, const Thing& thing);
int16_t AppendLineDef(LevelData& level, const LineDef& lineDef);
int16_t AppendSideDef(LevelData& level, const SideDef& sideDef);
int16_t AppendVertex(LevelData& level, const Vertex& vertex);
int16_t AppendSector(LevelData& level, const Sector& sector);

// Each removes record n, the later records moving down by one, and returns false (changing
// nothing) when n is out of range. References to it and to the later records are left for
// the caller to renumber; an array that becomes empty gives its memory back.
bool RemoveThing(LevelData& level, int16_t n);
bool RemoveLineDef(LevelData& level, int16_t n);
bool RemoveSideDef(LevelData& level, int16_t n);
bool RemoveVertex(LevelData& level, int16_t n);
bool RemoveSector(LevelData& level, int16_t n);

// Empties the five arrays and gives their memory back; bounds, flags and levelEntry stay.
void RemoveAllRecords(LevelData& level);
// Replaces the five arrays and the bounds with those of `from`; flags and levelEntry stay,
// but another Sector count, or a SideDef facing another Sector number, counts as
// renumbering the Sectors.
void CopyRecords(LevelData& level, const LevelData& from);
// The same, taking the arrays of `from`, which is left empty: the records of a level read
// anew, so its Sectors count as numbered as its entries number them.
void MoveRecords(LevelData& level, LevelData&& from);

// The map bounds: set outright, reset to the empty box (minimums 32767, maximums -32767,
// which WidenBounds then shrinks onto the vertices), widened by one point, or recomputed
// over every vertex (the empty box when there is none).
void SetBounds(LevelData& level, int16_t minX, int16_t maxX, int16_t minY, int16_t maxY);
void ResetBounds(LevelData& level);
void WidenBounds(LevelData& level, const Vertex& vertex);
void RecomputeBounds(LevelData& level);

// The change flags. Any change marks the level changed; a change of the map's shape, which
// makes the saved nodes, REJECT and BLOCKMAP out of date, marks the map changed as well.
void MarkLevelChanged(LevelData& level);
void MarkMapChanged(LevelData& level);
// After a save: the level is unchanged; the map stays changed when the derived entries
// written are still out of date.
void MarkLevelSaved(LevelData& level, bool mapStillChanged);
// Both flags clear, as when the editor starts on a freshly read level.
void ClearChangeFlags(LevelData& level);
// Both flags as given, as when the editor starts on a level created afresh, whose map is
// changed before anything else is.
void SetChangeFlags(LevelData& level, bool levelChanged, bool mapChanged);

// The level's marker in the master directory (kNoEntry for a level that has none yet), as
// saving under another level name rebinds it.
void SetLevelEntry(LevelData& level, DirIndex marker);

// Each replaces record n with `record` and returns false (changing nothing) when n is out
// of range. The flags and the bounds are left alone.
bool SetThing(LevelData& level, int16_t n, const Thing& record);
bool SetLineDef(LevelData& level, int16_t n, const LineDef& record);
bool SetSideDef(LevelData& level, int16_t n, const SideDef& record);
bool SetVertex(LevelData& level, int16_t n, const Vertex& record);
bool SetSector(LevelData& level, int16_t n, const Sector& record);

// Each removes at once every record n for which gone[n] is set (flags past the end of
// `gone` count as clear), the others keeping their order. References are left for the
// caller to renumber; an array that becomes empty gives its memory back.
void RemoveThings(LevelData& level, const std::vector<bool>& gone);
void RemoveLineDefs(LevelData& level, const std::vector<bool>& gone);
void RemoveSideDefs(LevelData& level, const std::vector<bool>& gone);
void RemoveVertices(LevelData& level, const std::vector<bool>& gone);
void RemoveSectors(LevelData& level, const std::vector<bool>& gone);
// Removing a Sector (above) sets `sectorsRenumbered`; a save that reads its own entries back
// clears it.
void SetSectorsRenumbered(LevelData& level, bool renumbered);
