// The map editor's entry point.
#pragma once

// Runs the editor on currentLevelName (an empty level when `newLevel`); returns to the shell.
void RunEditor(bool newLevel);
