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
void LoadFlatNames();
void FreeWallTextureNames();
void FreeFlatNames();
