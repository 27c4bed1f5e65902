// The level store's writer functions: appending and removing records, the map bounds and
// the change flags.
#include "level/store.h"

#include <utility>
#include <vector>

namespace {

// The size is tested before the push, so the highest number handed out is 32766 and the cast to
// int16_t cannot wrap; an array of 32767 records gives -1, which is never a valid record number.
template <typename Record>
int16_t Append(std::vector<Record>& array, const Record& record) {
  if (static_cast<int32_t>(array.size()) >= kMaxLevelRecords) return -1;
  array.push_back(record);
  return static_cast<int16_t>(array.size() - 1);
}

template <typename Record>
bool Remove(std::vector<Record>& array, int16_t n) {
  if (n < 0 || static_cast<size_t>(n) >= array.size()) return false;
  array.erase(array.begin() + n);
  // Erasing leaves the vector's capacity allocated, so swapping with an empty temporary is what
  // releases it.
  if (array.empty()) std::vector<Record>().swap(array);
  return true;
}

// Overwrites in place, so the array keeps its size and every record number stays valid.
template <typename Record>
bool Set(std::vector<Record>& array, int16_t n, const Record& record) {
  if (n < 0 || static_cast<size_t>(n) >= array.size()) return false;
  array[n] = record;
  return true;
}

// Compacts in one pass: `kept` is the next slot to fill and never passes `n`, so no record is
// overwritten before it has been read. With records A B C D and `gone` = {0, 1, 0, 1}, A stays, C
// moves to slot 1, and the resize to 2 drops the leftovers.
template <typename Record>
void RemoveWhere(std::vector<Record>& array, const std::vector<bool>& gone) {
  size_t kept = 0;
  for (size_t n = 0; n < array.size(); ++n) {
    if (n < gone.size() && gone[n]) continue;
    // Until the first removal both indexes agree, and the record would only be copied onto itself.
    if (kept != n) array[kept] = array[n];
    ++kept;
  }
  array.resize(kept);
  if (array.empty()) std::vector<Record>().swap(array);
}

template <typename Record>
void Release(std::vector<Record>& array) {
  std::vector<Record>().swap(array);
}

}  // namespace

int16_t AppendThing(LevelData& level, const Thing& thing) { return Append(level.thingArray, thing); }
int16_t AppendLineDef(LevelData& level, const LineDef& lineDef) { return Append(level.lineDefArray, lineDef); }
int16_t AppendSideDef(LevelData& level, const SideDef& sideDef) { return Append(level.sideDefArray, sideDef); }
int16_t AppendVertex(LevelData& level, const Vertex& vertex) { return Append(level.vertexArray, vertex); }
int16_t AppendSector(LevelData& level, const Sector& sector) { return Append(level.sectorArray, sector); }

bool RemoveThing(LevelData& level, int16_t n) { return Remove(level.thingArray, n); }
bool RemoveLineDef(LevelData& level, int16_t n) { return Remove(level.lineDefArray, n); }
bool RemoveSideDef(LevelData& level, int16_t n) { return Remove(level.sideDefArray, n); }
bool RemoveVertex(LevelData& level, int16_t n) { return Remove(level.vertexArray, n); }
// The flag is raised only after a successful removal, but also when the last Sector goes and no
// other number shifts.
bool RemoveSector(LevelData& level, int16_t n) {
  if (!Remove(level.sectorArray, n)) return false;
  level.sectorsRenumbered = true;
  return true;
}

void RemoveAllRecords(LevelData& level) {
  Release(level.thingArray);
  Release(level.lineDefArray);
  Release(level.sideDefArray);
  Release(level.vertexArray);
  Release(level.sectorArray);
}

// Stores the values without checking that a minimum is below its maximum; ResetBounds relies on
// this for its inverted box.
void SetBounds(LevelData& level, int16_t minX, int16_t maxX, int16_t minY, int16_t maxY) {
  level.boundMinX = minX;
  level.boundMaxX = maxX;
  level.boundMinY = minY;
  level.boundMaxY = maxY;
}

// The maximums start at -32767, not -32768, as the level format has always had it.
void ResetBounds(LevelData& level) { SetBounds(level, 32767, -32767, 32767, -32767); }

// The tests are independent, not else-if, because the first vertex after a reset must set both
// ends: (100, -50) gives 100 to 100 in x and -50 to -50 in y. Bounds never shrink here; that takes
// RecomputeBounds.
void WidenBounds(LevelData& level, const Vertex& vertex) {
  if (vertex.x < level.boundMinX) level.boundMinX = vertex.x;
  if (vertex.x > level.boundMaxX) level.boundMaxX = vertex.x;
  if (vertex.y < level.boundMinY) level.boundMinY = vertex.y;
  if (vertex.y > level.boundMaxY) level.boundMaxY = vertex.y;
}

namespace {

// True when every SideDef faces the Sector of the same number in both levels.
bool SameSectorsOfSides(const LevelData& a, const LevelData& b) {
  // Equal sizes also make index `n` valid in both arrays below.
  if (a.sideDefArray.size() != b.sideDefArray.size()) return false;
  for (size_t n = 0; n < a.sideDefArray.size(); ++n) {
    if (a.sideDefArray[n].sector != b.sideDefArray[n].sector) return false;
  }
  return true;
}

}  // namespace

// The comparison must come before the assignments, which would make both levels equal. A different
// SideDef count also raises the flag, and a flag already set is kept.
void CopyRecords(LevelData& level, const LevelData& from) {
  if (level.sectorArray.size() != from.sectorArray.size() || !SameSectorsOfSides(level, from)) {
    level.sectorsRenumbered = true;
  }
  level.thingArray = from.thingArray;
  level.lineDefArray = from.lineDefArray;
  level.sideDefArray = from.sideDefArray;
  level.vertexArray = from.vertexArray;
  level.sectorArray = from.sectorArray;
  SetBounds(level, from.boundMinX, from.boundMaxX, from.boundMinY, from.boundMaxY);
}

// `level` and `from` must be different objects, or the release below would empty the level just
// filled.
void MoveRecords(LevelData& level, LevelData&& from) {
  level.thingArray = std::move(from.thingArray);
  level.lineDefArray = std::move(from.lineDefArray);
  level.sideDefArray = std::move(from.sideDefArray);
  level.vertexArray = std::move(from.vertexArray);
  level.sectorArray = std::move(from.sectorArray);
  level.sectorsRenumbered = false;
  // A moved-from vector has no guaranteed content, so the arrays are emptied explicitly. The
  // bounds of `from` survive this and are still read below.
  RemoveAllRecords(from);
  SetBounds(level, from.boundMinX, from.boundMaxX, from.boundMinY, from.boundMaxY);
}

void RecomputeBounds(LevelData& level) {
  ResetBounds(level);
  for (const Vertex& vertex : level.vertexArray) WidenBounds(level, vertex);
}

void MarkLevelChanged(LevelData& level) { level.levelChanged = true; }

void MarkMapChanged(LevelData& level) {
  level.levelChanged = true;
  level.mapChanged = true;
}

// This can leave the map flag set while the level flag is clear, so neither flag can be inferred
// from the other.
void MarkLevelSaved(LevelData& level, bool mapStillChanged) { SetChangeFlags(level, false, mapStillChanged); }

void ClearChangeFlags(LevelData& level) { SetChangeFlags(level, false, false); }

void SetChangeFlags(LevelData& level, bool levelChanged, bool mapChanged) {
  level.levelChanged = levelChanged;
  level.mapChanged = mapChanged;
}

void SetLevelEntry(LevelData& level, DirIndex marker) { level.levelEntry = marker; }

bool SetThing(LevelData& level, int16_t n, const Thing& record) { return Set(level.thingArray, n, record); }
bool SetLineDef(LevelData& level, int16_t n, const LineDef& record) { return Set(level.lineDefArray, n, record); }
// Unlike CopyRecords, this does not raise `sectorsRenumbered` when the new record faces another
// Sector.
bool SetSideDef(LevelData& level, int16_t n, const SideDef& record) { return Set(level.sideDefArray, n, record); }
bool SetVertex(LevelData& level, int16_t n, const Vertex& record) { return Set(level.vertexArray, n, record); }
bool SetSector(LevelData& level, int16_t n, const Sector& record) { return Set(level.sectorArray, n, record); }

void RemoveThings(LevelData& level, const std::vector<bool>& gone) { RemoveWhere(level.thingArray, gone); }
void RemoveLineDefs(LevelData& level, const std::vector<bool>& gone) { RemoveWhere(level.lineDefArray, gone); }
void RemoveSideDefs(LevelData& level, const std::vector<bool>& gone) { RemoveWhere(level.sideDefArray, gone); }
void RemoveVertices(LevelData& level, const std::vector<bool>& gone) { RemoveWhere(level.vertexArray, gone); }
void RemoveSectors(LevelData& level, const std::vector<bool>& gone) {
  // RemoveWhere reports nothing, so the size before and after tells whether a Sector went.
  const size_t before = level.sectorArray.size();
  RemoveWhere(level.sectorArray, gone);
  if (level.sectorArray.size() != before) level.sectorsRenumbered = true;
}

void SetSectorsRenumbered(LevelData& level, bool renumbered) { level.sectorsRenumbered = renumbered; }
