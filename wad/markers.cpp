// Entry names shaped like level markers: stored names of up to eight characters, NUL-padded.
#include "wad/markers.h"

#include <cctype>

namespace {

bool IsDigit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// The name's length as stored: up to the first NUL, at most 8.
int NameLength(const char name[8]) {
  int length = 0;
  while (length < 8 && name[length] != '\0') ++length;
  return length;
}

bool LooksLikeEpisodeMarker(const char name[8]) {
  return NameLength(name) == 4 && name[0] == 'E' && IsDigit(name[1]) && name[2] == 'M' &&
         IsDigit(name[3]);
}

}  // namespace

bool LooksLikeMapMarker(const char name[8]) {
  return NameLength(name) == 5 && name[0] == 'M' && name[1] == 'A' && name[2] == 'P' &&
         IsDigit(name[3]) && IsDigit(name[4]);
}

bool LooksLikeLevelMarker(const char name[8]) {
  return LooksLikeMapMarker(name) || LooksLikeEpisodeMarker(name);
}
