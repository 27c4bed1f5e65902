// The game that fits the main WAD: a main WAD of MAPxx levels read with a definition of
// ExMy levels would merge every patch level over the wrong entries, without a word.
#include "wad/gamecheck.h"

#include <cctype>
#include <cstdio>

#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "wad/wad.h"

namespace {

bool IsDigit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// The name's length as stored: up to the first NUL, at most 8.
int NameLength(const char name[8]) {
  int length = 0;
  while (length < 8 && name[length] != '\0') ++length;
  return length;
}

bool LooksLikeMapMarker(const char name[8]) {
  return NameLength(name) == 5 && name[0] == 'M' && name[1] == 'A' && name[2] == 'P' &&
         IsDigit(name[3]) && IsDigit(name[4]);
}

bool LooksLikeEpisodeMarker(const char name[8]) {
  return NameLength(name) == 4 && name[0] == 'E' && IsDigit(name[1]) && name[2] == 'M' &&
         IsDigit(name[3]);
}

}  // namespace

bool LooksLikeLevelMarker(const char name[8]) {
  return LooksLikeMapMarker(name) || LooksLikeEpisodeMarker(name);
}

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
  settings.gamedef = "doom2";
  printf("Game definition: doom2 (the main WAD holds MAPxx levels)\n");
  return true;
}
