// Writing extended nodes, uncompressed (XNOD) or compressed with zlib (ZNOD).
#include "formats/extended.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "formats/fields.h"
#include "frame/fatal.h"

namespace {

// The records of extended nodes, described as the DOOM records are (formats/doom.h).
template <typename Io, RecordOf<Seg> R>
constexpr void ExtendedFields(Io& io, R& r) {
  // Vertex numbers take 32 bits here; the angle and offset are left out, so a record is 4 + 4 + 2
  // + 1 = 11 bytes.
  io.Longs(r.startVertex, r.endVertex);
  io.Words(r.sourceLineDef);
  io.Bytes(r.side);
}
// Only the count is stored: a reader finds each first seg by adding up the counts before it, so
// segList must be written in the order of the sub-sectors.
template <typename Io, RecordOf<SSector> R>
constexpr void ExtendedFields(Io& io, R& r) { io.Longs(r.segCount); }
// A node with its children as extended nodes number them: a node child by its number, a
// sub-sector with 0x80000000 and its number.
struct ExtendedNode {
  Node node;
  uint32_t rightChild = 0, leftChild = 0;
};
template <typename Io, RecordOf<ExtendedNode> R>
constexpr void ExtendedFields(Io& io, R& r) {
  // A record is 8 bytes of line, 16 of boxes and 8 of children, 32 in all. The children inside
  // `node` are not written; the 32-bit pair beside it is.
  io.Words(r.node.x, r.node.y, r.node.dx, r.node.dy);
  io.Box(r.node.rightBox);
  io.Box(r.node.leftBox);
  io.Longs(r.rightChild, r.leftChild);
}

constexpr uint32_t kExtendedLeaf = 0x80000000u;

template <typename Record>
constexpr int kExtendedBytes = [] {
  // The size comes from walking the same description the writer walks, so a changed field changes
  // both together.
  FieldCounter counter;
  const Record record{};
  ExtendedFields(counter, record);
  return counter.bytes;
}();

void AppendLong(std::vector<uint8_t>& out, uint32_t value) {
  const size_t at = out.size();
  out.resize(at + 4);
  WriteLE32(&out[at], static_cast<int32_t>(value));
}

// The count, then each record.
template <typename Record>
void AppendCounted(std::vector<uint8_t>& out, const std::vector<Record>& records) {
  AppendLong(out, static_cast<uint32_t>(records.size()));
  size_t at = out.size();
  out.resize(at + records.size() * kExtendedBytes<Record>);
  for (const Record& record : records) {
    FieldWriter writer{&out[at]};
    ExtendedFields(writer, record);
    at += kExtendedBytes<Record>;
  }
}

// Everything after the four signature bytes.
std::vector<uint8_t> ExtendedData(const NodeBuild& build) {
  std::vector<uint8_t> data;
  AppendLong(data, static_cast<uint32_t>(build.baseVertexCount));
  AppendLong(data, static_cast<uint32_t>(build.splitVertices.size()));
  for (const Vertex& v : build.splitVertices) {
    // Whole map units go to the upper 16 bits. The cast comes before the shift so that a negative
    // number keeps its bits: -1 becomes 0xFFFF0000, which is -1.0 in 16.16.
    AppendLong(data, static_cast<uint32_t>(v.x) << 16);
    AppendLong(data, static_cast<uint32_t>(v.y) << 16);
  }
  AppendCounted(data, build.ssectorList);
  AppendCounted(data, build.segList);
  std::vector<ExtendedNode> numbered(static_cast<size_t>(build.nodeTotal));
  auto child = [&build](int32_t node, int32_t leaf) {
    // A link to a node wins over the leaf beside it. The link is a place in nodeList, so it is
    // turned into that node's number; leaf 5 becomes 0x80000005.
    return node != kNoIndex ? static_cast<uint32_t>(build.nodeList[static_cast<size_t>(node)].number)
                            : kExtendedLeaf | static_cast<uint32_t>(leaf);
  };
  for (const Node& node : build.nodeList) {
    // Each node is put in the slot of its number, since its place in nodeList may differ; those
    // with no number below nodeTotal are left out.
    if (node.number < 0 || node.number >= build.nodeTotal) continue;
    numbered[static_cast<size_t>(node.number)] =
        ExtendedNode{node, child(node.rightNode, node.rightLeaf), child(node.leftNode, node.leftLeaf)};
  }
  AppendCounted(data, numbered);
  return data;
}

}  // namespace

std::vector<uint8_t> ExtendedNodesEntry(const NodeBuild& build, bool compressed) {
  const std::vector<uint8_t> data = ExtendedData(build);
  // compressBound gives the largest size the compressed data can take; compress2 then sets `size`
  // to what it used, and the entry is cut to that.
  uLongf size = compressed ? compressBound(static_cast<uLong>(data.size())) : static_cast<uLongf>(data.size());
  std::vector<uint8_t> entry(4 + size);
  std::memcpy(entry.data(), compressed ? "ZNOD" : "XNOD", 4);
  if (!compressed) {
    std::copy(data.begin(), data.end(), entry.begin() + 4);
    return entry;
  }
  if (compress2(entry.data() + 4, &size, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    FatalError("could not compress the extended nodes (out of memory)");
  }
  entry.resize(4 + size);
  return entry;
}
