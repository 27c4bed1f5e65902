// Reading the level being edited into the store, through the table of map formats, and
// emptying the store again.
#pragma once

#include "wad/wad.h"

// Reads the level named by currentLevelName into the empty store in its map format (fatal on
// errors, which leave the store as it was). The map bounds carry over when the level uses no
// vertex; levelChanged is clear, mapChanged set only when DerivedEntriesMissing, and the
// level entry is its marker.
void LoadLevel();
// Whether the level at `marker` lacks SEGS, SSECTORS or BLOCKMAP, or has them empty, or has
// an empty NODES with more than one sub-sector: its derived entries must be built.
bool DerivedEntriesMissing(DirIndex marker);
// Empties the store and unbinds it from the master directory; harmless when it is empty.
void FreeLevel();
