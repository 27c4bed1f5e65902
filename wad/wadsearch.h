// Where the main WAD is looked for when none was named and there is none in the current
// folder: the folders the game engines read their main WADs from.
#pragma once

#include <string>
#include <vector>

// The folders searched, in order: $DOOMWADDIR, each folder of $DOOMWADPATH (separated by
// ':'), /usr/share/games/doom, /usr/local/share/games/doom, ~/.local/share/games/doom.
// Unset or empty variables add nothing.
std::vector<std::string> MainWadFolders();
// The file names looked for with that game definition, in order: the game's own main WAD,
// then, for the two definitions VORN ships (doom, doom2), Freedoom's IWAD of that game.
std::vector<std::string> MainWadNames(const std::string& gamedef);
// The first existing regular file of MainWadNames(gamedef) in MainWadFolders() (names
// first, folders second; names match whatever their case), or empty when there is none.
std::string FindMainWad(const std::string& gamedef);
// When no main WAD was `named` (-w, the configuration file or a [wad] line) and the default
// is not in the current folder, sets `main` to the path FindMainWad gives; when it finds
// nothing, prints where it looked and leaves `main` as it was.
void LocateMainWad(bool named);
