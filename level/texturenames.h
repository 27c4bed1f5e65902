// The sorted wall texture and flat name lists used while a level is edited.
#pragma once

#include <string>
#include <vector>

struct NameLists {
  std::vector<std::string> wallTextureNames;  // sorted, each once, "-" among them
  std::vector<std::string> flatNames;         // sorted, duplicates kept
};

extern NameLists nameLists;

void LoadWallTextureNames();
// The names as the WAD holds them (the game numbers them so): the texture definitions entry
// after entry, the flats between their markers in the master directory's order.
std::vector<std::string> WallTextureNamesInOrder();
std::vector<std::string> FlatNamesInOrder();
void LoadFlatNames();
void FreeWallTextureNames();
void FreeFlatNames();
