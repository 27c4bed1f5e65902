// The preferences menu: the default textures and heights the editor gives new objects,
// changed for the running program only.
#pragma once

#include <cstdint>

// Shows the menu at (x, y) (negative: centred) and changes at most one of the nine default
// settings as chosen; Esc anywhere changes nothing. The caller redraws.
void PreferencesMenu(int16_t x, int16_t y);
