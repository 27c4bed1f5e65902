// The program-wide level store.
#include "level/level.h"

LevelData levelData;
