// The DOOM format's records: each field a little-endian 16-bit word at its place in the
// record, or an 8-byte name copied as it stands.
#include "formats/doom.h"

#include <cstring>

#include "wad/endian.h"

namespace {

void ReadName(char name[8], const uint8_t* bytes) { memcpy(name, bytes, 8); }
void WriteName(uint8_t* bytes, const char name[8]) { memcpy(bytes, name, 8); }

}  // namespace

void ReadRecord(const uint8_t* b, Thing& thing) {
  thing.x = ReadLE16(b);
  thing.y = ReadLE16(b + 2);
  thing.angle = ReadLE16(b + 4);
  thing.type = ReadLE16(b + 6);
  thing.flags = ReadLE16(b + 8);
}

void WriteRecord(uint8_t* b, const Thing& thing) {
  WriteLE16(b, thing.x);
  WriteLE16(b + 2, thing.y);
  WriteLE16(b + 4, thing.angle);
  WriteLE16(b + 6, thing.type);
  WriteLE16(b + 8, thing.flags);
}

void ReadRecord(const uint8_t* b, LineDef& lineDef) {
  lineDef.startVertex = ReadLE16(b);
  lineDef.endVertex = ReadLE16(b + 2);
  lineDef.flags = ReadLE16(b + 4);
  lineDef.type = ReadLE16(b + 6);
  lineDef.tag = ReadLE16(b + 8);
  lineDef.firstSideDef = ReadLE16(b + 10);
  lineDef.secondSideDef = ReadLE16(b + 12);
}

void WriteRecord(uint8_t* b, const LineDef& lineDef) {
  WriteLE16(b, lineDef.startVertex);
  WriteLE16(b + 2, lineDef.endVertex);
  WriteLE16(b + 4, lineDef.flags);
  WriteLE16(b + 6, lineDef.type);
  WriteLE16(b + 8, lineDef.tag);
  WriteLE16(b + 10, lineDef.firstSideDef);
  WriteLE16(b + 12, lineDef.secondSideDef);
}

void ReadRecord(const uint8_t* b, SideDef& sideDef) {
  sideDef.xOffset = ReadLE16(b);
  sideDef.yOffset = ReadLE16(b + 2);
  ReadName(sideDef.upperTexture, b + 4);
  ReadName(sideDef.lowerTexture, b + 12);
  ReadName(sideDef.normalTexture, b + 20);
  sideDef.sector = ReadLE16(b + 28);
}

void WriteRecord(uint8_t* b, const SideDef& sideDef) {
  WriteLE16(b, sideDef.xOffset);
  WriteLE16(b + 2, sideDef.yOffset);
  WriteName(b + 4, sideDef.upperTexture);
  WriteName(b + 12, sideDef.lowerTexture);
  WriteName(b + 20, sideDef.normalTexture);
  WriteLE16(b + 28, sideDef.sector);
}

void ReadRecord(const uint8_t* b, Vertex& vertex) {
  vertex.x = ReadLE16(b);
  vertex.y = ReadLE16(b + 2);
}

void WriteRecord(uint8_t* b, const Vertex& vertex) {
  WriteLE16(b, vertex.x);
  WriteLE16(b + 2, vertex.y);
}

void ReadRecord(const uint8_t* b, Sector& sector) {
  sector.floorHeight = ReadLE16(b);
  sector.ceilingHeight = ReadLE16(b + 2);
  ReadName(sector.floorTexture, b + 4);
  ReadName(sector.ceilingTexture, b + 12);
  sector.lightLevel = ReadLE16(b + 20);
  sector.type = ReadLE16(b + 22);
  sector.tag = ReadLE16(b + 24);
}

void WriteRecord(uint8_t* b, const Sector& sector) {
  WriteLE16(b, sector.floorHeight);
  WriteLE16(b + 2, sector.ceilingHeight);
  WriteName(b + 4, sector.floorTexture);
  WriteName(b + 12, sector.ceilingTexture);
  WriteLE16(b + 20, sector.lightLevel);
  WriteLE16(b + 22, sector.type);
  WriteLE16(b + 24, sector.tag);
}

void ReadRecord(const uint8_t* b, Seg& seg) {
  seg.startVertex = ReadLE16(b);
  seg.endVertex = ReadLE16(b + 2);
  seg.angle = ReadLEU16(b + 4);
  seg.sourceLineDef = ReadLE16(b + 6);
  seg.side = ReadLE16(b + 8);
  seg.offset = ReadLE16(b + 10);
}

void WriteRecord(uint8_t* b, const Seg& seg) {
  WriteLE16(b, seg.startVertex);
  WriteLE16(b + 2, seg.endVertex);
  WriteLE16(b + 4, seg.angle);
  WriteLE16(b + 6, seg.sourceLineDef);
  WriteLE16(b + 8, seg.side);
  WriteLE16(b + 10, seg.offset);
}

void ReadRecord(const uint8_t* b, SSector& ssector) {
  ssector.segCount = ReadLE16(b);
  ssector.firstSeg = ReadLE16(b + 2);
}

void WriteRecord(uint8_t* b, const SSector& ssector) {
  WriteLE16(b, ssector.segCount);
  WriteLE16(b + 2, ssector.firstSeg);
}

// A box is kept as minY, maxY, minX, maxX and stored as top, bottom, left, right.
void ReadRecord(const uint8_t* b, Node& node) {
  node = Node{};
  node.x = ReadLE16(b);
  node.y = ReadLE16(b + 2);
  node.dx = ReadLE16(b + 4);
  node.dy = ReadLE16(b + 6);
  for (int16_t* box : {node.rightBox, node.leftBox}) {
    const uint8_t* stored = b + (box == node.rightBox ? 8 : 16);
    box[1] = ReadLE16(stored);
    box[0] = ReadLE16(stored + 2);
    box[2] = ReadLE16(stored + 4);
    box[3] = ReadLE16(stored + 6);
  }
  node.rightChild = ReadLEU16(b + 24);
  node.leftChild = ReadLEU16(b + 26);
}

void WriteRecord(uint8_t* b, const Node& node) {
  WriteLE16(b, node.x);
  WriteLE16(b + 2, node.y);
  WriteLE16(b + 4, node.dx);
  WriteLE16(b + 6, node.dy);
  for (const int16_t* box : {node.rightBox, node.leftBox}) {
    uint8_t* stored = b + (box == node.rightBox ? 8 : 16);
    WriteLE16(stored, box[1]);
    WriteLE16(stored + 2, box[0]);
    WriteLE16(stored + 4, box[2]);
    WriteLE16(stored + 6, box[3]);
  }
  WriteLE16(b + 24, node.rightChild);
  WriteLE16(b + 26, node.leftChild);
}

std::vector<uint8_t> NodesEntry(const NodeBuild& build) {
  std::vector<Node> numbered(static_cast<size_t>(build.nodeTotal));
  for (const Node& node : build.nodeList) {
    if (node.number >= 0 && node.number < build.nodeTotal) numbered[node.number] = node;
  }
  return WriteRecords(numbered);
}
