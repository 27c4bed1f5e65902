// The faces of the drawing's noded graph and the Sector each is to be: every area the drawn
// lines cut out of a Sector (or out of empty space) is found by walking the edges round it,
// the part that keeps most of the old walls keeps the old Sector, the others get new ones.
#include <algorithm>
#include <numeric>

#include "level/level.h"
#include "ops/draw_work.h"

namespace {

constexpr int32_t kUnbounded = -2;   // the face outside everything
constexpr int32_t kNotYet = -3;      // a container not worked out yet
constexpr int32_t kWorkingOn = -4;   // a container being worked out

// A direction's half of the turn: [0, 180) degrees or [180, 360), from the east, counter-clockwise.
int HalfOf(int64_t dx, int64_t dy) { return (dy > 0 || (dy == 0 && dx > 0)) ? 0 : 1; }

struct Faces {
  const DrawGraph& g;
  // Half-edges leaving each point, counter-clockwise from the east (CSR over points).
  std::vector<int32_t> firstOut, out, slot;
  // The cycle of each half-edge, and per cycle its half-edges, twice its signed area, its
  // leftmost point (least x, then least y), its box and the face that holds it.
  std::vector<int32_t> cycleOf;
  std::vector<int32_t> cycleStart, cycleEdges;
  std::vector<int64_t> area2;
  std::vector<int32_t> leftmost;
  std::vector<int32_t> boxMinX, boxMinY, boxMaxX, boxMaxY;
  std::vector<int32_t> container;

  explicit Faces(const DrawGraph& graph) : g(graph) {}

  int32_t Origin(int32_t h) const { return (h & 1) ? g.edges[h >> 1].b : g.edges[h >> 1].a; }
  int32_t Target(int32_t h) const { return (h & 1) ? g.edges[h >> 1].a : g.edges[h >> 1].b; }
  bool Alive(int32_t h) const { return g.edges[h >> 1].alive; }

  void SortOutgoing() {
    const size_t n = g.points.size();
    firstOut.assign(n + 1, 0);
    for (const DrawGraph::Edge& e : g.edges) {
      if (!e.alive) continue;
      ++firstOut[e.a + 1];
      ++firstOut[e.b + 1];
    }
    std::partial_sum(firstOut.begin(), firstOut.end(), firstOut.begin());
    out.assign(firstOut[n], 0);
    std::vector<int32_t> fill(firstOut.begin(), firstOut.end() - 1);
    for (int32_t e = 0; e < int32_t(g.edges.size()); ++e) {
      if (!g.edges[e].alive) continue;
      out[fill[g.edges[e].a]++] = 2 * e;
      out[fill[g.edges[e].b]++] = 2 * e + 1;
    }
    slot.assign(2 * g.edges.size(), -1);
    for (size_t p = 0; p < n; ++p) {
      const DrawGraph::Point& o = g.points[p];
      auto less = [&](int32_t h1, int32_t h2) {
        const DrawGraph::Point& t1 = g.points[Target(h1)];
        const DrawGraph::Point& t2 = g.points[Target(h2)];
        const int64_t dx1 = t1.x - o.x, dy1 = t1.y - o.y, dx2 = t2.x - o.x, dy2 = t2.y - o.y;
        const int half1 = HalfOf(dx1, dy1), half2 = HalfOf(dx2, dy2);
        if (half1 != half2) return half1 < half2;
        const int64_t cross = dx1 * dy2 - dy1 * dx2;
        return cross != 0 ? cross > 0 : h1 < h2;
      };
      std::sort(out.begin() + firstOut[p], out.begin() + firstOut[p + 1], less);
      for (int32_t k = firstOut[p]; k < firstOut[p + 1]; ++k) slot[out[k]] = k - firstOut[p];
    }
  }

  // The half-edge after h round the face on its left: at h's end, the next edge clockwise
  // from the way back.
  int32_t Next(int32_t h) const {
    const int32_t v = Target(h);
    const int32_t count = firstOut[v + 1] - firstOut[v];
    const int32_t back = slot[h ^ 1];
    return out[firstOut[v] + (back + count - 1) % count];
  }

  void TraceCycles() {
    cycleOf.assign(2 * g.edges.size(), -1);
    cycleStart.push_back(0);
    for (int32_t h = 0; h < int32_t(cycleOf.size()); ++h) {
      if (!Alive(h) || cycleOf[h] >= 0) continue;
      const int32_t c = int32_t(area2.size());
      int64_t twiceArea = 0;
      int32_t left = Origin(h);
      int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
      int32_t k = h;
      do {
        cycleOf[k] = c;
        cycleEdges.push_back(k);
        const DrawGraph::Point& a = g.points[Origin(k)];
        const DrawGraph::Point& b = g.points[Target(k)];
        twiceArea += int64_t(a.x) * b.y - int64_t(b.x) * a.y;
        const DrawGraph::Point& l = g.points[left];
        if (a.x < l.x || (a.x == l.x && a.y < l.y)) left = Origin(k);
        minX = std::min(minX, a.x), maxX = std::max(maxX, a.x), minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
        k = Next(k);
      } while (k != h);
      cycleStart.push_back(int32_t(cycleEdges.size()));
      area2.push_back(twiceArea);
      leftmost.push_back(left);
      boxMinX.push_back(minX), boxMinY.push_back(minY), boxMaxX.push_back(maxX), boxMaxY.push_back(maxY);
    }
    container.assign(area2.size(), kNotYet);
  }

  // The face seen from (x0, y0 + a hair) looking west: the side facing east of the first
  // edge the ray meets, or the face outside everything.
  int32_t FaceWestOf(int32_t x0, int32_t y0) {
    int32_t best = -1;
    __int128 bestNum = 0, bestDen = 1;  // where it crosses y0
    int64_t bestRun = 0, bestRise = 1;  // its slope, x per y, to break ties at a shared point
    const int32_t row = std::clamp((y0 - g.originY) >> g.shift, 0, g.rows - 1);
    for (int32_t column = std::clamp((x0 - g.originX) >> g.shift, 0, g.columns - 1); column >= 0; --column) {
      for (int32_t e : g.edgeCells[size_t(row) * size_t(g.columns) + size_t(column)]) {
        const DrawGraph::Edge& edge = g.edges[e];
        if (!edge.alive) continue;
        const DrawGraph::Point& a = g.points[edge.a];
        const DrawGraph::Point& b = g.points[edge.b];
        if ((a.y > y0) == (b.y > y0)) continue;  // points at y0 count as below the ray
        int64_t rise = b.y - a.y, run = b.x - a.x;
        __int128 num = __int128(a.x) * rise + __int128(y0 - a.y) * run, den = rise;
        if (rise < 0) num = -num, den = -den, rise = -rise, run = -run;
        // West of the start: x < x0, or at x0 leaning west above it.
        const __int128 atStart = num - __int128(x0) * den;
        if (atStart > 0 || (atStart == 0 && run >= 0)) continue;
        if (best >= 0) {
          const __int128 order = num * bestDen - bestNum * den;
          if (order < 0 || (order == 0 && __int128(run) * bestRise <= __int128(bestRun) * rise)) continue;
        }
        best = e, bestNum = num, bestDen = den, bestRun = run, bestRise = rise;
      }
      const __int128 cellWest = g.originX + (int64_t(column) << g.shift);
      if (best >= 0 && bestNum >= cellWest * bestDen) break;
    }
    if (best < 0) return kUnbounded;
    const DrawGraph::Edge& edge = g.edges[best];
    // Going north, an edge has the east on its right: the half-edge back has it on its left.
    const int32_t facing = g.points[edge.b].y > g.points[edge.a].y ? 2 * best + 1 : 2 * best;
    return FaceOfCycle(cycleOf[facing]);
  }

  // A cycle running counter-clockwise is the outside of a face; any other is the outline of
  // a group of edges standing inside a face, which the ray from its westmost point finds.
  int32_t FaceOfCycle(int32_t c) {
    if (area2[c] > 0) return c;
    if (container[c] == kWorkingOn) return kUnbounded;  // only a broken map comes round again
    if (container[c] != kNotYet) return container[c];
    container[c] = kWorkingOn;
    const DrawGraph::Point& p = g.points[leftmost[c]];
    container[c] = FaceWestOf(p.x, p.y);
    return container[c];
  }
};

// The SideDef of the level that half-edge h of a LineDef's piece stands for (-1 for none).
int16_t SideDefOf(const DrawGraph& g, int32_t h) {
  const LineDef& line = levelData.lineDefArray[g.edges[h >> 1].lineDef];
  const int16_t side = (h & 1) ? line.firstSideDef : line.secondSideDef;
  return ValidSideDef(side) ? side : int16_t(-1);
}

struct Face {
  int32_t id;                   // its outer cycle, or kUnbounded
  std::vector<int32_t> cycles;  // the outer cycle (if any) and the outlines standing in it
  int32_t group = -1;           // the Sector its area was part of, -1 for empty space
  int32_t target = kNoSector;   // the Sector it is to be (past the count: a new one)
};

int32_t Root(std::vector<int32_t>& parent, int32_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// The faces the drawn lines touch, grouped by the area each was part of, and the Sector
// each is to be.
struct Planner {
  const DrawGraph& g;
  Faces faces;
  std::vector<Face> touched;
  std::vector<int32_t> faceIndex;                    // per cycle (the last for kUnbounded): its touched face
  std::vector<std::pair<int32_t, int32_t>> sidesOf;  // per drawn line: its left and right face

  explicit Planner(const DrawGraph& graph) : g(graph), faces(graph) {
    faces.SortOutgoing();
    faces.TraceCycles();
    faceIndex.assign(faces.area2.size() + 1, -1);
  }

  int32_t IndexOf(int32_t id) {
    int32_t& at = faceIndex[id == kUnbounded ? faceIndex.size() - 1 : size_t(id)];
    if (at < 0) {
      at = int32_t(touched.size());
      touched.push_back({id, {}});
    }
    return at;
  }

  // Calls visit(h, sideDef) for every half-edge of a LineDef's piece round face f.
  template <typename Visit>
  void ForOldSides(const Face& f, Visit visit) const {
    for (int32_t c : f.cycles) {
      for (int32_t k = faces.cycleStart[c]; k < faces.cycleStart[c + 1]; ++k) {
        const int32_t h = faces.cycleEdges[k];
        if (!g.Drawn(h >> 1)) visit(h, SideDefOf(g, h));
      }
    }
  }

  // The faces on the two sides of every drawn line, in groups: the faces of one group were one
  // area before the drawing (each drawn line lies inside one area of the map).
  std::vector<std::vector<int32_t>> TouchedGroups() {
    for (int32_t e = 0; e < int32_t(g.edges.size()); ++e) {
      if (!g.edges[e].alive || !g.Drawn(e)) continue;
      const int32_t left = IndexOf(faces.FaceOfCycle(faces.cycleOf[2 * e]));
      const int32_t right = IndexOf(faces.FaceOfCycle(faces.cycleOf[2 * e + 1]));
      sidesOf.push_back({left, right});
    }
    std::vector<int32_t> parent(touched.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (auto [l, r] : sidesOf) parent[Root(parent, l)] = Root(parent, r);
    std::vector<std::vector<int32_t>> groups(touched.size());
    for (int32_t f = 0; f < int32_t(touched.size()); ++f) groups[Root(parent, f)].push_back(f);
    return groups;
  }

  // The cycles of each bounded face touched: its outside and every outline standing in it.
  void GatherOutlines() {
    std::vector<int32_t> outlines;
    for (int32_t c = 0; c < int32_t(faces.area2.size()); ++c) {
      if (faces.area2[c] <= 0) outlines.push_back(c);
    }
    for (Face& face : touched) {
      if (face.id == kUnbounded) continue;
      const int32_t c = face.id;
      face.cycles.push_back(c);
      for (int32_t o : outlines) {
        if (faces.boxMinX[o] < faces.boxMinX[c] || faces.boxMaxX[o] > faces.boxMaxX[c] ||
            faces.boxMinY[o] < faces.boxMinY[c] || faces.boxMaxY[o] > faces.boxMaxY[c]) {
          continue;
        }
        if (faces.FaceOfCycle(o) == c) face.cycles.push_back(o);
      }
    }
  }

  // The Sector a group was: the one most of its old sides face; none outside everything.
  int16_t OldSectorOf(const std::vector<int32_t>& members, std::vector<int32_t>& tally) const {
    std::vector<int16_t> seen;
    bool outside = false;
    for (int32_t f : members) {
      outside = outside || touched[f].id == kUnbounded;
      ForOldSides(touched[f], [&](int32_t, int16_t side) {
        const int16_t s = SectorOfSide(side);
        if (s >= 0 && tally[s]++ == 0) seen.push_back(s);
      });
    }
    int16_t old = -1;
    for (int16_t s : seen) {
      if (old < 0 || tally[s] > tally[old] || (tally[s] == tally[old] && s < old)) old = s;
    }
    for (int16_t s : seen) tally[s] = 0;
    return outside ? int16_t(-1) : old;
  }

  // The face of the group that keeps what the area was: the face outside everything, else the
  // one with most old sides that were the group's (SideDefs of its Sector; in empty space,
  // sides without SideDef), then the larger one.
  int32_t KeeperOf(const std::vector<int32_t>& members, int16_t old) const {
    int32_t keeper = -1;
    int64_t keeperSides = -1, keeperArea = 0;
    for (int32_t f : members) {
      if (touched[f].id == kUnbounded) return f;
      int64_t own = 0;
      ForOldSides(touched[f], [&](int32_t, int16_t side) { own += old >= 0 ? SectorOfSide(side) == old : side < 0; });
      const int64_t area = faces.area2[touched[f].id];
      if (own > keeperSides || (own == keeperSides && area > keeperArea)) keeper = f, keeperSides = own, keeperArea = area;
    }
    return keeper;
  }
};

}  // namespace

void PlanSectors(const DrawGraph& g, SectorPlan& plan) {
  Planner planner(g);
  const std::vector<std::vector<int32_t>> groups = planner.TouchedGroups();
  planner.GatherOutlines();
  std::vector<Face>& touched = planner.touched;
  const int32_t sectors = levelData.sectorCount();
  std::vector<int32_t> tally(size_t(sectors), 0);
  for (const std::vector<int32_t>& members : groups) {
    if (members.empty()) continue;
    const int16_t old = planner.OldSectorOf(members, tally);
    const int32_t keeper = planner.KeeperOf(members, old);
    for (int32_t f : members) {
      touched[f].group = old;
      if (f == keeper) {
        touched[f].target = old >= 0 ? old : kNoSector;
      } else {
        touched[f].target = sectors + int32_t(plan.newSectorModels.size());
        plan.newSectorModels.push_back(old);
      }
    }
  }

  // The sides: drawn lines face their faces' Sectors; in a face that gets a new Sector, the
  // old sides that were the group's turn to it.
  plan.sideSector.assign(2 * g.edges.size(), kUnchanged);
  size_t next = 0;
  for (int32_t e = 0; e < int32_t(g.edges.size()); ++e) {
    if (!g.edges[e].alive || !g.Drawn(e)) continue;
    plan.sideSector[2 * e] = touched[planner.sidesOf[next].first].target;
    plan.sideSector[2 * e + 1] = touched[planner.sidesOf[next].second].target;
    ++next;
  }
  for (const Face& face : touched) {
    if (face.target < sectors) continue;
    planner.ForOldSides(face, [&](int32_t h, int16_t side) {
      if (face.group >= 0 ? SectorOfSide(side) == face.group : side < 0) plan.sideSector[h] = face.target;
    });
  }
}

