// Placeholder for the level store and the name lists until they land.
#include "level/level.h"
#include "level/names.h"

LevelData levelData;
NameLists nameLists;

void LoadLevel() {}
void FreeLevel() { levelData = LevelData(); }
void LoadWallTextureNames() {}
void LoadFlatNames() {}
void FreeWallTextureNames() { nameLists.wallTextureNames.clear(); }
void FreeFlatNames() { nameLists.flatNames.clear(); }
