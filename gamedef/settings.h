// The settings of the game definition's objects, each bound to its option.
#pragma once

#include <cstdint>

// How the game definition's objects are shown.
struct GameDefSettings {
  int16_t color2 = 0;  // the alternate colour set of the Things
};
inline GameDefSettings gameDefSettings;
// gameDefSettings back to its defaults (for tests).
inline void ResetGameDefSettings() { gameDefSettings = GameDefSettings(); }
// Binds the options of these settings to gameDefSettings (apart, so that a program reading no
// options links no option reader).
void BindGameDefSettings();
