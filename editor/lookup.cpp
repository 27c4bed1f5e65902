// Which object lies where on the map.
#include "editor/lookup.h"

#include "level/blockmap.h"
#include "level/level.h"

// Tells whether one LineDef touches a box on the map. A number outside the array or an invalid end
// vertex gives 0 before the arrays are indexed with it.
int LineDefTouchesBox(int16_t lineDef, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (lineDef < 0 || lineDef >= levelData.lineDefCount()) return 0;
  const LineDef& line = levelData.lineDefArray[lineDef];
  if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return 0;
  const Vertex& s = levelData.vertexArray[line.startVertex];
  const Vertex& e = levelData.vertexArray[line.endVertex];
  return LineTouchesBox(s.x, s.y, e.x, e.y, x1, y1, x2, y2) ? 1 : 0;
}
