// The settings of the WAD layer, each bound to its option.
#pragma once

#include <string>
#include <vector>

// The WAD files to open and the game they are for.
struct WadSettings {
  std::string main = "DOOM.WAD";       // the main WAD file
  std::vector<std::string> patchWads;  // filled by both `file` and `pwad`, in the order given
  std::string gamedef = "doom";        // the game definition to read
};
inline WadSettings wadSettings;
// wadSettings back to its defaults (for tests).
inline void ResetWadSettings() { wadSettings = WadSettings(); }
// Binds the options of these settings to wadSettings (apart, so that a program reading no
// options links no option reader).
void BindWadSettings();
