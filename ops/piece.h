// Taking a piece out of the level and putting one in: the copy of the marked objects with
// everything they need, its paste with new numbers at a new place, and the deletion of a cut
// that leaves no loose LineDefs, vertices or Sectors behind.
#pragma once

#include <cstdint>
#include <string>

#include "formats/piecewad.h"
#include "map/selection.h"

// The piece of the listed objects of edit mode `mode`, numbered among themselves in the
// level's order, with `game` as its game and the middle of its box as its anchor:
// - Things and Vertices: the objects themselves;
// - LineDefs: with their vertices, their SideDefs and the Sectors those face;
// - Sectors: with every LineDef that has a side facing one of them, its vertices and the
//   SideDefs facing listed Sectors. A LineDef between a listed and an unlisted Sector
//   becomes one-sided in the piece, the kept side first (the LineDef turned round when that
//   was its second side), impassable and with a middle texture, so that the piece's Sectors
//   are closed.
// Numbers that point nowhere are passed over; a LineDef whose vertices point nowhere is left
// out.
LevelPiece CopyPiece(int16_t mode, const MarkList& list, const std::string& game);

// The first number of each kind that a paste gave its objects, and how many it made; the
// new objects follow one another from there.
struct PastedObjects {
  int16_t firstThing = 0, things = 0;
  int16_t firstLineDef = 0, lineDefs = 0;
  int16_t firstSideDef = 0, sideDefs = 0;
  int16_t firstVertex = 0, vertices = 0;
  int16_t firstSector = 0, sectors = 0;
};

// Appends the piece's objects to the level, moved by (dx, dy) map units, their references
// turned into the level's new numbers; marks the level (and, for anything but Things, the
// map) changed and widens the bounds. False with `why` (and nothing changed) when a count
// would pass 32767 or a moved coordinate would leave -32768..32767. Vertices are not merged
// here: the caller resolves them where they landed.
bool PastePiece(const LevelPiece& piece, int32_t dx, int32_t dy, PastedObjects& made, std::string& why);

// Deletes the listed objects of edit mode `mode` as a cut does: Things and vertices as
// RemoveObjects does; LineDefs with the vertices and Sectors nothing else uses any more;
// Sectors with their LineDefs (a LineDef shared with an unlisted Sector stays as that
// Sector's one-sided wall) and the vertices left unused. The list ends empty.
void RemoveCutObjects(int16_t mode, MarkList& list);
