// Whether the WAD files fit the game definition: the game chosen for a main WAD of MAPxx
// levels when none was named, and the names that look like another game's level markers.
#pragma once

// True for names shaped like a level marker of either game: ExMy (DOOM) or MAPxx (DOOM II).
bool LooksLikeLevelMarker(const char name[8]);

// Called after the main WAD is loaded and before any patch WAD. When no game definition
// was named, the main WAD holds no level of the one read, but it holds MAPxx levels, the
// installed doom2 replaces it, `gamedef` becomes "doom2" and one loading line says so.
// Returns true when it switched.
bool ChooseGameForMainWad(bool definitionNamed);
