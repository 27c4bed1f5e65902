// The DOOM map format: one reader and one writer for each kind of record its entries hold
// (the level's records and the node builder's), field by field in little-endian words and
// 8-byte names, and the format's row of the table of map formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/level.h"
#include "nodes/nodes.h"
#include "wad/levelparts.h"
#include "wad/wad.h"

// One reader and one writer per kind of record: each reads the record from its bytes in
// the entry, or writes it there. A node read has its children as stored and no links into a
// build (rightNode and leftNode stay kNoIndex); its boxes are stored top, bottom, left, right.
void ReadRecord(const uint8_t* bytes, Thing& thing);
void ReadRecord(const uint8_t* bytes, LineDef& lineDef);
void ReadRecord(const uint8_t* bytes, SideDef& sideDef);
void ReadRecord(const uint8_t* bytes, Vertex& vertex);
void ReadRecord(const uint8_t* bytes, Sector& sector);
void ReadRecord(const uint8_t* bytes, Seg& seg);
void ReadRecord(const uint8_t* bytes, SSector& ssector);
void ReadRecord(const uint8_t* bytes, Node& node);
void WriteRecord(uint8_t* bytes, const Thing& thing);
void WriteRecord(uint8_t* bytes, const LineDef& lineDef);
void WriteRecord(uint8_t* bytes, const SideDef& sideDef);
void WriteRecord(uint8_t* bytes, const Vertex& vertex);
void WriteRecord(uint8_t* bytes, const Sector& sector);
void WriteRecord(uint8_t* bytes, const Seg& seg);
void WriteRecord(uint8_t* bytes, const SSector& ssector);
void WriteRecord(uint8_t* bytes, const Node& node);

// The size of each kind of record in its entry.
template <typename Record>
inline constexpr int kRecordBytes = 0;
template <>
inline constexpr int kRecordBytes<Thing> = kLevelParts[kThingsPart].recordBytes;
template <>
inline constexpr int kRecordBytes<LineDef> = kLevelParts[kLineDefsPart].recordBytes;
template <>
inline constexpr int kRecordBytes<SideDef> = kLevelParts[kSideDefsPart].recordBytes;
template <>
inline constexpr int kRecordBytes<Vertex> = kLevelParts[kVertexesPart].recordBytes;
template <>
inline constexpr int kRecordBytes<Sector> = kLevelParts[kSectorsPart].recordBytes;
template <>
inline constexpr int kRecordBytes<Seg> = kLevelParts[kSegsPart].recordBytes;
template <>
inline constexpr int kRecordBytes<SSector> = kLevelParts[kSSectorsPart].recordBytes;
template <>
inline constexpr int kRecordBytes<Node> = kLevelParts[kNodesPart].recordBytes;

// Every complete record of `size` bytes of an entry, in order; the bytes of an incomplete
// last one are ignored.
template <typename Record>
std::vector<Record> ReadRecords(const uint8_t* bytes, size_t size) {
  static_assert(kRecordBytes<Record> > 0, "not a record of the format");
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
  static_assert(kRecordBytes<Record> > 0, "not a record of the format");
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
// build (empty without one); REJECT and BLOCKMAP, which their builders make whole, are empty.
std::vector<uint8_t> WriteDoomEntry(const LevelData& level, const NodeBuild& build, int position);
