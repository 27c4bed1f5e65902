// Which object lies where on the map.
#pragma once

#include <cstdint>

// 1 when LineDef `lineDef` has a point inside the box x1..x2, y1..y2 (bounds included,
// x1 <= x2 and y1 <= y2), else 0.
int LineDefTouchesBox(int16_t lineDef, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
