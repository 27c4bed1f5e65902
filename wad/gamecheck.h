// Whether the main WAD fits the game definition: the game chosen for a main WAD of MAPxx
// levels when none was named.
#pragma once

// Called after the main WAD is loaded and before any patch WAD. When no game definition
// was named, the main WAD holds no level of the one read, but it holds MAPxx levels, the
// installed doom2 replaces it, `gamedef` becomes "doom2" and one loading line says so.
// Returns true when it switched.
bool ChooseGameForMainWad(bool definitionNamed);
