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

void LoadLevel() {
  DirIndex marker = FindEntry(0, currentLevelName.c_str());
  if (marker == kNoEntry) FatalError("level data not found");
  // A refused level leaves the store as it was.
  LevelData level;
  SetBounds(level, levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY);
  MapFormatOf(marker).read(marker, level);
  MoveRecords(levelData, std::move(level));
  ClearChangeFlags(levelData);
  SetLevelEntry(levelData, marker);
}

void FreeLevel() {
  RemoveAllRecords(levelData);
  SetLevelEntry(levelData, kNoEntry);
}
