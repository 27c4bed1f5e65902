// Reading the level being edited into the store, through the table of map formats, and
// emptying the store again.
#pragma once

// Reads the level named by currentLevelName into the empty store in its map format (fatal on
// errors, which leave the store as it was). The map bounds carry over when the level uses no
// vertex; the change flags are clear and the level entry is its marker.
void LoadLevel();
// Empties the store and unbinds it from the master directory; harmless when it is empty.
void FreeLevel();
