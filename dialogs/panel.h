// The information panel: the fields of the object under the pointer, in raised panels at
// the bottom left of the screen.
#pragma once

#include <cstdint>

// Where the panel of an edit mode sits (x1, y1)-(x2, y2); x2 is the right edge of the last
// panel. All zero for other object types.
struct PanelBox {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The area ShowObjectPanel draws over for that object type, with `infobar` taken into account.
PanelBox ObjectPanelBox(int16_t objectType);

// Draws the panel(s) of that object type (1, 2, 4 or 8) for object `number`; -1, or a
// number past the count, shows the panel of no object. Other types draw nothing.
void ShowObjectPanel(int16_t objectType, int16_t number);
