// The level most benchmarks measure: freedoom2's MAP12, the largest Freedoom level, loaded
// as the editor loads it, with the headless backend.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "platform/platform.h"
#include "ui/graphics.h"
#include "wad/wad.h"

// Starts the headless platform, reads the doom2 definition with its Thing and LineDef type
// indexes, opens freedoom2.wad and loads MAP12 into the level store (fatal when missing).
inline void LoadFreedoom2Map12() {
  setenv("VORN_BACKEND", "headless", 1);
  PlatformStart();
  ReadGameDef("doom2");
  BuildThingTypeIndex();
  BuildLineDefTypeIndex();
  LoadMainWad(std::string(FREEDOOM_DIR) + "/freedoom2.wad");
  currentLevelName = "MAP12";
  LoadLevel();
}

// The whole map on a 1024x768 screen, as the editor's zoom steps would show it.
inline void ShowWholeMap() {
  int width = levelData.boundMaxX - levelData.boundMinX, height = levelData.boundMaxY - levelData.boundMinY;
  float fit = std::min(1000.0f / float(std::max(width, 1)), 720.0f / float(std::max(height, 1)));
  float ppu = 1;
  while (ppu > fit) ppu /= 2;
  screen.pixelsPerUnit = ppu;
  screen.mapCenterX = int16_t((levelData.boundMinX + levelData.boundMaxX) / 2);
  screen.mapCenterY = int16_t((levelData.boundMinY + levelData.boundMaxY) / 2);
}
