// Operations that reshape Sectors: cutting one in two, joining Sectors, doors and lifts made
// from a Sector, heights and light levels spread over a row of Sectors, the first free tag.
// Each either completes or leaves the level exactly as it was, after a notice saying why.
#pragma once

#include <cstdint>

#include "map/selection.h"

// Cuts the Sector between vertices p and q in two with a new two-sided LineDef from p to q
// (first side the old Sector, second side a new copy of it), moving the part on the boundary
// walked from p to q into the new Sector. True when cut.
bool CutSectorAlongPath(int16_t p, int16_t q);

// Splits LineDefs l1 and l2 at their midpoints and cuts their shared Sector between the two
// new vertices. True when cut; a refusal leaves both LineDefs whole.
bool CutSectorBetweenLineDefs(int16_t l1, int16_t l2);

// Joins the two Sectors on the sides of every listed LineDef and deletes the LineDefs. Every
// LineDef is checked first; numbers past the count are passed over. True when joined.
bool JoinSectorsAcross(const MarkList& lineDefs);

// Keeps the front Sector and merges every other listed Sector into it (their SideDefs face
// the kept one, then they are deleted). The list ends holding only the kept Sector's new
// number, or empty when the front number points nowhere.
void AbsorbSectors(MarkList& sectors);

// Makes a door of Sector `sector`: its two-sided LineDefs become doors facing out, its
// one-sided ones door tracks, its ceiling drops to its floor. True when made.
bool BuildDoor(int16_t sector);

// Makes a lift of Sector `sector`, raised to its highest neighbour's floor, with a fresh tag
// on the Sector and on its two-sided LineDefs. True when made.
bool BuildLift(int16_t sector);

// The Sector fields that SpreadSectorField can spread.
enum class SectorField { kFloorHeight, kCeilingHeight, kLightLevel };

// Spreads the field evenly from the front Sector's value to the back Sector's value over the
// listed Sectors. False, nothing changed, for fewer than two Sectors or a number pointing
// nowhere.
bool SpreadSectorField(const MarkList& sectors, SectorField field);

// The smallest number from 1 up that is the tag of no LineDef and no Sector; -1 when every
// tag is taken.
int16_t LowestUnusedTag();
