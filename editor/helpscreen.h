// The editor's help screen (F1): the keys and mouse buttons of the default bindings, drawn
// over the map until a key is pressed.
#pragma once

#include <cstdint>

// Draws the help box over the map for edit mode `mode` with the grid step shown, waits for
// one key and discards it; the caller redraws afterwards.
void ShowHelpScreen(int16_t mode, int16_t gridStep);

// The 3D view's keys, on pages of the help box of their own; any key but F1 or PgDn closes
// them. F1 in the 3D view shows them, and they follow the pages of more keys.
void ShowView3DHelp();

// The map scale the help screen shows: 1 / pixelsPerUnit rounded (8 at 1/8, 0 from 4 up).
int HelpScaleOf(float pixelsPerUnit);
