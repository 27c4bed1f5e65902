// Operations on vertices and LineDefs of the selection: deleting a vertex so that its two
// LineDefs become one, splitting LineDefs at their middle, flipping them or swapping their
// sides, and finding the vertex two LineDefs share.
#pragma once

#include <cstdint>

#include "map/selection.h"

// For each listed vertex, in list order: where exactly one LineDef ends and exactly one other
// starts, the first takes the second's end and the second (with its SideDefs) and the vertex
// are deleted; the later list entries follow the renumbering. Any other vertex (or a loop of
// two LineDefs between the same two vertices) gets ErrorBeep and a notice and is left as it
// is. True when something was joined.
bool JoinAtVertex(MarkList& list);

// Splits each listed LineDef at its middle (snapped down to the 8-unit grid): it ends at a
// new vertex and a copy of it, with copies of its SideDefs, runs on from there. A LineDef
// whose vertices point nowhere, or one that no longer fits in the arrays, is passed over
// (ErrorBeep). True when something was split.
bool InsertMidpointVertices(const MarkList& list);

// Exchanges the two SideDefs of each listed LineDef and, with `withVertices`, its two
// vertices too. Marks the level and the map changed, also for an empty list.
void ReverseLineDefs(const MarkList& list, bool withVertices);

// The vertex LineDefs a and b have in common (a's start first), or -1 after ErrorBeep and the
// notice "LineDefs #a and #b are not joined" (also when either number points nowhere).
int16_t SharedVertex(int16_t a, int16_t b);
