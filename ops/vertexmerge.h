// Merging vertices and the clean-up after vertices were moved or inserted: coinciding
// vertices become one, LineDefs that a vertex landed on are split there, and LineDefs that
// ended up on top of each other are merged.
#pragma once

#include <cstdint>

#include "map/selection.h"

// Keeps the list's first vertex and moves onto it every LineDef end at one of the others,
// then deletes the others (and the LineDefs left joining them). Fewer than two vertices:
// ErrorBeep and a notice, nothing changes. The list ends empty.
void MergeVertexGroup(MarkList& list);

// Splits LineDef `lineDef` at vertex `vertex`: the LineDef ends there and a copy of it (the
// last LineDef, with copies of its SideDefs on the same sides) runs on from there. Returns
// the copy's number, or -1 (ErrorBeep, nothing changed) when a number points nowhere or the
// arrays are full.
int16_t SplitLineDefAtVertex(int16_t lineDef, int16_t vertex);

// Merges LineDef j into LineDef i, which join the same two vertices: i takes j's SideDefs
// for its missing sides (turned round when the two run in opposite directions) and becomes
// two-sided when it then has both; j is deleted. False, nothing changed, when either number
// points nowhere or they are the same.
bool MergeSuperimposedLineDefs(int16_t i, int16_t j);

// The clean-up after the listed vertices were moved or inserted: merges coinciding vertices,
// splits LineDefs running through a listed vertex, and merges superimposed LineDefs, asking
// first unless `expert` (and, for merging vertices, `vertconf` off) says not to. The list is
// kept in step with the vertex numbers. True when something was found or a question refused.
bool ResolveMovedVertices(MarkList& list);
