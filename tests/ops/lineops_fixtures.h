// Shared ground of the vertex, LineDef, alignment and operations-menu tests: a copy of the
// whole level to show that a refusal changed nothing, and a probe for a notice's text.
#pragma once

#include <string>
#include <vector>

#include "level/level.h"

// Every record of the level and its change flags, comparable field by field.
struct LevelSnapshot {
  std::vector<Thing> things;
  std::vector<LineDef> lineDefs;
  std::vector<SideDef> sideDefs;
  std::vector<Vertex> vertices;
  std::vector<Sector> sectors;
  bool levelChanged = false;
  bool mapChanged = false;
};
LevelSnapshot TakeSnapshot();
// True when the level holds exactly the snapshot's records and flags.
bool SameAsSnapshot(const LevelSnapshot& snapshot);

// True when `text` is drawn somewhere on the screen in one colour (every glyph pixel of it
// that colour, no other pixel of its character cells).
bool ScreenShowsText(const std::string& text);

// Puts a texture name into an 8-byte field.
void PutName8(char (&field)[8], const char* name);
