// The two constructions of the Ins key that work on a selection: LineDefs along marked
// vertices, and a Sector on marked LineDefs.
#pragma once

#include <cstdint>

#include "map/selection.h"

// Joins the listed vertices (newest first) by LineDefs, each running from the earlier marked
// vertex to the later one; with closePath and at least three vertices the last one marked
// is joined back to the first. A LineDef that already joins two of them is reused. The list
// then names the LineDefs; returns the one found or made last, or -1 (with ErrorBeep, nothing
// changed) for fewer than two vertices, a number past the count, or full arrays.
int16_t MakeLineDefsAlongVertices(MarkList& list, bool closePath);

// Makes a new Sector with the defaults and gives each listed LineDef a new SideDef facing it
// (its first side, or its second side when it has a first one, which makes it two-sided).
// A listed LineDef without SideDefs whose left side alone looks into the area the listed
// LineDefs enclose is turned round first, so that the Sector lies inside a closed path
// whichever way it was drawn.
// The list then names the new Sector, which is returned. -1 with nothing changed when a
// listed LineDef already has two SideDefs (ErrorBeep and a notice naming it), when no listed
// LineDef exists, or when the arrays are full (ErrorBeep).
int16_t MakeSectorOnLineDefs(MarkList& list);
