// Saving the level being edited as a patch WAD that holds exactly that level.
#pragma once

#include <string>

// Writes the level to `fileName` (rebuilding the derived entries when the map changed and
// the user agrees) and loads the file as a patch WAD. A save refused because the level
// exceeds a limit of the game's format shows a notice, touches no file and returns false
// with the level unchanged; any other failure is fatal.
bool WriteLevelPwad(const std::string& fileName);
