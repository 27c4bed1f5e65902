// The type choosers for Things, LineDefs and Sectors: a menu of the game definition's
// categories, then one of the category's types, or a number typed in.
#pragma once

#include <cstdint>

// Each returns the type chosen, or -1 when the user cancelled (Esc, or a typed value below
// 1). The first menu opens at (x, y), the second menu and the number box at (x + 10, y + 10);
// negative coordinates centre them.
int16_t PickLineDefType(int16_t x, int16_t y);
int16_t PickSectorType(int16_t x, int16_t y);
// The Thing type chooser, its menus centred; also the prompt of the Thing search.
int16_t PickThingType();
