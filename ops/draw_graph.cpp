// The drawing's graph: the level's LineDefs and the drawn lines as edges, noded in whole map
// units so that every place where the drawing meets the map becomes a point of both.
#include <algorithm>
#include <cstdio>

#include "level/geometry.h"
#include "level/level.h"
#include "ops/draw_work.h"

namespace {

// No more cells across or down than this: larger maps get larger cells.
constexpr int32_t kMaxCellsAcross = 128;
// The noding gives up after this many edges looked at, far more than any drawing needs.
constexpr size_t kMaxNodingSteps = 400000;

uint32_t PlaceKey(int32_t x, int32_t y) { return (uint32_t(uint16_t(x)) << 16) | uint16_t(y); }

int32_t CellColumn(const DrawGraph& g, int32_t x) { return std::clamp((x - g.originX) >> g.shift, 0, g.columns - 1); }
int32_t CellRow(const DrawGraph& g, int32_t y) { return std::clamp((y - g.originY) >> g.shift, 0, g.rows - 1); }
std::vector<int32_t>& CellOf(std::vector<std::vector<int32_t>>& cells, const DrawGraph& g, int32_t c, int32_t r) {
  return cells[size_t(r) * size_t(g.columns) + size_t(c)];
}

void FileEdge(DrawGraph& g, int32_t e) {
  const DrawGraph::Point& a = g.points[g.edges[e].a];
  const DrawGraph::Point& b = g.points[g.edges[e].b];
  const int32_t c1 = CellColumn(g, std::min(a.x, b.x)), c2 = CellColumn(g, std::max(a.x, b.x));
  const int32_t r1 = CellRow(g, std::min(a.y, b.y)), r2 = CellRow(g, std::max(a.y, b.y));
  for (int32_t r = r1; r <= r2; ++r) {
    for (int32_t c = c1; c <= c2; ++c) {
      // A long slanted edge meets only some of the cells of its box.
      const int32_t x1 = g.originX + (c << g.shift), y1 = g.originY + (r << g.shift);
      if (!LineTouchesBox(a.x, a.y, b.x, b.y, x1 - 1, y1 - 1, x1 + (1 << g.shift) + 1, y1 + (1 << g.shift) + 1)) {
        continue;
      }
      CellOf(g.edgeCells, g, c, r).push_back(e);
    }
  }
}

void FilePoint(DrawGraph& g, int32_t p) {
  g.filed[p] = true;
  CellOf(g.pointCells, g, CellColumn(g, g.points[p].x), CellRow(g, g.points[p].y)).push_back(p);
}

int32_t AddEdge(DrawGraph& g, int32_t a, int32_t b, int16_t lineDef, bool touched) {
  DrawGraph::Edge edge;
  edge.a = a;
  edge.b = b;
  edge.lineDef = lineDef;
  edge.touched = touched;
  g.edges.push_back(edge);
  g.edgeStamp.push_back(0);
  const int32_t e = int32_t(g.edges.size() - 1);
  FileEdge(g, e);
  return e;
}

// Calls visit(e) once for every live edge whose cells the box x1..x2, y1..y2 meets; visit
// must not change the graph.
template <typename Visit>
void EdgesNear(DrawGraph& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
  ++g.stamp;
  for (int32_t r = CellRow(g, y1 - 1); r <= CellRow(g, y2 + 1); ++r) {
    for (int32_t c = CellColumn(g, x1 - 1); c <= CellColumn(g, x2 + 1); ++c) {
      for (int32_t e : CellOf(g.edgeCells, g, c, r)) {
        if (g.edgeStamp[e] == g.stamp || !g.edges[e].alive) continue;
        g.edgeStamp[e] = g.stamp;
        visit(e);
      }
    }
  }
}

// Whether point p lies within reach of the inside of edge e.
bool NearInside(const DrawGraph& g, int32_t p, int32_t e) {
  const DrawGraph::Point& a = g.points[g.edges[e].a];
  const DrawGraph::Point& b = g.points[g.edges[e].b];
  return WithinReachInside(a.x, a.y, b.x, b.y, g.points[p].x, g.points[p].y);
}

// Where the insides of edges e and f cross at one point, that point rounded to whole units
// into (x, y) and the fraction of e before it into t; false when they do not.
bool ProperCrossing(const DrawGraph& g, int32_t e, int32_t f, int32_t& x, int32_t& y, double& t) {
  const DrawGraph::Point& p = g.points[g.edges[e].a];
  const DrawGraph::Point& q = g.points[g.edges[e].b];
  const DrawGraph::Point& u = g.points[g.edges[f].a];
  const DrawGraph::Point& v = g.points[g.edges[f].b];
  const int64_t o1 = Cross(p.x, p.y, q.x, q.y, u.x, u.y), o2 = Cross(p.x, p.y, q.x, q.y, v.x, v.y);
  const int64_t o3 = Cross(u.x, u.y, v.x, v.y, p.x, p.y), o4 = Cross(u.x, u.y, v.x, v.y, q.x, q.y);
  if (!((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0))) return false;
  if (!((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return false;
  // p + (q - p) * o3 / (o3 - o4), rounded to the nearest whole unit (halves upwards).
  const __int128 num = o3, den = int64_t(o3 - o4);
  auto nearest = [&](int64_t from, int64_t span) {
    __int128 n = 2 * num * span, d = 2 * den;
    if (d < 0) n = -n, d = -d;
    const __int128 s = n + d / 2;
    const __int128 r = s >= 0 ? s / d : -((-s + d - 1) / d);
    return int32_t(from + int64_t(r));
  };
  x = nearest(p.x, q.x - p.x);
  y = nearest(p.y, q.y - p.y);
  t = double(o3) / double(o3 - o4);
  return true;
}

// Cuts edge e at point m into two pieces, which replace it.
void Split(DrawGraph& g, int32_t e, int32_t m, std::vector<int32_t>& work) {
  const DrawGraph::Edge old = g.edges[e];
  g.edges[e].alive = false;
  work.push_back(AddEdge(g, old.a, m, old.lineDef, true));
  work.push_back(AddEdge(g, m, old.b, old.lineDef, true));
}

// The box of edge e.
void BoxOf(const DrawGraph& g, int32_t e, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const DrawGraph::Point& a = g.points[g.edges[e].a];
  const DrawGraph::Point& b = g.points[g.edges[e].b];
  x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x), y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
}

// Step one: a point within reach of e's inside joins it (a drawn line goes through any such
// point; a piece of a LineDef only through the drawing's own). True when e was cut.
bool JoinNearPoint(DrawGraph& g, int32_t e, std::vector<int32_t>& work) {
  int32_t x1, y1, x2, y2;
  BoxOf(g, e, x1, y1, x2, y2);
  const bool drawn = g.Drawn(e);
  const DrawGraph::Point a = g.points[g.edges[e].a];
  int32_t best = -1;
  int64_t bestDistance = 0;
  ++g.stamp;
  for (int32_t r = CellRow(g, y1 - 1); r <= CellRow(g, y2 + 1); ++r) {
    for (int32_t c = CellColumn(g, x1 - 1); c <= CellColumn(g, x2 + 1); ++c) {
      for (int32_t p : CellOf(g.pointCells, g, c, r)) {
        if (g.pointStamp[p] == g.stamp) continue;
        g.pointStamp[p] = g.stamp;
        if (!drawn && !g.own[p]) continue;
        if (!NearInside(g, p, e)) continue;
        const int64_t distance = int64_t(g.points[p].x - a.x) * (g.points[p].x - a.x) +
                                 int64_t(g.points[p].y - a.y) * (g.points[p].y - a.y);
        if (best < 0 || distance < bestDistance) best = p, bestDistance = distance;
      }
    }
  }
  if (best < 0) return false;
  Split(g, e, best, work);
  return true;
}

// Step two: the drawing's own points at e's ends cut every edge whose inside they lie on.
void CutEdgesAtEnds(DrawGraph& g, int32_t e, std::vector<int32_t>& work) {
  for (int32_t end : {g.edges[e].a, g.edges[e].b}) {
    if (!g.own[end]) continue;
    const DrawGraph::Point q = g.points[end];
    std::vector<int32_t> cut;
    EdgesNear(g, q.x, q.y, q.x, q.y, [&](int32_t f) {
      if (f != e && g.edges[f].a != end && g.edges[f].b != end && NearInside(g, end, f)) cut.push_back(f);
    });
    for (int32_t f : cut) {
      if (g.edges[f].alive) Split(g, f, end, work);
    }
  }
}

// Step three: the first crossing along e becomes a point of both edges. True when e was cut.
bool CutAtCrossing(DrawGraph& g, int32_t e, std::vector<int32_t>& work) {
  int32_t x1, y1, x2, y2;
  BoxOf(g, e, x1, y1, x2, y2);
  int32_t first = -1, firstX = 0, firstY = 0;
  double firstT = 2;
  EdgesNear(g, x1, y1, x2, y2, [&](int32_t f) {
    int32_t x, y;
    double t;
    if (f != e && ProperCrossing(g, e, f, x, y, t) && t < firstT) first = f, firstX = x, firstY = y, firstT = t;
  });
  if (first < 0) return false;
  const int32_t m = PointAt(g, firstX, firstY);
  for (int32_t edge : {first, e}) {
    if (g.edges[edge].alive && g.edges[edge].a != m && g.edges[edge].b != m) Split(g, edge, m, work);
  }
  return true;
}

bool SameEnds(const DrawGraph::Edge& e, const DrawGraph::Edge& f) {
  return (e.a == f.a && e.b == f.b) || (e.a == f.b && e.b == f.a);
}

std::string VertexText(const DrawGraph& g, int32_t p) {
  char text[64];
  if (g.points[p].vertex >= 0) {
    snprintf(text, sizeof text, "Vertex #%d", g.points[p].vertex);
  } else {
    snprintf(text, sizeof text, "(%d, %d)", g.points[p].x, g.points[p].y);
  }
  return text;
}

// After the noding: no edge of the drawing has no length, drawn lines lying on LineDefs are
// dropped for them, and no two pieces of LineDefs came to join the same two points.
std::string SettleDuplicates(DrawGraph& g) {
  std::unordered_map<uint64_t, int32_t> byEnds;
  for (int32_t e = 0; e < int32_t(g.edges.size()); ++e) {
    DrawGraph::Edge& edge = g.edges[e];
    if (!edge.alive || !edge.touched) continue;
    // Two vertices of the level at one place: which of them the drawing joins is not clear,
    // and the other one would be left beside it.
    for (int32_t end : {edge.a, edge.b}) {
      if (g.IsNew(end) || g.twinOf[end] < 0) continue;
      char text[120];
      snprintf(text, sizeof text, "Vertex #%d and Vertex #%d are at the same place: a LineDef between them would have no length",
               std::min(end, g.twinOf[end]), std::max(end, g.twinOf[end]));
      return text;
    }
    const DrawGraph::Point& a = g.points[edge.a];
    const DrawGraph::Point& b = g.points[edge.b];
    if (a.x == b.x && a.y == b.y) {
      return "The drawing meets the map at " + VertexText(g, edge.a) + " and " + VertexText(g, edge.b) +
             ": a LineDef between them would have no length";
    }
  }
  // Every live edge that has a touched twin is looked at; untouched pairs were there before.
  for (int32_t e = 0; e < int32_t(g.edges.size()); ++e) {
    const DrawGraph::Edge& edge = g.edges[e];
    if (!edge.alive) continue;
    const uint64_t key = (uint64_t(uint32_t(std::min(edge.a, edge.b))) << 32) | uint32_t(std::max(edge.a, edge.b));
    auto [at, fresh] = byEnds.emplace(key, e);
    if (fresh) continue;
    DrawGraph::Edge& other = g.edges[at->second];
    if (!SameEnds(edge, other)) continue;
    if (g.Drawn(e)) {
      g.edges[e].alive = false;  // runs along what is there already
    } else if (g.Drawn(at->second)) {
      other.alive = false;
      at->second = e;
    } else if (edge.touched || other.touched) {
      char text[120];
      snprintf(text, sizeof text, "The drawing meets LineDefs #%d and #%d too near where they join",
               other.lineDef, edge.lineDef);
      return text;
    }
  }
  return "";
}

}  // namespace

void BuildDrawGraph(DrawGraph& g, const DrawBox& around) {
  g = DrawGraph{};
  g.levelPoints = levelData.vertexCount();
  g.points.reserve(size_t(g.levelPoints) + 64);
  for (int16_t v = 0; v < levelData.vertexCount(); ++v) {
    g.points.push_back({levelData.vertexArray[v].x, levelData.vertexArray[v].y, v});
  }
  std::vector<bool> used(size_t(g.levelPoints), false);
  DrawBox box = around;
  std::vector<int32_t> usable;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[i];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
    const Vertex& s = levelData.vertexArray[line.startVertex];
    const Vertex& e = levelData.vertexArray[line.endVertex];
    if (s.x == e.x && s.y == e.y) continue;  // no length, no sides: left out of the geometry
    usable.push_back(i);
    used[line.startVertex] = used[line.endVertex] = true;
    box.Widen(s.x, s.y);
    box.Widen(e.x, e.y);
  }
  if (box.minX > box.maxX) box = DrawBox{0, 0, 0, 0};
  const int32_t minX = box.minX, minY = box.minY, maxX = box.maxX, maxY = box.maxY;
  g.originX = minX;
  g.originY = minY;
  while (((maxX - minX) >> g.shift) + 1 > kMaxCellsAcross || ((maxY - minY) >> g.shift) + 1 > kMaxCellsAcross) {
    ++g.shift;
  }
  g.columns = ((maxX - minX) >> g.shift) + 1;
  g.rows = ((maxY - minY) >> g.shift) + 1;
  g.edgeCells.assign(size_t(g.columns) * size_t(g.rows), {});
  g.pointCells.assign(g.edgeCells.size(), {});
  g.pointStamp.assign(g.points.size(), 0);
  g.filed.assign(g.points.size(), false);
  g.own.assign(g.points.size(), false);
  // The lowest-numbered used vertex stands for its place; unused ones only where none is.
  g.twinOf.assign(size_t(g.levelPoints), -1);
  for (int32_t v = 0; v < g.levelPoints; ++v) {
    if (!used[v]) continue;
    auto [at, fresh] = g.pointAt.emplace(PlaceKey(g.points[v].x, g.points[v].y), v);
    if (!fresh) g.twinOf[at->second] = v, g.twinOf[v] = at->second;
    FilePoint(g, v);
  }
  for (int32_t v = 0; v < g.levelPoints; ++v) g.pointAt.emplace(PlaceKey(g.points[v].x, g.points[v].y), v);
  g.edges.reserve(usable.size() + 256);
  for (int32_t i : usable) {
    const LineDef& line = levelData.lineDefArray[i];
    AddEdge(g, line.startVertex, line.endVertex, int16_t(i), false);
  }
}

int32_t PointAt(DrawGraph& g, int32_t x, int32_t y) {
  auto [at, fresh] = g.pointAt.emplace(PlaceKey(x, y), int32_t(g.points.size()));
  const int32_t p = at->second;
  if (fresh) {
    g.points.push_back({x, y, -1});
    g.pointStamp.push_back(0);
    g.filed.push_back(false);
    g.own.push_back(true);
  }
  // An unused vertex of the level comes into the cells once the drawing uses it, as its own.
  if (!g.filed[p]) {
    FilePoint(g, p);
    g.own[p] = true;
  }
  return p;
}

std::string NodeDrawing(DrawGraph& g, const std::vector<int32_t>& path, bool closed) {
  std::vector<int32_t> work;
  const size_t lines = closed ? path.size() : path.size() - 1;
  for (size_t k = 0; k < lines; ++k) {
    const int32_t a = path[k], b = path[(k + 1) % path.size()];
    if (a != b) work.push_back(AddEdge(g, a, b, -1, true));
  }
  // The first lines drawn are looked at first.
  std::reverse(work.begin(), work.end());
  size_t steps = 0;
  while (!work.empty()) {
    const int32_t e = work.back();
    work.pop_back();
    if (!g.edges[e].alive) continue;
    if (++steps > kMaxNodingSteps) return "The drawing cannot be joined to the map in whole map units here";
    if (JoinNearPoint(g, e, work)) continue;
    CutEdgesAtEnds(g, e, work);
    // A crossing that rounds onto one of e's ends cuts only the other edge: e is looked at again.
    if (CutAtCrossing(g, e, work) && g.edges[e].alive) work.push_back(e);
  }
  return SettleDuplicates(g);
}
