// The settings of the saver, each bound to its option.
#pragma once

#include <cstdint>
#include <string>

// What a save builds.
struct SaveSettings {
  int16_t splitfactor = 8;  // the node builder's split factor
  int16_t bsp = 1;          // the save builds the nodes, REJECT and BLOCKMAP
  // vanilla, limitless, extended, compressed or auto; empty: the game definition's, else vanilla
  std::string nodeformat;
  std::string reject = "zero";  // zero, build (from the lines of sight) or keep (the level's own)
  std::string blockmap;         // plain or shared; empty: the game definition's, else plain
};
inline SaveSettings saveSettings;
// saveSettings back to its defaults (for tests).
inline void ResetSaveSettings() { saveSettings = SaveSettings(); }
// Binds the options of these settings to saveSettings (apart, so that a program reading no
// options links no option reader).
void BindSaveSettings();
// What is wrong with the words of nodeformat, reject and blockmap, as a message naming the
// option, its value and the words it takes; empty when all are right.
std::string SaveSettingsProblem();
