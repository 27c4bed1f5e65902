// The DOOM map format: the codec of every kind of record its entries hold (the level's
// records and the node builder's), field by field in little-endian words and 8-byte names,
// and the format's row of the table of map formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/fields.h"
#include "level/level.h"
#include "nodes/nodes.h"
#include "wad/levelparts.h"
#include "wad/wad.h"

// Each kind of record is described once, by its fields in the order they are stored, and
// read, written and measured by the walkers of formats/fields.h: Words are little-endian
// 16-bit words (a 32-bit number, of a vertex, a seg or a count, read back unsigned), Names
// 8-byte names copied as they stand, and a node's Box is kept as minY, maxY, minX, maxX and
// stored top, bottom, left, right.
template <typename Io, RecordOf<Thing> R>
constexpr void StoredFields(Io& io, R& r) { io.Words(r.x, r.y, r.angle, r.type, r.flags); }
template <typename Io, RecordOf<LineDef> R>
constexpr void StoredFields(Io& io, R& r) {
  io.Words(r.startVertex, r.endVertex, r.flags, r.type, r.tag, r.firstSideDef, r.secondSideDef);
}
template <typename Io, RecordOf<SideDef> R>
constexpr void StoredFields(Io& io, R& r) {
  io.Words(r.xOffset, r.yOffset);
  io.Names(r.upperTexture, r.lowerTexture, r.normalTexture);
  io.Words(r.sector);
}
template <typename Io, RecordOf<Vertex> R>
constexpr void StoredFields(Io& io, R& r) { io.Words(r.x, r.y); }
template <typename Io, RecordOf<Sector> R>
constexpr void StoredFields(Io& io, R& r) {
  io.Words(r.floorHeight, r.ceilingHeight);
  io.Names(r.floorTexture, r.ceilingTexture);
  io.Words(r.lightLevel, r.type, r.tag);
}
template <typename Io, RecordOf<Seg> R>
constexpr void StoredFields(Io& io, R& r) { io.Words(r.startVertex, r.endVertex, r.angle, r.sourceLineDef, r.side, r.offset); }
template <typename Io, RecordOf<SSector> R>
constexpr void StoredFields(Io& io, R& r) { io.Words(r.segCount, r.firstSeg); }
template <typename Io, RecordOf<Node> R>
constexpr void StoredFields(Io& io, R& r) {
  io.Words(r.x, r.y, r.dx, r.dy);
  io.Box(r.rightBox);
  io.Box(r.leftBox);
  io.Words(r.rightChild, r.leftChild);
}

// The size of each kind of record in its entry.
template <typename Record>
inline constexpr int kRecordBytes = [] {
  FieldCounter counter;
  const Record record{};
  StoredFields(counter, record);
  return counter.bytes;
}();

// The reader and the writer of each kind of record, at `bytes` in its entry. A node read
// has its children as stored and no links into a build (rightNode and leftNode kNoIndex).
template <typename Record>
void ReadRecord(const uint8_t* bytes, Record& record) {
  record = Record{};
  FieldReader reader{bytes};
  StoredFields(reader, record);
}
template <typename Record>
void WriteRecord(uint8_t* bytes, const Record& record) {
  FieldWriter writer{bytes};
  StoredFields(writer, record);
}

// Every complete record of `size` bytes of an entry, in order; the bytes of an incomplete
// last one are ignored.
template <typename Record>
std::vector<Record> ReadRecords(const uint8_t* bytes, size_t size) {
  std::vector<Record> records(size / kRecordBytes<Record>);
  for (size_t i = 0; i < records.size(); ++i) ReadRecord(bytes + i * kRecordBytes<Record>, records[i]);
  return records;
}
template <typename Record>
std::vector<Record> ReadRecords(const std::vector<uint8_t>& entry) {
  return ReadRecords<Record>(entry.data(), entry.size());
}

// Appends the records to an entry being built.
template <typename Record>
void AppendRecords(std::vector<uint8_t>& entry, const std::vector<Record>& records) {
  size_t at = entry.size();
  entry.resize(at + records.size() * kRecordBytes<Record>);
  for (const Record& record : records) {
    WriteRecord(&entry[at], record);
    at += kRecordBytes<Record>;
  }
}

// The entry holding exactly the records.
template <typename Record>
std::vector<uint8_t> WriteRecords(const std::vector<Record>& records) {
  std::vector<uint8_t> entry;
  AppendRecords(entry, records);
  return entry;
}

// The NODES entry of a finished build: its nodes in the order BuildNodes numbered them.
std::vector<uint8_t> NodesEntry(const NodeBuild& build);

// The DOOM format's row of the table of map formats.
// Whether the level at `marker` has any entry of the format among its own.
bool DetectDoomLevel(DirIndex marker);
// Reads the level at `marker` into the empty `level`, keeping only the vertices its LineDefs
// use (renumbered in their order) and the map bounds over them; `level` keeps its bounds when
// no vertex is used. A level that passes a count the format can number, or whose LineDefs
// name a vertex it does not have, is fatal, named by currentLevelName.
void ReadDoomLevel(DirIndex marker, LevelData& level);
// The entry at `position` (of kLevelParts) from the records of `level` and its build: the
// split vertices follow the level's own in VERTEXES; SEGS, SSECTORS and NODES come from the
// build (empty without one), in the build's format (extended nodes in NODES alone, their
// split vertices with them); REJECT and BLOCKMAP, which their builders make whole, are empty.
std::vector<uint8_t> WriteDoomEntry(const LevelData& level, const NodeBuild& build, int position);
