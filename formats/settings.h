// The settings of the saver, each bound to its option.
#pragma once

#include <cstdint>

// What a save builds.
struct SaveSettings {
  int16_t splitfactor = 8;  // the node builder's split factor
  int16_t bsp = 1;          // the save builds the nodes, REJECT and BLOCKMAP
};
inline SaveSettings saveSettings;
// saveSettings back to its defaults (for tests).
inline void ResetSaveSettings() { saveSettings = SaveSettings(); }
// Binds the options of these settings to saveSettings (apart, so that a program reading no
// options links no option reader).
void BindSaveSettings();
