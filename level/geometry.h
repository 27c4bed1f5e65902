// The geometry of the level shared by the BLOCKMAP builder and the editor: whether a line
// or a LineDef of the level store has a point inside an axis-aligned box.
#pragma once

#include <cstdint>

// Whether the line from (sx, sy) to (ex, ey) has a point in the box x1..x2, y1..y2, bounds
// included (x1 <= x2, y1 <= y2): an end inside, or a crossing of an edge at a point of it
// computed with integer division truncating toward zero.
bool LineTouchesBox(int sx, int sy, int ex, int ey, int x1, int y1, int x2, int y2);

// 1 when LineDef `lineDef` of levelData has a point inside the box x1..x2, y1..y2 (bounds
// included, x1 <= x2 and y1 <= y2), else 0; 0 also for a LineDef or vertex that points nowhere.
int LineDefTouchesBox(int16_t lineDef, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
