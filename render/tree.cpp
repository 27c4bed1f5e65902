// The tree the 3D view walks: the node builder's segs, sub-sectors and nodes of the level
// store, rebuilt when the map's shape changed, and the plain seg list of a level drawn
// without one.
#include <algorithm>
#include <cstring>

#include "nodes/nodes.h"
#include "render/render_work.h"
#include "wad/endian.h"
#include "wad/levelparts.h"
#include "wad/wad.h"

namespace {

// What the tree depends on: the vertices, and the ends and sides of each LineDef.
void ShapeOf(const LevelData& level, std::vector<Vertex>& vertices, std::vector<int32_t>& lineKeys) {
  // Takes a copy, not a reference, so that UpdateViewTree can later compare the level with the
  // state its tree was made from.
  vertices = level.vertexArray;
  lineKeys.clear();
  lineKeys.reserve(level.lineDefArray.size() * 4);
  // The keys are compared by position, four to a LineDef, so adding, removing or reordering
  // LineDefs shows up as well. Flags and textures are left out, since a change to them puts no key
  // out of date.
  for (const LineDef& line : level.lineDefArray) {
    lineKeys.push_back(line.startVertex);
    lineKeys.push_back(line.endVertex);
    lineKeys.push_back(line.firstSideDef);
    lineKeys.push_back(line.secondSideDef);
  }
}

bool SameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  // Sizes are compared first so that memcmp stays within both arrays, and empty arrays skip it
  // because their data pointers may be null. A comparison of raw bytes needs Vertex to stay a
  // plain record without padding.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

// Numbers below baseVertexCount belong to the level and the rest to the builder's split vertices:
// with a base of 100, number 103 is splitVertices[3]. A number outside both lists gives a default
// Vertex instead of a read past the end.
Vertex TreeVertex(const LevelData& level, const NodeBuild& build, int16_t n) {
  if (n < 0) return {};
  if (n < build.baseVertexCount) {
    return static_cast<size_t>(n) < level.vertexArray.size() ? level.vertexArray[n] : Vertex{};
  }
  const size_t split = static_cast<size_t>(n - build.baseVertexCount);
  return split < build.splitVertices.size() ? build.splitVertices[split] : Vertex{};
}

// Packs both kinds of child into one signed number. Sub-sector 0 becomes -1 and sub-sector 5
// becomes -6, so a negative child is a leaf and zero or more is an index into the nodes.
int32_t ChildOf(uint16_t child, int32_t node) {
  if (child & kLeafChild) return ~static_cast<int32_t>(child & ~kLeafChild);
  return node;
}

// A box of -64, 128, 0, 256 from the builder comes out as 128, -64, 0, 256 in fixed point.
void BoxOf(const int16_t box[4], Fixed out[4]) {
  // The builder's order is minY, maxY, minX, maxX; the walk's is top, bottom, left, right.
  out[0] = ToFixed(box[1]);
  out[1] = ToFixed(box[0]);
  out[2] = ToFixed(box[2]);
  out[3] = ToFixed(box[3]);
}

// Replaces the tree's lists with the builder's result. The segs have to be converted before the
// sub-sectors, whose counts are limited by the number of segs already in the tree.
void Convert(const LevelData& level, const NodeBuild& build, ViewTree& tree) {
  tree.segs.clear();
  tree.subsectors.clear();
  tree.nodes.clear();
  for (const Seg& seg : build.segList) {
    ViewSeg s;
    const Vertex a = TreeVertex(level, build, seg.startVertex), b = TreeVertex(level, build, seg.endVertex);
    s.x1 = ToFixed(a.x);
    s.y1 = ToFixed(a.y);
    s.x2 = ToFixed(b.x);
    s.y2 = ToFixed(b.y);
    // The 16-bit angle becomes the upper half of the 32-bit one: 0x4000, a quarter turn, becomes
    // 0x40000000.
    s.angle = Angle(seg.angle) << 16;
    s.offset = ToFixed(seg.offset);
    s.lineDef = seg.sourceLineDef;
    s.side = seg.side;
    tree.segs.push_back(s);
  }
  for (const SSector& ss : build.ssectorList) {
    ViewSubsector sub;
    sub.firstSeg = std::max<int32_t>(ss.firstSeg, 0);
    // Keeps the range inside the seg list: first seg 10 with a count of 5 in a list of 12 is cut
    // to 2, and a first seg past the end gives a count of 0.
    sub.segCount = std::max<int32_t>(0, std::min<int32_t>(ss.segCount, int32_t(tree.segs.size()) - sub.firstSeg));
    tree.subsectors.push_back(sub);
  }
  for (const Node& node : build.nodeList) {
    ViewNode n;
    n.x = ToFixed(node.x);
    n.y = ToFixed(node.y);
    n.dx = ToFixed(node.dx);
    n.dy = ToFixed(node.dy);
    BoxOf(node.rightBox, n.box[0]);
    BoxOf(node.leftBox, n.box[1]);
    // Index 0 is the right side and 1 the left, for boxes and children alike, matching what
    // PointOnNodeSide returns.
    n.child[0] = ChildOf(node.rightChild, node.rightNode);
    n.child[1] = ChildOf(node.leftChild, node.leftNode);
    tree.nodes.push_back(n);
  }
  tree.root = build.root;
}

// The bytes of one of the level's own entries, when it lies inside its file.
bool ReadLevelEntry(const LevelData& level, int part, std::vector<uint8_t>& bytes) {
  const DirIndex found = FindLevelPartEntry(level.levelEntry, kLevelParts[part].name);
  if (found == kNoEntry) return false;
  const DirEntry& entry = wads.masterDir[static_cast<size_t>(found)];
  // The end of the entry is added up in 64 bits, so a large offset and size cannot wrap round and
  // slip under the file size.
  if (entry.wadFile == nullptr || entry.size < 0 || entry.offset < 0 ||
      static_cast<int64_t>(entry.offset) + entry.size > entry.wadFile->fileSize) {
    return false;
  }
  bytes.assign(static_cast<size_t>(entry.size), 0);
  // An empty entry still counts as read; ReadSavedTree decides from the record counts whether that
  // is acceptable.
  if (!bytes.empty()) {
    SeekInWad(entry.wadFile, entry.offset);
    ReadFromWad(entry.wadFile, bytes.data(), entry.size);
  }
  return true;
}

// The tree saved with the level, which is the game's own as long as the map is unchanged;
// false when an entry is missing or any of its numbers points outside the others.
bool ReadSavedTree(const LevelData& level, ViewTree& tree) {
  // A false return can leave the tree's lists partly filled. UpdateViewTree then has to rebuild
  // them or mark the tree unusable before anyone walks it.
  if (level.levelEntry == kNoEntry) return false;
  std::vector<uint8_t> vertexes, segs, ssectors, nodes;
  if (!ReadLevelEntry(level, kVertexesPart, vertexes) || !ReadLevelEntry(level, kSegsPart, segs) ||
      !ReadLevelEntry(level, kSSectorsPart, ssectors) || !ReadLevelEntry(level, kNodesPart, nodes)) {
    return false;
  }
  // Whole-number division ignores an incomplete record at the end of an entry.
  const size_t vertexCount = vertexes.size() / kVertexBytes;
  const size_t segCount = segs.size() / kLevelParts[kSegsPart].recordBytes;
  const size_t ssectorCount = ssectors.size() / kLevelParts[kSSectorsPart].recordBytes;
  const size_t nodeCount = nodes.size() / kLevelParts[kNodesPart].recordBytes;
  // Zero nodes are allowed, because a map of a single sub-sector needs no partition.
  if (segCount == 0 || ssectorCount == 0) return false;
  tree.segs.clear();
  tree.subsectors.clear();
  tree.nodes.clear();
  for (size_t i = 0; i < segCount; ++i) {
    const uint8_t* r = &segs[i * kLevelParts[kSegsPart].recordBytes];
    // Vertex numbers are read unsigned, so those above 32767 stay positive. They index the saved
    // vertex entry and not level.vertexArray.
    const uint16_t a = ReadLEU16(r), b = ReadLEU16(r + 2);
    if (a >= vertexCount || b >= vertexCount) return false;
    ViewSeg s;
    s.x1 = ToFixed(ReadLE16(&vertexes[a * kVertexBytes]));
    s.y1 = ToFixed(ReadLE16(&vertexes[a * kVertexBytes + 2]));
    s.x2 = ToFixed(ReadLE16(&vertexes[b * kVertexBytes]));
    s.y2 = ToFixed(ReadLE16(&vertexes[b * kVertexBytes + 2]));
    s.angle = Angle(ReadLEU16(r + 4)) << 16;
    s.lineDef = ReadLE16(r + 6);
    s.side = ReadLE16(r + 8) != 0 ? 1 : 0;
    s.offset = ToFixed(ReadLE16(r + 10));
    tree.segs.push_back(s);
  }
  for (size_t i = 0; i < ssectorCount; ++i) {
    const uint8_t* r = &ssectors[i * kLevelParts[kSSectorsPart].recordBytes];
    ViewSubsector sub;
    sub.segCount = ReadLEU16(r);
    sub.firstSeg = ReadLEU16(r + 2);
    if (size_t(sub.firstSeg) + size_t(sub.segCount) > segCount) return false;
    tree.subsectors.push_back(sub);
  }
  for (size_t i = 0; i < nodeCount; ++i) {
    const uint8_t* r = &nodes[i * kLevelParts[kNodesPart].recordBytes];
    ViewNode n;
    n.x = ToFixed(ReadLE16(r));
    n.y = ToFixed(ReadLE16(r + 2));
    n.dx = ToFixed(ReadLE16(r + 4));
    n.dy = ToFixed(ReadLE16(r + 6));
    for (int child = 0; child < 2; ++child) {
      // The boxes are stored top, bottom, left, right, as the walk keeps them.
      for (int k = 0; k < 4; ++k) n.box[child][k] = ToFixed(ReadLE16(r + 8 + child * 8 + k * 2));
      // The record holds 8 bytes for the partition line and two boxes of 8 bytes, which puts the
      // child numbers at bytes 24 and 26.
      const uint16_t number = ReadLEU16(r + 24 + child * 2);
      if (number & kLeafChild) {
        if ((number & ~kLeafChild) >= ssectorCount) return false;
        n.child[child] = ~static_cast<int32_t>(number & ~kLeafChild);
      } else {
        // Children come before their parents, so that the tree has no circle.
        if (number >= i) return false;
        n.child[child] = number;
      }
    }
    tree.nodes.push_back(n);
  }
  // Parents follow their children, so the last node is the root. Without nodes the root is -1,
  // which in the leaf encoding of ChildOf is sub-sector 0.
  tree.root = nodeCount > 0 ? static_cast<int32_t>(nodeCount) - 1 : -1;
  return true;
}

}  // namespace

void UpdateViewTree(ViewTree& tree, const LevelData& level) {
  const bool savedTreeHolds = !level.mapChanged && level.levelEntry != kNoEntry;
  // The tree is kept when the same source is wanted and the shape is the same. The vertices are
  // compared before the line keys, which have to be gathered anew for each check.
  if (tree.built && tree.savedWanted == savedTreeHolds && SameVertices(tree.vertices, level.vertexArray)) {
    std::vector<Vertex> unused;
    std::vector<int32_t> keys;
    ShapeOf(level, unused, keys);
    if (keys == tree.lineKeys) return;
  }
  ShapeOf(level, tree.vertices, tree.lineKeys);
  // Set before the outcome is known, so a map that yields no usable tree is not built again on
  // each call, only after its shape or its wanted source changes.
  tree.built = true;
  tree.savedWanted = savedTreeHolds;
  tree.saved = savedTreeHolds && ReadSavedTree(level, tree);
  if (tree.saved) {
    tree.usable = true;
    return;
  }
  NodeBuild build;
  NodeOptions options;
  BuildStatus status = BuildNodes(level, build, options);
  // When this is false the lists are not replaced and may hold old or partial data, so callers
  // have to look at usable before the lists.
  tree.usable = status.ok && !build.segList.empty() && !build.ssectorList.empty();
  if (tree.usable) Convert(level, build, tree);
}

// Makes one whole seg for each existing side of a LineDef, with no splitting and no order of
// depth. LineDefs with a vertex number out of range are left out.
void PlainSegs(const LevelData& level, std::vector<ViewSeg>& segs) {
  segs.clear();
  const int16_t vertexCount = level.vertexCount();
  for (size_t n = 0; n < level.lineDefArray.size(); ++n) {
    const LineDef& line = level.lineDefArray[n];
    if (line.startVertex < 0 || line.startVertex >= vertexCount || line.endVertex < 0 || line.endVertex >= vertexCount) {
      continue;
    }
    const Vertex& a = level.vertexArray[line.startVertex];
    const Vertex& b = level.vertexArray[line.endVertex];
    for (int side = 0; side < 2; ++side) {
      const int16_t sideDef = side == 0 ? line.firstSideDef : line.secondSideDef;
      if (sideDef < 0 || sideDef >= level.sideDefCount()) continue;
      // The second side runs from end to start, which keeps the side's own sector on the right of
      // its seg. AddLine depends on this direction to drop segs seen from behind.
      const Vertex& from = side == 0 ? a : b;
      const Vertex& to = side == 0 ? b : a;
      ViewSeg s;
      s.x1 = ToFixed(from.x);
      s.y1 = ToFixed(from.y);
      s.x2 = ToFixed(to.x);
      s.y2 = ToFixed(to.y);
      s.angle = Angle(BinaryAngle(to.x - from.x, to.y - from.y)) << 16;
      s.lineDef = static_cast<int16_t>(n);
      s.side = static_cast<int16_t>(side);
      segs.push_back(s);
    }
  }
}

// Returns 0 for the right of the partition line and 1 for the left. For a line going 64, 64 and a
// point 10, 0 from its start, left is 64 * 10 = 640 and right is 0, so the point is on side 0. A
// point exactly on a slanting line counts as side 1.
int PointOnNodeSide(Fixed x, Fixed y, const ViewNode& node) {
  if (node.dx == 0) return x <= node.x ? (node.dy > 0) : (node.dy < 0);
  if (node.dy == 0) return y <= node.y ? (node.dx < 0) : (node.dx > 0);
  const int64_t dx = int64_t(x) - node.x, dy = int64_t(y) - node.y;
  // One factor is cut to whole units and the product is taken in 64 bits, so far points do not
  // overflow it.
  const int64_t left = int64_t(node.dy >> kFracBits) * dx;
  const int64_t right = dy * int64_t(node.dx >> kFracBits);
  return right < left ? 0 : 1;
}
