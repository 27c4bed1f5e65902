// Loading a level: its marker found in the master directory, its records read aside in its
// map format, and the store replaced only once the whole level was read.
#include "formats/load.h"

#include <utility>

#include "formats/mapformat.h"
#include "frame/fatal.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/store.h"
#include "wad/wad.h"

namespace {

bool EntryEmpty(DirIndex marker, const MapFormat& format, int part) {
  DirIndex entry = FindLevelPartEntry(marker, format.entries[part].name);
  return entry == kNoEntry || wads.masterDir[entry].size <= 0;
}

}  // namespace

bool DerivedEntriesMissing(DirIndex marker) {
  const MapFormat& format = MapFormatOf(marker);
  if (EntryEmpty(marker, format, kSegsPart) || EntryEmpty(marker, format, kSSectorsPart) ||
      EntryEmpty(marker, format, kBlockmapPart)) {
    return true;
  }
  // A level of one convex sub-sector has no node: its NODES is empty and still right.
  DirIndex ssectors = FindLevelPartEntry(marker, format.entries[kSSectorsPart].name);
  return EntryEmpty(marker, format, kNodesPart) &&
         wads.masterDir[ssectors].size > format.entries[kSSectorsPart].recordBytes;
}

void LoadLevel() {
  DirIndex marker = FindEntry(0, currentLevelName.c_str());
  if (marker == kNoEntry) FatalError("level data not found");
  // A refused level leaves the store as it was.
  LevelData level;
  SetBounds(level, levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY);
  MapFormatOf(marker).read(marker, level);
  MoveRecords(levelData, std::move(level));
  // Derived entries that are missing or empty (a rescue file of a changed map, a level from
  // a tool that builds no nodes) must be built before the level can be played.
  SetChangeFlags(levelData, false, DerivedEntriesMissing(marker));
  SetLevelEntry(levelData, marker);
}

void FreeLevel() {
  RemoveAllRecords(levelData);
  SetLevelEntry(levelData, kNoEntry);
}
