// Level names: formed from the shell's arguments, or picked from the levels in the
// master directory.
#pragma once

#include <string>

#include "gamedef/gamedef.h"

// The level chosen for editing: at most 8 characters, empty when none.
extern std::string currentLevelName;

// Builds currentLevelName from the arguments with the game definition's level-name format.
void MakeLevelName(const StringList& arguments);
// Lets the user pick one of the levels; currentLevelName is empty when cancelled.
void PickLevel();
