// The game that fits the main WAD: a main WAD of MAPxx levels read with a definition of
// ExMy levels would merge every patch level over the wrong entries, without a word.
#include "wad/gamecheck.h"

#include <cstdio>

#include "gamedef/gamedef.h"
#include "wad/markers.h"
#include "wad/settings.h"
#include "wad/wad.h"

bool ChooseGameForMainWad(bool definitionNamed) {
  if (definitionNamed || wads.wadFiles.empty()) return false;
  bool holdsLevel = false;
  bool holdsMapLevel = false;
  for (const WadDirRecord& record : wads.wadFiles.front()->records) {
    holdsLevel = holdsLevel || IsLevelName(record.name);
    holdsMapLevel = holdsMapLevel || LooksLikeMapMarker(record.name);
  }
  if (holdsLevel || !holdsMapLevel) return false;
  if (!ReadInstalledGameDef("doom2")) return false;
  wadSettings.gamedef = "doom2";
  if (!gameDef.mainWad.empty()) wadSettings.main = gameDef.mainWad;
  printf("Game definition: doom2 (the main WAD holds MAPxx levels)\n");
  return true;
}
