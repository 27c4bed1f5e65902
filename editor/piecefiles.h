// Where level pieces are kept between levels and runs: the clipboard's file in the state
// folder, the prefabs' folder in the data folder, and the reading and writing of those
// files, which never ends the program.
#pragma once

#include <string>
#include <vector>

#include "formats/piecewad.h"

// The clipboard's file: "clipboard.wad" in RescueFolder(); "" when no folder can be told.
std::string ClipboardFile();

// The folder of prefabs: $XDG_DATA_HOME/vorn/prefabs when that is an absolute path, else
// $HOME/.local/share/vorn/prefabs; "" when neither can be told.
std::string PrefabFolder();
// The file of the prefab `name`: PrefabFolder()/NAME.wad ("" without a folder).
std::string PrefabFile(const std::string& name);
// The names of the prefabs (their files' names without ".wad"), sorted in ascending byte
// order; empty when the folder is missing or cannot be read.
std::vector<std::string> PrefabNames();
// Whether `name` can name a prefab: 1 to 8 letters, digits, '-' or '_'.
bool IsPrefabName(const std::string& name);

// Writes the piece to `path` through a temporary file renamed over it (the folders made when
// missing). False with `why` when that fails; the file is then as it was.
bool WritePieceFile(const std::string& path, const LevelPiece& piece, std::string& why);
// Reads the piece of the file at `path`. False with `why` ("there is no such file", "it is
// damaged: ...") and `piece` unchanged when it cannot be read or is damaged.
bool ReadPieceFile(const std::string& path, LevelPiece& piece, std::string& why);
