// Saving the level being edited as a patch WAD that holds exactly that level.
#pragma once

#include <cstdint>
#include <string>

#include "nodes/nodes.h"
#include "wad/levelparts.h"

// Writes the level to `fileName` with SaveOptionsFromSettings (rebuilding the derived
// entries when the map changed and the user agrees) and loads the file as a patch WAD. A save
// refused because the level exceeds a limit of the game's format, or because the file is one
// of the open WAD files, shows a notice, touches no file and returns false with the level
// unchanged; any other failure is fatal.
bool WriteLevelPwad(const std::string& fileName);

// How a save runs. The editor draws its screens, asks before a rebuild unless the user is
// an expert, and reloads the written file; the command-line builder does none of this and
// writes the same file.
struct SaveOptions {
  bool screen = true;   // the message, the rebuild screen, its beeps and the notice of a refused save
  bool reload = true;   // load the written file as a patch WAD and close unused WAD files
  bool rebuild = true;  // rebuild the derived entries when the map changed (else copy them)
  bool ask = true;      // ask the user before rebuilding
  NodeOptions nodes;    // the node builder's split factor and threads
};

// The editor's options, from the settings bsp, expert and splitfactor.
SaveOptions SaveOptionsFromSettings();

// What a save did; valid after SaveLevel returns.
struct SaveResult {
  bool saved = false;     // the file is complete; false when refused
  std::string refusal;    // why it was refused, naming the limit or the file
  bool rebuilt = false;   // the derived entries were built, not copied
  bool noNode = false;    // the rebuild made no node (one convex sub-sector, or no segs)
  bool blockmapShared = false;     // identical BLOCKMAP lists share one copy
  bool needsRaisedLimits = false;  // BLOCKMAP lists start past word 32767
  int32_t sizes[kLevelPartCount] = {};  // bytes of each entry as written, by position
  int32_t vertices = 0;   // records in the saved VERTEXES, split vertices included
};

// The save of WriteLevelPwad with its options: every step and message is the same.
SaveResult SaveLevel(const std::string& fileName, const SaveOptions& options);
