// The level store: reading a level's records from the master directory into LevelData,
// keeping only the vertices its LineDefs use, and freeing it again.
#include "level/level.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/fatal.h"
#include "gamedef/levelnames.h"
#include "level/store.h"
#include "wad/endian.h"

LevelData levelData;

namespace {

// Counts are 16-bit signed, so no kind of record may pass this.
constexpr int32_t kMostRecords = 32767;

// One part of a level (THINGS, LINEDEFS, ...) as found among the level's own entries;
// a missing part has no file and no records.
struct LevelPart {
  const char* name = nullptr;
  WadFile* wad = nullptr;
  int32_t offset = 0;
  int32_t records = 0;  // complete records; the bytes of an incomplete last one are ignored
};

LevelPart FindLevelPart(DirIndex marker, int position) {
  LevelPart part;
  part.name = kLevelParts[position].name;
  DirIndex found = FindLevelPartEntry(marker, part.name);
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
  return part;
}

void RefuseTooMany(const LevelPart& part, const char* kind) {
  if (part.records > kMostRecords) {
    FatalError("level %s has too many %s (%d, at most %d)", currentLevelName.c_str(), kind,
               part.records, kMostRecords);
  }
}

// Reads every record of a part with one read.
std::vector<uint8_t> ReadWholePart(const LevelPart& part, int recordBytes) {
  std::vector<uint8_t> bytes(static_cast<size_t>(part.records) * recordBytes);
  if (part.records == 0) return bytes;
  SeekInWad(part.wad, part.offset);
  ReadFromWad(part.wad, bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

void CopyName(char target[8], const uint8_t* source) { memcpy(target, source, 8); }

Thing DecodeThing(const uint8_t* b) {
  Thing thing;
  thing.x = ReadLE16(b);
  thing.y = ReadLE16(b + 2);
  thing.angle = ReadLE16(b + 4);
  thing.type = ReadLE16(b + 6);
  thing.flags = ReadLE16(b + 8);
  return thing;
}

LineDef DecodeLineDef(const uint8_t* b) {
  LineDef lineDef;
  lineDef.startVertex = ReadLE16(b);
  lineDef.endVertex = ReadLE16(b + 2);
  lineDef.flags = ReadLE16(b + 4);
  lineDef.type = ReadLE16(b + 6);
  lineDef.tag = ReadLE16(b + 8);
  lineDef.firstSideDef = ReadLE16(b + 10);
  lineDef.secondSideDef = ReadLE16(b + 12);
  return lineDef;
}

SideDef DecodeSideDef(const uint8_t* b) {
  SideDef sideDef;
  sideDef.xOffset = ReadLE16(b);
  sideDef.yOffset = ReadLE16(b + 2);
  CopyName(sideDef.upperTexture, b + 4);
  CopyName(sideDef.lowerTexture, b + 12);
  CopyName(sideDef.normalTexture, b + 20);
  sideDef.sector = ReadLE16(b + 28);
  return sideDef;
}

Sector DecodeSector(const uint8_t* b) {
  Sector sector;
  sector.floorHeight = ReadLE16(b);
  sector.ceilingHeight = ReadLE16(b + 2);
  CopyName(sector.floorTexture, b + 4);
  CopyName(sector.ceilingTexture, b + 12);
  sector.lightLevel = ReadLE16(b + 20);
  sector.type = ReadLE16(b + 22);
  sector.tag = ReadLE16(b + 24);
  return sector;
}

// Reads every record of the part and appends each to the level with `append`.
template <typename Record>
void ReadRecords(LevelData& level, const LevelPart& part, int recordBytes, Record (*decode)(const uint8_t*),
                 int16_t (*append)(LevelData&, const Record&)) {
  std::vector<uint8_t> bytes = ReadWholePart(part, recordBytes);
  for (int32_t i = 0; i < part.records; ++i) append(level, decode(&bytes[i * recordBytes]));
}

// A vertex number that no raw vertex carries cannot be renumbered, so the level is
// refused before anything was changed.
void MarkUsedVertex(std::vector<bool>& used, int32_t lineDef, int16_t vertex) {
  if (vertex < 0 || vertex >= static_cast<int32_t>(used.size())) {
    FatalError("LineDef #%d refers to vertex #%d, which does not exist", lineDef, vertex);
  }
  used[vertex] = true;
}

}  // namespace

void LoadLevel() {
  DirIndex marker = FindEntry(0, currentLevelName.c_str());
  if (marker == kNoEntry) FatalError("level data not found");

  LevelPart thingPart = FindLevelPart(marker, kThingsPart);
  LevelPart lineDefPart = FindLevelPart(marker, kLineDefsPart);
  LevelPart sideDefPart = FindLevelPart(marker, kSideDefsPart);
  LevelPart vertexPart = FindLevelPart(marker, kVertexesPart);
  LevelPart sectorPart = FindLevelPart(marker, kSectorsPart);
  RefuseTooMany(thingPart, "things");
  RefuseTooMany(lineDefPart, "LineDefs");
  RefuseTooMany(sideDefPart, "SideDefs");
  RefuseTooMany(sectorPart, "sectors");

  // The level is built aside and only replaces the store once it has been read
  // completely, so a refused level leaves the store as it was. Bounds carry over when
  // the level has no used vertex.
  LevelData level;
  SetBounds(level, levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY);
  level.levelEntry = marker;

  std::vector<bool> used(static_cast<size_t>(vertexPart.records), false);

  ReadRecords(level, thingPart, kThingBytes, DecodeThing, AppendThing);

  if (lineDefPart.records > 0) SeekInWad(lineDefPart.wad, lineDefPart.offset);
  for (int32_t i = 0; i < lineDefPart.records; ++i) {
    uint8_t record[kLineDefBytes];
    ReadFromWad(lineDefPart.wad, record, kLineDefBytes);
    LineDef lineDef = DecodeLineDef(record);
    AppendLineDef(level, lineDef);
    MarkUsedVertex(used, i, lineDef.startVertex);
    MarkUsedVertex(used, i, lineDef.endVertex);
  }

  ReadRecords(level, sideDefPart, kSideDefBytes, DecodeSideDef, AppendSideDef);

  int32_t usedCount = 0;
  for (bool mark : used) usedCount += mark ? 1 : 0;
  // LineDef vertex numbers are signed 16-bit, so at most 32768 vertices can be used.
  if (usedCount > kMostRecords) {
    FatalError("level %s has too many vertices (%d, at most %d)", currentLevelName.c_str(),
               usedCount, kMostRecords);
  }
  if (usedCount > 0) {
    ResetBounds(level);
    SeekInWad(vertexPart.wad, vertexPart.offset);
    for (int32_t i = 0; i < vertexPart.records; ++i) {
      uint8_t record[kVertexBytes];
      ReadFromWad(vertexPart.wad, record, kVertexBytes);
      if (!used[i]) continue;
      Vertex vertex{ReadLE16(record), ReadLE16(record + 2)};
      WidenBounds(level, vertex);
      AppendVertex(level, vertex);
    }
    if (static_cast<int32_t>(level.vertexArray.size()) != usedCount) {
      FatalError("inconsistency in the Vertexes data\n");
    }
  }

  if (vertexPart.records > 0) {
    // Used raw vertices keep their order; each gets the number of used ones before it.
    std::vector<int16_t> newNumber(used.size(), -1);
    int16_t next = 0;
    for (size_t i = 0; i < used.size(); ++i) {
      if (used[i]) newNumber[i] = next++;
    }
    for (LineDef& lineDef : level.lineDefArray) {
      lineDef.startVertex = newNumber[lineDef.startVertex];
      lineDef.endVertex = newNumber[lineDef.endVertex];
    }
  }

  ReadRecords(level, sectorPart, kSectorBytes, DecodeSector, AppendSector);

  levelData = std::move(level);
}

void FreeLevel() {
  RemoveAllRecords(levelData);
  levelData.levelEntry = kNoEntry;
}
