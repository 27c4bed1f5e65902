// The operations menu (F8 and the menu bar's Misc. Operations): its entries for the edit
// mode, the selection each needs, and the call of the chosen operation.
#pragma once

#include <cstdint>

#include "map/selection.h"

// Opens the menu at (x, y) (titled "Misc. Operations" when x is -1) for edit mode `mode`
// (an ObjectType code) and runs the chosen entry on `selection`. Entries that delete or
// renumber objects forget the selection. A selection rule not met shows its notice and
// calls nothing. True when the level may have changed.
bool OperationsMenu(int16_t x, int16_t y, int16_t mode, MarkList& selection);
