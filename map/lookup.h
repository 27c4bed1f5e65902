// Which object of the level store lies where: the object under the pointer, the objects in a
// box, the Sector on one side of a LineDef, a representative point, and the conversion of a
// selection when the edit mode changes. Object kinds are the ObjectType codes.
#pragma once

#include <cstdint>
#include <vector>

#include "map/selection.h"

// How many objects of the kind the store holds: Things, LineDefs, SideDefs, Vertices,
// Sectors; 0 for Segs, SSectors and Nodes (they exist only while a save builds them) and any
// other code.
int16_t ObjectCountOf(int16_t type);
// The highest object number of the kind: its count - 1, so -1 when there are none.
int16_t LastObjectNumber(int16_t type);

// The lowest-numbered object of the kind inside the map box (corners in any order, bounds
// included), or -1; for Sectors, the Sector around the box's centre.
int16_t FindObjectAt(int16_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The objects of the kind inside the map box (corners in any order, bounds included), added
// in ascending order so that the highest number is at the front; Sectors are those whose
// every bordering LineDef lies wholly inside, and those that no LineDef borders.
MarkList MarkObjectsInBox(int16_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// A representative map point of object n into (x, y); for other kinds, or a number at or
// past the count, x and y are left unchanged.
void ObjectPosition(int16_t type, int16_t n, int16_t& x, int16_t& y);

// The Sector on one side of LineDef `lineDef` (side 1: first, right; side 0: second, left),
// found by a ray from its midpoint; -1 when none, or when the LineDef or the found side
// points nowhere.
int16_t FacingSector(int16_t lineDef, int16_t side);
// FacingSector with the ray tried only against the LineDefs `candidates(context, vertical, x,
// y)` lists: the ray runs from (x, y) along x = x when `vertical`, else along y = y, and the
// list must hold every LineDef that line can cross. nullptr tries every LineDef.
using FacingCandidates = const std::vector<int16_t>& (*)(const void* context, bool vertical, int32_t x,
                                                         int32_t y);
int16_t FacingSectorAmong(int16_t lineDef, int16_t side, FacingCandidates candidates, const void* context);

// The selection `list` of edit mode `oldMode` carried over to `newMode`; empty for pairs of
// modes that have no conversion.
MarkList ConvertSelection(int16_t oldMode, int16_t newMode, const MarkList& list);
