// The literal node builder: the algorithms written out step by step over singly linked
// seg lists, with nothing shared with the builder under test.
#include "tests/builder/reference.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// Turns each usable side of a level's LineDefs into a seg, divides the seg list by partition lines
// until no candidate separates it, and serialises segs, sub-sectors, nodes and vertices as 16-bit
// words. ReferenceBuild makes the first list, RefCreateNodes recursively sends segs to a right and
// a left half, and RefWriteNodeTree numbers the finished tree. One RefState owns the segs and
// nodes and collects the output, so the order of recursion fixes the numbering. Lists merely link
// segs: moving a seg to another list relinks it and uses up the old list.
struct RefSeg {
  // ReferenceBuild fills a seg by position, so the order of these members and of the side
  // coordinates matters.
  int16_t start = 0;
  int16_t end = 0;
  uint16_t angle = 0;
  int16_t lineDef = 0;
  int16_t side = 0;
  int16_t offset = 0;
  RefSeg* next = nullptr;
  // The LineDef side the seg lies on, in the seg's direction: the line it partitions by
  // and the line its cut points are computed on.
  int16_t sideX1 = 0, sideY1 = 0, sideX2 = 0, sideY2 = 0;
};

// Copying a list copies two pointers, and both copies share the same segs. Append clears
// seg->next, so a loop moving segs out of a list must read next beforehand.
struct RefList {
  RefSeg* head = nullptr;
  RefSeg* tail = nullptr;
  void Append(RefSeg* seg) {
    seg->next = nullptr;
    if (tail == nullptr) head = seg; else tail->next = seg;
    tail = seg;
  }
};

struct RefNode {
  int16_t x = 0, y = 0, dx = 0, dy = 0;
  int16_t rightBox[4] = {}, leftBox[4] = {};  // minY, maxY, minX, maxX
  // A leaf child is 0x8000 | sub-sector number; a node child stays 0 until RefWriteNodeTree knows
  // its number.
  uint16_t rightChild = 0, leftChild = 0;
  RefNode* rightNode = nullptr;
  RefNode* leftNode = nullptr;
  int16_t number = 0;
};

// The unique_ptrs keep raw seg and node pointers valid while the stores grow. Vertices are held by
// value, so a reference to one may dangle once RefSplit adds another.
struct RefState {
  std::vector<Vertex> vertices;
  std::vector<std::unique_ptr<RefSeg>> segStore;
  std::vector<std::unique_ptr<RefNode>> nodeStore;
  RefList output;
  int segTotal = 0;
  std::vector<std::pair<int16_t, int16_t>> ssectors;  // segCount, firstSeg
  int nodeTotal = 0;
  int splitfactor = 8;
  std::vector<uint8_t> nodeBytes;
};

// Low byte first, keeping the low 16 bits: -2 becomes FE FF.
void Word(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Scales radians so that a half turn is 32768. North (0, 1) gives 16384; south (0, -1) gives about
// -16383.5, truncated to -16383 and wrapped to 49153.
uint16_t RefAngle(int dx, int dy) {
  double value = atan2(static_cast<double>(dy), static_cast<double>(dx)) * 10430.37835 + 0.5;
  long whole = static_cast<long>(value);  // truncation toward zero
  return static_cast<uint16_t>(whole & 0xFFFF);
}

// Rounds to the nearest unit: (1, 1) gives 1.41 + 0.5, so 1.
uint16_t RefLength(int dx, int dy) {
  double value = sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) + 0.5;
  long whole = static_cast<long>(value);
  return static_cast<uint16_t>(whole & 0xFFFF);
}

// a against b for the point (x, y) and the line of p's LineDef side, with
// a = (x - x0) * dy and b = (y - y0) * dx.
void PointProducts(int x, int y, const RefSeg* p, long long& a, long long& b) {
  // a > b means right of the line, a < b left, equal on it. For a line from (0, 0) to (0, 64), the
  // point (10, 5) gives a = 640, b = 0: right. The widening comes before the multiplication
  // because two 16-bit coordinate differences can overflow a 32-bit product.
  a = static_cast<long long>(x - p->sideX1) * (p->sideY2 - p->sideY1);
  b = static_cast<long long>(y - p->sideY1) * (p->sideX2 - p->sideX1);
}

void Products(RefState& s, int16_t vertex, const RefSeg* p, long long& a, long long& b) {
  PointProducts(s.vertices[vertex].x, s.vertices[vertex].y, p, a, b);
}

// Whether seg's LineDef side lies on the line of p's.
bool SideOnPartition(const RefSeg* p, const RefSeg* seg) {
  // Compares whole sides rather than the seg's ends, since a truncated cut point can lie slightly
  // off its own line.
  long long a, b, c, d;
  PointProducts(seg->sideX1, seg->sideY1, p, a, b);
  PointProducts(seg->sideX2, seg->sideY2, p, c, d);
  return a == b && c == d;
}

// For a seg on the partition's line: whether its side points the same way as p's.
bool SidePointsTheSameWay(const RefSeg* p, const RefSeg* seg) {
  int dx = p->sideX2 - p->sideX1, dy = p->sideY2 - p->sideY1;
  int sdx = seg->sideX2 - seg->sideX1, sdy = seg->sideY2 - seg->sideY1;
  // Enough only for sides on one line: turning such a side round flips the sign of at least one
  // nonzero component.
  return (dx > 0) == (sdx > 0) && (dy > 0) == (sdy > 0);
}

// The cut of seg by p's line: where the lines of their LineDef sides meet, truncated; no
// cut when they are parallel or the point is not strictly between seg's own ends along
// the axis seg is longer in.
bool RefCrossPoint(RefState& s, const RefSeg* p, const RefSeg* seg, int16_t& ix, int16_t& iy) {
  const Vertex& ss = s.vertices[seg->start];
  const Vertex& se = s.vertices[seg->end];
  // Working from the sides keeps truncation in earlier cuts from adding up. With 16-bit
  // coordinates every product here is exact in a double, so only the divisions below round.
  double x1 = p->sideX1, y1 = p->sideY1, dx1 = p->sideX2 - p->sideX1, dy1 = p->sideY2 - p->sideY1;
  double x2 = seg->sideX1, y2 = seg->sideY1, dx2 = seg->sideX2 - seg->sideX1, dy2 = seg->sideY2 - seg->sideY1;
  double d = dx2 * dy1 - dx1 * dy2;
  if (d == 0.0) return false;
  double c1 = y1 * dx1 - x1 * dy1;
  double c2 = y2 * dx2 - x2 * dy2;
  // For p from (0, 0) to (0, 64) and a side from (-32, 10) to (32, 10), d = 4096 and the cut is
  // (0, 40960 / 4096) = (0, 10).
  ix = static_cast<int16_t>(static_cast<long long>((dx1 * c2 - dx2 * c1) / d));
  iy = static_cast<int16_t>(static_cast<long long>((dy1 * c2 - dy2 * c1) / d));
  // Strictly between seg's ends along the axis it is longer in.
  if (abs(se.x - ss.x) >= abs(se.y - ss.y)) {
    return (ss.x < ix && ix < se.x) || (se.x < ix && ix < ss.x);
  }
  return (ss.y < iy && iy < se.y) || (se.y < iy && iy < ss.y);
}

// For a seg crossing the partition uncut: whether it goes right, by the end farther from
// the line (its start on a tie). a - b and c - d grow with the distances of its ends.
bool RefUncutGoesRight(long long a, long long b, long long c, long long d) {
  // Both values are scaled by the same partition length, so they compare directly: 30 and -50 go
  // left by the end, 40 and -40 go right by the start.
  long long start = a - b, end = c - d;
  long long startDistance = start < 0 ? -start : start;
  long long endDistance = end < 0 ? -end : end;
  return endDistance > startDistance ? end > 0 : start > 0;
}

// Scores each seg's line as the larger half plus splitfactor per split, lowest winning. Null means
// no candidate put segs on both sides with a score below 32767, and the list becomes a sub-sector.
RefSeg* RefChoosePartition(RefState& s, RefList list) {
  long long best = 32767;
  RefSeg* choice = nullptr;
  for (RefSeg* p = list.head; p != nullptr; p = p->next) {
    int dx = p->sideX2 - p->sideX1, dy = p->sideY2 - p->sideY1;
    // A diagonal line starts with one split charged. With factor 8, one real cut and halves of 5
    // and 3, it scores 5 + 16 = 21, against 13 for an axis-aligned line.
    long long splits = (dx != 0 && dy != 0) ? 1 : 0;
    long long right = 0, left = 0;
    for (RefSeg* seg = list.head; seg != nullptr; seg = seg->next) {
      if (seg == p) {
        right++;
        continue;
      }
      if (SideOnPartition(p, seg)) {
        if (SidePointsTheSameWay(p, seg)) right++; else left++;
        if (s.splitfactor * splits + (right > left ? right : left) > best) break;
        continue;
      }
      long long a, b, c, d;
      Products(s, seg->start, p, a, b);
      Products(s, seg->end, p, c, d);
      int16_t ix, iy;
      // These tests must sort segs exactly as RefCreateNodes does, or the counts would not
      // describe the halves it makes.
      if (a != b && c != d && ((a > b) != (c > d))) {
        if (RefCrossPoint(s, p, seg, ix, iy)) {
          splits++;
          right++;
          left++;
        } else if (RefUncutGoesRight(a, b, c, d)) {
          right++;
        } else {
          left++;
        }
      } else if (a > b) {
        right++;
      } else if (a < b) {
        left++;
      } else if (c > d) {
        right++;
      } else if (c < d) {
        left++;
      } else {
        // Both current ends are on the line although the side is not, so the direction between the
        // ends decides.
        const Vertex& s0 = s.vertices[seg->start];
        const Vertex& s1 = s.vertices[seg->end];
        int sdx = s1.x - s0.x, sdy = s1.y - s0.y;
        if ((dx > 0) == (sdx > 0) && (dy > 0) == (sdy > 0)) right++; else left++;
      }
      if (s.splitfactor * splits + (right > left ? right : left) > best) break;
    }
    if (right > 0 && left > 0) {
      long long score = (right > left ? right : left) + splits * s.splitfactor;
      // Strictly less, so the earliest candidate in the list wins a tie.
      if (score < best) {
        best = score;
        choice = p;
      }
    }
  }
  return choice;
}

void RefBounds(RefState& s, RefList list, int16_t box[4]) {
  int minX = 32767, maxX = -32767, minY = 32767, maxY = -32767;
  for (RefSeg* seg = list.head; seg != nullptr; seg = seg->next) {
    for (int16_t v : {seg->start, seg->end}) {
      const Vertex& vertex = s.vertices[v];
      if (vertex.x < minX) minX = vertex.x;
      if (vertex.x > maxX) maxX = vertex.x;
      if (vertex.y < minY) minY = vertex.y;
      if (vertex.y > maxY) maxY = vertex.y;
    }
  }
  box[0] = static_cast<int16_t>(minY);
  box[1] = static_cast<int16_t>(maxY);
  box[2] = static_cast<int16_t>(minX);
  box[3] = static_cast<int16_t>(maxX);
}

// Moves the list to the end of the output, so its segs are numbered consecutively: 4 segs after 10
// give the entry {4, 10}.
int RefMakeSubSector(RefState& s, RefList list) {
  int number = static_cast<int>(s.ssectors.size());
  int first = s.segTotal;
  RefSeg* seg = list.head;
  while (seg != nullptr) {
    RefSeg* next = seg->next;
    s.output.Append(seg);
    s.segTotal++;
    seg = next;
  }
  s.ssectors.push_back({static_cast<int16_t>(s.segTotal - first), static_cast<int16_t>(first)});
  return number;
}

// Shortens seg to the part before the cut and returns the rest, which is on no list until the
// caller appends it. Each cut adds its own vertex, even where one already has those coordinates.
RefSeg* RefSplit(RefState& s, RefSeg* seg, int16_t ix, int16_t iy) {
  s.vertices.push_back(Vertex{ix, iy});
  int16_t vertex = static_cast<int16_t>(s.vertices.size() - 1);
  s.segStore.push_back(std::make_unique<RefSeg>());
  RefSeg* piece = s.segStore.back().get();
  // Taken after the push_back above, which may move the vertices.
  const Vertex& start = s.vertices[seg->start];
  piece->start = vertex;
  piece->end = seg->end;
  piece->angle = seg->angle;
  piece->lineDef = seg->lineDef;
  piece->side = seg->side;
  // The new piece begins farther along the side: offset 16 with a cut 30 by 40 units from the
  // start gives 66.
  piece->offset = static_cast<int16_t>(seg->offset + RefLength(ix - start.x, iy - start.y));
  piece->sideX1 = seg->sideX1;
  piece->sideY1 = seg->sideY1;
  piece->sideX2 = seg->sideX2;
  piece->sideY2 = seg->sideY2;
  seg->end = vertex;
  return piece;
}

// Returns 1 with the node, or 0 with the leaf code in `child`.
int RefCreateNodes(RefState& s, RefList list, RefNode** nodeOut, uint16_t* child) {
  RefSeg* p = RefChoosePartition(s, list);
  if (p == nullptr) {
    *nodeOut = nullptr;
    *child = static_cast<uint16_t>(0x8000 | RefMakeSubSector(s, list));
    return 0;
  }
  s.nodeStore.push_back(std::make_unique<RefNode>());
  RefNode* node = s.nodeStore.back().get();
  node->x = p->sideX1;
  node->y = p->sideY1;
  node->dx = static_cast<int16_t>(p->sideX2 - p->sideX1);
  node->dy = static_cast<int16_t>(p->sideY2 - p->sideY1);
  RefSeg partition = *p;  // its line never changes while the list is split
  RefList right, left;
  RefSeg* seg = list.head;
  while (seg != nullptr) {
    RefSeg* next = seg->next;
    if (SideOnPartition(&partition, seg)) {
      if (SidePointsTheSameWay(&partition, seg)) right.Append(seg); else left.Append(seg);
      seg = next;
      continue;
    }
    long long a, b, c, d;
    Products(s, seg->start, &partition, a, b);
    Products(s, seg->end, &partition, c, d);
    int16_t ix, iy;
    // A crossing seg without a usable cut goes whole to one side. Past this test, ends on opposite
    // sides mean that ix and iy are set.
    if (a != b && c != d && ((a > b) != (c > d)) && !RefCrossPoint(s, &partition, seg, ix, iy)) {
      if (RefUncutGoesRight(a, b, c, d)) right.Append(seg); else left.Append(seg);
    } else if (a > b) {  // a crossing seg here was cut at (ix, iy)
      right.Append(seg);
      if (c < d) left.Append(RefSplit(s, seg, ix, iy));
    } else if (a < b) {
      left.Append(seg);
      if (c > d) right.Append(RefSplit(s, seg, ix, iy));
    } else if (c > d) {
      right.Append(seg);
    } else if (c < d) {
      left.Append(seg);
    } else {
      const Vertex& s0 = s.vertices[seg->start];
      const Vertex& s1 = s.vertices[seg->end];
      int sdx = s1.x - s0.x, sdy = s1.y - s0.y;
      int dx = partition.sideX2 - partition.sideX1, dy = partition.sideY2 - partition.sideY1;
      if ((dx > 0) == (sdx > 0) && (dy > 0) == (sdy > 0)) right.Append(seg); else left.Append(seg);
    }
    seg = next;
  }
  // The chooser accepts only lines with segs on both sides, so an empty half means the two
  // classifications disagree.
  if (right.head == nullptr || left.head == nullptr) throw std::runtime_error("empty half");
  // The box must be taken before the recursion, which relinks these segs into other lists.
  RefBounds(s, right, node->rightBox);
  // The right half is finished first, so its sub-sectors, segs and split vertices get lower
  // numbers than those of the left.
  RefCreateNodes(s, right, &node->rightNode, &node->rightChild);
  RefBounds(s, left, node->leftBox);
  RefCreateNodes(s, left, &node->leftNode, &node->leftChild);
  *nodeOut = node;
  *child = 0;
  return 1;
}

// Children are written before their parent, because the parent's bytes need their numbers. The
// root therefore comes last: with two child nodes that have only leaves, right is 0, left 1 and
// root 2.
void RefWriteNodeTree(RefState& s, RefNode* node) {
  if (node->rightNode != nullptr) {
    RefWriteNodeTree(s, node->rightNode);
    node->rightChild = static_cast<uint16_t>(node->rightNode->number);
  }
  if (node->leftNode != nullptr) {
    RefWriteNodeTree(s, node->leftNode);
    node->leftChild = static_cast<uint16_t>(node->leftNode->number);
  }
  std::vector<uint8_t>& out = s.nodeBytes;
  Word(out, node->x);
  Word(out, node->y);
  Word(out, node->dx);
  Word(out, node->dy);
  Word(out, node->rightBox[1]);
  Word(out, node->rightBox[0]);
  Word(out, node->rightBox[2]);
  Word(out, node->rightBox[3]);
  Word(out, node->leftBox[1]);
  Word(out, node->leftBox[0]);
  Word(out, node->leftBox[2]);
  Word(out, node->leftBox[3]);
  Word(out, node->rightChild);
  Word(out, node->leftChild);
  node->number = static_cast<int16_t>(s.nodeTotal++);
}

}  // namespace

ReferenceResult ReferenceBuild(const LevelData& level, int splitfactor) {
  RefState s;
  // Splits append to this copy, leaving the level's vertices and their numbers unchanged.
  s.vertices = level.vertexArray;
  s.splitfactor = splitfactor;
  RefList list;
  const int vertexCount = static_cast<int>(level.vertexArray.size());
  const int sideDefCount = static_cast<int>(level.sideDefArray.size());
  for (size_t i = 0; i < level.lineDefArray.size(); ++i) {
    const LineDef& ld = level.lineDefArray[i];
    if (ld.startVertex < 0 || ld.startVertex >= vertexCount || ld.endVertex < 0 || ld.endVertex >= vertexCount) continue;
    const Vertex& vs = s.vertices[ld.startVertex];
    const Vertex& ve = s.vertices[ld.endVertex];
    // A LineDef of no length gets no seg (no direction, never a partition).
    if (vs.x == ve.x && vs.y == ve.y) continue;
    if (ld.firstSideDef >= 0 && ld.firstSideDef < sideDefCount) {
      s.segStore.push_back(std::make_unique<RefSeg>());
      RefSeg* seg = s.segStore.back().get();
      *seg = RefSeg{ld.startVertex, ld.endVertex, RefAngle(ve.x - vs.x, ve.y - vs.y), static_cast<int16_t>(i), 0, 0, nullptr,
                    vs.x, vs.y, ve.x, ve.y};
      list.Append(seg);
    }
    // The second side's seg runs from end to start, so that its own side is on its right too.
    if (ld.secondSideDef >= 0 && ld.secondSideDef < sideDefCount) {
      s.segStore.push_back(std::make_unique<RefSeg>());
      RefSeg* seg = s.segStore.back().get();
      *seg = RefSeg{ld.endVertex, ld.startVertex, RefAngle(vs.x - ve.x, vs.y - ve.y), static_cast<int16_t>(i), 1, 0, nullptr,
                    ve.x, ve.y, vs.x, vs.y};
      list.Append(seg);
    }
  }
  ReferenceResult result;
  // Without segs there are no sub-sectors or nodes, convex stays false, and only the vertices are
  // written.
  if (list.head != nullptr) {
    RefNode* root = nullptr;
    uint16_t child = 0;
    if (RefCreateNodes(s, list, &root, &child) == 0) {
      result.convex = true;
    } else {
      RefWriteNodeTree(s, root);
    }
  }
  for (RefSeg* seg = s.output.head; seg != nullptr; seg = seg->next) {
    Word(result.segs, seg->start);
    Word(result.segs, seg->end);
    Word(result.segs, seg->angle);
    Word(result.segs, seg->lineDef);
    Word(result.segs, seg->side);
    Word(result.segs, seg->offset);
  }
  for (auto [count, first] : s.ssectors) {
    Word(result.ssectors, count);
    Word(result.ssectors, first);
  }
  result.nodes = s.nodeBytes;
  for (const Vertex& v : s.vertices) {
    Word(result.vertexes, v.x);
    Word(result.vertexes, v.y);
  }
  return result;
}
