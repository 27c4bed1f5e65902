// A drawing from its points to the level: the path is checked, the map and the path are
// noded into one graph, the Sectors of its faces planned, and the records written.
#include "ops/draw.h"

#include <algorithm>

#include "level/level.h"
#include "ops/draw_work.h"

namespace {

// Whether segments p-q and r-s have a point in common, ends included.
bool SegmentsMeet(const DrawPoint& p, const DrawPoint& q, const DrawPoint& r, const DrawPoint& s) {
  const int64_t o1 = Cross(p.x, p.y, q.x, q.y, r.x, r.y), o2 = Cross(p.x, p.y, q.x, q.y, s.x, s.y);
  const int64_t o3 = Cross(r.x, r.y, s.x, s.y, p.x, p.y), o4 = Cross(r.x, r.y, s.x, s.y, q.x, q.y);
  auto within = [](const DrawPoint& a, const DrawPoint& b, const DrawPoint& c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
  };
  if (o1 == 0 && within(p, q, r)) return true;
  if (o2 == 0 && within(p, q, s)) return true;
  if (o3 == 0 && within(r, s, p)) return true;
  if (o4 == 0 && within(r, s, q)) return true;
  return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

bool NearInside(const DrawPoint& a, const DrawPoint& b, const DrawPoint& c) {
  return WithinReachInside(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Whether the path touches itself anywhere but where one line ends and the next begins,
// counting a point within reach of another line as touching it.
bool CrossesItself(const std::vector<DrawPoint>& path, bool closed) {
  const size_t n = path.size();
  const size_t lines = closed ? n : n - 1;
  for (size_t i = 0; i < lines; ++i) {
    const DrawPoint& p = path[i];
    const DrawPoint& q = path[(i + 1) % n];
    for (size_t j = i + 1; j < lines; ++j) {
      const DrawPoint& r = path[j];
      const DrawPoint& s = path[(j + 1) % n];
      const bool next = j == i + 1, wraps = closed && i == 0 && j == lines - 1;
      if (next || wraps) {
        // Neighbours share one end; neither may fold back onto the other.
        const DrawPoint& far1 = next ? s : r;  // the end of j not shared with i
        const DrawPoint& far2 = next ? p : q;  // the end of i not shared with j
        if (NearInside(p, q, far1) || NearInside(r, s, far2)) return true;
        continue;
      }
      if (SegmentsMeet(p, q, r, s) || NearInside(p, q, r) || NearInside(p, q, s) || NearInside(r, s, p) ||
          NearInside(r, s, q)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

DrawOutcome DrawIntoLevel(const std::vector<DrawPoint>& points, bool closed) {
  DrawOutcome outcome;
  std::vector<DrawPoint> path;
  for (const DrawPoint& p : points) {
    if (path.empty() || !(path.back() == p)) path.push_back(p);
  }
  if (closed && path.size() > 1 && path.front() == path.back()) path.pop_back();
  if (path.size() < (closed ? 3u : 2u)) {
    outcome.refusal = closed ? "A closed shape needs three points or more" : "A line needs two points";
    return outcome;
  }
  if (CrossesItself(path, closed)) {
    outcome.refusal = "The drawing crosses itself";
    return outcome;
  }
  DrawGraph graph;
  DrawBox box;
  for (const DrawPoint& p : path) box.Widen(p.x, p.y);
  BuildDrawGraph(graph, box);
  std::vector<int32_t> route;
  route.reserve(path.size());
  for (const DrawPoint& p : path) route.push_back(PointAt(graph, p.x, p.y));
  outcome.refusal = NodeDrawing(graph, route, closed);
  if (!outcome.refusal.empty()) return outcome;
  SectorPlan plan;
  PlanSectors(graph, plan);
  DrawCounts counts;
  outcome.refusal = ApplyDrawing(graph, plan, counts);
  outcome.drawn = counts.changed;
  outcome.lineDefs = counts.lineDefs;
  outcome.splits = counts.splits;
  outcome.sectors = counts.sectors;
  return outcome;
}
