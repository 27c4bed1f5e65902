// The structural validator. From the saved entries alone it rebuilds which node made each
// split vertex (the deepest node with segs of that vertex on both sides) and so which piece
// of a LineDef side each partition saw; it then replays the side tests against the line of
// the partition's LineDef side, the cut points on the cut seg's LineDef side and the rule
// that a cut not strictly inside the piece is none, and checks the numbering, the boxes, the BLOCKMAP (with a
// line-and-box test of its own) and REJECT; last come the geometric checks.
#include "tests/builder/validator.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "wad/endian.h"

namespace {

// The BLOCKMAP's blocks, in map units.
constexpr int kBlock = 128;
constexpr int kNone = -1;

struct Problems {
  std::vector<std::string> lines;
  size_t limit;
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (lines.size() >= limit) return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    lines.push_back(text);
  }
  bool Full() const { return lines.size() >= limit; }
};

struct Box {
  int minX = 32767, maxX = -32767, minY = 32767, maxY = -32767;
  void Widen(const Vertex& v) {
    minX = std::min<int>(minX, v.x);
    maxX = std::max<int>(maxX, v.x);
    minY = std::min<int>(minY, v.y);
    maxY = std::max<int>(maxY, v.y);
  }
  void Widen(const Box& b) {
    minX = std::min(minX, b.minX);
    maxX = std::max(maxX, b.maxX);
    minY = std::min(minY, b.minY);
    maxY = std::max(maxY, b.maxY);
  }
  bool operator==(const Box&) const = default;
};

// atan2 in units of 65536 per turn, rounded half up, low 16 bits.
uint16_t Angle(int dx, int dy) {
  double units = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * (32768.0 / M_PI);
  return static_cast<uint16_t>(static_cast<int32_t>(units + 0.5));
}

uint16_t Length(int dx, int dy) {
  return static_cast<uint16_t>(static_cast<int64_t>(std::sqrt(double(dx) * dx + double(dy) * dy) + 0.5));
}

// a - b for the point against the line through (x0, y0) with direction (dx, dy): > 0
// right, < 0 left, 0 on it; its size grows with the distance from the line.
int64_t SideValue(const Vertex& p, int x0, int y0, int dx, int dy) {
  return static_cast<int64_t>(p.x - x0) * dy - static_cast<int64_t>(p.y - y0) * dx;
}

// +1 right of the line, -1 left, 0 on it.
int Side(const Vertex& p, int x0, int y0, int dx, int dy) {
  int64_t value = SideValue(p, x0, y0, dx, dy);
  return (value > 0) - (value < 0);
}

// Orientation of c against the line from a to b: +1, -1 or 0 (exact).
int Turn(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  int64_t cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  return (cross > 0) - (cross < 0);
}

// Whether the closed segments a-b and c-d share a point (exact).
bool SegmentsMeet(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy) {
  int t1 = Turn(ax, ay, bx, by, cx, cy), t2 = Turn(ax, ay, bx, by, dx, dy);
  int t3 = Turn(cx, cy, dx, dy, ax, ay), t4 = Turn(cx, cy, dx, dy, bx, by);
  if (t1 * t2 < 0 && t3 * t4 < 0) return true;
  auto within = [](int64_t px, int64_t py, int64_t qx, int64_t qy, int64_t rx, int64_t ry) {
    return std::min(px, qx) <= rx && rx <= std::max(px, qx) && std::min(py, qy) <= ry && ry <= std::max(py, qy);
  };
  return (t1 == 0 && within(ax, ay, bx, by, cx, cy)) || (t2 == 0 && within(ax, ay, bx, by, dx, dy)) ||
         (t3 == 0 && within(cx, cy, dx, dy, ax, ay)) || (t4 == 0 && within(cx, cy, dx, dy, bx, by));
}

// Whether the segment from s to e has a point in the closed box x1..x2, y1..y2, exactly:
// an end inside, or a meeting with one of the box's four edges.
bool SegmentMeetsBox(const Vertex& s, const Vertex& e, int x1, int y1, int x2, int y2) {
  auto inside = [&](const Vertex& v) { return x1 <= v.x && v.x <= x2 && y1 <= v.y && v.y <= y2; };
  if (inside(s) || inside(e)) return true;
  const int64_t corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  for (int i = 0; i < 4; ++i) {
    const int64_t* a = corners[i];
    const int64_t* b = corners[(i + 1) % 4];
    if (SegmentsMeet(s.x, s.y, e.x, e.y, a[0], a[1], b[0], b[1])) return true;
  }
  return false;
}

// The side of a seg that crosses the partition line uncut: that of the end farther from
// the line, the start's on a tie.
int UncutSide(int64_t start, int64_t end) {
  return std::llabs(end) > std::llabs(start) ? (end > 0 ? 1 : -1) : (start > 0 ? 1 : -1);
}

// Where the partition's line cuts the piece from p to q of the LineDef side from a to b:
// where the node's line meets the side's line, truncated toward zero; no cut when the
// lines are parallel or the point is not strictly between p and q along the piece's
// longer axis.
struct Cut {
  bool cut = false;
  int x = 0, y = 0;
};
Cut CutOf(const SavedNode& node, const Vertex& a, const Vertex& b, const Vertex& p, const Vertex& q) {
  double dx1 = node.dx, dy1 = node.dy, dx2 = b.x - a.x, dy2 = b.y - a.y;
  double d = dx2 * dy1 - dx1 * dy2;
  if (d == 0) return {};
  double c1 = node.y * dx1 - node.x * dy1;
  double c2 = a.y * dx2 - a.x * dy2;
  Cut cut;
  cut.x = static_cast<int16_t>(static_cast<int64_t>((dx1 * c2 - dx2 * c1) / d));
  cut.y = static_cast<int16_t>(static_cast<int64_t>((dy1 * c2 - dy2 * c1) / d));
  if (std::abs(q.x - p.x) >= std::abs(q.y - p.y)) {
    cut.cut = std::min(p.x, q.x) < cut.x && cut.x < std::max(p.x, q.x);
  } else {
    cut.cut = std::min(p.y, q.y) < cut.y && cut.y < std::max(p.y, q.y);
  }
  return cut;
}

const char* SideName(int k) { return k == 0 ? "right" : "left"; }

struct Checker {
  const SavedLevel& level;
  Problems& problems;
  int ownVertices = 0;  // vertices the LineDefs use; the rest are split vertices

  Checker(const SavedLevel& savedLevel, Problems& found) : level(savedLevel), problems(found) {}

  // The chain of each LineDef side (key 2 * lineDef + side): its vertices in order; link j
  // is the seg from vertex j to vertex j + 1.
  struct Chain {
    int lineDef = 0, side = 0;
    std::vector<int> vertices;
    std::vector<int> segs;
  };
  std::vector<Chain> chains;
  std::vector<int> segChain, segLink;        // per seg: its chain and link
  std::vector<int> vertexChain, vertexLink;  // per split vertex: its chain and position

  // The tree, walked from the root right before left.
  std::vector<int> nodeParent, nodeParentSide, nodeDepth, nodeEnter, nodeExit, nodePreorder;
  std::vector<int> leafParent, leafSide;  // per sub-sector
  std::vector<int> segLeaf;
  std::vector<int> creator;  // per split vertex: the node whose partition made it

  const Vertex& V(int n) const { return level.vertices[n]; }
  bool IsSplit(int n) const { return n >= ownVertices; }
  bool IsLeaf(uint16_t child) const { return (child & 0x8000) != 0; }
  int ChildNumber(uint16_t child) const { return child & 0x7fff; }
  // Whether node `a` is `b` or lies beneath it.
  bool Within(int a, int b) const { return nodeEnter[b] <= nodeEnter[a] && nodeExit[a] <= nodeExit[b]; }

  bool SideDefOk(const LineDef& line, int side) const {
    int16_t sideDef = side == 0 ? line.firstSideDef : line.secondSideDef;
    return sideDef >= 0 && sideDef < level.sideDefCount;
  }
  bool LineOk(const LineDef& line) const {
    return line.startVertex >= 0 && line.startVertex < ownVertices && line.endVertex >= 0 &&
           line.endVertex < ownVertices;
  }

  void CountOwnVertices() {
    for (const LineDef& line : level.lineDefs) {
      ownVertices = std::max({ownVertices, line.startVertex + 1, line.endVertex + 1});
    }
    if (ownVertices > static_cast<int>(level.vertices.size())) {
      problems.Add("LINEDEFS use %d vertices, VERTEXES has %zu", ownVertices, level.vertices.size());
      ownVertices = static_cast<int>(level.vertices.size());
    }
  }

  // Every seg lies on a LineDef side with a SideDef and has that side's angle; the segs of
  // each side run once from its start to its end through shared vertices.
  void BuildChains() {
    const int segCount = static_cast<int>(level.segs.size());
    const int vertexCount = static_cast<int>(level.vertices.size());
    segChain.assign(segCount, kNone);
    segLink.assign(segCount, kNone);
    vertexChain.assign(vertexCount, kNone);
    vertexLink.assign(vertexCount, kNone);
    std::map<int, std::vector<int>> bySide;
    for (int i = 0; i < segCount; ++i) {
      const SavedSeg& seg = level.segs[i];
      if (seg.startVertex < 0 || seg.startVertex >= vertexCount || seg.endVertex < 0 || seg.endVertex >= vertexCount) {
        problems.Add("seg %d has vertex %d or %d out of range", i, seg.startVertex, seg.endVertex);
        continue;
      }
      if (seg.lineDef < 0 || seg.lineDef >= static_cast<int>(level.lineDefs.size()) || (seg.side != 0 && seg.side != 1) ||
          !LineOk(level.lineDefs[seg.lineDef]) || !SideDefOk(level.lineDefs[seg.lineDef], seg.side)) {
        problems.Add("seg %d lies on LineDef %d side %d, which has no SideDef", i, seg.lineDef, seg.side);
        continue;
      }
      bySide[2 * seg.lineDef + seg.side].push_back(i);
    }
    for (size_t l = 0; l < level.lineDefs.size() && !problems.Full(); ++l) {
      const LineDef& line = level.lineDefs[l];
      if (!LineOk(line)) continue;
      // A LineDef of no length has no seg: nothing could be drawn of it.
      const Vertex& a = level.vertices[size_t(line.startVertex)];
      const Vertex& b = level.vertices[size_t(line.endVertex)];
      if (a.x == b.x && a.y == b.y) continue;
      for (int side = 0; side < 2; ++side) {
        if (!SideDefOk(line, side)) continue;
        auto found = bySide.find(2 * static_cast<int>(l) + side);
        if (found == bySide.end()) {
          problems.Add("LineDef %zu side %d has no seg", l, side);
          continue;
        }
        AddChain(static_cast<int>(l), side, found->second);
      }
    }
  }

  void AddChain(int lineDef, int side, const std::vector<int>& segs) {
    const LineDef& line = level.lineDefs[lineDef];
    int from = side == 0 ? line.startVertex : line.endVertex;
    int to = side == 0 ? line.endVertex : line.startVertex;
    uint16_t angle = Angle(V(to).x - V(from).x, V(to).y - V(from).y);
    std::map<int, int> byStart;
    for (int i : segs) {
      if (level.segs[i].angle != angle) {
        problems.Add("seg %d has angle %u, its side %u", i, level.segs[i].angle, angle);
      }
      if (!byStart.emplace(level.segs[i].startVertex, i).second) {
        problems.Add("LineDef %d side %d has two segs from vertex %d", lineDef, side, level.segs[i].startVertex);
        return;
      }
    }
    Chain chain{lineDef, side, {from}, {}};
    int current = from;
    do {
      auto next = byStart.find(current);
      if (next == byStart.end()) break;
      chain.segs.push_back(next->second);
      current = level.segs[next->second].endVertex;
      chain.vertices.push_back(current);
      byStart.erase(next);
    } while (current != to);
    if (current != to || !byStart.empty()) {
      problems.Add("the segs of LineDef %d side %d do not run once from vertex %d to %d", lineDef, side, from, to);
      return;
    }
    int index = static_cast<int>(chains.size());
    for (size_t j = 0; j < chain.segs.size(); ++j) {
      segChain[chain.segs[j]] = index;
      segLink[chain.segs[j]] = static_cast<int>(j);
    }
    for (size_t j = 1; j + 1 < chain.vertices.size(); ++j) {
      int v = chain.vertices[j];
      if (!IsSplit(v) || vertexChain[v] != kNone) {
        problems.Add("vertex %d inside LineDef %d side %d is not a split vertex of its own", v, lineDef, side);
        continue;
      }
      vertexChain[v] = index;
      vertexLink[v] = static_cast<int>(j);
    }
    if (level.segs[chain.segs[0]].offset != 0) {
      problems.Add("seg %d starts LineDef %d side %d with offset %d", chain.segs[0], lineDef, side,
                   level.segs[chain.segs[0]].offset);
    }
    chains.push_back(std::move(chain));
  }

  void CheckSubSectors() {
    int32_t next = 0;
    segLeaf.assign(level.segs.size(), kNone);
    for (size_t i = 0; i < level.ssectors.size(); ++i) {
      const SavedSSector& s = level.ssectors[i];
      if (s.segCount < 1 || s.firstSeg != next || next + s.segCount > static_cast<int32_t>(level.segs.size())) {
        problems.Add("sub-sector %zu holds segs %d..+%d, expected from %d", i, s.firstSeg, s.segCount, next);
        return;
      }
      for (int j = 0; j < s.segCount; ++j) segLeaf[next + j] = static_cast<int>(i);
      next += s.segCount;
    }
    if (next != static_cast<int32_t>(level.segs.size())) {
      problems.Add("the sub-sectors hold %d segs of %zu", next, level.segs.size());
    }
  }

  // Walks the tree from the root, right before left: nodes must be numbered in the order
  // they finish (children first, the root last), sub-sectors in the order they are met,
  // and every node and sub-sector must be met exactly once. False when it cannot be walked.
  bool WalkTree() {
    const int count = static_cast<int>(level.nodes.size());
    if (count == 0) {
      if (level.ssectors.size() > 1) problems.Add("%zu sub-sectors but no node", level.ssectors.size());
      return false;
    }
    nodeParent.assign(count, kNone);
    nodeParentSide.assign(count, 0);
    nodeDepth.assign(count, 0);
    nodeEnter.assign(count, kNone);
    nodeExit.assign(count, kNone);
    nodePreorder.assign(count, kNone);
    leafParent.assign(level.ssectors.size(), kNone);
    leafSide.assign(level.ssectors.size(), 0);
    struct Visit {
      int node;
      bool done;
    };
    std::vector<Visit> stack{{count - 1, false}};
    int clock = 0, preorder = 0, finished = 0;
    while (!stack.empty()) {
      Visit visit = stack.back();
      stack.pop_back();
      int n = visit.node;
      if (visit.done) {
        nodeExit[n] = clock++;
        if (finished != n) {
          problems.Add("node %d is written as number %d of the children-first order", n, finished);
          return false;
        }
        ++finished;
        continue;
      }
      if (nodeEnter[n] != kNone) {
        problems.Add("node %d is reached twice", n);
        return false;
      }
      nodeEnter[n] = clock++;
      nodePreorder[n] = preorder++;
      stack.push_back({n, true});
      // The right child is walked first, so it goes on the stack last; its leaf, if any,
      // is numbered before the left child's leaves.
      for (int k : {1, 0}) {
        uint16_t child = level.nodes[n].child[k];
        if (IsLeaf(child)) continue;
        int c = ChildNumber(child);
        if (c >= n) {
          problems.Add("node %d has child node %d, not numbered below it", n, c);
          return false;
        }
        nodeParent[c] = n;
        nodeParentSide[c] = k;
        nodeDepth[c] = nodeDepth[n] + 1;
        stack.push_back({c, false});
      }
    }
    if (finished != count) {
      problems.Add("the tree reaches %d of %d nodes", finished, count);
      return false;
    }
    return NumberLeaves();
  }

  // Sub-sectors in the order of the build: depth first, right before left.
  bool NumberLeaves() {
    const int count = static_cast<int>(level.nodes.size());
    std::vector<uint16_t> stack{static_cast<uint16_t>(count - 1)};
    int expected = 0;
    while (!stack.empty()) {
      uint16_t item = stack.back();
      stack.pop_back();
      if (IsLeaf(item)) {
        int leaf = ChildNumber(item);
        if (leaf != expected) {
          problems.Add("sub-sector %d is met as number %d of the build order", leaf, expected);
          return false;
        }
        ++expected;
        continue;
      }
      const SavedNode& node = level.nodes[item];
      for (int k : {1, 0}) {
        if (IsLeaf(node.child[k])) {
          int leaf = ChildNumber(node.child[k]);
          if (leaf >= static_cast<int>(level.ssectors.size())) {
            problems.Add("node %d names sub-sector %d of %zu", item, leaf, level.ssectors.size());
            return false;
          }
          leafParent[leaf] = item;
          leafSide[leaf] = k;
        }
        stack.push_back(node.child[k]);
      }
    }
    if (expected != static_cast<int>(level.ssectors.size())) {
      problems.Add("the tree reaches %d of %zu sub-sectors", expected, level.ssectors.size());
      return false;
    }
    return true;
  }

  Box SubSectorBox(int number) const {
    Box box;
    const SavedSSector& s = level.ssectors[number];
    for (int i = s.firstSeg; i < s.firstSeg + s.segCount; ++i) {
      box.Widen(V(level.segs[i].startVertex));
      box.Widen(V(level.segs[i].endVertex));
    }
    return box;
  }

  // Each box is exactly the bounds of the vertices of the segs beneath that child.
  void CheckBoxes() {
    std::vector<Box> nodeBoxes(level.nodes.size());
    for (size_t i = 0; i < level.nodes.size() && !problems.Full(); ++i) {
      const SavedNode& node = level.nodes[i];
      for (int k = 0; k < 2; ++k) {
        uint16_t child = node.child[k];
        Box beneath = IsLeaf(child) ? SubSectorBox(ChildNumber(child)) : nodeBoxes[child];
        Box stored{node.box[k][2], node.box[k][3], node.box[k][1], node.box[k][0]};
        if (!(stored == beneath)) {
          problems.Add("node %zu %s box x %d..%d y %d..%d is not the bounds x %d..%d y %d..%d of its segs", i,
                       SideName(k), stored.minX, stored.maxX, stored.minY, stored.maxY, beneath.minX, beneath.maxX,
                       beneath.minY, beneath.maxY);
        }
        nodeBoxes[i].Widen(beneath);
      }
    }
  }

  // The deepest node above both leaves.
  int CommonNode(int leafA, int leafB) const {
    int a = leafParent[leafA], b = leafParent[leafB];
    while (a != b) {
      if (nodeDepth[a] >= nodeDepth[b]) {
        a = nodeParent[a];
      } else {
        b = nodeParent[b];
      }
      if (a == kNone || b == kNone) return kNone;
    }
    return a;
  }

  // A split vertex was made by the node whose two halves hold its two segs; the split
  // vertices are numbered in the order of their nodes in the build.
  void FindCreators() {
    creator.assign(level.vertices.size(), kNone);
    int lastPreorder = -1;
    for (int v = ownVertices; v < static_cast<int>(level.vertices.size()) && !problems.Full(); ++v) {
      if (vertexChain[v] == kNone) {
        problems.Add("split vertex %d is used by no pair of segs", v);
        continue;
      }
      const Chain& chain = chains[vertexChain[v]];
      int before = chain.segs[vertexLink[v] - 1];
      int after = chain.segs[vertexLink[v]];
      int node = CommonNode(segLeaf[before], segLeaf[after]);
      if (node == kNone || segLeaf[before] == segLeaf[after]) {
        problems.Add("split vertex %d has both its segs in sub-sector %d", v, segLeaf[before]);
        continue;
      }
      creator[v] = node;
      if (nodePreorder[node] < lastPreorder) {
        problems.Add("split vertex %d (node %d) is numbered after vertices of later nodes", v, node);
      }
      lastPreorder = std::max(lastPreorder, nodePreorder[node]);
    }
  }

  // The piece of a chain that node `node` partitioned, around the links first..last: its
  // ends are the nearest vertices made before the node (original ones or made above it).
  void PieceAt(const Chain& chain, int node, int firstVertex, int lastVertex, int& from, int& to) const {
    from = firstVertex;
    while (from > 0 && IsSplit(chain.vertices[from]) && creator[chain.vertices[from]] != kNone &&
           Within(creator[chain.vertices[from]], node)) {
      --from;
    }
    to = lastVertex;
    while (to + 1 < static_cast<int>(chain.vertices.size()) && IsSplit(chain.vertices[to]) &&
           creator[chain.vertices[to]] != kNone && Within(creator[chain.vertices[to]], node)) {
      ++to;
    }
  }

  // Each split vertex is exactly the cut point of the piece its node partitioned, strictly
  // inside the piece, and the seg from it has the offset of the piece plus the rounded
  // distance to the cut.
  void CheckCuts() {
    for (int v = ownVertices; v < static_cast<int>(level.vertices.size()) && !problems.Full(); ++v) {
      if (creator[v] == kNone) continue;
      const Chain& chain = chains[vertexChain[v]];
      int from, to;
      PieceAt(chain, creator[v], vertexLink[v] - 1, vertexLink[v] + 1, from, to);
      const Vertex& p = V(chain.vertices[from]);
      const Vertex& q = V(chain.vertices[to]);
      const SavedNode& node = level.nodes[creator[v]];
      int sp = Side(p, node.x, node.y, node.dx, node.dy), sq = Side(q, node.x, node.y, node.dx, node.dy);
      Cut cut = CutOf(node, V(chain.vertices.front()), V(chain.vertices.back()), p, q);
      if (sp == 0 || sq == 0 || sp == sq || !cut.cut || cut.x != V(v).x || cut.y != V(v).y) {
        problems.Add("split vertex %d (%d, %d) is not the cut of node %d through (%d, %d)-(%d, %d)", v, V(v).x, V(v).y,
                     creator[v], p.x, p.y, q.x, q.y);
        continue;
      }
      uint16_t expected = static_cast<uint16_t>(level.segs[chain.segs[from]].offset + Length(V(v).x - p.x, V(v).y - p.y));
      if (static_cast<uint16_t>(level.segs[chain.segs[vertexLink[v]]].offset) != expected) {
        problems.Add("seg %d from split vertex %d has offset %d, not %u", chain.segs[vertexLink[v]], v,
                     level.segs[chain.segs[vertexLink[v]]].offset, expected);
      }
    }
  }

  // Replays the placement of every seg at every node above it: the piece that node saw
  // goes right or left by the side tests (cut pieces by the side of their part), and the
  // seg must lie beneath that child.
  void CheckPlacements() {
    for (size_t i = 0; i < level.segs.size() && !problems.Full(); ++i) {
      if (segChain[i] == kNone) continue;
      const Chain& chain = chains[segChain[i]];
      int link = segLink[i];
      int node = leafParent[segLeaf[i]];
      int k = leafSide[segLeaf[i]];
      while (node != kNone && !problems.Full()) {
        CheckPlacement(chain, link, static_cast<int>(i), node, k);
        k = nodeParentSide[node];
        node = nodeParent[node];
      }
    }
  }

  void CheckPlacement(const Chain& chain, int link, int seg, int node, int k) {
    int from, to;
    PieceAt(chain, node, link, link + 1, from, to);
    const SavedNode& partition = level.nodes[node];
    const Vertex& p = V(chain.vertices[from]);
    const Vertex& q = V(chain.vertices[to]);
    const Vertex& a = V(chain.vertices.front());
    const Vertex& b = V(chain.vertices.back());
    int64_t vp = SideValue(p, partition.x, partition.y, partition.dx, partition.dy);
    int64_t vq = SideValue(q, partition.x, partition.y, partition.dx, partition.dy);
    int sp = (vp > 0) - (vp < 0), sq = (vq > 0) - (vq < 0);
    int cutAt = kNone;
    for (int j = from + 1; j < to; ++j) {
      if (creator[chain.vertices[j]] == node) cutAt = j;
    }
    int expected;
    if (Side(a, partition.x, partition.y, partition.dx, partition.dy) == 0 &&
        Side(b, partition.x, partition.y, partition.dx, partition.dy) == 0) {
      // The whole side lies on the node's line: it goes by its direction.
      int sdx = b.x - a.x, sdy = b.y - a.y;
      bool same = (partition.dx > 0) == (sdx > 0) && (partition.dy > 0) == (sdy > 0);
      expected = same ? 1 : -1;
    } else if (cutAt != kNone) {
      expected = link < cutAt ? sp : sq;  // checked as a cut by CheckCuts
    } else if (sp != 0 && sq != 0 && sp != sq) {
      if (CutOf(partition, a, b, p, q).cut) {
        problems.Add("seg %d: node %d should have cut (%d, %d)-(%d, %d)", seg, node, p.x, p.y, q.x, q.y);
        return;
      }
      expected = UncutSide(vp, vq);
    } else if (sp != 0 || sq != 0) {
      expected = sp != 0 ? sp : sq;
    } else {
      int sdx = q.x - p.x, sdy = q.y - p.y;
      bool same = (partition.dx > 0) == (sdx > 0) && (partition.dy > 0) == (sdy > 0);
      expected = same ? 1 : -1;
    }
    if ((expected > 0 ? 0 : 1) != k) {
      problems.Add("seg %d lies beneath the %s child of node %d, its piece (%d, %d)-(%d, %d) goes %s", seg,
                   SideName(k), node, p.x, p.y, q.x, q.y, SideName(expected > 0 ? 0 : 1));
    }
  }

  uint16_t Word(size_t index) const { return ReadLEU16(&level.blockmap[2 * index]); }

  // The grid from the level's own vertices reaches the block of the largest coordinates;
  // each block lists, in ascending order, every LineDef that has a point in it and none
  // that passes more than a unit away (the crossings of the block's edges are truncated);
  // the lists follow one another in table order unless that would put one past word 32767.
  void CheckBlockmap() {
    if (ownVertices == 0) return;
    Box bounds;
    for (int i = 0; i < ownVertices; ++i) bounds.Widen(V(i));
    int originX = (bounds.minX / 8) * 8 - 64, originY = (bounds.minY / 8) * 8 - 64;
    int columns = std::max(bounds.maxX / kBlock - bounds.minX / kBlock + 2, (bounds.maxX - originX) / kBlock + 1);
    int rows = std::max(bounds.maxY / kBlock - bounds.minY / kBlock + 2, (bounds.maxY - originY) / kBlock + 1);
    size_t words = level.blockmap.size() / 2;
    size_t blocks = static_cast<size_t>(columns) * rows;
    if (words < 4 + blocks) {
      problems.Add("BLOCKMAP has %zu words, too few for %d x %d blocks", words, columns, rows);
      return;
    }
    if (static_cast<int16_t>(Word(0)) != originX || static_cast<int16_t>(Word(1)) != originY ||
        Word(2) != columns || Word(3) != rows) {
      problems.Add("BLOCKMAP grid (%d, %d) %u x %u, expected (%d, %d) %d x %d", static_cast<int16_t>(Word(0)),
                   static_cast<int16_t>(Word(1)), Word(2), Word(3), originX, originY, columns, rows);
      return;
    }
    std::vector<std::vector<int>> lists(blocks);
    for (size_t b = 0; b < blocks && !problems.Full(); ++b) {
      size_t at = Word(4 + b);
      if (at >= words || Word(at) != 0) {
        problems.Add("BLOCKMAP block %zu: its list at word %zu does not start with 0", b, at);
        continue;
      }
      int previous = -1;
      for (++at; at < words && Word(at) != 0xFFFF; ++at) {
        int lineDef = Word(at);
        if (lineDef <= previous || lineDef >= static_cast<int>(level.lineDefs.size())) {
          problems.Add("BLOCKMAP block %zu lists %d after %d", b, lineDef, previous);
          break;
        }
        lists[b].push_back(lineDef);
        previous = lineDef;
      }
      if (at >= words) problems.Add("BLOCKMAP block %zu: its list has no end", b);
    }
    auto boxOf = [&](size_t b, int& x1, int& y1, int& x2, int& y2) {
      x1 = originX + kBlock * static_cast<int>(b % columns);
      y1 = originY + kBlock * static_cast<int>(b / columns);
      x2 = x1 + kBlock - 1;
      y2 = y1 + kBlock - 1;
    };
    auto touches = [&](size_t l, int x1, int y1, int x2, int y2) {
      const LineDef& line = level.lineDefs[l];
      return LineOk(line) && SegmentMeetsBox(V(line.startVertex), V(line.endVertex), x1, y1, x2, y2);
    };
    for (size_t b = 0; b < blocks && !problems.Full(); ++b) {
      int x1, y1, x2, y2;
      boxOf(b, x1, y1, x2, y2);
      for (int lineDef : lists[b]) {
        if (!touches(lineDef, x1 - 1, y1 - 1, x2 + 1, y2 + 1)) {
          problems.Add("BLOCKMAP block %zu lists LineDef %d, which does not touch it", b, lineDef);
        }
      }
    }
    // Any point of a LineDef lies in the blocks that meet its bounding box; one block more
    // on each side is tested as well.
    for (size_t l = 0; l < level.lineDefs.size() && !problems.Full(); ++l) {
      const LineDef& line = level.lineDefs[l];
      if (!LineOk(line)) continue;
      const Vertex& s = V(line.startVertex);
      const Vertex& e = V(line.endVertex);
      auto cell = [](int value, int origin, int count) {
        int index = static_cast<int>(std::floor((value - origin) / static_cast<double>(kBlock)));
        return std::clamp(index, 0, count - 1);
      };
      int c1 = cell(std::min(s.x, e.x), originX, columns) - 1, c2 = cell(std::max(s.x, e.x), originX, columns) + 1;
      int r1 = cell(std::min(s.y, e.y), originY, rows) - 1, r2 = cell(std::max(s.y, e.y), originY, rows) + 1;
      for (int r = std::max(r1, 0); r <= std::min(r2, rows - 1); ++r) {
        for (int c = std::max(c1, 0); c <= std::min(c2, columns - 1); ++c) {
          size_t b = static_cast<size_t>(r) * columns + c;
          int x1, y1, x2, y2;
          boxOf(b, x1, y1, x2, y2);
          if (touches(l, x1, y1, x2, y2) &&
              !std::binary_search(lists[b].begin(), lists[b].end(), static_cast<int>(l))) {
            problems.Add("BLOCKMAP block %zu misses LineDef %zu", b, l);
          }
        }
      }
    }
    // The layout: each list right after the previous one while every start fits 32767.
    size_t position = 4 + blocks;
    size_t lastStart = position;
    for (size_t b = 0; b < blocks; ++b) {
      lastStart = position;
      position += lists[b].size() + 2;
    }
    if (lastStart > 32767) return;
    position = 4 + blocks;
    for (size_t b = 0; b < blocks; ++b) {
      if (Word(4 + b) != position) {
        problems.Add("BLOCKMAP block %zu's list starts at word %u, not %zu", b, Word(4 + b), position);
        return;
      }
      position += lists[b].size() + 2;
    }
    if (words != position) problems.Add("BLOCKMAP has %zu words, its lists end at %zu", words, position);
  }

  void CheckReject() {
    int64_t s = level.sectorCount;
    if (static_cast<int64_t>(level.reject.size()) != (s * s + 7) / 8) {
      problems.Add("REJECT has %zu bytes for %d sectors", level.reject.size(), level.sectorCount);
    } else if (std::any_of(level.reject.begin(), level.reject.end(), [](uint8_t b) { return b != 0; })) {
      problems.Add("REJECT marks a pair of sectors");
    }
  }
};

}  // namespace

SavedLevel ReadSavedLevel(const std::vector<uint8_t>& file) {
  SavedLevel level;
  if (file.size() < 12 || ReadLE32(&file[4]) < 11) {
    level.problems.push_back("not a patch WAD of 11 entries");
    return level;
  }
  const size_t directory = static_cast<uint32_t>(ReadLE32(&file[8]));
  std::vector<uint8_t> parts[11];
  static const char* const kNames[11] = {"",        "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                         "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
  for (int i = 1; i < 11; ++i) {
    size_t record = directory + 16 * static_cast<size_t>(i);
    if (record + 16 > file.size() ||
        std::string(reinterpret_cast<const char*>(&file[record + 8]),
                    strnlen(reinterpret_cast<const char*>(&file[record + 8]), 8)) != kNames[i]) {
      level.problems.push_back(std::string("entry ") + kNames[i] + " missing");
      return level;
    }
    size_t offset = static_cast<uint32_t>(ReadLE32(&file[record]));
    size_t size = static_cast<uint32_t>(ReadLE32(&file[record + 4]));
    if (offset + size > file.size()) {
      level.problems.push_back(std::string("entry ") + kNames[i] + " lies outside the file");
      return level;
    }
    parts[i].assign(file.begin() + offset, file.begin() + offset + size);
  }
  auto records = [&](int part, size_t bytes) {
    if (parts[part].size() % bytes != 0) level.problems.push_back(std::string(kNames[part]) + " has a partial record");
    return parts[part].size() / bytes;
  };
  for (size_t i = 0, n = records(2, 14); i < n; ++i) {
    const uint8_t* r = &parts[2][14 * i];
    LineDef line;
    line.startVertex = ReadLE16(r);
    line.endVertex = ReadLE16(r + 2);
    line.firstSideDef = ReadLE16(r + 10);
    line.secondSideDef = ReadLE16(r + 12);
    level.lineDefs.push_back(line);
  }
  level.sideDefCount = static_cast<int32_t>(records(3, 30));
  for (int32_t i = 0; i < level.sideDefCount; ++i) level.sideDefSectors.push_back(ReadLE16(&parts[3][30 * i + 28]));
  for (size_t i = 0, n = records(4, 4); i < n; ++i) {
    level.vertices.push_back({ReadLE16(&parts[4][4 * i]), ReadLE16(&parts[4][4 * i + 2])});
  }
  for (size_t i = 0, n = records(5, 12); i < n; ++i) {
    const uint8_t* r = &parts[5][12 * i];
    level.segs.push_back({ReadLE16(r), ReadLE16(r + 2), ReadLEU16(r + 4), ReadLE16(r + 6), ReadLE16(r + 8),
                          ReadLE16(r + 10)});
  }
  for (size_t i = 0, n = records(6, 4); i < n; ++i) {
    level.ssectors.push_back({ReadLE16(&parts[6][4 * i]), ReadLE16(&parts[6][4 * i + 2])});
  }
  for (size_t i = 0, n = records(7, 28); i < n; ++i) {
    const uint8_t* r = &parts[7][28 * i];
    SavedNode node{ReadLE16(r), ReadLE16(r + 2), ReadLE16(r + 4), ReadLE16(r + 6), {}, {}};
    for (int k = 0; k < 2; ++k) {
      for (int j = 0; j < 4; ++j) node.box[k][j] = ReadLE16(r + 8 + 8 * k + 2 * j);
      node.child[k] = ReadLEU16(r + 24 + 2 * k);
    }
    level.nodes.push_back(node);
  }
  level.sectorCount = static_cast<int32_t>(records(8, 26));
  level.reject = parts[9];
  level.blockmap = parts[10];
  if (level.blockmap.size() % 2 != 0) level.problems.push_back("BLOCKMAP has an odd size");
  return level;
}

std::vector<std::string> ValidateSavedLevel(const SavedLevel& level, size_t limit) {
  Problems problems{level.problems, limit};
  if (!problems.lines.empty()) return problems.lines;
  Checker checker(level, problems);
  checker.CountOwnVertices();
  checker.BuildChains();
  checker.CheckSubSectors();
  if (problems.lines.empty() && checker.WalkTree()) {
    checker.CheckBoxes();
    checker.FindCreators();
    if (problems.lines.empty()) {
      checker.CheckCuts();
      checker.CheckPlacements();
    }
  }
  checker.CheckBlockmap();
  checker.CheckReject();
  GeometryFigures figures = MeasureGeometry(level);
  if (figures.treeBroken) {
    problems.Add("the nodes cannot be walked from the root");
  } else {
    if (figures.worstWrongSide > kGeometryTolerance) {
      problems.Add("a seg vertex lies %.1f units on the wrong side of a node above it", figures.worstWrongSide);
    }
    if (figures.worstConcavity > kGeometryTolerance) {
      problems.Add("a sub-sector is %.1f units from convex", figures.worstConcavity);
    }
    if (figures.worstDrift > kGeometryTolerance) {
      problems.Add("a seg vertex lies %.1f units off its LineDef", figures.worstDrift);
    }
    if (figures.wrongSector > 0) {
      problems.Add("%d of %d sampled points lie in another sector than the tree finds", figures.wrongSector,
                   figures.samples);
    }
    for (const std::string& line : figures.details) problems.Add("%s", line.c_str());
  }
  return problems.lines;
}

std::vector<std::string> ValidateTangledLevel(const SavedLevel& level) {
  std::vector<std::string> problems = ValidateSavedLevel(level);
  std::erase_if(problems, [](const std::string& problem) {
    return problem.find("sampled points lie in another sector") != std::string::npos ||
           problem.find(" lies in sector ") != std::string::npos;
  });
  return problems;
}
