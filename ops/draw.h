// Drawing into the level: a path of points, open or closed, becomes LineDefs that split the
// LineDefs they meet, reuse those they run along, and make or cut the Sectors they enclose;
// and the points of the shapes drawn by dragging (rectangles, regular polygons, ellipses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DrawPoint {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const DrawPoint& other) const { return x == other.x && y == other.y; }
};

// What a drawing did, or why it did nothing.
struct DrawOutcome {
  bool drawn = false;     // the level changed
  std::string refusal;    // when not drawn: the notice saying why ("" when there was nothing to do)
  int32_t lineDefs = 0;   // LineDefs made for the drawn lines
  int32_t splits = 0;     // LineDefs of the level cut where the drawing meets them
  int32_t sectors = 0;    // Sectors made
};

// Draws the path through `points` (joined back to the first when `closed`) into the level:
// new vertices where it meets LineDefs, which are split there; lines lying on LineDefs reuse
// them; every area it encloses or cuts off gets a Sector of its own (a copy of the Sector it
// was part of, or the preferences' defaults in empty space), the Sector around keeping the
// rest; walls between two Sectors are two-sided. Things are left alone. The whole change is
// planned first: a path that crosses itself, one that cannot be joined to the map in whole map
// units, or one past the 16-bit limits is refused and the level stays exactly as it was.
DrawOutcome DrawIntoLevel(const std::vector<DrawPoint>& points, bool closed);

// The four corners of the rectangle with opposite corners a and b, from a; empty when
// it has no area.
std::vector<DrawPoint> RectanglePoints(DrawPoint a, DrawPoint b);
// The corners of the regular polygon of `sides` sides (3 or more) around `centre` with a
// corner at `corner`; empty when the two points are one or a corner would leave the map.
std::vector<DrawPoint> RegularPolygonPoints(DrawPoint centre, DrawPoint corner, int sides);
// `sides` points (3 or more) of the ellipse inside the box with opposite corners a and b;
// empty when the box has no area. Points that round to one place are given once.
std::vector<DrawPoint> EllipsePoints(DrawPoint a, DrawPoint b, int sides);
