// The type choosers for Things, LineDefs and Sectors: a menu of the game definition's
// categories, then one of the category's types, or a number typed in.
#pragma once

#include <cstdint>

// Each returns the type chosen, or -1 when the user cancelled (Esc, or a typed value below
// 1). The first menu opens at (x, y), the second menu and the number box at (x + 10, y + 10);
// negative coordinates centre them.
int16_t PickLineDefType(int16_t x, int16_t y);
int16_t PickSectorType(int16_t x, int16_t y);
// The same for objects whose type is `current` now: under a definition for the Boom family
// the first menu has "Generalized..." before the number entry, which composes a type field
// by field from `current` (dialogs/generalized.h). Elsewhere exactly the choosers above.
int16_t PickLineDefTypeFor(int16_t x, int16_t y, int16_t current);
int16_t PickSectorTypeFor(int16_t x, int16_t y, int16_t current);
// The Thing type chooser, its menus centred; also the prompt of the Thing search.
int16_t PickThingType();
