// The primitive changes of the level store that every editing command rests on: adding an
// object, deleting objects with what depends on them, copying, moving, turning and scaling
// a group. Object kinds are the ObjectType codes; lists are MarkLists, newest at the front.
#pragma once

#include <cstdint>

#include "map/selection.h"

// Source numbers of AddObject besides an object to copy.
inline constexpr int16_t kDefaultSource = -1;  // the defaults of the settings
inline constexpr int16_t kExactVertex = -2;    // a vertex exactly at (x, y), bounds untouched

// The reference point of MoveSelectionTo, kept between calls for the whole run.
struct ObjectsState {
  int16_t refX = 0;
  int16_t refY = 0;
  // The last target point refused for leaving the 16-bit range: a drag held there beeps once.
  bool refused = false;
  int16_t refusedX = 0;
  int16_t refusedY = 0;
};
extern ObjectsState objectsState;
// Puts the reference point back to (0, 0) (for tests).
void ResetObjectsState();

// Appends one object of the kind, a copy of object `source` (a number past the count counts
// as none) or made from the defaults, at (x, y) where the kind has a place. Returns its
// number; -1 with ErrorBeep for another kind or when the array is full (nothing changes).
int16_t AddObject(int16_t type, int16_t source, int16_t x, int16_t y);

// Deletes every listed object and what depends on it (a LineDef's SideDefs unless another
// LineDef still uses them, a vertex's LineDefs, a Sector's SideDefs), renumbering every
// reference; the list ends empty. Numbers at or past the count are passed over. Another
// kind: ErrorBeep, the list unchanged.
void RemoveObjects(int16_t type, MarkList& list);
// RemoveObjects on the one object n.
void RemoveObject(int16_t type, int16_t n);

// Copies the listed objects (LineDefs with their vertices, Sectors with their LineDefs,
// SideDefs and vertices); afterwards every entry names its copy. When the copies would not
// fit in the arrays: ErrorBeep and nothing changes.
void DuplicateObjects(int16_t type, MarkList& list);

// With an empty list: sets the reference point to (x, y) snapped to `grid` and returns true.
// Otherwise moves the listed objects by the snapped point minus the reference point and
// makes the point the new reference; false when there is nothing to move (a zero step, or no
// vertex belongs to the listed LineDefs or Sectors), and false with ErrorBeep when a moved
// coordinate would leave the 16-bit range (nothing moves then; the same target again is
// refused without another beep).
bool MoveSelectionTo(int16_t type, const MarkList& list, int16_t x, int16_t y, int16_t grid);

// Turns the listed objects by `angle` radians and scales them by `factor` about their centre
// (vertices land on multiples of 8). Nothing for an empty group; ErrorBeep and nothing
// changes when a result would leave the 16-bit range.
void TurnAndScaleObjects(int16_t type, const MarkList& list, double angle, double factor);
