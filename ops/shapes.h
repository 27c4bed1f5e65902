// The ready-made shapes inserted at the pointer (a rectangle or a regular polygon, as a pillar
// inside a Sector or as a new Sector outside any), the dialog asking for two numbers, and the
// rotation and scaling of the selection by values entered.
#pragma once

#include <cstdint>

#include "map/selection.h"

// The shape menu at (x, y) (-1: centred and titled) for a shape centred on (mapX, mapY), then
// its dialog and the insertion. Nothing changes when a menu or dialog is left with Esc or the
// shape would not fit the map or the arrays.
void InsertPresetShape(int16_t x, int16_t y, int16_t mapX, int16_t mapY);

// Inserts the n vertices of a regular polygon of radius r around (cx, cy), snapped to the
// 8-unit grid, first at angle 0. False with a beep and nothing inserted when a vertex would
// leave the 16-bit range, two snapped vertices would coincide (with a notice) or the arrays
// are full.
bool PlaceRingVertices(int16_t cx, int16_t cy, int16_t n, int16_t r);

// A dialog at (x, y) (-1: centred) for two numbers between 0 and max1, max2, starting from
// *value1 and *value2. True with both written back when accepted; false on Esc, both kept.
bool AskTwoNumbers(int16_t x, int16_t y, const char* label1, const char* label2, int16_t max1,
                   int16_t max2, int16_t* value1, int16_t* value2);

// Asks for an angle and a scale and turns and scales the selection of edit mode `mode` about
// its centre. Things and Vertices need more than one (a notice otherwise), LineDefs and
// Sectors one. True when the dialog was accepted and the turn run.
bool RotateAndScaleByValues(int16_t mode, const MarkList& selection);
