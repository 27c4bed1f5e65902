// The object edit menus that Enter opens: each entry changes one field of every marked
// object at once, the reference object (the newest mark) showing the current values.
#pragma once

#include <cstdint>
#include <string>

#include "map/selection.h"

// Runs the edit menu of the mode (Things 1, LineDefs 2, Vertices 4, Sectors 8) with its
// origin at (x, y) on the selection, through the level store's writers. Numbers at or past
// their kind's count are passed over; an empty selection or another mode does nothing. A
// cancelled prompt changes nothing, and so does a move that would take an object past the
// 16-bit range (it beeps).
void EditSelectionMenu(int16_t x, int16_t y, int16_t editMode, const MarkList& selection);

// One entry of the LineDef flag menu for flag bit `bit` (1..9): a diamond and a blank when
// LineDef `lineDef` has the bit set (two blanks otherwise, also for a LineDef that does not
// exist), then what the flag means.
std::string FlagToggleText(int16_t lineDef, int16_t bit);
