// vornbsp --check: the editor's level checks on the level in the store, printed one line a
// finding, for a mapper's scripts.
#pragma once

#include <cstdio>
#include <string>

// What the checks found in one level.
struct CheckCounts {
  int errors = 0;    // what would crash the game
  int warnings = 0;  // faults of one object, and lists of objects the editor offers to mend
};

// Runs the closure, cross-reference, missing texture and texture name checks on levelData
// (the name lists loaded) and prints each finding on `out` as "LEVEL: Kind N: text", a
// finding about a list of objects as "LEVEL: text (Kinds a, b, ...)".
CheckCounts CheckLevel(const std::string& level, FILE* out);
