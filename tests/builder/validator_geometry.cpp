// The validator's geometric checks, with geometry of their own: how far seg vertices stray
// to the wrong side of the nodes above them, how far sub-sectors are from convex, and
// whether points located by walking the tree, as the game does, land in the sector that a
// ray cast against the LineDefs finds.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "tests/builder/validator.h"

namespace {

constexpr int kNone = -1;

struct Point {
  double x, y;
};

// Signed distance of p from the line through a with direction d: > 0 on its right.
double RightOf(Point p, Point a, double dx, double dy) {
  double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return 0;
  return ((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

// Distance from p to the segment a-b.
double DistanceToSegment(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t = length2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
  t = std::clamp(t, 0.0, 1.0);
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// A small deterministic generator, so that every run samples the same points.
struct Random {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
};

struct Geometry {
  const SavedLevel& level;
  GeometryFigures& figures;
  size_t detailLimit;
  // Per node and per sub-sector: the node above it and the side it hangs from (0 right).
  std::vector<int> nodeParent, nodeSide, leafParent, leafSide;

  void Detail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (figures.details.size() >= detailLimit) return;
    char text[200];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    figures.details.push_back(text);
  }

  Point V(int n) const { return {static_cast<double>(level.vertices[n].x), static_cast<double>(level.vertices[n].y)}; }
  bool VertexOk(int n) const { return n >= 0 && n < static_cast<int>(level.vertices.size()); }
  bool SegOk(const SavedSeg& seg) const { return VertexOk(seg.startVertex) && VertexOk(seg.endVertex); }

  // The parents of every node and sub-sector, from the root (the last node). False when
  // the tree cannot be walked (a child out of range or met twice).
  bool LinkTree() {
    const int nodes = static_cast<int>(level.nodes.size());
    const int leaves = static_cast<int>(level.ssectors.size());
    nodeParent.assign(nodes, kNone);
    nodeSide.assign(nodes, 0);
    leafParent.assign(leaves, kNone);
    leafSide.assign(leaves, 0);
    if (nodes == 0) return leaves == 1;
    std::vector<bool> seen(nodes, false), leafSeen(leaves, false);
    std::vector<int> stack{nodes - 1};
    seen[nodes - 1] = true;
    while (!stack.empty()) {
      int n = stack.back();
      stack.pop_back();
      for (int k = 0; k < 2; ++k) {
        uint16_t child = level.nodes[n].child[k];
        int number = child & 0x7fff;
        if (child & 0x8000) {
          if (number >= leaves || leafSeen[number]) return false;
          leafSeen[number] = true;
          leafParent[number] = n;
          leafSide[number] = k;
        } else {
          if (number >= nodes || seen[number]) return false;
          seen[number] = true;
          nodeParent[number] = n;
          nodeSide[number] = k;
          stack.push_back(number);
        }
      }
    }
    return true;
  }

  // Every vertex of every seg against every node above it.
  void MeasureSides() {
    for (size_t leaf = 0; leaf < level.ssectors.size(); ++leaf) {
      const SavedSSector& s = level.ssectors[leaf];
      for (int i = s.firstSeg; i < s.firstSeg + s.segCount; ++i) {
        if (i < 0 || i >= static_cast<int>(level.segs.size()) || !SegOk(level.segs[i])) continue;
        const SavedSeg& seg = level.segs[i];
        int k = leafSide[leaf];
        for (int n = leafParent[leaf]; n != kNone; k = nodeSide[n], n = nodeParent[n]) {
          const SavedNode& node = level.nodes[n];
          Point origin{static_cast<double>(node.x), static_cast<double>(node.y)};
          for (int v : {seg.startVertex, seg.endVertex}) {
            double right = RightOf(V(v), origin, node.dx, node.dy);
            double wrong = k == 0 ? -right : right;
            if (wrong > figures.worstWrongSide) {
              figures.worstWrongSide = wrong;
              if (wrong > kGeometryTolerance) {
                Detail("seg %d: vertex %d lies %.1f units on the wrong side of node %d (%s child)", i, v, wrong, n,
                       k == 0 ? "right" : "left");
              }
            }
          }
        }
      }
    }
  }

  // Every vertex of a sub-sector's segs against the line of each of its segs: the segs run
  // with their sector on the right, so nothing of a convex sub-sector lies to the left. A
  // seg's line is that of its LineDef side: the ends of a short piece are rounded to whole
  // units and may point far off the wall it lies on. The same lines give how far the segs'
  // own vertices lie off their LineDefs.
  void MeasureConvexity() {
    for (size_t leaf = 0; leaf < level.ssectors.size(); ++leaf) {
      const SavedSSector& s = level.ssectors[leaf];
      const int first = std::max<int>(0, s.firstSeg);
      const int last = std::min<int>(static_cast<int>(level.segs.size()), s.firstSeg + s.segCount);
      for (int i = first; i < last; ++i) {
        Point a, b;
        if (!SideLine(level.segs[i], a, b)) continue;
        for (int v : {level.segs[i].startVertex, level.segs[i].endVertex}) {
          if (VertexOk(v)) figures.worstDrift = std::max(figures.worstDrift, std::abs(RightOf(V(v), a, b.x - a.x, b.y - a.y)));
        }
        for (int j = first; j < last; ++j) {
          if (j == i || !SegOk(level.segs[j])) continue;
          for (int v : {level.segs[j].startVertex, level.segs[j].endVertex}) {
            double behind = -RightOf(V(v), a, b.x - a.x, b.y - a.y);
            if (behind > figures.worstConcavity) {
              figures.worstConcavity = behind;
              if (behind > kGeometryTolerance) {
                Detail("sub-sector %zu: vertex %d of seg %d lies %.1f units behind seg %d", leaf, v, j, behind, i);
              }
            }
          }
        }
      }
    }
  }

  // The ends of the LineDef side a seg lies on, in the seg's direction; false for a seg
  // without one or of length 0.
  bool SideLine(const SavedSeg& seg, Point& a, Point& b) const {
    if (seg.lineDef < 0 || seg.lineDef >= static_cast<int>(level.lineDefs.size())) return false;
    const LineDef& line = level.lineDefs[seg.lineDef];
    if (!VertexOk(line.startVertex) || !VertexOk(line.endVertex)) return false;
    a = V(seg.side == 0 ? line.startVertex : line.endVertex);
    b = V(seg.side == 0 ? line.endVertex : line.startVertex);
    return a.x != b.x || a.y != b.y;
  }

  // The sector whose side of a LineDef faces p, found by a ray toward +x (kNone outside the
  // map); false when p lies within the tolerance of a LineDef.
  bool RaySector(Point p, int& sector) const {
    double nearest = 1e300;
    int hitLine = kNone;
    for (size_t l = 0; l < level.lineDefs.size(); ++l) {
      const LineDef& line = level.lineDefs[l];
      if (!VertexOk(line.startVertex) || !VertexOk(line.endVertex)) continue;
      Point a = V(line.startVertex), b = V(line.endVertex);
      const bool nearBox = p.x >= std::min(a.x, b.x) - kGeometryTolerance && p.x <= std::max(a.x, b.x) + kGeometryTolerance &&
                           p.y >= std::min(a.y, b.y) - kGeometryTolerance && p.y <= std::max(a.y, b.y) + kGeometryTolerance;
      if (nearBox && DistanceToSegment(p, a, b) <= kGeometryTolerance) return false;
      if ((a.y > p.y) == (b.y > p.y)) continue;
      double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x && x < nearest) {
        nearest = x;
        hitLine = static_cast<int>(l);
      }
    }
    sector = kNone;
    if (hitLine == kNone) return true;
    const LineDef& line = level.lineDefs[hitLine];
    Point a = V(line.startVertex), b = V(line.endVertex);
    int16_t sideDef = RightOf(p, a, b.x - a.x, b.y - a.y) > 0 ? line.firstSideDef : line.secondSideDef;
    if (sideDef >= 0 && sideDef < static_cast<int>(level.sideDefSectors.size())) sector = level.sideDefSectors[sideDef];
    return true;
  }

  // The sector of the sub-sector the game's walk of the tree reaches: at each node the
  // right child when the point lies strictly right of the partition line, else the left.
  int TreeSector(Point p) const {
    int leaf = 0;
    if (!level.nodes.empty()) {
      int n = static_cast<int>(level.nodes.size()) - 1;
      for (size_t steps = 0; steps <= level.nodes.size(); ++steps) {
        const SavedNode& node = level.nodes[n];
        double value = (p.x - node.x) * node.dy - (p.y - node.y) * node.dx;
        uint16_t child = node.child[value > 0 ? 0 : 1];
        if (child & 0x8000) {
          leaf = child & 0x7fff;
          break;
        }
        n = child;
        if (n >= static_cast<int>(level.nodes.size())) return kNone;
      }
    }
    if (leaf >= static_cast<int>(level.ssectors.size())) return kNone;
    int first = level.ssectors[leaf].firstSeg;
    if (first < 0 || first >= static_cast<int>(level.segs.size())) return kNone;
    const SavedSeg& seg = level.segs[first];
    if (seg.lineDef < 0 || seg.lineDef >= static_cast<int>(level.lineDefs.size())) return kNone;
    const LineDef& line = level.lineDefs[seg.lineDef];
    int16_t sideDef = seg.side == 0 ? line.firstSideDef : line.secondSideDef;
    if (sideDef < 0 || sideDef >= static_cast<int>(level.sideDefSectors.size())) return kNone;
    return level.sideDefSectors[sideDef];
  }

  // Points inside the map and away from every LineDef, located both ways.
  void SamplePoints(int wanted) {
    int minX = 32767, maxX = -32768, minY = 32767, maxY = -32768;
    for (const LineDef& line : level.lineDefs) {
      for (int v : {line.startVertex, line.endVertex}) {
        if (!VertexOk(v)) continue;
        minX = std::min<int>(minX, level.vertices[v].x);
        maxX = std::max<int>(maxX, level.vertices[v].x);
        minY = std::min<int>(minY, level.vertices[v].y);
        maxY = std::max<int>(maxY, level.vertices[v].y);
      }
    }
    if (minX >= maxX || minY >= maxY) return;
    Random random{0x5eed};
    // Off the integer grid, so that no ray passes through a vertex.
    for (int attempt = 0; attempt < 50 * wanted && figures.samples < wanted; ++attempt) {
      Point p{minX + static_cast<int>(random.Next() % static_cast<uint32_t>(maxX - minX)) + 0.5,
              minY + static_cast<int>(random.Next() % static_cast<uint32_t>(maxY - minY)) + 0.25};
      int raySector = kNone;
      if (!RaySector(p, raySector) || raySector == kNone) continue;
      ++figures.samples;
      int treeSector = TreeSector(p);
      if (treeSector != raySector) {
        ++figures.wrongSector;
        Detail("point (%.2f, %.2f) lies in sector %d, the tree puts it in sector %d", p.x, p.y, raySector,
               treeSector);
      }
    }
  }
};

}  // namespace

GeometryFigures MeasureGeometry(const SavedLevel& level, int samples, size_t detailLimit) {
  GeometryFigures figures;
  Geometry geometry{level, figures, detailLimit, {}, {}, {}, {}};
  if (!geometry.LinkTree()) {
    figures.treeBroken = true;
    return figures;
  }
  geometry.MeasureSides();
  geometry.MeasureConvexity();
  geometry.SamplePoints(samples);
  return figures;
}
