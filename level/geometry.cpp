// The line-and-box test of the level's geometry.
#include "level/geometry.h"

#include "level/level.h"

bool LineTouchesBox(int sx, int sy, int ex, int ey, int x1, int y1, int x2, int y2) {
  if (x1 <= sx && sx <= x2 && y1 <= sy && sy <= y2) return true;
  if (x1 <= ex && ex <= x2 && y1 <= ey && ey <= y2) return true;
  // Each crossing below runs only when the ends lie on different sides of that edge, so
  // the divisor is never 0; the products need more than 32 bits for far-apart ends.
  for (int y : {y1, y2}) {
    if ((y < sy) != (y < ey)) {
      int64_t x = sx + static_cast<int64_t>(y - sy) * (ex - sx) / (ey - sy);
      if (x1 <= x && x <= x2) return true;
    }
  }
  for (int x : {x1, x2}) {
    if ((sx > x) != (ex > x)) {
      int64_t y = sy + static_cast<int64_t>(x - sx) * (ey - sy) / (ex - sx);
      if (y1 <= y && y <= y2) return true;
    }
  }
  return false;
}

int LineDefTouchesBox(int16_t lineDef, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (lineDef < 0 || lineDef >= levelData.lineDefCount()) return 0;
  const LineDef& line = levelData.lineDefArray[lineDef];
  if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return 0;
  const Vertex& s = levelData.vertexArray[line.startVertex];
  const Vertex& e = levelData.vertexArray[line.endVertex];
  return LineTouchesBox(s.x, s.y, e.x, e.y, x1, y1, x2, y2) ? 1 : 0;
}
