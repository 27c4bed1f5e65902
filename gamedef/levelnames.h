// Level names: formed from the shell's arguments with the game definition's format.
#pragma once

#include <string>

#include "gamedef/gamedef.h"

// The level chosen for editing: at most 8 characters, empty when none.
extern std::string currentLevelName;

// Builds currentLevelName from the arguments with the game definition's level-name format.
void MakeLevelName(const StringList& arguments);
