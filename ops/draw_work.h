// The working records of one drawing, shared by its phases (ops/draw_*.cpp): the level's
// LineDefs and the drawn lines as edges between points, noded so that no two edges cross;
// the Sector every side of an edge is to face; and the integer geometry they rest on.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>


// ---- Exact geometry on whole map units ------------------------------------------------

// Twice the signed area of the triangle a, b, c: positive when c lies left of a -> b.
inline int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// A point lies on a line when it is within this far of it: 3/4 of a map unit, more than a
// crossing moves when it is rounded to whole units (at most half the diagonal, 0.71).
inline constexpr int64_t kReachNumerator = 3, kReachDenominator = 4;

// Whether (x, y) lies within reach of the inside of the line a -> b: past neither end, at
// neither end, and no farther from it than kReachNumerator / kReachDenominator.
inline bool WithinReachInside(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t x, int64_t y) {
  const int64_t dx = bx - ax, dy = by - ay;
  const int64_t length2 = dx * dx + dy * dy;
  const int64_t along = (x - ax) * dx + (y - ay) * dy;
  if (along <= 0 || along >= length2) return false;
  if ((x == ax && y == ay) || (x == bx && y == by)) return false;
  const int64_t cross = Cross(ax, ay, bx, by, x, y);
  // cross / length is the distance: compared squared, in whole numbers.
  return kReachDenominator * kReachDenominator * cross * cross <= kReachNumerator * kReachNumerator * length2;
}

// ---- The graph ------------------------------------------------------------------------

struct DrawGraph {
  struct Point {
    int32_t x = 0, y = 0;
    int16_t vertex = -1;  // the level's vertex, or -1 for a point the drawing makes
  };
  struct Edge {
    int32_t a = 0, b = 0;   // points, in the direction of the LineDef or of the drawing
    int16_t lineDef = -1;   // the LineDef it is or is a piece of; -1 for a drawn line
    bool alive = true;      // false once cut in two, its pieces standing for it
    bool touched = false;   // drawn, or a piece of a LineDef the drawing cut
  };
  std::vector<Point> points;  // the level's vertices first, with their own numbers
  std::vector<Edge> edges;    // the level's usable LineDefs first, then pieces and drawn lines
  int32_t levelPoints = 0;
  std::unordered_map<uint32_t, int32_t> pointAt;  // place -> the point there

  // Square cells of 1 << shift map units over the map and the drawing, each listing the
  // edges whose box meets it and the points in it (dead edges are skipped when read).
  int32_t originX = 0, originY = 0;
  int shift = 6;
  int32_t columns = 1, rows = 1;
  std::vector<std::vector<int32_t>> edgeCells;
  std::vector<std::vector<int32_t>> pointCells;
  std::vector<uint32_t> edgeStamp, pointStamp;  // to list each once per query
  std::vector<bool> filed;                      // per point: in the cells
  std::vector<bool> own;                        // per point: made, or first used, by the drawing
  std::vector<int32_t> twinOf;                  // per vertex: another used vertex at its place, or -1
  uint32_t stamp = 0;

  bool IsNew(int32_t p) const { return p >= levelPoints; }
  bool Drawn(int32_t e) const { return edges[e].lineDef < 0; }
};

// A box of the map, bounds included.
struct DrawBox {
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  void Widen(int32_t x, int32_t y) {
    minX = x < minX ? x : minX, maxX = x > maxX ? x : maxX, minY = y < minY ? y : minY, maxY = y > maxY ? y : maxY;
  }
};

// Fills the graph with the level's vertices and every LineDef with two valid ends of its own
// apart; the cells cover them and the box `around` (the drawing's).
void BuildDrawGraph(DrawGraph& graph, const DrawBox& around);
// The point at (x, y): the level's vertex there, or a new point.
int32_t PointAt(DrawGraph& graph, int32_t x, int32_t y);
// Adds the drawn lines along `path` (point numbers, joined back when `closed`) and nodes the
// graph: every point within reach of an edge it does not end joins it, every crossing becomes
// a point on both edges. "" when done; otherwise the notice saying why it cannot be.
std::string NodeDrawing(DrawGraph& graph, const std::vector<int32_t>& path, bool closed);

// ---- The Sectors planned ---------------------------------------------------------------

// Half-edge 2e runs along edge e from a to b, 2e + 1 back; each has the face on its left.
// For a piece of a LineDef that is the LineDef's second side (2e) or first side (2e + 1).
inline constexpr int32_t kNoSector = -1;   // a drawn side: no SideDef
inline constexpr int32_t kUnchanged = -2;  // a side of the level's: left as it is

struct SectorPlan {
  std::vector<int16_t> newSectorModels;  // per new Sector: the Sector it copies, -1 the defaults
  // Per half-edge of the live edges: for a drawn edge the Sector its side faces (a number of
  // the level's, or past the count for a new one) or kNoSector; for a LineDef's piece
  // kUnchanged or the new Sector its side faces from now on (its SideDef moved, or a new
  // SideDef when it had none).
  std::vector<int32_t> sideSector;
};

// Works out the faces the noded graph bounds and the Sector each is to be.
void PlanSectors(const DrawGraph& graph, SectorPlan& plan);

// What the records written hold.
struct DrawCounts {
  bool changed = false;  // something was written
  int32_t lineDefs = 0;  // LineDefs made for drawn lines
  int32_t splits = 0;    // LineDefs of the level cut in pieces
  int32_t sectors = 0;   // Sectors made
};

// Carries the plan into the level through the store's writers, after checking that every
// record fits (the notice when not: nothing is changed then); "" when written, or when there
// was nothing to write.
std::string ApplyDrawing(const DrawGraph& graph, const SectorPlan& plan, DrawCounts& counts);
