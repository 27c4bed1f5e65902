// The DOOM format's row of the table of map formats: telling a level of the format apart,
// reading one into the store's records and writing each of its entries with the codec.
#include "formats/doom.h"
#include "formats/extended.h"

#include <cstdint>
#include <vector>

#include "frame/fatal.h"
#include "gamedef/levelnames.h"
#include "level/store.h"

namespace {

// One entry of a level (THINGS, LINEDEFS, ...) as found among the level's own entries;
// a missing entry has no file and no records.
struct LevelPart {
  WadFile* wad = nullptr;
  int32_t offset = 0;
  int32_t size = 0;     // bytes of the complete records
  int32_t records = 0;  // complete records; the bytes of an incomplete last one are ignored
};

LevelPart FindLevelPart(DirIndex marker, int position) {
  LevelPart part;
  DirIndex found = FindLevelPartEntry(marker, kLevelParts[position].name);
  if (found == kNoEntry) return part;
  const DirEntry& entry = wads.masterDir[found];
  // A record that points outside its file cannot be read; refuse it before taking memory
  // for its claimed size.
  if (entry.size < 0 || entry.offset < 0 ||
      static_cast<int64_t>(entry.offset) + entry.size > entry.wadFile->fileSize) {
    FatalError("error reading from \"%s\", size %d", entry.wadFile->fileName.c_str(), entry.size);
  }
  part.wad = entry.wadFile;
  part.offset = entry.offset;
  part.records = entry.size / kLevelParts[position].recordBytes;
  part.size = part.records * kLevelParts[position].recordBytes;
  return part;
}

void RefuseTooMany(const LevelPart& part, const char* kind) {
  if (part.records > kMaxLevelRecords) {
    FatalError("level %s has too many %s (%d, at most %d)", currentLevelName.c_str(), kind,
               part.records, kMaxLevelRecords);
  }
}

// Every complete record of the part, with one read.
template <typename Record>
std::vector<Record> ReadPart(const LevelPart& part) {
  std::vector<uint8_t> bytes(static_cast<size_t>(part.size));
  if (part.size > 0) {
    SeekInWad(part.wad, part.offset);
    ReadFromWad(part.wad, bytes.data(), part.size);
  }
  return ReadRecords<Record>(bytes);
}

// A vertex number that no raw vertex carries cannot be renumbered, so the level is
// refused before anything was changed.
void MarkUsedVertex(std::vector<bool>& used, int32_t lineDef, int16_t vertex) {
  if (vertex < 0 || vertex >= static_cast<int32_t>(used.size())) {
    FatalError("LineDef #%d refers to vertex #%d, which does not exist", lineDef, vertex);
  }
  used[vertex] = true;
}

// Keeps the vertices the LineDefs use, in their order, each numbered by the used ones
// before it, and the bounds over them.
void KeepUsedVertices(LevelData& level, const std::vector<Vertex>& raw, const std::vector<bool>& used) {
  int32_t usedCount = 0;
  for (bool mark : used) usedCount += mark ? 1 : 0;
  // LineDef vertex numbers are signed 16-bit, so at most 32768 vertices can be used.
  if (usedCount > kMaxLevelRecords) {
    FatalError("level %s has too many vertices (%d, at most %d)", currentLevelName.c_str(), usedCount,
               kMaxLevelRecords);
  }
  if (usedCount > 0) {
    ResetBounds(level);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (!used[i]) continue;
      WidenBounds(level, raw[i]);
      AppendVertex(level, raw[i]);
    }
    if (static_cast<int32_t>(level.vertexArray.size()) != usedCount) {
      FatalError("inconsistency in the Vertexes data\n");
    }
  }
  if (raw.empty()) return;
  std::vector<int16_t> newNumber(used.size(), -1);
  int16_t next = 0;
  for (size_t i = 0; i < used.size(); ++i) {
    if (used[i]) newNumber[i] = next++;
  }
  for (int16_t n = 0; n < level.lineDefCount(); ++n) {
    LineDef lineDef = level.lineDefArray[n];
    lineDef.startVertex = newNumber[lineDef.startVertex];
    lineDef.endVertex = newNumber[lineDef.endVertex];
    SetLineDef(level, n, lineDef);
  }
}

bool Extended(const NodeBuild& build) {
  return build.format == NodeFormat::Extended || build.format == NodeFormat::Compressed;
}

}  // namespace

std::vector<uint8_t> NodesEntry(const NodeBuild& build) {
  std::vector<Node> numbered(static_cast<size_t>(build.nodeTotal));
  for (const Node& node : build.nodeList) {
    if (node.number >= 0 && node.number < build.nodeTotal) numbered[node.number] = node;
  }
  return WriteRecords(numbered);
}

bool DetectDoomLevel(DirIndex marker) {
  for (const LevelPartLayout& part : kLevelParts) {
    if (FindLevelPartEntry(marker, part.name) != kNoEntry) return true;
  }
  return false;
}

void ReadDoomLevel(DirIndex marker, LevelData& level) {
  LevelPart thingPart = FindLevelPart(marker, kThingsPart);
  LevelPart lineDefPart = FindLevelPart(marker, kLineDefsPart);
  LevelPart sideDefPart = FindLevelPart(marker, kSideDefsPart);
  LevelPart vertexPart = FindLevelPart(marker, kVertexesPart);
  LevelPart sectorPart = FindLevelPart(marker, kSectorsPart);
  RefuseTooMany(thingPart, "things");
  RefuseTooMany(lineDefPart, "LineDefs");
  RefuseTooMany(sideDefPart, "SideDefs");
  RefuseTooMany(sectorPart, "sectors");

  for (const Thing& thing : ReadPart<Thing>(thingPart)) AppendThing(level, thing);
  std::vector<bool> used(static_cast<size_t>(vertexPart.records), false);
  std::vector<LineDef> lineDefs = ReadPart<LineDef>(lineDefPart);
  for (size_t i = 0; i < lineDefs.size(); ++i) {
    AppendLineDef(level, lineDefs[i]);
    MarkUsedVertex(used, static_cast<int32_t>(i), lineDefs[i].startVertex);
    MarkUsedVertex(used, static_cast<int32_t>(i), lineDefs[i].endVertex);
  }
  for (const SideDef& sideDef : ReadPart<SideDef>(sideDefPart)) AppendSideDef(level, sideDef);
  KeepUsedVertices(level, ReadPart<Vertex>(vertexPart), used);
  for (const Sector& sector : ReadPart<Sector>(sectorPart)) AppendSector(level, sector);
}

std::vector<uint8_t> WriteDoomEntry(const LevelData& level, const NodeBuild& build, int position) {
  switch (position) {
    case kThingsPart:
      return WriteRecords(level.thingArray);
    case kLineDefsPart:
      return WriteRecords(level.lineDefArray);
    case kSideDefsPart:
      return WriteRecords(level.sideDefArray);
    case kVertexesPart: {
      std::vector<uint8_t> entry = WriteRecords(level.vertexArray);
      // Extended nodes hold their split vertices themselves.
      if (!Extended(build)) AppendRecords(entry, build.splitVertices);
      return entry;
    }
    case kSegsPart:
      return Extended(build) ? std::vector<uint8_t>{} : WriteRecords(build.segList);
    case kSSectorsPart:
      return Extended(build) ? std::vector<uint8_t>{} : WriteRecords(build.ssectorList);
    case kNodesPart:
      if (Extended(build)) return ExtendedNodesEntry(build, build.format == NodeFormat::Compressed);
      return NodesEntry(build);
    case kSectorsPart:
      return WriteRecords(level.sectorArray);
    default:
      return {};
  }
}
